/*
 * Splits incoming bytes into CR-ended lines and drops LF. A partial line waits in buffer_ across
 * calls, trimmed to its newest max_line bytes.
 */
#include "receiver/line_assembler.h"

QStringList LineAssembler::feed(const QByteArray& bytes) {
    QStringList lines;
    for (const char c : bytes) {
        if (c == '\n') {
            continue;
        }
        if (c == '\r') {
            lines.append(QString::fromLatin1(buffer_)); // keeps NUL characters
            buffer_.clear();
        } else {
            buffer_.append(c);
        }
    }
    if (buffer_.size() > max_line) {
        buffer_.remove(0, buffer_.size() - max_line);
    }
    return lines;
}
