#pragma once

#include "stations/ui/stations_page.h"

// The "Preferred" page: preferred stations, tuned by a double click.
class PreferredPage : public ListPage {
    Q_OBJECT
public:
    PreferredPage(PreferredList& logic, StationsPage::EditorFactory make_editor,
                  QWidget* parent = nullptr);

    void edit_station();

private:
    PreferredList& logic_;
    StationsPage::EditorFactory make_editor_;
};
