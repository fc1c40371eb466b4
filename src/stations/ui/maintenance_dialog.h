#pragma once

#include <QDialog>

class DatabaseMaintenance;
class Prompt;
class QLabel;
class QPushButton;
class StationExchange;

// " Stations Database": the station list to and from the station workbook,
// and backup, restore and compaction of the station database.
class MaintenanceDialog : public QDialog {
    Q_OBJECT
public:
    MaintenanceDialog(StationExchange& exchange, DatabaseMaintenance& maintenance, Prompt& prompt,
                      const QString& folder, QWidget* parent = nullptr);

private:
    void export_workbook();
    void import_workbook(bool replace);
    void set_busy(bool busy);
    void tell(bool ok, const QString& error);

    StationExchange& exchange_;
    DatabaseMaintenance& maintenance_;
    Prompt& prompt_;
    QString folder_;
    QLabel* progress_;
    QList<QPushButton*> buttons_;
};
