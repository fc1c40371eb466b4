#pragma once

#include "panel/compact_toggle.h"
#include "settings/settings.h"

#include <QPointer>
#include <QWidget>
#include <optional>

class FrontPanel;
class PanelLogic;
class QLineEdit;
class QPlainTextEdit;
class QTabWidget;
class ReceiverDisplay;
class TrafficLog;

// The pages below the panel. Each is registered with its caption once
// (main_window.cpp); the page control shows them in this order.
enum class Page { Stations, Preferred, Channels, Timer, Logbook, Spotter, Tracking, Audio, Signal };

// The main window: the front panel on top, the pages below it and, in debug
// mode, the traffic log beside the panel. Closing it first asks for the
// receiver to be handed back; the window really closes once finish_close()
// is called.
class MainWindow : public QWidget {
    Q_OBJECT
public:
    static constexpr int debug_width = 1090;

    MainWindow(ReceiverDisplay& display, PanelLogic& panel, TrafficLog& log, bool is_535,
               QWidget* parent = nullptr);
    ~MainWindow() override;

    // Size, position, minimum size and state as stored at the last close.
    void show_at_start(const Settings& settings);
    WindowPlacement placement() const;
    void toggle_compact();
    // Puts a page's content into its place on the page control.
    void install_page(Page page, QWidget* content);
    void show_page(Page page);
    Page current_page() const;
    // The page of a caption, blanks and case aside ("logbook", "Audio").
    static std::optional<Page> page_named(const QString& caption);
    // Gives the keyboard focus back to the hidden field, so panel keys work.
    void focus_home();
    FrontPanel& front_panel() { return *panel_; }
    void finish_close();

signals:
    void shutdown_requested();
    // The window has drawn itself once.
    void first_frame();

protected:
    bool event(QEvent* event) override;
    // The window sees every key and wheel turn before its controls do.
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void append_log_line(const QString& line);

    bool owns(QObject* target) const;
    bool is_text_field(const QWidget* w) const;

    TrafficLog& log_;
    PanelLogic& logic_;
    FrontPanel* panel_;
    QTabWidget* pages_;
    QPlainTextEdit* traffic_log_;
    QLineEdit* focus_edit_;
    CompactToggle compact_;
    const QEvent* last_key_ = nullptr;
    quint64 last_key_time_ = 0;
    QPointer<QWidget> last_key_target_;
    bool shutdown_started_ = false;
    bool may_close_ = false;
    bool painted_ = false;
};
