#pragma once

#include <QObject>
#include <QTimer>

class Clock;

// The panel clock: local time with milliseconds, or UTC to the second.
class PanelClock : public QObject {
    Q_OBJECT
public:
    PanelClock(const Clock& clock, bool utc, QObject* parent = nullptr);

    QString text() const;
    void start();

signals:
    void text_changed(const QString& text);

private:
    const Clock& clock_;
    const bool utc_;
    QTimer timer_;
};
