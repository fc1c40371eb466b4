// The logbook's ADIF file read back by a reader written here from the ADI
// grammar of ADIF 3.1.4: an optional header of text and
// fields ended by <EOH>, then records of fields each ended by <EOR>; a field
// is <NAME:LENGTH[:TYPE]> followed by exactly LENGTH bytes of data.
#include "stations/adif.h"

#include <QTimeZone>
#include <gtest/gtest.h>

namespace {

using Record = QMap<QString, QByteArray>;

// What read_adi returns: header fields, records in file order, and an error text that is empty
// only when the whole file parsed. Field names are stored upper-cased, and a name repeated within
// one record keeps its last value.
struct AdiFile {
    Record header;
    QList<Record> records;
    QString error;
};

// Walks the bytes tag by tag. Text outside tags is skipped, and EOH and EOR close the fields
// gathered so far. Any other tag's LENGTH decides how many bytes it takes and where the search for
// the next '<' resumes, so data holding '<' or '>' is never read as a tag. Example:
// "<CALL:3>BBC<EOR>" stores BBC, then resumes at index 11, where <EOR> appends the record.
AdiFile read_adi(const QByteArray& bytes) {
    AdiFile file;
    Record current;
    bool in_header = !bytes.startsWith('<'); // a header starts with text, never with '<'
    qsizetype at = 0;
    while (true) {
        const qsizetype open = bytes.indexOf('<', at);
        if (open < 0) {
            break;
        }
        const qsizetype close = bytes.indexOf('>', open);
        if (close < 0) {
            file.error = "unclosed tag";
            return file;
        }
        // Splitting on ':' gives NAME, LENGTH and an optional TYPE; the TYPE is never checked.
        const QList<QByteArray> parts = bytes.mid(open + 1, close - open - 1).split(':');
        // Upper-casing lets eoh, Eor and call match the names tested below.
        const QString name = QString::fromLatin1(parts[0]).toUpper();
        if (name == "EOH") {
            // Fields seen before EOH become the header.
            file.header = current;
            current.clear();
            in_header = false;
            at = close + 1;
            continue;
        }
        if (name == "EOR") {
            file.records.append(current);
            current.clear();
            at = close + 1;
            continue;
        }
        bool ok = false;
        // A tag with no LENGTH part, or one that is not a number, gets -1 and is refused below.
        const qsizetype length = parts.size() >= 2 ? parts[1].toLongLong(&ok) : -1;
        // The data must fit in the file. With 10 bytes and a tag closing at index 5, LENGTH 5
        // would need indexes 6 to 10 and is refused.
        if (!ok || length < 0 || close + 1 + length > bytes.size()) {
            file.error = "bad length in " + name;
            return file;
        }
        current[name] = bytes.mid(close + 1, length);
        at = close + 1 + length;
    }
    // A file is whole only when any header was ended by EOH and the last record by EOR; fields
    // trailing after the last EOR are an error.
    if (in_header || !current.isEmpty()) {
        file.error = "file ends inside a header or record";
    }
    return file;
}

// Each stored mode text maps to an ADIF MODE and SUBMODE in any letter case. Side-band names
// become SSB with the side as SUBMODE, exalted-carrier names become AM with a note, and text that
// is no mode, such as a SINPO report, gives empty fields.
TEST(Adif, ModesOfTheLogbook) {
    const struct {
        const char* stored;
        const char* mode;
        const char* submode;
        bool noted;
    } cases[] = {
        {"AM", "AM", "", false},     {"usb", "SSB", "USB", false}, {"LSB", "SSB", "LSB", false},
        {"E-USB", "AM", "", true},   {"ECSL", "AM", "", true},     {"CW", "CW", "", false},
        {"RTTY", "RTTY", "", false}, {"FM", "FM", "", false},      {"SINPO 44444", "", "", false}};
    for (const auto& c : cases) {
        const adif::Mode m = adif::mode_of(c.stored);
        EXPECT_EQ(m.mode, c.mode) << c.stored;
        EXPECT_EQ(m.submode, c.submode) << c.stored;
        // Only whether a note exists is checked, not its words.
        EXPECT_EQ(!m.note.isEmpty(), c.noted) << c.stored;
    }
}

// Header, records, text in ADI's ASCII, local time as UTC.
TEST(Adif, ReadBackByAnIndependentReader) {
    // Set a minute before midnight, so converting local time to UTC can move the date as well as
    // the hour.
    Logbook::Entry bbc;
    bbc.date = QDate(2026, 8, 28);
    bbc.time = QTime(23, 59);
    bbc.frequency = "9410.000";
    bbc.station = "BBC World Service";
    bbc.call = "BBC";
    bbc.info = "USB";
    // A line break here checks that COMMENT gets one line while NOTES keeps the break.
    bbc.notes = "fading\nstrong later";
    bbc.qsl_rec = true;
    Logbook::Entry para;
    para.date = QDate(2026, 8, 29);
    para.time = QTime(1, 5);
    para.frequency = "4885";
    para.station = QString::fromUtf8("Rádio Clube do Pará");
    // Exalted lower side band with no call: expected as MODE AM, no SUBMODE, and a comment
    // starting "broadcast station; ECSS".
    para.info = "E-LSB";
    // A fixed UTC creation time makes the header timestamp known: yyyyMMdd HHmmss gives "20261213
    // 120000".
    const QDateTime created(QDate(2026, 12, 13), QTime(12, 0, 0), Qt::UTC);
    const QByteArray bytes = adif::write({bbc, para}, created);

    const AdiFile file = read_adi(bytes);
    ASSERT_TRUE(file.error.isEmpty()) << file.error.toStdString() << "\n" << bytes.data();
    EXPECT_EQ(file.header.value("ADIF_VER"), "3.1.4");
    EXPECT_EQ(file.header.value("PROGRAMID"), "Sondrel");
    EXPECT_EQ(file.header.value("CREATED_TIMESTAMP"), "20261213 120000");
    ASSERT_EQ(file.records.size(), 2);

    // The expected date and time are derived as the writer must derive them: the entry read as
    // local time, then converted, so the test holds in any time zone.
    const QDateTime utc = QDateTime(bbc.date, bbc.time, Qt::LocalTime).toUTC();
    const Record& first = file.records[0];
    EXPECT_EQ(first.value("QSO_DATE"), utc.toString("yyyyMMdd").toLatin1());
    EXPECT_EQ(first.value("TIME_ON"), utc.toString("HHmm").toLatin1());
    // FREQ is in MHz with six decimals: the stored 9410.000 kHz divided by 1000 gives 9.410000.
    EXPECT_EQ(first.value("FREQ"), "9.410000");
    EXPECT_EQ(first.value("MODE"), "SSB");
    EXPECT_EQ(first.value("SUBMODE"), "USB");
    EXPECT_EQ(first.value("CALL"), "BBC");
    EXPECT_EQ(first.value("SWL"), "Y");
    EXPECT_EQ(first.value("QSL_RCVD"), "Y");
    EXPECT_EQ(first.value("COMMENT"), "fading strong later") << "one line";
    EXPECT_EQ(first.value("NOTES"), "fading\nstrong later");

    const Record& second = file.records[1];
    EXPECT_FALSE(second.contains("CALL")) << "a name with blanks is no call sign";
    EXPECT_EQ(second.value("NAME"), "Radio Clube do Para") << "folded to ASCII";
    EXPECT_EQ(second.value("MODE"), "AM");
    EXPECT_TRUE(second.value("COMMENT").startsWith("broadcast station; ECSS"))
        << second.value("COMMENT").data();
    EXPECT_FALSE(second.contains("SUBMODE"));
    // Every byte of every field is ASCII 32 to 126 (line ends in NOTES only).
    for (const Record& r : file.records) {
        for (auto it = r.cbegin(); it != r.cend(); ++it) {
            for (const char c : it.value()) {
                const bool line_end = it.key() == "NOTES" && (c == '\n' || c == '\r');
                EXPECT_TRUE(line_end || (c >= 32 && c <= 126)) << it.key().toStdString();
            }
        }
    }
}

// ascii() folds accented letters to their base letter and expands ß and Æ to two letters. It turns
// full-width forms into plain ones and puts one '?' per character with no ASCII form. Tabs and
// line ends become spaces unless the second argument is true, which keeps line ends.
TEST(Adif, TextFoldedToAscii) {
    const struct {
        const char* text;
        const char* folded;
    } cases[] = {
        {"ümlaut", "umlaut"},      {"Rádio Clube do Pará", "Radio Clube do Para"},
        {"Straße", "Strasse"},     {"Øresund Æble", "Oresund AEble"},
        {"Łódź", "Lodz"},          {"中国国际广播电台", "????????"},
        {"tab\there", "tab here"}, {"ＢＢＣ", "BBC"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(adif::ascii(QString::fromUtf8(c.text)), c.folded) << c.text;
    }
    EXPECT_EQ(adif::ascii("two\nlines", true), "two\nlines");
    EXPECT_EQ(adif::ascii("two\nlines"), "two lines");
    // A call given as a call goes to CALL; the station's one-word name too.
    Logbook::Entry e;
    // One word given as the station with no call is expected in CALL, and without the "broadcast
    // station" comment.
    e.station = "WWV";
    e.frequency = "10000";
    const AdiFile file = read_adi(adif::write({e}, QDateTime::currentDateTimeUtc()));
    ASSERT_EQ(file.records.size(), 1);
    EXPECT_EQ(file.records[0].value("CALL"), "WWV");
    EXPECT_FALSE(file.records[0].value("COMMENT").contains("broadcast station"));
}

} // namespace
