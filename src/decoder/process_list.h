#pragma once

#include <QString>

// Whether a running process's program has that name: the file-name part of
// its executable (or, for a Windows program run through Wine, of the program
// path it was started with), ASCII letters in any case; with whole_path the
// whole path is compared instead. Processes that cannot be read are skipped.
bool is_process_running(const QString& name, bool whole_path = false,
                        const QString& proc = QStringLiteral("/proc"));
