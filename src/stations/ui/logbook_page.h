#pragma once

#include "stations/logbook.h"
#include "stations/ui/list_page.h"

#include <functional>

class Prompt;

// The "LogBook" page, and the "Send to LogBook" / "Logbook editor" dialogs.
class LogbookPage : public ListPage {
    Q_OBJECT
public:
    // new_entry: the entry "To Log" starts from (the receiver's state now).
    LogbookPage(Logbook& logic, Prompt& prompt, std::function<Logbook::Entry()> new_entry,
                QWidget* parent = nullptr);

    void add_entry(); // "To Log" of the station page
    void edit_entry();
    void write_csv();
    void write_adif();

private:
    Logbook& logic_;
    Prompt& prompt_;
    std::function<Logbook::Entry()> new_entry_;
};
