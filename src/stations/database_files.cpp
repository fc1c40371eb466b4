/*
 * Creates the two SQLite database files when they are missing, and fills the station one with
 * reference rows, from schema scripts and lists compiled into the library's Qt resources. Resource
 * text is read through resource_text, which registers the resources first; resource_lines and
 * run_script cut that text into data lines and statements. with_connection gives each one-off job
 * a private, uniquely named connection wrapped in one transaction, so a job that fails commits
 * nothing, and init_missing_databases also deletes a file it failed to fill. load_demo_stations
 * adds the demonstration rows through the same helpers.
 */
#include "stations/database_files.h"

#include "common/program_folder.h"
#include "settings/settings.h"

#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>

void register_data_resources() {
    // The static local's initializer runs once per process, even with concurrent callers, so
    // Q_INIT_RESOURCE is not repeated on every resource read.
    static const bool once = [] {
        Q_INIT_RESOURCE(data);
        return true;
    }();
    (void)once;
}

namespace {

QString resource_text(const QString& name) {
    register_data_resources();
    QFile f(QStringLiteral(":/data/") + name);
    // A resource that cannot be opened gives an empty string: resource_lines then yields no lines,
    // and run_script runs nothing and returns true.
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// Data lines of a resource list: blank lines and "#" comments skipped.
QStringList resource_lines(const QString& name) {
    QStringList out;
    for (const QString& line : resource_text(name).split(u'\n')) {
        const QString t = line.trimmed();
        if (!t.isEmpty() && !t.startsWith(u'#')) {
            // Only the test uses the trimmed text; the kept line loses just its carriage returns,
            // so an empty first or last field of a tab-separated line is not trimmed away.
            out.append(QString(line).remove(u'\r'));
        }
    }
    return out;
}

// Runs a script of ";"-ended statements ("--" comments allowed).
bool run_script(QSqlDatabase& db, const QString& script, QString* error) {
    QString cleaned;
    for (const QString& line : script.split(u'\n')) {
        // Only lines whose first non-blank text is "--" are dropped; a comment after a statement
        // on the same line is passed on to SQLite with it.
        if (!line.trimmed().startsWith(QLatin1String("--"))) {
            cleaned += line + u'\n';
        }
    }
    // Statements are cut at every ';', and the blank piece after the last one is skipped; the
    // first statement SQLite rejects stops the script with its error text.
    for (const QString& statement : cleaned.split(u';')) {
        if (statement.trimmed().isEmpty()) {
            continue;
        }
        QSqlQuery q(db);
        if (!q.exec(statement)) {
            *error = q.lastError().text();
            return false;
        }
    }
    return true;
}

// A connection of its own for a one-off job on a file, closed on return.
template <typename Job> bool with_connection(const QString& path, QString* error, Job job) {
    // A fresh UUID in the name keeps this connection apart from any other connection registered
    // with QSqlDatabase, including concurrent calls of this function.
    const QString name = QStringLiteral("setup-") + QUuid::createUuid().toString();
    bool ok = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        if (!db.open()) {
            *error = db.lastError().text();
        } else {
            // All of a job's statements share one transaction: committed only when the job reports
            // success, rolled back otherwise.
            db.transaction();
            ok = job(db);
            if (ok) {
                ok = db.commit();
                if (!ok) {
                    *error = db.lastError().text();
                }
            } else {
                db.rollback();
            }
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(name);
    return ok;
}

bool insert_rows(QSqlDatabase& db, const QString& statement, const QList<QVariantList>& rows,
                 QString* error) {
    QSqlQuery q(db);
    if (!q.prepare(statement)) {
        *error = q.lastError().text();
        return false;
    }
    for (const QVariantList& row : rows) {
        // Values are bound by position, so each row lists them in placeholder order; the one
        // prepared query is reused for every row.
        for (int i = 0; i < row.size(); ++i) {
            q.bindValue(i, row[i]);
        }
        if (!q.exec()) {
            *error = q.lastError().text();
            return false;
        }
    }
    return true;
}

bool fill_station_database(QSqlDatabase& db, QString* error) {
    if (!run_schema(db, QStringLiteral("station_schema.sql"), error)) {
        return false;
    }
    QList<QVariantList> channels;
    // Channel rows carry only an ID, 1 to 199, so the table starts with 199 otherwise empty rows.
    for (int n = 1; n <= 199; ++n) {
        channels.append(QVariantList{n});
    }
    QList<QVariantList> countries;
    for (const QString& c : resource_lines(QStringLiteral("countries.txt"))) {
        countries.append(QVariantList{c, QString()});
    }
    const QStringList types = resource_lines(QStringLiteral("station_types.txt"));
    for (int i = 0; i < types.size(); ++i) {
        // The i-th station type goes into the i-th country row: with three types, the first three
        // countries get one each and the rest keep an empty type.
        countries[i][1] = types[i]; // a type rides along on the first rows
    }
    QList<QVariantList> bands;
    for (const QString& line : resource_lines(QStringLiteral("bands.tsv"))) {
        const QStringList f = line.split(u'\t');
        // A band line needs exactly three tab-separated fields, fmin and fmax as integers and a
        // description; any other line is skipped silently.
        if (f.size() == 3) {
            bands.append(QVariantList{f[0].toInt(), f[1].toInt(), f[2]});
        }
    }
    // The && chain stops at the first failed insert with its error; with_connection then rolls
    // everything back.
    return insert_rows(db, QStringLiteral("INSERT INTO tbl_channel (ID) VALUES (?)"), channels,
                       error) &&
           insert_rows(db, QStringLiteral("INSERT INTO tbl_country (country, type) VALUES (?, ?)"),
                       countries, error) &&
           insert_rows(db,
                       QStringLiteral("INSERT INTO tbl_band (fmin, fmax, descr) VALUES (?, ?, ?)"),
                       bands, error);
}

} // namespace

bool run_schema(QSqlDatabase& db, const QString& script, QString* error) {
    return run_script(db, resource_text(script), error);
}

DatabaseFiles DatabaseFiles::from_settings(const ProgramFolder& folder, const Settings& s) {
    const QString base = folder.path() + u'/';
    // The program folder and a slash are simply prefixed, which is why a settings value is always
    // taken as relative.
    return {base + s.station_db, base + s.logbook_db};
}

QStringList init_missing_databases(const DatabaseFiles& files, QString* error) {
    QStringList made;
    // jobs holds references to the paths in files; the logbook lambda captures nothing, so it
    // converts to the plain function pointer the struct holds.
    const struct {
        const QString& path;
        bool (*fill)(QSqlDatabase&, QString*);
    } jobs[] = {
        {files.station, fill_station_database},
        {files.logbook,
         [](QSqlDatabase& db, QString* e) {
             return run_schema(db, QStringLiteral("logbook_schema.sql"), e);
         }},
    };
    for (const auto& job : jobs) {
        // An existing file is skipped without being opened, so it is never altered here.
        if (QFile::exists(job.path)) {
            continue;
        }
        if (!with_connection(job.path, error,
                             [&](QSqlDatabase& db) { return job.fill(db, error); })) {
            // Opening with SQLite already created the file, so a failed fill leaves one behind; it
            // is removed and the error prefixed with its path, and files made before stay in the
            // returned list.
            QFile::remove(job.path);
            *error = QStringLiteral("%1: %2").arg(job.path, *error);
            return made;
        }
        made.append(job.path);
    }
    return made;
}

bool load_demo_stations(const QString& station_file, QString* error) {
    QList<QVariantList> rows;
    for (const QString& line : resource_lines(QStringLiteral("demo_stations.tsv"))) {
        const QStringList f = line.split(u'\t');
        // A demo line needs exactly 13 fields; the first is converted to a double for Frequenza,
        // the other twelve are bound as strings.
        if (f.size() != 13) {
            continue;
        }
        QVariantList row{f[0].toDouble()};
        for (int i = 1; i < 13; ++i) {
            row.append(f[i]);
        }
        rows.append(row);
    }
    // All demo rows go in one transaction, so a failed insert adds none of them.
    return with_connection(station_file, error, [&](QSqlDatabase& db) {
        return insert_rows(
            db,
            QStringLiteral("INSERT INTO tbl_frequency (Frequenza, Stazione, Call, Tipo, "
                           "Nazione, Lingua, B_time, E_time, Notes, Modo, BWidth, "
                           "Atten, AGC) VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?)"),
            rows, error);
    });
}
