/*
 * Keeps an INI file as its raw lines, each with its own line ending, plus an index from lower-case
 * section name to header line, last non-blank line and lower-case key to line. from_bytes splits
 * the bytes and rebuild_index builds the index. Reads look up the index and parse the stored line
 * again, decoding only the value. Writes edit or insert lines and then rebuild the whole index,
 * because an insert shifts every later line number. save joins the lines back, and refuses when
 * load recorded an error.
 */
#include "settings/ini_file.h"

#include "common/file_writer.h"

#include <QFile>
#include <QStringDecoder>

namespace {

QByteArray lower_ascii(QByteArrayView text) {
    return text.toByteArray().toLower();
}

QByteArray trimmed(QByteArrayView text) {
    return text.trimmed().toByteArray();
}

// UTF-8 when the bytes are valid UTF-8, else Latin-1 (files edited with an
// old Windows editor).
QString decode(const QByteArray& bytes) {
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(bytes);
    return utf8.hasError() ? QString::fromLatin1(bytes) : text;
}

// The name is whatever lies between '[' and the first ']', trimmed; text after ']' is ignored, so
// "[ Radio ] ; note" gives "Radio".
bool section_name(const QByteArray& line, QByteArray* name) {
    const QByteArray t = line.trimmed();
    if (!t.startsWith('[')) {
        return false;
    }
    const qsizetype close = t.indexOf(']');
    if (close < 0) {
        return false;
    }
    *name = trimmed(QByteArrayView(t).sliced(1, close - 1));
    return true;
}

// eq <= 0 rejects lines with no '=' and lines that start with '='; value may be null so the index
// build skips slicing the value.
bool key_line(const QByteArray& line, QByteArray* key, QByteArray* value) {
    const QByteArray t = line.trimmed();
    if (t.isEmpty() || t.startsWith(';') || t.startsWith('#')) {
        return false;
    }
    const qsizetype eq = t.indexOf('=');
    if (eq <= 0) {
        return false;
    }
    *key = trimmed(QByteArrayView(t).first(eq));
    if (value) {
        *value = trimmed(QByteArrayView(t).sliced(eq + 1));
    }
    return !key->isEmpty();
}

} // namespace

// The hex form needs at least one digit after the prefix, so "0x" alone falls to base 10 and
// fails; "0x1F" gives 31, and "3000000000" parses but is outside int, so it gives nullopt.
std::optional<int> parse_ini_integer(const QString& text) {
    const QString t = text.trimmed();
    bool ok = false;
    qlonglong v = 0;
    if (t.size() > 2 && t[0] == u'0' && (t[1] == u'x' || t[1] == u'X')) {
        v = t.mid(2).toLongLong(&ok, 16);
    } else {
        v = t.toLongLong(&ok, 10);
    }
    if (!ok || v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) {
        return std::nullopt;
    }
    return static_cast<int>(v);
}

// "a\r\nb" gives line "a" with eol "\r\n" and line "b" with an empty eol; a trailing "\n" adds no
// empty line, and empty bytes give no lines, so to_bytes returns the input unchanged.
IniFile IniFile::from_bytes(const QByteArray& bytes) {
    IniFile ini;
    qsizetype start = 0;
    while (start < bytes.size()) {
        qsizetype nl = bytes.indexOf('\n', start);
        Line line;
        if (nl < 0) {
            line.text = bytes.mid(start);
            start = bytes.size();
        } else {
            qsizetype end = nl;
            if (end > start && bytes[end - 1] == '\r') {
                --end;
            }
            line.text = bytes.mid(start, end - start);
            line.eol = bytes.mid(end, nl + 1 - end);
            start = nl + 1;
        }
        ini.lines_.push_back(std::move(line));
    }
    ini.rebuild_index();
    return ini;
}

IniFile IniFile::load(const QString& path) {
    QFile file(path);
    // A missing file gives no error, so a later save creates the file.
    if (!file.exists()) {
        return {};
    }
    IniFile ini;
    if (file.size() > max_file_size) {
        ini.error_ = QStringLiteral("settings file %1 is larger than %2 MiB and was not read")
                         .arg(path)
                         .arg(max_file_size / (1024 * 1024));
        return ini;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        ini.error_ =
            QStringLiteral("settings file %1 cannot be read: %2").arg(path, file.errorString());
        return ini;
    }
    return from_bytes(file.readAll());
}

// Lines before the first header belong to no section and are never readable. Comment lines also
// advance last_entry, so a new key lands after a section's trailing comments. After a repeated
// header, current stays null, so every line up to the next header is ignored.
void IniFile::rebuild_index() {
    sections_.clear();
    Section* current = nullptr;
    for (int i = 0; i < static_cast<int>(lines_.size()); ++i) {
        const QByteArray& text = lines_[i].text;
        QByteArray name;
        if (section_name(text, &name)) {
            const QByteArray lname = lower_ascii(name);
            if (sections_.contains(lname)) {
                current = nullptr; // a repeated section is shadowed by the first
            } else {
                current = &sections_[lname];
                current->header = i;
                current->last_entry = i;
            }
            continue;
        }
        if (!current) {
            continue;
        }
        if (!text.trimmed().isEmpty()) {
            current->last_entry = i;
        }
        QByteArray key;
        if (key_line(text, &key, nullptr)) {
            const QByteArray lkey = lower_ascii(key);
            if (!current->keys.contains(lkey)) { // the first of equal keys wins
                current->keys.insert(lkey, i);
            }
        }
    }
}

// Section and key are matched by their lower-cased UTF-8 bytes, the same form rebuild_index
// stored.
std::optional<QString> IniFile::value(const QString& section, const QString& key) const {
    const auto s = sections_.constFind(section.toUtf8().toLower());
    if (s == sections_.cend()) {
        return std::nullopt;
    }
    const auto k = s->keys.constFind(key.toUtf8().toLower());
    if (k == s->keys.cend()) {
        return std::nullopt;
    }
    QByteArray name, value;
    key_line(lines_[*k].text, &name, &value);
    return decode(value);
}

QString IniFile::read_string(const QString& section, const QString& key,
                             const QString& fallback) const {
    return value(section, key).value_or(fallback);
}

int IniFile::read_integer(const QString& section, const QString& key, int fallback) const {
    const auto text = value(section, key);
    if (!text) {
        return fallback;
    }
    return parse_ini_integer(*text).value_or(fallback);
}

// The first recorded ending wins, so a CRLF file gets CRLF on added lines; "\n" is used when no
// line has an ending.
QByteArray IniFile::line_end() const {
    for (const Line& l : lines_) {
        if (!l.eol.isEmpty()) {
            return l.eol;
        }
    }
    return "\n";
}

void IniFile::write_string(const QString& section, const QString& key, const QString& value) {
    const QByteArray entry = key.toUtf8() + '=' + value.toUtf8();
    const QByteArray eol = line_end();
    const auto s = sections_.constFind(section.toUtf8().toLower());
    if (s != sections_.cend()) {
        const auto k = s->keys.constFind(key.toUtf8().toLower());
        if (k != s->keys.cend()) {
            // The stored eol is kept; the key is written in the caller's spelling, replacing the
            // file's spelling of it.
            lines_[*k].text = entry;
        } else {
            const int after = s->last_entry;
            // When the anchor is an unterminated last line, it needs an ending first or the new
            // entry would join it on one line.
            if (lines_[after].eol.isEmpty()) {
                lines_[after].eol = eol;
            }
            lines_.insert(lines_.begin() + after + 1, Line{entry, eol});
        }
    } else {
        if (!lines_.empty()) {
            if (lines_.back().eol.isEmpty()) {
                lines_.back().eol = eol;
            }
            // A blank line separates the new section from non-blank text before it.
            if (!lines_.back().text.trimmed().isEmpty()) {
                lines_.push_back(Line{QByteArray(), eol});
            }
        }
        lines_.push_back(Line{'[' + section.toUtf8() + ']', eol});
        lines_.push_back(Line{entry, eol});
    }
    // Needed even when only one line's text changed, because the insert branches shift the line
    // numbers held by later sections.
    rebuild_index();
}

void IniFile::write_integer(const QString& section, const QString& key, int value) {
    write_string(section, key, QString::number(value));
}

QByteArray IniFile::to_bytes() const {
    QByteArray out;
    for (const Line& l : lines_) {
        out += l.text;
        out += l.eol;
    }
    return out;
}

bool IniFile::save(const QString& path, QString* error) const {
    auto fail = [error](const QString& why) {
        if (error) {
            *error = why;
        }
        return false;
    };
    // With an error from load the lines are empty, and saving them would replace the user's file
    // with nothing.
    if (!error_.isEmpty()) {
        return fail(error_);
    }
    QString why;
    if (!write_file_atomically(path, to_bytes(), &why)) {
        return fail(why);
    }
    return true;
}
