#include "station_fixture.h"
#include "stations/search_filter.h"
#include "stations/ui/search_dialog.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <gtest/gtest.h>

namespace {

// A drop-down narrower than its entries opens its list wide enough for the
// longest of them, also after the entries change.
TEST(SearchDialog, DropDownListsAreAsWideAsTheirLongestEntry) {
    StationFixture f;
    QSqlQuery q(f.database.station());
    ASSERT_TRUE(q.exec("INSERT INTO tbl_frequency (Frequenza, Stazione, Tipo, Nazione) VALUES "
                       "(5505, 'Shannon', 'AERONAUTICAL METEOROLOGICAL BROADCAST', "
                       "'REPUBLIC OF THE CONGO (BRAZZAVILLE)')"));
    SearchFilter filter(f.lists);
    SearchDialog dialog(filter, f.prompt);
    dialog.show();
    auto* field = dialog.findChild<QComboBox*>("combo_field1");
    auto* value = dialog.findChild<QComboBox*>("combo_value1");
    ASSERT_TRUE(field && value);
    for (const int chosen : {0, 1}) { // types, then countries
        field->setCurrentIndex(chosen);
        value->setFixedWidth(60);
        value->showPopup();
        QAbstractItemView* list = value->view();
        EXPECT_GE(list->viewport()->width(), list->sizeHintForColumn(0)) << chosen;
        value->hidePopup();
    }
}

} // namespace
