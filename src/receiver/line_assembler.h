#pragma once

#include <QByteArray>
#include <QStringList>

// Cuts the receiver's byte stream into lines: LF is dropped, CR ends a line
// (an empty one too), and what follows the last CR waits for the next piece.
// A stream that never sends CR cannot grow the buffer past max_line bytes:
// the oldest bytes give way.
class LineAssembler {
public:
    static constexpr qsizetype max_line = 4096;

    QStringList feed(const QByteArray& bytes);
    const QByteArray& pending() const { return buffer_; }

private:
    QByteArray buffer_;
};
