#pragma once

#include <QByteArray>
#include <QtGlobal>
#include <ctime>

// The local time zone for one test ("Europe/Berlin", "UTC"); the one before
// comes back at its end.
struct LocalZone {
    explicit LocalZone(const char* zone)
        : before(qgetenv("TZ")), had(qEnvironmentVariableIsSet("TZ")) {
        qputenv("TZ", zone);
        tzset();
    }
    ~LocalZone() {
        if (had) {
            qputenv("TZ", before);
        } else {
            qunsetenv("TZ");
        }
        tzset();
    }
    LocalZone(const LocalZone&) = delete;
    LocalZone& operator=(const LocalZone&) = delete;

    QByteArray before;
    bool had;
};
