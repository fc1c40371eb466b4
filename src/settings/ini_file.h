#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <optional>
#include <vector>

// An INI file as the user wrote it. Sections and keys match without regard to
// case; the first of two equal sections or keys wins. Writing a key changes
// only that key's line (or adds one), so comments, order, unknown keys and
// bytes in any encoding survive a save untouched.
class IniFile {
public:
    IniFile() = default;
    static IniFile from_bytes(const QByteArray& bytes);
    // A missing file gives an empty IniFile; an unreadable or oversized one
    // gives an empty IniFile with error() set, which refuses to be saved so
    // that nothing of the user's file is lost.
    static IniFile load(const QString& path);

    std::optional<QString> value(const QString& section, const QString& key) const;
    QString read_string(const QString& section, const QString& key, const QString& fallback) const;
    // Decimal, or hexadecimal with a "0x" prefix; anything else gives fallback.
    int read_integer(const QString& section, const QString& key, int fallback) const;

    void write_string(const QString& section, const QString& key, const QString& value);
    void write_integer(const QString& section, const QString& key, int value);

    QByteArray to_bytes() const;
    // Atomic replace of the file; false and *error set when it fails.
    bool save(const QString& path, QString* error = nullptr) const;

    const QString& error() const { return error_; }

    static constexpr qint64 max_file_size = 64 * 1024 * 1024;

private:
    struct Line {
        QByteArray text; // without its line end
        QByteArray eol;  // "\n", "\r\n" or empty for a last line without one
    };
    struct Section {
        int header = -1;             // line of "[name]", -1 for none
        int last_entry = -1;         // last non-blank line belonging to the section
        QHash<QByteArray, int> keys; // lower-case key -> line
    };

    void rebuild_index();
    QByteArray line_end() const;

    std::vector<Line> lines_;
    QHash<QByteArray, Section> sections_; // lower-case name -> section
    QString error_;
};

// Parses an integer setting the way the settings file defines it.
std::optional<int> parse_ini_integer(const QString& text);
