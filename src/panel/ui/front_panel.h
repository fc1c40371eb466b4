#pragma once

#include "receiver/receiver_display.h"

#include <QWidget>
#include <array>

class QLabel;
class SMeterBar;

// The receiver's face across the top of the main window: frequency and
// channel displays, the setting panels, band, model and station labels and
// the S-meter. It shows what ReceiverDisplay publishes and nothing else.
class FrontPanel : public QWidget {
    Q_OBJECT
public:
    static constexpr int panel_height = 232;

    FrontPanel(ReceiverDisplay& display, bool is_535, QWidget* parent = nullptr);

signals:
    // A double click on the panel's face, where the title bar is out of reach.
    void face_double_clicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    QLabel* make_label(const char* name, const QRect& geometry, const QFont& font,
                       Qt::Alignment align);
    void show_text(ReceiverDisplay::Field field, const QString& text);
    void show_state(ReceiverDisplay::State state);

    ReceiverDisplay& display_;
    std::array<QLabel*, static_cast<int>(ReceiverDisplay::Field::Count)> labels_{};
    SMeterBar* smeter_ = nullptr;
    QLabel* clock_ = nullptr;
};
