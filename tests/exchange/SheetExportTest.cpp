/*
 * Tests the export of a table to CSV and to XLSX. ReadTableSheet reads a table, optionally
 * filtered, into a sheet and reports any problem as text. SheetCsv turns the sheet into CSV, with
 * a UTF-8 byte-order mark unless asked not to, and WriteSheetFile writes the spreadsheet. The
 * round trip feeds the CSV to ImportCsvTable, first into its own database and then into an empty
 * one, and exports again. A separate Python process reads the spreadsheet back, so the cell types
 * are checked by a reader outside this code.
 */
#include <gtest/gtest.h>

#include <QDate>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include "DemoData.h"
#include "db/GageConnection.h"
#include "exchange/ExportSheet.h"
#include "exchange/SheetFiles.h"
#include "exchange/TableImport.h"

using namespace calvora;

namespace {

// A problem is recorded as a test failure, but the CSV of whatever sheet came back is still
// returned.
QByteArray exportCsv(GageConnection &db, const QString &table)
{
    const TableSheet t = ReadTableSheet(db, table, QString());
    EXPECT_TRUE(t.problem.isEmpty()) << t.problem.toStdString();
    return SheetCsv(t.sheet);
}

// Export, import, export again: the second file is the first byte for byte, whether the
// rows go back into their own database (all unchanged) or into an empty one.
TEST(SheetRoundTrip, FiveThousandDemoGagesComeBackByteIdentical)
{
    QTemporaryDir dir;
    GageConnection demo;
    ASSERT_TRUE(demo.openEmbedded(dir.filePath(QStringLiteral("demo.mdb"))).ok());
    DemoOptions o;
    o.gages = 5000;
    o.calibrationsPerGage = 1;
    o.testPointsPerGage = 2;
    // A fixed day keeps the generated data the same whatever day the test runs.
    o.today = QDate(2026, 6, 1);
    GenerateDemoData(demo, o);

    const QByteArray gages = exportCsv(demo, QStringLiteral("gagemaster"));
    // More newlines than gages: the header line plus 5000 records, or more if a text holds a line
    // break.
    ASSERT_GT(gages.count('\n'), 5000);
    ASSERT_TRUE(gages.startsWith("\xEF\xBB\xBFgage_id,gagesn,suffix,"));

    TableImportOptions g;
    g.table = QStringLiteral("gagemaster");
    // In its own database every row is equal to its stored row, so all 5000 count as unchanged.
    TableImportResult r = ImportCsvTable(demo, gages, g);
    EXPECT_EQ(r.status, ImportStatus::Written);
    EXPECT_EQ(r.unchanged, 5000);
    EXPECT_EQ(r.inserted + r.updated + r.refused, 0);
    EXPECT_EQ(exportCsv(demo, QStringLiteral("gagemaster")), gages);

    GageConnection fresh;
    ASSERT_TRUE(fresh.openEmbedded(dir.filePath(QStringLiteral("fresh.mdb"))).ok());
    // In the empty database all 5000 are inserted, and the export matches the first file byte for
    // byte, gage_id column included.
    r = ImportCsvTable(fresh, gages, g);
    EXPECT_EQ(r.inserted, 5000);
    EXPECT_EQ(exportCsv(fresh, QStringLiteral("gagemaster")), gages);
}

TEST(SheetExport, FilterAndUnknownTableAndNoBom)
{
    QTemporaryDir dir;
    GageConnection db;
    ASSERT_TRUE(db.openEmbedded(dir.filePath(QStringLiteral("g.mdb"))).ok());
    db.execute(QStringLiteral("INSERT INTO gagemaster (gagesn, suffix, frequency) VALUES ('A', '', 2.5), ('B', '', 12)"));
    // A has frequency 2.5, so the filter frequency > 3 leaves only B.
    TableSheet t = ReadTableSheet(db, QStringLiteral("gagemaster"), QStringLiteral("frequency > 3"));
    ASSERT_EQ(t.sheet.rows.size(), 1u);
    const QByteArray csv = SheetCsv(t.sheet, false);
    EXPECT_TRUE(csv.startsWith("gage_id,"));
    // B is the second row inserted, hence id 2; 12 is the eighth field, after six empty ones, and
    // is written without a decimal part.
    EXPECT_TRUE(csv.contains("\r\n2,B,,,,,,12,,")) << csv.toStdString();
    // Both an unknown table and a filter that does not parse come back as problem texts; the
    // filter's text starts with "Bad filter: ".
    EXPECT_FALSE(ReadTableSheet(db, QStringLiteral("nosuch"), QString()).problem.isEmpty());
    EXPECT_TRUE(ReadTableSheet(db, QStringLiteral("gagemaster"), QStringLiteral("frequency >")).problem.startsWith(
        QStringLiteral("Bad filter: ")));
}

// The spreadsheet is read back by an independent reader (openpyxl): the header row is
// text and the cells are typed.
TEST(SheetExport, XlsxCellsAreTyped)
{
    QTemporaryDir dir;
    ExportSheet sheet;
    sheet.name = QStringLiteral("gagemaster");
    sheet.headers = {QStringLiteral("gagesn"), QStringLiteral("frequency"), QStringLiteral("duedate"),
                     QStringLiteral("active"), QStringLiteral("checkedout")};
    sheet.columns = {{QStringLiteral("gagesn"), FieldType::Text, 50},
                     {QStringLiteral("frequency"), FieldType::Float},
                     {QStringLiteral("duedate"), FieldType::Date},
                     {QStringLiteral("active"), FieldType::Boolean},
                     {QStringLiteral("checkedout"), FieldType::Integer}};
    sheet.rows.push_back({QStringLiteral("Größe-1"), 2.5, QDate(2026, 1, 31), true, qint64(3)});
    // The invalid QVariants in the second row must become empty cells.
    sheet.rows.push_back({QStringLiteral("B"), QVariant(), QVariant(), false, qint64(0)});
    const QString path = dir.filePath(QStringLiteral("out.xlsx"));
    ASSERT_EQ(WriteSheetFile(sheet, path), QString());

    QProcess python;
    // Debian's interpreter, where python3-openpyxl is installed.
    const QString interpreter = QFile::exists(QStringLiteral("/usr/bin/python3")) ? QStringLiteral("/usr/bin/python3")
                                                                                   : QStringLiteral("python3");
    // The script prints the sheet's title and, for each cell, the Python type name and string form
    // of its value as JSON, so that the type a reader sees can be compared.
    python.start(interpreter,
                 {QStringLiteral("-c"),
                  QStringLiteral("import json,sys,openpyxl\n"
                                 "ws=openpyxl.load_workbook(sys.argv[1]).active\n"
                                 "print(json.dumps({'title':ws.title,'rows':[[[type(c.value).__name__,str(c.value)] "
                                 "for c in r] for r in ws.iter_rows()]}))\n"),
                  path});
    ASSERT_TRUE(python.waitForFinished(60000));
    ASSERT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
    const QJsonObject o = QJsonDocument::fromJson(python.readAllStandardOutput()).object();
    EXPECT_EQ(o.value(QStringLiteral("title")).toString(), QStringLiteral("gagemaster"));
    const QJsonArray rows = o.value(QStringLiteral("rows")).toArray();
    // The header row and the two data rows.
    ASSERT_EQ(rows.size(), 3);
    auto cell = [&](int r, int c) {
        const QJsonArray pair = rows[r].toArray()[c].toArray();
        return pair[0].toString() + QLatin1Char(':') + pair[1].toString();
    };
    // The header cells are text, even above a numeric column.
    EXPECT_EQ(cell(0, 1), QStringLiteral("str:frequency"));
    EXPECT_EQ(cell(1, 0), QStringLiteral("str:Größe-1"));
    EXPECT_EQ(cell(1, 1), QStringLiteral("float:2.5"));
    // openpyxl reads a date cell as a datetime at midnight.
    EXPECT_EQ(cell(1, 2), QStringLiteral("datetime:2026-01-31 00:00:00"));
    EXPECT_EQ(cell(1, 3), QStringLiteral("bool:True"));
    EXPECT_EQ(cell(1, 4), QStringLiteral("int:3"));
    // The empty cell reads as None.
    EXPECT_EQ(cell(2, 1), QStringLiteral("NoneType:None"));
    EXPECT_EQ(cell(2, 3), QStringLiteral("bool:False"));
}

}  // namespace
