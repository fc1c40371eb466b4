#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <vector>

// A program folder in a temporary directory with nrdsim running on a
// pseudo-terminal linked into it, recording what it receives.
class SimProcess {
public:
    struct Line {
        double ms;
        QString text;
    };

    explicit SimProcess(const QString& model, const QStringList& extra = {});
    ~SimProcess();

    bool started() const { return started_; }
    QString home() const { return dir_.path(); }
    QString link() const { return dir_.filePath("nrd.pty"); }
    void write_settings(const QByteArray& extra_lines) const;
    QByteArray read_settings() const;

    std::vector<Line> lines() const;
    QStringList texts() const;

private:
    QTemporaryDir dir_;
    QProcess process_;
    bool started_ = false;
    QString model_;
};

QString sondrel_binary();
QString nrdsim_binary();

// Starts the built sondrel on the offscreen platform; false if it did not start.
bool start_sondrel(QProcess& process, const QStringList& arguments);
