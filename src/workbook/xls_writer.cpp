#include "workbook/xls_writer.h"

#include "common/text_hash.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <gsf/gsf-outfile-msole.h>
#include <gsf/gsf-output-stdio.h>
#include <gsf/gsf-utils.h>
#include <mutex>
#include <unordered_map>
#include <vector>

namespace {

constexpr int kMaxRecordData = 8224; // BIFF8 record body limit
constexpr quint16 kCellXf = 15;      // the one cell format after the 15 style formats

class Records {
public:
    void u8(quint8 v) { body_.append(char(v)); }
    void u16(quint16 v) {
        const char b[] = {char(v & 0xff), char(v >> 8)};
        body_.append(b, 2);
    }
    void u32(quint32 v) {
        const char b[] = {char(v & 0xff), char((v >> 8) & 0xff), char((v >> 16) & 0xff),
                          char(v >> 24)};
        body_.append(b, 4);
    }
    void bytes(const QByteArray& b) { body_.append(b); }
    // Ends the record being built and appends it to the stream.
    void end(quint16 type) {
        const char header[] = {char(type & 0xff), char(type >> 8), char(body_.size() & 0xff),
                               char(body_.size() >> 8)};
        stream_.append(header, 4).append(body_);
        body_.clear();
    }
    qsizetype size_so_far() const { return stream_.size(); }
    QByteArray& stream() { return stream_; }
    QByteArray& body() { return body_; }

private:
    QByteArray stream_;
    QByteArray body_;
};

// Little-endian UTF-16, as the records hold text.
QByteArray utf16(const QString& s) {
#if Q_BYTE_ORDER == Q_LITTLE_ENDIAN
    return QByteArray(reinterpret_cast<const char*>(s.utf16()), s.size() * 2);
#else
    QByteArray out;
    for (const QChar c : s) {
        out.append(char(c.unicode() & 0xff)).append(char(c.unicode() >> 8));
    }
    return out;
#endif
}

void bof(Records& r, quint16 kind) {
    r.u16(0x0600); // BIFF8
    r.u16(kind);   // 0x0005 workbook globals, 0x0010 worksheet
    r.u16(0x0DBB);
    r.u16(0x07CC);
    r.u32(0);
    r.u32(6);
    r.end(0x0809);
}

// The shared strings, split into CONTINUE records where a record fills up;
// a string split across records repeats its flags byte.
void sst(Records& r, const QStringList& strings, quint32 total) {
    QByteArray& body = r.body();
    r.u32(total);
    r.u32(quint32(strings.size()));
    quint16 type = 0x00FC;
    for (const QString& s : strings) {
        const QByteArray chars = utf16(s);
        if (body.size() + 3 > kMaxRecordData) { // the header is never split
            r.end(type);
            type = 0x003C;
        }
        r.u16(quint16(s.size()));
        r.u8(0x01); // uncompressed UTF-16
        qsizetype done = 0;
        while (done < chars.size()) {
            qsizetype room = (kMaxRecordData - body.size()) & ~qsizetype(1);
            if (room <= 0) {
                r.end(type);
                type = 0x003C;
                r.u8(0x01);
                room = (kMaxRecordData - body.size()) & ~qsizetype(1);
            }
            const qsizetype n = std::min(room, chars.size() - done);
            r.bytes(chars.mid(done, n));
            done += n;
        }
    }
    r.end(type);
}

// ids: the shared-string index of each non-empty cell, in cell order, from
// the one pass that hashed the texts.
QByteArray sheet_stream(const TextSheet& sheet, const quint32*& ids) {
    Records r;
    bof(r, 0x0010);
    int columns = 0;
    for (const QStringList& row : sheet.rows) {
        columns = std::max(columns, int(row.size()));
    }
    r.u32(0);
    r.u32(quint32(sheet.rows.size()));
    r.u16(0);
    r.u16(quint16(columns));
    r.u16(0);
    r.end(0x0200); // DIMENSIONS
    r.bytes(QByteArray::fromHex("b60600000000400000000000000000000000"));
    r.end(0x023E); // WINDOW2
    for (int row = 0; row < sheet.rows.size(); ++row) {
        for (int col = 0; col < sheet.rows[row].size(); ++col) {
            const QString& text = sheet.rows[row][col];
            if (text.isEmpty()) {
                continue; // an empty cell is no cell
            }
            r.u16(quint16(row));
            r.u16(quint16(col));
            r.u16(kCellXf);
            r.u32(*ids++);
            r.end(0x00FD); // LABELSST
        }
    }
    r.end(0x000A);
    return r.stream();
}

// The globals, with a place for each sheet's position in the stream:
// *position_fields gets where each is, to be filled in once known.
QByteArray globals(const QVector<TextSheet>& sheets, const QStringList& strings, quint32 total,
                   QVector<qsizetype>* position_fields) {
    Records r;
    bof(r, 0x0005);
    r.u16(1200); // UTF-16
    r.end(0x0042);
    r.bytes(QByteArray::fromHex("000000005c3abe2338000000000001005802"));
    r.end(0x003D); // WINDOW1
    for (int i = 0; i < 5; ++i) {
        r.bytes(QByteArray::fromHex("c8000000ff7f9001000000000000"));
        r.u8(5);
        r.u8(0);
        r.bytes("Arial");
        r.end(0x0031); // FONT
    }
    for (int i = 0; i < 15; ++i) {
        r.bytes(QByteArray::fromHex("00000000f5ff200000f40000000000000000c020"));
        r.end(0x00E0); // style XF
    }
    r.bytes(QByteArray::fromHex("000000000100200000000000000000000000c020"));
    r.end(0x00E0); // the cell XF
    r.bytes(QByteArray::fromHex("008000ff"));
    r.end(0x0293); // STYLE "Normal"
    for (int i = 0; i < sheets.size(); ++i) {
        position_fields->append(r.size_so_far() + 4);
        r.u32(0);
        r.u16(0);
        const QString name = sheets[i].name.left(31);
        r.u8(quint8(name.size()));
        r.u8(0x01);
        r.bytes(utf16(name));
        r.end(0x0085); // BOUNDSHEET
    }
    sst(r, strings, total);
    r.end(0x000A);
    return r.stream();
}

} // namespace

QByteArray biff8_workbook_stream(const QVector<TextSheet>& sheets) {
    // Each text is hashed once, as it stands in the sheet: most cells repeat
    // a text seen before.
    QStringList strings;
    std::unordered_map<QStringView, quint32, TextHash> index;
    std::vector<quint32> ids;
    for (const TextSheet& s : sheets) {
        for (const QStringList& row : s.rows) {
            for (const QString& text : row) {
                if (text.isEmpty()) {
                    continue;
                }
                const auto [known, added] = index.try_emplace(text, quint32(strings.size()));
                if (added) {
                    strings.append(text);
                }
                ids.push_back(known->second);
            }
        }
    }
    const quint32 total = quint32(ids.size());
    QVector<QByteArray> sheet_streams;
    const quint32* next_id = ids.data();
    for (const TextSheet& s : sheets) {
        sheet_streams.append(sheet_stream(s, next_id));
    }
    QVector<qsizetype> position_fields;
    QByteArray stream = globals(sheets, strings, total, &position_fields);
    for (qsizetype i = 0; i < sheet_streams.size(); ++i) {
        const quint32 at = quint32(stream.size());
        for (int b = 0; b < 4; ++b) {
            stream[position_fields[i] + b] = char((at >> (8 * b)) & 0xff);
        }
        stream.append(sheet_streams[i]);
    }
    // Streams under 4096 bytes would go to the small-block area, which some
    // readers handle badly.
    const qsizetype padded = std::max<qsizetype>(4096, (stream.size() + 4095) / 4096 * 4096);
    stream.append(QByteArray(padded - stream.size(), '\0'));
    return stream;
}

bool write_xls(const QString& path, const QVector<TextSheet>& sheets, QString* error) {
    for (const TextSheet& sheet : sheets) {
        const bool too_wide =
            std::any_of(sheet.rows.cbegin(), sheet.rows.cend(),
                        [](const auto& r) { return r.size() > kMaxSheetColumns; });
        if (sheet.rows.size() > kMaxSheetRows || too_wide) {
            *error = QStringLiteral("%1: the sheet \"%2\" is larger than an Excel 97-2003 sheet "
                                    "(%3 rows, %4 columns)")
                         .arg(path, sheet.name)
                         .arg(kMaxSheetRows)
                         .arg(kMaxSheetColumns);
            return false;
        }
    }
    static std::once_flag init;
    std::call_once(init, [] { gsf_init(); });
    const QByteArray stream = biff8_workbook_stream(sheets);
    const QString partial = path + QStringLiteral(".part");
    GError* gerror = nullptr;
    GsfOutput* sink = gsf_output_stdio_new(QFile::encodeName(partial).constData(), &gerror);
    if (!sink) {
        // libgsf names its own temporary file: the user is told of the one
        // asked for, and why.
        QString why = QString::fromUtf8(gerror ? gerror->message : "cannot be created");
        why = why.mid(why.lastIndexOf(QLatin1String(": ")) + 1).trimmed();
        const QFileInfo folder(QFileInfo(path).absolutePath());
        if (!folder.isDir()) {
            why = QStringLiteral("the folder %1 does not exist").arg(folder.filePath());
        }
        *error = QStringLiteral("%1 cannot be written: %2").arg(path, why);
        if (gerror) {
            g_error_free(gerror);
        }
        return false;
    }
    GsfOutfile* outfile = gsf_outfile_msole_new(sink);
    g_object_unref(sink);
    GsfOutput* child = gsf_outfile_new_child(outfile, "Workbook", FALSE);
    const bool written =
        child && gsf_output_write(child, size_t(stream.size()),
                                  reinterpret_cast<const guint8*>(stream.constData()));
    if (child) {
        gsf_output_close(child);
        g_object_unref(child);
    }
    const bool closed = gsf_output_close(GSF_OUTPUT(outfile));
    g_object_unref(outfile);
    if (!written || !closed) {
        QFile::remove(partial);
        *error = QStringLiteral("%1: the workbook could not be written").arg(path);
        return false;
    }
    // One step: the old workbook stays whole until the new one takes its name.
    if (std::rename(QFile::encodeName(partial).constData(), QFile::encodeName(path).constData()) !=
        0) {
        const QString why = QString::fromLocal8Bit(std::strerror(errno));
        QFile::remove(partial);
        *error = QStringLiteral("%1: cannot replace the file: %2").arg(path, why);
        return false;
    }
    return true;
}
