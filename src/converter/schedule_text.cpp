#include "converter/schedule_text.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

namespace schedule_text {

QString decode(const QByteArray& bytes) {
    if (bytes.startsWith("\xEF\xBB\xBF")) {
        return QString::fromUtf8(bytes.constData() + 3, bytes.size() - 3);
    }
    const bool multi_byte =
        std::any_of(bytes.begin(), bytes.end(), [](char c) { return (c & 0x80) != 0; });
    if (multi_byte) {
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        QString text = utf8(bytes);
        if (!utf8.hasError()) {
            return text;
        }
    }
    return QString::fromLatin1(bytes);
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
    if (file.size() > kMaxFileBytes) {
        *error = QStringLiteral("\"%1\" is %2 MB long: that is not a schedule (at most %3 MB).")
                     .arg(QFileInfo(path).fileName())
                     .arg(file.size() / (1024 * 1024))
                     .arg(kMaxFileBytes / (1024 * 1024));
        return std::nullopt;
    }
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        *error = QStringLiteral("Cannot read \"%1\": %2").arg(path, file.errorString());
        return std::nullopt;
    }
    if (bytes.contains('\0')) {
        *error = QStringLiteral("\"%1\" is not a text file.").arg(QFileInfo(path).fileName());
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
