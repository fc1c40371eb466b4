#pragma once

#include "receiver/receiver_display.h"

#include <QPixmap>
#include <QWidget>
#include <array>
#include <functional>

class DialWidget;
class PanelButton;
class PanelLogic;
class QLabel;
class QMenu;
class QSlider;
class SegmentDisplay;
class SMeterBar;

// The receiver's face across the top of the main window: displays, keypad,
// steps, dial, setting and mode buttons, S-meter and the NRD-535's sliders.
// It forwards every press to the panel logic and shows what the logic and
// ReceiverDisplay publish.
class FrontPanel : public QWidget {
    Q_OBJECT
public:
    static constexpr int panel_width = 760;
    static constexpr int panel_height = 232;
    enum class Text { Small, Large, Fixed };

    FrontPanel(ReceiverDisplay& display, PanelLogic& logic, bool is_535, QWidget* parent = nullptr);

    // The scheduler's state in the display's corner: "Timer Wait", "Timer ON"
    // or nothing.
    void set_timer_text(const QString& text);
    // The red "Tracking" label: shown while tracking retunes the receiver.
    void set_tracking_shown(bool shown);

signals:
    // A double click on the panel's face, where the title bar is out of reach.
    void face_double_clicked();
    // The keyboard focus should go back to the window's hidden edit field.
    void focus_home();
    // "Find this frequency" of the display menu.
    void find_frequency_requested();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    void build_displays();
    QString spoken(ReceiverDisplay::Field field) const;
    QLabel* timer_ = nullptr;
    QLabel* tracking_ = nullptr;
    void build_setting_buttons();
    void build_tuning_buttons();
    void build_mode_buttons(bool is_535);
    void build_right_side(bool is_535);
    QLabel* make_label(const char* name, const QRect& geometry, Text style, Qt::Alignment align,
                       const QColor& colour);
    PanelButton* make_button(const char* name, const QString& caption, const QRect& geometry,
                             int look);
    // A menu of receiver codes; -1 in codes stands for a separator.
    QMenu* code_menu(const char* name, const QStringList& captions, const QList<int>& codes,
                     const std::function<void(int)>& pick);
    void build_display_menu();
    void show_text(ReceiverDisplay::Field field, const QString& text);
    void show_state(ReceiverDisplay::State state);
    void paint_face(QPixmap& target) const;

    ReceiverDisplay& display_;
    PanelLogic& logic_;
    std::array<QLabel*, static_cast<int>(ReceiverDisplay::Field::Count)> labels_{};
    SegmentDisplay* frequency_ = nullptr;
    SegmentDisplay* channel_ = nullptr;
    SMeterBar* smeter_ = nullptr;
    DialWidget* dial_ = nullptr;
    QSlider* pbs_ = nullptr;
    QSlider* bwc_ = nullptr;
    QLabel* clock_ = nullptr;
    QMenu* display_menu_ = nullptr;
    QPixmap face_;
    std::array<PanelButton*, 8> step_buttons_{};
    PanelButton* vfo_ = nullptr;
    PanelButton* channel_button_ = nullptr;
    PanelButton* lock_ = nullptr;
};
