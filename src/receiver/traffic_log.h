#pragma once

#include <QObject>
#include <QStringList>
#include <deque>

class Clock;

// The debug record of the serial traffic: sent and received lines with their
// local times. Only the "INFO > " lines are written outside debug mode. It
// keeps its last max_lines lines, since S-meter answers alone add thousands
// of lines an hour.
class TrafficLog : public QObject {
    Q_OBJECT
public:
    TrafficLog(const Clock& clock, bool debug, int max_lines = 10000, QObject* parent = nullptr);

    bool debug() const { return debug_; }

    void info(const QString& line);     // always
    void sent(const QString& command);  // time + " ->  " + command, debug only
    void received(const QString& text); // time + " <-  " + text, debug only
    void note(const QString& line);     // a plain line, debug only
    void timed(const QString& text);    // time + text, debug only

    QStringList lines() const;
    int max_lines() const { return max_lines_; }

signals:
    void appended(const QString& line);

private:
    void append(const QString& line);
    QString now() const;

    const Clock& clock_;
    bool debug_;
    int max_lines_;
    std::deque<QString> lines_;
};
