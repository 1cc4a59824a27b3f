/*
 * Tests CSV import into the tables of an embedded database, and the CSV writer and parser. Each
 * test starts with two gages that share serial number C-100 but differ in suffix, so matching on
 * the serial number alone would be ambiguous. import() defaults the table to gagemaster, while
 * cell() and count() read results back. Problems are compared as line|column|reason strings. A
 * refused file must leave the table at its two rows; a written one reports inserted, updated,
 * unchanged and refused counts.
 */
#include <gtest/gtest.h>

#include <QSqlQuery>
#include <QTemporaryDir>

#include "db/GageConnection.h"
#include "db/Schema.h"
#include "exchange/CsvText.h"
#include "exchange/TableImport.h"

using namespace calvora;

namespace {

class CsvImport : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(db.openEmbedded(dir.filePath(QStringLiteral("g.mdb"))).ok());
        db.execute(QStringLiteral("INSERT INTO gagemaster (gagesn, suffix, active, frequency, duedate, gagedescription) "
                                  "VALUES ('C-100', '', 1, 12, '2026-01-31', 'Caliper')"));
        db.execute(QStringLiteral("INSERT INTO gagemaster (gagesn, suffix, active, frequency, duedate, gagedescription) "
                                  "VALUES ('C-100', 'A', 1, 6, '2026-03-01', 'Caliper spare')"));
    }

    // The options are taken by value, so filling in the default table leaves the caller's options
    // as they were.
    TableImportResult import(const QByteArray &csv, TableImportOptions o = {})
    {
        if (o.table.isEmpty())
            o.table = QStringLiteral("gagemaster");
        return ImportCsvTable(db, csv, o);
    }

    QString cell(const QString &sql)
    {
        QSqlQuery q = db.select(sql);
        // A NULL reads as an empty string here; only a missing row gets a marker.
        return q.next() ? q.value(0).toString() : QStringLiteral("<no row>");
    }

    // A missing row's marker converts to 0 through toInt.
    int count(const QString &table) { return cell(QStringLiteral("SELECT COUNT(*) FROM ") + table).toInt(); }

    QTemporaryDir dir;
    GageConnection db;
};

QString problemText(const ImportProblem &p)
{
    return QStringLiteral("%1|%2|%3").arg(p.line).arg(p.column, p.reason);
}

// Each bad line is refused with its line number, column and reason; the good line
// beside it is not written either, since one refused line stops the whole file.
TEST_F(CsvImport, BadLinesAreReportedAndNothingIsWritten)
{
    struct Case {
        const char *why;
        const char *line;
        const char *expected;
    } const cases[] = {
        {"letters in a number", "X-1,,abc,,", "2|frequency|not a number"},
        {"a decimal comma is not C notation", "X-1,,\"12,5\",,", "2|frequency|not a number"},
        {"a day that does not exist", "X-1,,12,2026-02-30,", "2|duedate|not a date (YYYY-MM-DD)"},
        {"a local date form", "X-1,,12,31.01.2026,", "2|duedate|not a date (YYYY-MM-DD)"},
        {"longer than the column", "X-1,ABCDEFGHIJK,12,,", "2|suffix|text too long (11 characters, at most 10)"},
        {"a missing field", "X-1,,12,", "2||4 fields where the header has 5"},
        {"no serial number", ",A,12,,", "2|gagesn|empty key"},
        {"not a Boolean", "X-1,,12,,maybe", "2|active|not a Boolean (TRUE or FALSE)"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.why);
        // The good line NEW-1 follows the bad one, so a count still at 2 shows the whole file was
        // refused, not just the bad line. The quoted "12,5" is one field, so that line has the
        // right field count and fails only on the number. The missing-field problem has no column,
        // and the suffix ABCDEFGHIJK has 11 characters against a limit of 10.
        const QByteArray csv = QByteArray("gagesn,suffix,frequency,duedate,active\r\n") + c.line
                               + "\r\nNEW-1,,3,2026-05-05,TRUE\r\n";
        const TableImportResult r = import(csv);
        EXPECT_EQ(r.status, ImportStatus::Refused);
        ASSERT_EQ(r.problems.size(), 1u);
        EXPECT_EQ(problemText(r.problems[0]), QString::fromUtf8(c.expected));
        EXPECT_EQ(r.refused, 1);
        // The fixture's two rows only: NEW-1 was not inserted.
        EXPECT_EQ(count(QStringLiteral("gagemaster")), 2);
    }
}

TEST_F(CsvImport, HeaderAndFileFaultsAreNamed)
{
    TableImportResult r = import("gagesn,suffix,colour\r\nX,,red\r\n");
    ASSERT_EQ(r.problems.size(), 1u);
    EXPECT_EQ(problemText(r.problems[0]), QStringLiteral("1|colour|unknown column"));
    EXPECT_EQ(r.status, ImportStatus::Refused);

    r = import("gagesn,frequency\r\nX,1\r\n");
    EXPECT_EQ(r.status, ImportStatus::NotImported);
    // The suffix is part of the key, so a file with only the serial number has nothing to match
    // rows on.
    EXPECT_EQ(r.error, QStringLiteral("The file has no column suffix to match rows on."));

    r = import("gagesn,suffix\r\n\"X,\r\n");
    EXPECT_EQ(r.status, ImportStatus::NotImported);
    EXPECT_EQ(r.error, QStringLiteral("Line 2: a quoted field is not closed."));
    EXPECT_EQ(count(QStringLiteral("gagemaster")), 2);
}

TEST_F(CsvImport, DuplicateKeyInsideTheFileNamesTheFirstLine)
{
    const TableImportResult r = import("gagesn,suffix,frequency\r\nN-1,,1\r\nN-2,,1\r\nN-1,,2\r\n");
    ASSERT_EQ(r.problems.size(), 1u);
    EXPECT_EQ(problemText(r.problems[0]), QStringLiteral("4|gagesn|duplicate key inside the file (as line 2)"));
}

// Matching on serial number and suffix: an existing gage changes only in the columns
// the file has, a gage with the same serial number and another suffix is another row.
TEST_F(CsvImport, MatchesOnTheKeyAndUpdatesOnlyTheColumnsOfTheFile)
{
    // C-100 with an empty suffix goes from frequency 12 to 24 (updated), C-100/A already has 6
    // (unchanged), and C-200 is new (inserted).
    const TableImportResult r = import("gagesn,suffix,frequency\r\nC-100,,24\r\nC-100,A,6\r\nC-200,,3\r\n");
    EXPECT_EQ(r.status, ImportStatus::Written);
    EXPECT_EQ(r.inserted, 1);
    EXPECT_EQ(r.updated, 1);
    EXPECT_EQ(r.unchanged, 1);
    EXPECT_EQ(count(QStringLiteral("gagemaster")), 3);
    EXPECT_EQ(cell(QStringLiteral("SELECT frequency FROM gagemaster WHERE gagesn='C-100' AND suffix=''")), QStringLiteral("24"));
    // Columns the file does not have keep their stored values.
    EXPECT_EQ(cell(QStringLiteral("SELECT gagedescription FROM gagemaster WHERE gagesn='C-100' AND suffix=''")),
              QStringLiteral("Caliper"));
    EXPECT_EQ(cell(QStringLiteral("SELECT duedate FROM gagemaster WHERE gagesn='C-100' AND suffix=''")),
              QStringLiteral("2026-01-31"));
}

// A grid's export names its columns by caption; the captions lead back to the columns.
TEST_F(CsvImport, CaptionsOfAGridExportImportAgain)
{
    TableImportOptions o;
    o.headerAliases = {{QStringLiteral("Serial Number"), QStringLiteral("gagesn")},
                       {QStringLiteral("Suffix"), QStringLiteral("suffix")},
                       {QStringLiteral("Frequency (Months)"), QStringLiteral("frequency")}};
    // The header "serial number" still finds the alias "Serial Number", so captions are matched
    // without regard to case.
    const TableImportResult r = import("serial number,Suffix,Frequency (Months)\r\nC-100,A,9\r\n", o);
    EXPECT_EQ(r.status, ImportStatus::Written);
    EXPECT_EQ(r.updated, 1);
    EXPECT_EQ(cell(QStringLiteral("SELECT frequency FROM gagemaster WHERE suffix = 'A'")), QStringLiteral("9"));
}

TEST_F(CsvImport, DryRunCountsAndSkipBadWritesTheGoodLines)
{
    const QByteArray csv = "gagesn,suffix,frequency\r\nN-1,,1\r\nN-2,,x\r\nC-100,,12\r\n";
    TableImportOptions o;
    o.dryRun = true;
    o.skipBad = true;
    // N-2 has the frequency x and is refused, N-1 would be inserted, and C-100 already has 12, so
    // it is unchanged; the dry run writes none of it.
    TableImportResult r = import(csv, o);
    EXPECT_EQ(r.status, ImportStatus::Checked);
    EXPECT_EQ(r.inserted, 1);
    EXPECT_EQ(r.refused, 1);
    EXPECT_EQ(count(QStringLiteral("gagemaster")), 2);

    o.dryRun = false;
    // The same options without dryRun write N-1 alone, bringing the table to three rows.
    r = import(csv, o);
    EXPECT_EQ(r.status, ImportStatus::Written);
    EXPECT_EQ(count(QStringLiteral("gagemaster")), 3);
    EXPECT_EQ(cell(QStringLiteral("SELECT COUNT(*) FROM gagemaster WHERE gagesn='N-2'")), QStringLiteral("0"));
}

// Test points and calibrations carry their gage's serial number and suffix instead of
// its id; importing the same file twice adds nothing the second time.
TEST_F(CsvImport, TestPointsAndCalibrationsFindTheirGage)
{
    TableImportOptions tp;
    tp.table = QStringLiteral("testpoints");
    const QByteArray points = "gagesn,suffix,test_point\r\nC-100,A,0.5 mm\r\nC-100,A,25 mm\r\nC-999,,1 mm\r\n";
    TableImportResult r = import(points, tp);
    ASSERT_EQ(r.problems.size(), 1u);
    EXPECT_EQ(problemText(r.problems[0]),
              QStringLiteral("4|gagesn|no gage with serial number \"C-999\" and suffix \"\""));
    tp.skipBad = true;
    r = import(points, tp);
    EXPECT_EQ(r.inserted, 2);
    EXPECT_EQ(cell(QStringLiteral("SELECT COUNT(*) FROM testpoints t JOIN gagemaster g ON g.gage_id = t.gage_id "
                                  "WHERE g.suffix = 'A'")),
              QStringLiteral("2"));
    // Importing the same file again matches both points, so nothing new is added.
    r = import(points, tp);
    EXPECT_EQ(r.inserted, 0);
    EXPECT_EQ(r.unchanged, 2);

    TableImportOptions cal;
    cal.table = QStringLiteral("calibrationheader");
    // The gage and the date match the row from the first import, so the second file changes its
    // result instead of adding a second calibration.
    r = import("gagesn,suffix,calibrationdate,calibrationresult\r\nC-100,,2025-01-31,Pass\r\n", cal);
    EXPECT_EQ(r.inserted, 1);
    r = import("gagesn,suffix,calibrationdate,calibrationresult\r\nC-100,,2025-01-31,Fail\r\n", cal);
    EXPECT_EQ(r.updated, 1);
    EXPECT_EQ(cell(QStringLiteral("SELECT calibrationresult FROM calibrationheader")), QStringLiteral("Fail"));
    EXPECT_EQ(count(QStringLiteral("calibrationheader")), 1);
}

// Fields with a comma, a quote, a line break or a leading space are quoted, with inner quotes
// doubled. A default QString becomes an empty field, and non-ASCII text stays unquoted as UTF-8.
TEST(CsvText, QuotesWhatNeedsItAndReadsItBack)
{
    const QStringList fields = {QStringLiteral("plain"), QStringLiteral("a,b"), QStringLiteral("say \"hi\""),
                                QStringLiteral("two\r\nlines"), QStringLiteral(" padded"), QString(),
                                QStringLiteral("Mikrometer Größe")};
    QByteArray out;
    AppendCsvRecord(out, fields);
    EXPECT_EQ(out, QByteArray("plain,\"a,b\",\"say \"\"hi\"\"\",\"two\r\nlines\",\" padded\",,Mikrometer Größe\r\n"));
    AppendCsvRecord(out, {QStringLiteral("next")});
    // A UTF-8 byte-order mark is put in front, so the parser must skip it rather than read it into
    // the first field.
    const CsvDocument doc = ParseCsv(Utf8Bom() + out);
    ASSERT_TRUE(doc.error.isEmpty());
    ASSERT_EQ(doc.records.size(), 2u);
    // The default QString comes back as an empty field, which compares equal to it.
    EXPECT_EQ(doc.records[0].fields, fields);
    EXPECT_EQ(doc.records[1].line, 3);  // the quoted line break counts
}

}  // namespace
