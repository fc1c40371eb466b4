#pragma once

#include <QString>

// The folder that holds the settings file, the databases and the program's
// other files: the folder of the executable, or the one given by --home.
class ProgramFolder {
public:
    explicit ProgramFolder(QString path);

    const QString& path() const { return path_; }
    // A name relative to the folder, or an absolute path left as it is.
    QString file(const QString& name) const;

private:
    QString path_;
};
