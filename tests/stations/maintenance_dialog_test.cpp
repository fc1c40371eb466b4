/*
 * Drives the maintenance dialog through its buttons. The fixture's prompt supplies file names and
 * answers from its files and answers queues and records every message it shows. DialogRig builds
 * the exchange and maintenance objects the dialog works on and starts with three stations.
 */
#include "station_fixture.h"
#include "stations/database_maintenance.h"
#include "stations/station_exchange.h"
#include "stations/ui/maintenance_dialog.h"

#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

struct DialogRig : StationFixture {
    DialogRig() : exchange(lists, prompt), maintenance(lists, prompt, clock) {
        add({9955, "WRMI"});
        // One of the exported names carries accented letters.
        add({7205.5, "Rádio Clube do Pará"});
        add({153.25, "LW"});
        reopen();
    }
    QPushButton* button(const char* name) { return dialog.findChild<QPushButton*>(name); }
    // The lbl_progress label reports import progress and is empty after an import that was
    // declined.
    QString progress() { return dialog.findChild<QLabel*>("lbl_progress")->text(); }
    int stations() { return lists.list(ListLayout::Id::Stations).rowCount(); }

    StationExchange exchange;
    DatabaseMaintenance maintenance;
    // Members are initialised in declaration order, so exchange and maintenance already exist when
    // dialog is built from them.
    MaintenanceDialog dialog{exchange, maintenance, prompt, dir.path()};
};

TEST(MaintenanceDialog, ExportThenImportThroughTheButtons) {
    DialogRig rig;
    EXPECT_EQ(rig.dialog.windowTitle(), " Stations Database");
    QStringList groups;
    for (const QGroupBox* g : rig.dialog.findChildren<QGroupBox*>()) {
        groups.append(g->title());
    }
    EXPECT_EQ(groups, (QStringList{" Export ", " Import ", " Database Maintenance "}));

    // A name typed without extension gets ".xls".
    rig.prompt.files.enqueue(rig.dir.filePath("exported"));
    rig.button("btn_export")->click();
    ASSERT_TRUE(QFile::exists(rig.dir.filePath("exported.xls")));
    ASSERT_EQ(rig.prompt.dialogs.size(), 1);
    EXPECT_EQ(rig.prompt.dialogs[0].instruction, "Stations exported");
    EXPECT_EQ(rig.prompt.dialogs[0].content,
              "3 stations written to " + rig.dir.filePath("exported.xls"));

    rig.prompt.files.enqueue(rig.dir.filePath("exported.xls"));
    // A merge adds the workbook's 3 stations to the 3 already there, giving 6.
    rig.button("btn_merge")->click();
    EXPECT_EQ(rig.stations(), 6);
    EXPECT_EQ(rig.progress(), "Imported record: 3 of 3");
    rig.prompt.files.enqueue(rig.dir.filePath("exported.xls"));
    rig.button("btn_import")->click(); // "No" is the default: nothing changes
    EXPECT_EQ(rig.stations(), 6);
    EXPECT_EQ(rig.progress(), "");
    rig.prompt.files.enqueue(rig.dir.filePath("exported.xls"));
    // Answer 0 is Yes to the replace question, so the list becomes the workbook's 3 stations.
    rig.prompt.answers.enqueue(0);
    rig.button("btn_import")->click();
    EXPECT_EQ(rig.stations(), 3);
    ASSERT_EQ(rig.prompt.dialogs.size(), 3);
    // The replace question names both counts: the 6 stations in the list and the 3 in the
    // workbook.
    EXPECT_EQ(rig.prompt.dialogs[2].instruction,
              "Replace the 6 stations of the list with the 3 of this workbook?");
    // After these actions, every button in the dialog is enabled again.
    for (QPushButton* b : rig.dialog.findChildren<QPushButton*>()) {
        EXPECT_TRUE(b->isEnabled()) << b->objectName().toStdString();
    }
}

TEST(MaintenanceDialog, AFileThatIsNoWorkbookIsToldAndChangesNothing) {
    DialogRig rig;
    // The file has the .xls name but text content, so it is refused by what it holds and not by
    // its name.
    QFile junk(rig.dir.filePath("junk.xls"));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("Frequency;Station\n7205;X\n");
    junk.close();
    rig.prompt.files.enqueue(junk.fileName());
    rig.button("btn_import")->click();
    ASSERT_EQ(rig.prompt.dialogs.size(), 1);
    EXPECT_EQ(rig.prompt.dialogs[0].instruction,
              junk.fileName() + " is not an Excel 97-2003 workbook");
    EXPECT_EQ(rig.stations(), 3);
    EXPECT_TRUE(rig.button("btn_import")->isEnabled());
    // Cancelled file choices do nothing at all.
    rig.button("btn_export")->click();
    rig.button("btn_restore")->click();
    // No file name is queued, so export and restore show no message and the count stays at one.
    EXPECT_EQ(rig.prompt.dialogs.size(), 1);
}

} // namespace
