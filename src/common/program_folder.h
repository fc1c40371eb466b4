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

// Where the program's files live: home_option (--home) when given; else the
// executable's own folder when it holds a sondrel.ini (a portable copy, the
// build folder); else the per-user folder data_home/sondrel.
QString choose_program_folder(const QString& home_option, const QString& executable_dir,
                              const QString& data_home);
// $XDG_DATA_HOME, or ~/.local/share when it is not set.
QString user_data_home();
