/*
 * Runs the Preferred page's actions on the TBL_PREF1 table of the station database: copying a row
 * of the station list into it, tuning its current row, and deleting that row after a confirmation.
 * Each change reopens the shared Preferred list and selects its first row.
 */
#include "stations/preferred_list.h"

#include "common/prompt.h"
#include "stations/station_database.h"
#include "stations/station_lists.h"
#include "stations/station_tuner.h"

#include <QSqlError>
#include <QSqlQuery>

TaskDialog delete_station_question(const ListModel& list, int row) {
    const QVariant khz = list.value(row, QStringLiteral("Frequenza"));
    return yes_no_warning(
        QStringLiteral("Really delete the selected Station?"),
        QStringLiteral("If you press YES, the station will be lost!\r\rStation Name = ") +
            list.value(row, QStringLiteral("Stazione")).toString() +
            QStringLiteral("\rFrequency    = ") +
            (khz.isNull() ? QString() : QString::number(khz.toDouble(), 'g', 12)) +
            QStringLiteral(" KHz\rRecord Id = ") + QString::number(list.id_at(row)));
}

PreferredList::PreferredList(StationLists& lists, StationTuner& tuner, Prompt& prompt,
                             QObject* parent)
    : QObject(parent), lists_(lists), tuner_(tuner), prompt_(prompt) {}

ListModel& PreferredList::model() {
    return lists_.list(ListLayout::Id::Preferred);
}

void PreferredList::set_current_row(int row) {
    // A row outside the list becomes -1, which tune_selected and delete_selected answer with a
    // beep.
    current_row_ = (row >= 0 && row < model().rowCount()) ? row : -1;
}

void PreferredList::reopen() {
    lists_.reopen(ListLayout::Id::Preferred);
    set_current_row(0);
    emit current_row_changed(current_row_);
}

bool PreferredList::copy_from_stations(int station_row) {
    const ListModel& stations = lists_.list(ListLayout::Id::Stations);
    if (station_row < 0 || station_row >= stations.rowCount()) {
        prompt_.beep();
        return false;
    }
    QSqlQuery q(lists_.database().station());
    q.prepare(QStringLiteral(
        "INSERT INTO TBL_PREF1 (Frequenza, Stazione, Call, Tipo, Nazione, Notes, Modo, AGC, "
        "BWidth, Atten, Lingua, B_time, E_time, Days) VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?)"));
    // The frequency is taken from its display text and converted back to a number; an empty text
    // is bound as null.
    const QString khz = stations.text(station_row, QStringLiteral("Frequenza"));
    q.addBindValue(khz.isEmpty() ? QVariant() : QVariant(khz.toDouble()));
    // These values are bound by position, so their order must match the INSERT's column list after
    // Frequenza.
    for (const char* column : {"Stazione", "Call", "Tipo", "Nazione", "Notes", "Modo", "AGC",
                               "BWidth", "Atten", "Lingua", "B_time", "E_time", "Days"}) {
        q.addBindValue(stations.value(station_row, QLatin1String(column)));
    }
    const bool ok = q.exec();
    // The list is reopened whether or not the insert worked; the message then shows either success
    // or the database's error text.
    reopen();
    TaskDialog message;
    message.icon = ok ? PromptIcon::Information : PromptIcon::Error;
    message.instruction =
        ok ? QStringLiteral("Station succesfully copied to Preferred") : q.lastError().text();
    prompt_.task(message);
    return ok;
}

void PreferredList::tune_selected() {
    if (current_row_ < 0) {
        prompt_.beep();
        return;
    }
    tuner_.tune(model(), current_row_);
}

void PreferredList::delete_selected() {
    if (current_row_ < 0) {
        prompt_.beep();
        return;
    }
    // Any answer other than 0 cancels. Otherwise the delete uses the row's ID, and the list is
    // reopened even if the delete failed.
    if (prompt_.task(delete_station_question(model(), current_row_)) != 0) {
        return;
    }
    QSqlQuery q(lists_.database().station());
    q.prepare(QStringLiteral("DELETE\nFROM TBL_PREF1\nWHERE ID = ?"));
    q.addBindValue(model().id_at(current_row_));
    if (!q.exec()) {
        prompt_.beep();
    }
    reopen();
}
