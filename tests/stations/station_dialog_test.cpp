#include "station_fixture.h"
#include "stations/station_editor.h"
#include "stations/ui/station_dialog.h"
#include "support/wait.h"

#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

// Save with a frequency that cannot be tuned stores nothing and leaves the
// dialog open with the warning, whatever the dialog made of the field first.
TEST(StationDialog, SaveWithAnInvalidFrequencyKeepsTheDialogOpen) {
    for (const char* typed : {"35000", "7205.ab", "-5", ""}) {
        StationFixture f;
        StationEditor editor(StationEditor::Kind::New, f.lists, f.station_list, f.status, f.display,
                             false, f.prompt);
        StationDialog dialog(editor);
        dialog.show();
        auto* frequency = dialog.findChild<QLineEdit*>("edit_frequency");
        ASSERT_TRUE(frequency);
        frequency->setText(typed);
        dialog.findChild<QLineEdit*>("edit_name")->setText("Bad");
        emit frequency->editingFinished(); // focus leaves the field for Save
        dialog.findChild<QPushButton*>("btn_save")->click();
        run_events_for(700);
        EXPECT_TRUE(dialog.isVisible()) << typed;
        EXPECT_FALSE(dialog.saved()) << typed;
        ASSERT_FALSE(f.prompt.dialogs.isEmpty()) << typed;
        EXPECT_EQ(f.prompt.dialogs.last().instruction, "Frequency input error !") << typed;
        f.reopen();
        EXPECT_EQ(f.lists.list(ListLayout::Id::Stations).rowCount(), 0) << typed;
    }
}

} // namespace
