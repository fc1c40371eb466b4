#pragma once

#include "stations/ui/list_page.h"

#include <functional>
#include <memory>

class Prompt;
class QLabel;
class StationLists;
class TimerEditor;
class TimerScheduler;

// The "  Timer" page: the timer table's grid, its Edit, Delete and Copy,
// the scheduler's Run and Stop with its status line, the relay buttons and
// Radio ON/OFF, and the decoder's two status lines.
class TimerPage : public ListPage {
    Q_OBJECT
public:
    struct Hooks {
        std::function<std::unique_ptr<TimerEditor>()> make_editor;
        std::function<void(const QString& file)> decoder_start; // Test
        std::function<void()> decoder_stop;                     // Close
        std::function<void()> radio_on;
        std::function<void()> radio_off;
    };

    TimerPage(TimerScheduler& scheduler, StationLists& lists, Prompt& prompt, Hooks hooks,
              QWidget* parent = nullptr);

    void edit_event();
    void delete_event();
    void copy_event();
    void run();
    // The decoder's lines: its last answer (lbl_info) and its connection
    // (lbl_info2).
    void set_decoder_lines(const QString& answer, const QString& connection);
    void show_answer(const QString& answer);
    void show_connection(const QString& connection);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void show_state();

    TimerScheduler& scheduler_;
    StationLists& lists_;
    Prompt& prompt_;
    Hooks hooks_;
    QPushButton* run_;
    QPushButton* stop_;
    QPushButton* edit_;
    QPushButton* delete_;
    QPushButton* copy_;
    QPushButton* relais_on_;
    QPushButton* relais_sql_;
    QPushButton* relais_off_;
    QWidget* status_;
    QLabel* event_;
    QLabel* info_;
    QLabel* info2_;
};
