#include "support/xlrd_reader.h"
#include "workbook/xls_reader.h"
#include "workbook/xls_writer.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// A station sheet with what real lists hold: accents, empty cells, times,
// a long text, and enough rows for the shared strings to need CONTINUE
// records.
TextSheet stations_sheet(int rows) {
    TextSheet s{"Stations", {}};
    s.rows.append({"Frequency", "Station", "Call", "Type", "Country", "Language", "StartTime",
                   "EndTime", "Notes", "Mode", "BWidth", "Atten", "AGC"});
    for (int i = 0; i < rows; ++i) {
        s.rows.append({QString::number(150 + i * 7.5, 'g', 12),
                       QStringLiteral("Rádio Clube do Pará %1 – ñ ü ø").arg(i),
                       i % 3 == 0 ? QString() : QStringLiteral("C%1").arg(i), "BROADCAST", "BRAZIL",
                       "PT", "06:00", "23:59",
                       i == 7 ? QString(300, u'x') : QStringLiteral("note %1; \"quoted\"").arg(i),
                       "AM", "WIDE", "OFF", "SLOW"});
    }
    return s;
}

TEST(XlsWorkbook, RoundTripThroughOurReader) {
    QTemporaryDir dir;
    const QString path = dir.filePath("stations.xls");
    const TextSheet written = stations_sheet(3000);
    QString error;
    ASSERT_TRUE(write_xls(path, {written, TextSheet{"Empty", {}}}, &error)) << error.toStdString();
    const auto read = read_xls_sheet(path, "stations", &error);
    ASSERT_TRUE(read.has_value()) << error.toStdString();
    EXPECT_EQ(read->name, "Stations");
    ASSERT_EQ(read->rows.size(), written.rows.size());
    for (int r = 0; r < written.rows.size(); ++r) {
        ASSERT_EQ(read->rows[r], written.rows[r]) << "row " << r;
    }
    const auto empty = read_xls_sheet(path, "EMPTY", &error);
    ASSERT_TRUE(empty.has_value());
    EXPECT_TRUE(empty->rows.isEmpty());
    const auto first = read_xls_sheet(path, "no such sheet", &error);
    ASSERT_TRUE(first.has_value());
    EXPECT_EQ(first->name, "Stations");
}

TEST(XlsWorkbook, IndependentReadersSeeEveryCell) {
    QTemporaryDir dir;
    const QString path = dir.filePath("stations.xls");
    const TextSheet written = stations_sheet(400);
    QString error;
    ASSERT_TRUE(write_xls(path, {written}, &error));

    const auto rows = rows_read_by_xlrd(path, &error);
    if (!rows) {
        GTEST_SKIP() << "/usr/bin/python3 is not installed";
    }
    ASSERT_EQ(rows->size(), written.rows.size()) << error.toStdString();
    for (int r = 0; r < rows->size(); ++r) {
        ASSERT_EQ((*rows)[r], written.rows[r]) << "xlrd row " << r;
    }

    const QString ssconvert = QStandardPaths::findExecutable("ssconvert");
    if (ssconvert.isEmpty()) {
        GTEST_SKIP() << "ssconvert (gnumeric) is not installed";
    }
    const QString csv = dir.filePath("stations.csv");
    QProcess gnumeric;
    gnumeric.start(ssconvert, {"--export-type=Gnumeric_stf:stf_csv", path, csv});
    ASSERT_TRUE(gnumeric.waitForFinished(60000));
    QFile f(csv);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << gnumeric.readAllStandardError().toStdString();
    const QString text = QString::fromUtf8(f.readAll());
    EXPECT_EQ(text.count(u'\n'), written.rows.size());
    EXPECT_TRUE(text.contains(QStringLiteral("Rádio Clube do Pará 399 – ñ ü ø")));
    EXPECT_TRUE(text.contains(QString(300, u'x')));
}

} // namespace
