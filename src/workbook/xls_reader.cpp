/*
 * Reads worksheets of an Excel 97-2003 workbook as rows of text. read_xls_sheets opens the
 * compound file with libgsf and loads its Workbook (or Book) stream whole. read_biff8_sheets then
 * walks that stream's records: read_globals collects the sheet offsets, shared strings, number
 * formats, XF formats and date mode, and read_cells turns each chosen sheet's cell records into
 * text through SheetBuilder. Numbers come out as plain numbers, times, dates or date-times,
 * depending on their cell's format. Every record is checked against the stream's size, and a
 * record cut short ends the walk.
 */
#include "workbook/xls_reader.h"

#include <QDate>
#include <QFile>
#include <QHash>
#include <QLocale>
#include <QTime>
#include <cmath>
#include <cstring>
#include <gsf/gsf-infile-msole.h>
#include <gsf/gsf-infile.h>
#include <gsf/gsf-input-stdio.h>
#include <gsf/gsf-utils.h>
#include <mutex>

namespace {

// An empty stream, or one larger than this, is refused as not a workbook.
constexpr qint64 kMaxStreamBytes = 256 * 1024 * 1024;
constexpr int kMaxColumns = 256; // the format's limit

namespace record {
constexpr quint16 kBof = 0x0809;
constexpr quint16 kEof = 0x000A;
constexpr quint16 kFilePass = 0x002F;
constexpr quint16 kBoundSheet = 0x0085;
constexpr quint16 kSst = 0x00FC;
constexpr quint16 kContinue = 0x003C;
constexpr quint16 kFormat = 0x041E;
constexpr quint16 kXf = 0x00E0;
constexpr quint16 kDateMode = 0x0022;
constexpr quint16 kLabelSst = 0x00FD;
constexpr quint16 kLabel = 0x0204;
constexpr quint16 kRString = 0x00D6;
constexpr quint16 kNumber = 0x0203;
constexpr quint16 kRk = 0x027E;
constexpr quint16 kMulRk = 0x00BD;
constexpr quint16 kFormula = 0x0006;
constexpr quint16 kString = 0x0207;
constexpr quint16 kBoolErr = 0x0205;
} // namespace record

// A record is a 4-byte head (a 16-bit type and a 16-bit body size, both little-endian) followed by
// its body; offset points past the head.
struct Record {
    quint16 type = 0;
    qsizetype offset = 0; // of the body in the stream
    qsizetype size = 0;
};

// The record at a stream offset, if the whole of it is there.
std::optional<Record> record_at(const QByteArray& s, qsizetype at) {
    // Example: the head bytes 09 08 10 00 at offset 0 give type 0x0809, a body at offset 4 and a
    // size of 16. With fewer than 20 bytes in the stream, the result is nullopt.
    if (at < 0 || at + 4 > s.size()) {
        return std::nullopt;
    }
    const auto* p = reinterpret_cast<const uchar*>(s.constData() + at);
    const Record r{quint16(p[0] | p[1] << 8), at + 4, qsizetype(p[2] | p[3] << 8)};
    if (r.offset + r.size > s.size()) {
        return std::nullopt;
    }
    return r;
}

// Reads little-endian values from one or more record bodies in turn (a
// record and its CONTINUE records); every read is checked, and a failed read
// makes the reader bad for good.
class BodyReader {
public:
    BodyReader(const QByteArray& stream, QList<Record> parts)
        : s_(stream), parts_(std::move(parts)) {}

    bool ok() const { return ok_; }
    // At the end of the current part; strings' characters never run on
    // into the next part without a fresh flags byte.
    bool part_done() const { return part_ >= parts_.size() || pos_ >= parts_[part_].size; }
    // Running out of parts sets ok_ to false, so every later read returns 0.
    bool next_part() {
        if (part_ + 1 >= parts_.size()) {
            return ok_ = false;
        }
        ++part_;
        pos_ = 0;
        return true;
    }

    // Moves on to the next part when the current one is spent, so a number may straddle a CONTINUE
    // boundary; a string's characters are handled separately in chars.
    quint8 u8() {
        while (ok_ && part_done()) {
            next_part();
        }
        if (!ok_) {
            return 0;
        }
        return quint8(s_[parts_[part_].offset + pos_++]);
    }
    quint16 u16() { return quint16(u8() | u8() << 8); }
    quint32 u32() { return quint32(u16()) | quint32(u16()) << 16; }
    // The eight bytes are assembled low byte first, and their bits are copied into the double.
    double f64() {
        quint64 bits = 0;
        for (int i = 0; i < 8; ++i) {
            bits |= quint64(u8()) << (8 * i);
        }
        double v;
        std::memcpy(&v, &bits, sizeof v);
        return v;
    }
    // Stops as soon as the reader goes bad, so a huge n from a corrupt length costs at most the
    // bytes that are left.
    void skip(quint32 n) {
        for (quint32 i = 0; i < n && ok_; ++i) {
            u8();
        }
    }

    // The characters of a string whose length and flags were read: Latin-1
    // bytes or UTF-16 units, a continuation starting with its own flags.
    QString chars(quint32 count, bool high_byte) {
        QString text;
        // The reservation is capped so that a corrupt count cannot ask for a huge allocation up
        // front; the text still grows past the cap if the bytes are there.
        text.reserve(qsizetype(std::min<quint32>(count, 32768)));
        while (ok_ && quint32(text.size()) < count) {
            // A new part starts with its own flags byte, whose bit 0 chooses 8-bit or 16-bit
            // characters for the rest of the string, so the width may change mid-string.
            if (part_done()) {
                if (!next_part()) {
                    break;
                }
                high_byte = (u8() & 0x01) != 0;
                continue;
            }
            text.append(high_byte ? QChar(u16()) : QChar(u8()));
        }
        return text;
    }

    // An XLUnicodeString (16-bit length) or ShortXLUnicodeString (8-bit).
    QString unicode_string(bool short_length) {
        const quint32 count = short_length ? u8() : u16();
        const quint8 flags = u8();
        // Flag 0x08 announces a count of rich-text runs (4 bytes each), and 0x04 a size of
        // extended data; both are skipped after the characters. Example: flags 0x09 with 2 runs
        // reads UTF-16 characters, then skips 8 bytes.
        const quint16 runs = (flags & 0x08) ? u16() : 0;
        const quint32 ext = (flags & 0x04) ? u32() : 0;
        QString text = chars(count, (flags & 0x01) != 0);
        skip(quint32(runs) * 4);
        skip(ext);
        return text;
    }

private:
    const QByteArray& s_;
    QList<Record> parts_;
    qsizetype part_ = 0;
    qsizetype pos_ = 0;
    bool ok_ = true;
};

// The reader covers this one record only, so a read past its end fails instead of running into the
// next record.
BodyReader body_of(const QByteArray& s, const Record& r) {
    return BodyReader(s, {r});
}

enum class NumberKind { Plain, Time, Date, DateTime };

// What a number format shows: the built-in formats by number, the others by
// their codes (quoted texts and [colours] aside).
NumberKind kind_of_format(int index, const QHash<int, QString>& formats) {
    // Built-in formats 14 to 17 are dates and 22 is a date-time; 18 to 21 and 45 to 47 are times.
    // Any other index is looked up among the FORMAT codes.
    if ((index >= 14 && index <= 17) || index == 22) {
        return index == 22 ? NumberKind::DateTime : NumberKind::Date;
    }
    if ((index >= 18 && index <= 21) || (index >= 45 && index <= 47)) {
        return NumberKind::Time;
    }
    const auto it = formats.constFind(index);
    if (it == formats.constEnd()) {
        return NumberKind::Plain;
    }
    bool date = false;
    bool time = false;
    bool quoted = false;
    bool bracket = false;
    for (const QChar c : *it) {
        if (c == u'"') {
            quoted = !quoted;
            continue;
        }
        if (quoted) {
            continue; // literal text
        }
        // Inside brackets, d and y do not count, so [Red] is no date, but h and s still do, so
        // [h]:mm gives Time. Examples: "yyyy-mm-dd hh:mm" is DateTime, "0.00" is Plain, and "mm"
        // alone is Plain, because m is not checked.
        if (c == u'[' || c == u']') {
            bracket = c == u'['; // [h] elapsed hours; [Red], [$-409] say nothing
            continue;
        }
        const QChar l = c.toLower();
        time = time || l == u'h' || l == u's';
        date = date || (!bracket && (l == u'd' || l == u'y'));
    }
    if (date) {
        return time ? NumberKind::DateTime : NumberKind::Date;
    }
    return time ? NumberKind::Time : NumberKind::Plain;
}

QString number_text(double v, NumberKind kind, bool date_1904) {
    // Not a number, and not an empty cell either: whoever reads it refuses it.
    if (std::isnan(v)) {
        return QStringLiteral("NaN");
    }
    if (std::isinf(v)) {
        return v > 0 ? QStringLiteral("Inf") : QStringLiteral("-Inf");
    }
    // Negative values and values above 2958466 keep their plain number text, even under a date
    // format.
    if (kind == NumberKind::Plain || v < 0 || v > 2958466.0) {
        return QString::number(v, 'f', QLocale::FloatingPointShortest);
    }
    // Example: v = 45000.75 gives 45000 days and 0.75 × 86400 = 64800 s, which is 18:00; the date
    // is 45000 days after the epoch below.
    const double days = std::floor(v);
    const int msecs = int(std::lround((v - days) * 86400.0)) * 1000;
    // Without the cap, a fraction that rounds up to 86400 s would wrap to 00:00 of the same day.
    const QTime time = QTime(0, 0).addMSecs(std::min(msecs, 86399000));
    if (kind == NumberKind::Time) {
        return time.toString(QStringLiteral("HH:mm"));
    }
    // Serial days count from 1899-12-30, or from 1904-01-01 when the DATEMODE record says 1904.
    const QDate date = (date_1904 ? QDate(1904, 1, 1) : QDate(1899, 12, 30)).addDays(qint64(days));
    return kind == NumberKind::Date ? date.toString(QStringLiteral("yyyy-MM-dd"))
                                    : date.toString(QStringLiteral("yyyy-MM-dd ")) +
                                          time.toString(QStringLiteral("HH:mm:ss"));
}

// If bit 1 is set, the upper 30 bits are a signed integer (the shift keeps the sign); otherwise
// they are the top 30 bits of a double whose low 32 bits are zero. If bit 0 is set, the value is
// divided by 100. Example: 402 gives 100, and 403 gives 1.0.
double rk_value(quint32 rk) {
    double v;
    if (rk & 0x02) {
        v = double(qint32(rk) >> 2);
    } else {
        const quint64 bits = quint64(rk & 0xFFFFFFFCu) << 32;
        std::memcpy(&v, &bits, sizeof v);
    }
    return (rk & 0x01) ? v / 100.0 : v;
}

// offset: where the sheet's BOF record lies in the stream, as given by its BOUNDSHEET record.
struct Sheet {
    QString name;
    quint32 offset = 0;
};

// xf_formats holds, at each XF record's position in order, that XF's number format index; cells
// refer to it by that position.
struct Globals {
    QList<Sheet> sheets;
    QStringList strings;
    QList<int> xf_formats;
    QHash<int, QString> formats;
    bool date_1904 = false;
};

// The shared strings: the SST record and the CONTINUE records after it.
QStringList shared_strings(const QByteArray& s, const Record& sst, QString* error) {
    // The SST may overflow into the CONTINUE records that follow it; gathering them lets the
    // reader continue strings across the boundaries.
    QList<Record> parts{sst};
    for (auto next = record_at(s, sst.offset + sst.size); next && next->type == record::kContinue;
         next = record_at(s, next->offset + next->size)) {
        parts.append(*next);
    }
    BodyReader in(s, parts);
    in.u32(); // references in the workbook
    const quint32 unique = in.u32();
    QStringList strings;
    for (quint32 i = 0; i < unique && in.ok(); ++i) {
        QString text = in.unicode_string(false);
        if (in.ok()) {
            strings.append(std::move(text));
        }
    }
    // Only a short read that leaves strings missing is reported; read_globals stops on any error
    // text.
    if (!in.ok() && quint32(strings.size()) < unique) {
        *error = QStringLiteral("its shared strings end early (%1 of %2)")
                     .arg(strings.size())
                     .arg(unique);
    }
    return strings;
}

std::optional<Globals> read_globals(const QByteArray& s, QString* error) {
    const auto first = record_at(s, 0);
    // The first record must be a BOF whose version is 0x0600 (BIFF8); an older stream found under
    // "Book" fails here too.
    if (!first || first->type != record::kBof || first->size < 4 ||
        body_of(s, *first).u16() != 0x0600) {
        *error = QStringLiteral("it is not an Excel 97-2003 (BIFF8) workbook");
        return std::nullopt;
    }
    Globals g;
    // The globals run up to their EOF; a record cut short ends the loop, keeping what was
    // collected so far.
    for (auto r = record_at(s, first->offset + first->size); r && r->type != record::kEof;
         r = record_at(s, r->offset + r->size)) {
        BodyReader in = body_of(s, *r);
        switch (r->type) {
        case record::kFilePass:
            *error = QStringLiteral("it is protected by a password");
            return std::nullopt;
        case record::kBoundSheet: {
            Sheet sheet;
            sheet.offset = in.u32();
            in.u8();                     // visibility
            const quint8 type = in.u8(); // 0 worksheet, others charts and macros
            sheet.name = in.unicode_string(true);
            // Only worksheets are kept, so the indexes that the chooser sees count worksheets
            // alone.
            if (in.ok() && type == 0) {
                g.sheets.append(sheet);
            }
            break;
        }
        case record::kSst:
            // This relies on error being empty on entry, which read_biff8_sheets ensures; any text
            // here means the SST failed.
            g.strings = shared_strings(s, *r, error);
            if (!error->isEmpty()) {
                return std::nullopt;
            }
            break;
        case record::kFormat: {
            const int index = in.u16();
            const QString code = in.unicode_string(false);
            if (in.ok()) {
                g.formats.insert(index, code);
            }
            break;
        }
        case record::kXf:
            in.u16(); // font
            // A short XF record still takes its slot, with format 0, so that later XF indexes stay
            // aligned.
            g.xf_formats.append(in.ok() ? in.u16() : 0);
            break;
        case record::kDateMode:
            g.date_1904 = in.u16() == 1;
            break;
        default:
            break;
        }
    }
    return g;
}

class SheetBuilder {
public:
    SheetBuilder(const Globals& g, int max_columns) : g_(g), max_columns_(max_columns) {}

    void set(quint16 row, quint16 column, QString text) {
        // A row number always fits the format. A cell right of the wanted
        // columns still tells that its row is there, empty as far as the
        // reader is concerned.
        if (rows_.size() <= row) {
            rows_.resize(row + 1);
        }
        if (column >= max_columns_) {
            return;
        }
        QStringList& cells = rows_[row];
        // Cells to the left that have no record are padded with empty strings.
        while (cells.size() <= column) {
            cells.append(QString());
        }
        cells[column] = std::move(text);
    }
    void number(quint16 row, quint16 column, quint16 xf, double v) {
        // An XF index beyond those read falls back to format 0, which is plain unless a FORMAT
        // record defines index 0.
        const int format = xf < g_.xf_formats.size() ? g_.xf_formats[xf] : 0;
        set(row, column, number_text(v, kind_of_format(format, g_.formats), g_.date_1904));
    }
    // Each row ends at its last cell: a lone cell far out costs one row, not a
    // whole rectangle.
    QVector<QStringList> rows() { return std::move(rows_); }

private:
    const Globals& g_;
    int max_columns_;
    QVector<QStringList> rows_;
};

std::optional<QVector<QStringList>> read_cells(const QByteArray& s, const Globals& g,
                                               quint32 offset, int max_columns, QString* error) {
    const auto bof = record_at(s, offset);
    if (!bof || bof->type != record::kBof) {
        *error = QStringLiteral("the sheet cannot be found in it");
        return std::nullopt;
    }
    SheetBuilder sheet(g, max_columns);
    // A formula's text result is in the STRING record after it.
    int pending_row = -1;
    int pending_column = -1;
    for (auto r = record_at(s, bof->offset + bof->size); r && r->type != record::kEof;
         r = record_at(s, r->offset + r->size)) {
        BodyReader in = body_of(s, *r);
        const quint16 type = r->type;
        if (type == record::kString && pending_row >= 0) {
            const QString text = in.unicode_string(false);
            if (in.ok()) {
                sheet.set(quint16(pending_row), quint16(pending_column), text);
            }
            pending_row = -1;
            continue;
        }
        if (type != record::kLabelSst && type != record::kLabel && type != record::kRString &&
            type != record::kNumber && type != record::kRk && type != record::kMulRk &&
            type != record::kFormula && type != record::kBoolErr) {
            continue;
        }
        const quint16 row = in.u16();
        const quint16 column = in.u16();
        if (type == record::kMulRk) {
            // (format, value) pairs from the first column, the last column at the end
            const qsizetype pairs = (r->size - 6) / 6;
            for (qsizetype i = 0; i < pairs && in.ok(); ++i) {
                const quint16 xf = in.u16();
                const double v = rk_value(in.u32());
                if (in.ok()) {
                    sheet.number(row, quint16(column + i), xf, v);
                }
            }
            continue;
        }
        const quint16 xf = in.u16();
        switch (type) {
        case record::kLabelSst: {
            const quint32 index = in.u32();
            if (in.ok() && index < quint32(g.strings.size())) {
                sheet.set(row, column, g.strings[qsizetype(index)]);
            }
            break;
        }
        case record::kLabel:
        case record::kRString: {
            const QString text = in.unicode_string(false);
            if (in.ok()) {
                sheet.set(row, column, text);
            }
            break;
        }
        case record::kNumber: {
            const double v = in.f64();
            if (in.ok()) {
                sheet.number(row, column, xf, v);
            }
            break;
        }
        case record::kRk: {
            const double v = rk_value(in.u32());
            if (in.ok()) {
                sheet.number(row, column, xf, v);
            }
            break;
        }
        case record::kFormula: {
            quint8 result[8];
            for (quint8& b : result) {
                b = in.u8();
            }
            if (!in.ok()) {
                break;
            }
            // Bytes 6 and 7 set to FF mark a result that is not a number. Type 0 is a string in
            // the next STRING record, and type 1 is a boolean held in byte 2; other types make no
            // cell. Otherwise the 8 bytes are the double.
            if (result[6] == 0xFF && result[7] == 0xFF) {
                if (result[0] == 0) {
                    pending_row = row;
                    pending_column = column;
                } else if (result[0] == 1) {
                    sheet.set(row, column, QString::number(result[2]));
                }
            } else {
                double v;
                std::memcpy(&v, result, sizeof v);
                sheet.number(row, column, xf, v);
            }
            break;
        }
        case record::kBoolErr: {
            const quint8 value = in.u8();
            const quint8 is_error = in.u8();
            // Booleans become "0" or "1"; error values leave the cell unset.
            if (in.ok() && !is_error) {
                sheet.set(row, column, QString::number(value));
            }
            break;
        }
        default:
            break;
        }
    }
    return sheet.rows();
}

// The sheet of that name (any case), else the first.
SheetChoice named_or_first(const QString& sheet_name) {
    // Always yields one index; 0 is in range because read_biff8_sheets refuses a workbook with no
    // worksheet.
    return [sheet_name](const QStringList& names) {
        for (int i = 0; i < names.size(); ++i) {
            if (names[i].compare(sheet_name, Qt::CaseInsensitive) == 0) {
                return QList<int>{i};
            }
        }
        return QList<int>{0};
    };
}

} // namespace

std::optional<QVector<TextSheet>> read_biff8_sheets(const QByteArray& stream,
                                                    const SheetChoice& choose, int max_columns,
                                                    QString* error) {
    // Cleared first, because read_globals treats any error text after the shared strings as
    // failure.
    error->clear();
    const auto globals = read_globals(stream, error);
    if (!globals) {
        return std::nullopt;
    }
    if (globals->sheets.isEmpty()) {
        *error = QStringLiteral("it holds no sheet");
        return std::nullopt;
    }
    QStringList names;
    for (const Sheet& sheet : globals->sheets) {
        names.append(sheet.name);
    }
    // max_columns is clamped to between 1 and the format's 256 columns.
    const int columns = std::clamp(max_columns, 1, kMaxColumns);
    QVector<TextSheet> out;
    // Sheets come out in the chooser's order. Indexes out of range are skipped, a repeated index
    // is read twice, and a failure in any chosen sheet fails the whole call.
    for (const int i : choose(names)) {
        if (i < 0 || i >= globals->sheets.size()) {
            continue;
        }
        const Sheet& chosen = globals->sheets[i];
        auto rows = read_cells(stream, *globals, chosen.offset, columns, error);
        if (!rows) {
            return std::nullopt;
        }
        out.append(TextSheet{chosen.name, std::move(*rows)});
    }
    return out;
}

std::optional<TextSheet> read_biff8_sheet(const QByteArray& stream, const QString& sheet_name,
                                          QString* error) {
    // named_or_first always picks a valid index, so a result holds exactly one sheet unless
    // reading failed.
    auto sheets = read_biff8_sheets(stream, named_or_first(sheet_name), kMaxColumns, error);
    if (!sheets || sheets->isEmpty()) {
        return std::nullopt;
    }
    return std::move(sheets->first());
}

std::optional<QVector<TextSheet>> read_xls_sheets(const QString& path, const SheetChoice& choose,
                                                  int max_columns, QString* error) {
    // gsf_init runs once per process, even when called from several threads.
    static std::once_flag init;
    std::call_once(init, [] { gsf_init(); });
    // Every message starts with the path, followed by the reason, e.g. the path then "does not
    // exist".
    const auto fail = [&](const QString& why) {
        *error = QStringLiteral("%1 %2").arg(path, why);
        return std::nullopt;
    };
    if (!QFile::exists(path)) {
        return fail(QStringLiteral("does not exist"));
    }
    GError* gerror = nullptr;
    // QFile::encodeName gives the path in the file system's local encoding.
    GsfInput* input = gsf_input_stdio_new(QFile::encodeName(path).constData(), &gerror);
    if (!input) {
        const QString why = QString::fromUtf8(gerror ? gerror->message : "cannot be opened");
        g_clear_error(&gerror);
        return fail(QStringLiteral("cannot be opened: ") + why);
    }
    GsfInfile* ole = gsf_infile_msole_new(input, &gerror);
    g_object_unref(input);
    // The error from the OLE open is cleared whether or not one was set; its text is not used.
    g_clear_error(&gerror);
    if (!ole) {
        return fail(QStringLiteral("is not an Excel 97-2003 workbook"));
    }
    GsfInput* book = gsf_infile_child_by_name(ole, "Workbook");
    if (!book) {
        book = gsf_infile_child_by_name(ole, "Book"); // Excel 5 and 95
    }
    g_object_unref(ole);
    if (!book) {
        return fail(QStringLiteral("is not an Excel 97-2003 workbook"));
    }
    const gsf_off_t size = gsf_input_size(book);
    QByteArray stream;
    // A stream that is empty, larger than kMaxStreamBytes, or that fails to read leaves stream
    // empty and is refused below.
    if (size > 0 && size <= kMaxStreamBytes) {
        stream.resize(qsizetype(size));
        if (!gsf_input_read(book, size_t(size), reinterpret_cast<guint8*>(stream.data()))) {
            stream.clear();
        }
    }
    g_object_unref(book);
    if (stream.isEmpty()) {
        return fail(QStringLiteral("is not an Excel 97-2003 workbook"));
    }
    QString why;
    auto sheets = read_biff8_sheets(stream, choose, max_columns, &why);
    if (!sheets) {
        // The BIFF8 check's message becomes the same wording as the other not-a-workbook cases;
        // every other failure reads "cannot be read: " plus the reason.
        return fail(why == QLatin1String("it is not an Excel 97-2003 (BIFF8) workbook")
                        ? QStringLiteral("is not an Excel 97-2003 workbook")
                        : QStringLiteral("cannot be read: ") + why);
    }
    return sheets;
}

std::optional<TextSheet> read_xls_sheet(const QString& path, const QString& sheet_name,
                                        QString* error) {
    // As with read_biff8_sheet, an empty result here only follows a failed read.
    auto sheets = read_xls_sheets(path, named_or_first(sheet_name), kMaxColumns, error);
    if (!sheets || sheets->isEmpty()) {
        return std::nullopt;
    }
    return std::move(sheets->first());
}
