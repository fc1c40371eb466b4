#include "converter/schedule_text.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

namespace schedule_text {

namespace {
bool valid_utf8(QByteArrayView bytes) {
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8.decode(bytes); // decodes only when made a QString
    return !utf8.hasError();
}
} // namespace

QString decode(const QByteArray& whole) {
    QByteArrayView bytes(whole);
    if (bytes.startsWith("\xEF\xBB\xBF")) {
        bytes = bytes.sliced(3);
    }
    const bool ascii =
        std::none_of(bytes.begin(), bytes.end(), [](char c) { return (c & 0x80) != 0; });
    if (ascii || valid_utf8(bytes)) {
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
