/*
 * The stream operators print QString and QByteArray as UTF-8 between quotes, and the PrintTo
 * overloads send GoogleTest's value printing through those operators.
 */
#pragma once

// Lets GoogleTest print Qt strings in its failure messages.

#include <QByteArray>
#include <QString>
#include <ostream>

inline std::ostream& operator<<(std::ostream& os, const QString& s) {
    return os << '"' << s.toStdString() << '"';
}

inline std::ostream& operator<<(std::ostream& os, const QByteArray& b) {
    return os << '"' << b.toStdString() << '"';
}

inline void PrintTo(const QString& s, std::ostream* os) {
    *os << s;
}
inline void PrintTo(const QByteArray& b, std::ostream* os) {
    *os << b;
}
