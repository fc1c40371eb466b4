#include "converter/schedule_text.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <cstring>

namespace schedule_text {

namespace {
constexpr quint64 kHighBits = 0x8080808080808080ULL;

// Well-formed UTF-8: no stray continuation byte, no overlong form, no
// surrogate, nothing above U+10FFFF.
bool valid_utf8(QByteArrayView bytes) {
    const auto* p = reinterpret_cast<const uchar*>(bytes.data());
    const auto* end = p + bytes.size();
    while (p < end) {
        // Schedules are mostly ASCII: eight bytes at a time while they are.
        for (quint64 word; end - p >= 8 && (std::memcpy(&word, p, 8), (word & kHighBits) == 0);) {
            p += 8;
        }
        if (p == end) {
            break;
        }
        const uchar c = *p++;
        if (c < 0x80) {
            continue;
        }
        int more;
        uchar low = 0x80, high = 0xBF; // the range of the first continuation byte
        if (c >= 0xC2 && c <= 0xDF) {
            more = 1;
        } else if (c >= 0xE0 && c <= 0xEF) {
            more = 2;
            low = c == 0xE0 ? 0xA0 : 0x80;
            high = c == 0xED ? 0x9F : 0xBF;
        } else if (c >= 0xF0 && c <= 0xF4) {
            more = 3;
            low = c == 0xF0 ? 0x90 : 0x80;
            high = c == 0xF4 ? 0x8F : 0xBF;
        } else {
            return false;
        }
        if (end - p < more || *p < low || *p > high) {
            return false;
        }
        ++p;
        for (int i = 1; i < more; ++i, ++p) {
            if ((*p & 0xC0) != 0x80) {
                return false;
            }
        }
    }
    return true;
}
} // namespace

QString decode(const QByteArray& whole) {
    QByteArrayView bytes(whole);
    if (bytes.startsWith("\xEF\xBB\xBF")) {
        bytes = bytes.sliced(3);
    }
    if (valid_utf8(bytes)) {
        return QString::fromUtf8(bytes);
    }
    // Mixed: a list pieced together from files of both kinds, or one stray
    // byte in a UTF-8 file. Each line is read as what it is.
    QString text;
    text.reserve(bytes.size());
    qsizetype start = 0;
    while (start < bytes.size()) {
        qsizetype end = bytes.indexOf('\n', start);
        end = end < 0 ? bytes.size() : end + 1;
        const QByteArrayView line = bytes.sliced(start, end - start);
        text += valid_utf8(line) ? QString::fromUtf8(line) : QString::fromLatin1(line);
        start = end;
    }
    return text;
}

QStringList split_lines(const QString& text) {
    QStringList lines = text.split(u'\n');
    if (!lines.isEmpty() && lines.last().isEmpty()) {
        lines.removeLast(); // the end of the last line
    }
    for (QString& line : lines) {
        if (line.endsWith(u'\r')) {
            line.chop(1);
        }
    }
    return lines;
}

std::optional<QStringList> read_lines(const QString& path, QString* error) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("Cannot open \"%1\": %2").arg(path, file.errorString());
        return std::nullopt;
    }
    const auto not_text = [&] {
        *error = QStringLiteral("\"%1\" is not a text file.").arg(QFileInfo(path).fileName());
        return std::nullopt;
    };
    // A device or a pipe has no size to check beforehand: the bytes read are
    // counted, and a NUL byte ends the reading at once.
    constexpr qint64 kChunk = 1024 * 1024;
    QByteArray bytes;
    for (;;) {
        const QByteArray chunk = file.read(kChunk);
        if (chunk.isEmpty()) {
            break;
        }
        if (chunk.contains('\0')) {
            return not_text();
        }
        bytes += chunk;
        if (bytes.size() > kMaxFileBytes) {
            *error = QStringLiteral("\"%1\" is longer than %2 MB: that is not a schedule.")
                         .arg(QFileInfo(path).fileName())
                         .arg(kMaxFileBytes / (1024 * 1024));
            return std::nullopt;
        }
    }
    if (file.error() != QFileDevice::NoError) {
        *error = QStringLiteral("Cannot read \"%1\": %2").arg(path, file.errorString());
        return std::nullopt;
    }
    return split_lines(decode(bytes));
}

QStringView field(QStringView line, int from, int to) {
    if (from > line.size()) {
        return {};
    }
    return line.mid(from - 1, to - from + 1).trimmed();
}

} // namespace schedule_text
