#pragma once

#include <QObject>
#include <QStringList>
#include <QTime>
#include <QVariantMap>
#include <optional>

class StationLists;

// The "Search Station " dialog without its widgets. It keeps its settings
// for the whole run, builds the filtered statement and opens the station
// list with it. Every value and typed text is bound as a parameter, and
// "%" and "_" in a typed text match themselves.
class SearchFilter : public QObject {
    Q_OBJECT
public:
    struct Equality {
        bool on = false;
        int field = 0; // index into equality_fields()
        QString value;
    };
    struct Statement {
        QString text;
        QVariantMap values;
    };

    static const QStringList& equality_fields(); // "Station Type" .. "Receiver AGC"
    static const QStringList& like_fields();     // "Station Name" .. "Language"
    static const QStringList& on_air_fields();   // "Please select field", "Language", ...

    SearchFilter(StationLists& lists, QObject* parent = nullptr);

    // The check boxes, with the rules that tie them together.
    void set_filter(int which, bool on); // 1 or 2
    void set_filter3(bool on);
    void set_on_air(bool on);
    void set_and(bool on);
    void set_or(bool on) { set_and(!on); }
    void set_active(bool on);

    // The value list and preset text for an equality field.
    QStringList values_for(int field) const;
    QString preset_for(int field) const;

    Equality filter1;
    Equality filter2;
    bool use_and = true;
    bool filter3 = false;
    int like_field = 0;
    QString like_text;
    bool on_air = false;
    QTime on_air_time;
    bool active = false;
    int and_field = 0; // 0 "Please select field"
    QString contain;
    bool show_all = false;

    // The statement "Apply " would run, if any group contributes one.
    std::optional<Statement> statement() const;
    // Runs it on the station list. False with *error when the engine
    // refuses it; true (and nothing run) when no group contributes.
    bool apply(QString* error);
    // "Back": Filter 1 and Filter 2 are cleared.
    void back();

signals:
    // The check boxes changed by a rule; the dialog shows them again.
    void changed();

private:
    StationLists& lists_;
};
