#include "station_fixture.h"
#include "stations/station_editor.h"
#include "stations/ui/station_dialog.h"
#include "support/wait.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTimeEdit>
#include <gtest/gtest.h>

namespace {

// Save with a frequency that cannot be tuned stores nothing and leaves the
// dialog open with the warning, whatever the dialog made of the field first.
TEST(StationDialog, SaveWithAnInvalidFrequencyKeepsTheDialogOpen) {
    for (const char* typed : {"35000", "7205.ab", "-5", ""}) {
        StationFixture f;
        StationEditor editor(StationEditor::Kind::New, f.lists, f.station_list, f.display, false,
                             f.prompt);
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

// On leaving the field a frequency that will not do stays as typed, marked;
// Save says why; a decimal comma is a point. The time boxes are named.
TEST(StationDialog, WhatWasTypedStaysAndSaveSaysWhy) {
    const struct {
        const char* typed;
        const char* said; // "" when it saves
    } cases[] = {
        {"30001", "30001 kHz is above the receiver's 30,000 kHz"},
        {"35000", "35000 kHz is above the receiver's 30,000 kHz"},
        {"7205,5", ""},
        {"", "A station needs its frequency in kHz"},
    };
    for (const auto& c : cases) {
        StationFixture f;
        StationEditor editor(StationEditor::Kind::New, f.lists, f.station_list, f.display, false,
                             f.prompt);
        StationDialog dialog(editor);
        dialog.show();
        EXPECT_EQ(dialog.findChild<QTimeEdit*>("time_begin")->accessibleName(), "Start time");
        EXPECT_EQ(dialog.findChild<QTimeEdit*>("time_end")->accessibleName(), "End time");
        auto* frequency = dialog.findChild<QLineEdit*>("edit_frequency");
        frequency->setText(c.typed);
        dialog.findChild<QLineEdit*>("edit_name")->setText("X");
        emit frequency->editingFinished();
        if (*c.said) {
            EXPECT_EQ(frequency->text(), c.typed) << "kept";
            dialog.findChild<QPushButton*>("btn_save")->click();
            run_events_for(100);
            ASSERT_FALSE(f.prompt.dialogs.isEmpty()) << c.typed;
            EXPECT_EQ(f.prompt.dialogs.last().content, c.said) << c.typed;
            continue;
        }
        EXPECT_EQ(frequency->text(), "7205.500");
        dialog.findChild<QPushButton*>("btn_save")->click();
        run_events_for(100);
        EXPECT_TRUE(dialog.saved());
    }
}

} // namespace
