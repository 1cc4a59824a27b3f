/*
 * Tests the import of an Access database into a new Calvora database file. An in-memory source
 * feeds ImportAccessSource tables of the program and a foreign one with values that are hard to
 * carry over, and the copy is then read back through GageConnection and SQLite's own catalogue.
 * Fixture files, copied into a temporary directory and then damaged, go through
 * ImportAccessDatabase to check that each refusal names its reason. A refused import must leave no
 * file behind, and an existing target must stay exactly as it was.
 */
#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>

#include "db/GageConnection.h"
#include "db/Schema.h"
#include "exchange/AccessImport.h"
#include "exchange/AccessSource.h"

using namespace calvora;

namespace {

// An Access database held in memory: what mdbtools would hand over, for sources no
// fixture file has (the program's own tables).
class MemorySource : public AccessSource {
public:
    // One source table: its definition and its rows, each row holding values in the order of the
    // definition's columns.
    struct Table {
        AccessTable def;
        std::vector<std::vector<QVariant>> rows;
    };
    std::vector<Table> content;

    std::vector<AccessTable> tables() override
    {
        std::vector<AccessTable> t;
        for (const Table &x : content)
            t.push_back(x.def);
        return t;
    }
    // Rows go to the callback in the order they are stored; if several entries share the table's
    // name, the rows of all of them are sent.
    QString readRows(const AccessTable &table, const std::function<void(const std::vector<QVariant> &)> &row) override
    {
        for (const Table &x : content)
            if (x.def.name == table.name)
                for (const auto &r : x.rows)
                    row(r);
        return {};
    }
};

// Returns the first column of the first row as text, with separate markers for a SQL NULL and for
// no row at all, so that NULL, empty and missing can be told apart in the comparisons.
QString cell(GageConnection &db, const QString &sql)
{
    QSqlQuery q = db.select(sql);
    return q.next() ? (q.value(0).isNull() ? QStringLiteral("<null>") : q.value(0).toString()) : QStringLiteral("<no row>");
}

// A database from an older installation: the gage tables with their own keys, a user
// column, Currency beyond a double's digits and NULLs. The copy keeps the keys, is a
// complete Calvora database and answers the program's queries.
TEST(AccessImport, GageTablesGetTheProgramsKeysAndKeepTheirValues)
{
    using K = AccessKind;
    MemorySource source;
    // Row 17 holds the hard values: a Currency text of 19 digits, more than a double holds
    // exactly, and three bytes that include a zero byte. Row 40 passes an invalid QVariant in
    // every optional column. The keys 17 and 40 are not 1 and 2, so the checks below only pass if
    // the keys are copied rather than numbered anew.
    source.content.push_back({{QStringLiteral("GageMaster"),
                               {{QStringLiteral("gage_id"), K::Integer},
                                {QStringLiteral("gagesn"), K::Text, 50},
                                {QStringLiteral("suffix"), K::Text, 10},
                                {QStringLiteral("active"), K::Boolean},
                                {QStringLiteral("duedate"), K::DateTime},
                                {QStringLiteral("price"), K::Decimal},
                                {QStringLiteral("photo"), K::Binary}},
                               2},
                              {{qint64(17), QStringLiteral("M-1"), QString(), true,
                                QDateTime(QDate(2026, 3, 31), QTime(0, 0)), QStringLiteral("922337203685477.5807"),
                                QByteArray("\x00\x01\xff", 3)},
                               {qint64(40), QStringLiteral("M-2"), QVariant(), false, QVariant(), QVariant(), QVariant()}}});
    // Test point 5 refers to gage 40, so the join checked below finds M-2 only if the gage keys
    // were kept.
    source.content.push_back({{QStringLiteral("testpoints"),
                               {{QStringLiteral("testpoint_id"), K::Integer},
                                {QStringLiteral("gage_id"), K::Integer},
                                {QStringLiteral("test_point"), K::Text, 100}},
                               1},
                              {{qint64(5), qint64(40), QStringLiteral("10 mm")}}});
    // A layout table of the program with a single row; after the import that row must be the only
    // one, in place of what a new database starts with.
    source.content.push_back({{QStringLiteral("gagecolumns"),
                               {{QStringLiteral("id"), K::Integer},
                                {QStringLiteral("Order"), K::Integer},
                                {QStringLiteral("Heading"), K::Text, 100},
                                {QStringLiteral("FieldName"), K::Text, 64}},
                               1},
                              {{qint64(1), qint64(1), QStringLiteral("Serial"), QStringLiteral("gagesn")}}});
    // A table that is not one of the program's, with spaces in its own name and in its column's
    // name; it must be copied under those names and reported as not a program table.
    source.content.push_back({{QStringLiteral("Old Notes"), {{QStringLiteral("Note Text"), K::Memo}}, 1},
                              {{QStringLiteral("kept as it is")}}});

    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("new.mdb"));
    const AccessImportResult r = ImportAccessSource(source, target, {});
    ASSERT_EQ(r.status, AccessImportStatus::Imported) << r.detail.toStdString();
    // The checks take index 0 as GageMaster and index 3 as Old Notes, the order in which the
    // source lists them.
    ASSERT_EQ(r.tables.size(), 4u);
    EXPECT_TRUE(r.tables[0].programTable);
    EXPECT_FALSE(r.tables[3].programTable);

    GageConnection db;
    ASSERT_TRUE(db.openEmbedded(target, false).ok());
    // The copy must pass the same schema check as a database the program made itself.
    EXPECT_TRUE(CheckGageSchema(db).ok());
    // The midnight date-time comes back as a bare date.
    EXPECT_EQ(cell(db, QStringLiteral("SELECT duedate FROM gagemaster WHERE gage_id = 17")), QStringLiteral("2026-03-31"));
    EXPECT_EQ(cell(db, QStringLiteral("SELECT active FROM gagemaster WHERE gage_id = 17")), QStringLiteral("1"));
    // Compared as text, so any rounding through a double would show in the last digits.
    EXPECT_EQ(cell(db, QStringLiteral("SELECT price FROM gagemaster WHERE gage_id = 17")),
              QStringLiteral("922337203685477.5807"));
    // SQLite's hex() shows all three bytes, so the blob was not cut at its zero byte.
    EXPECT_EQ(cell(db, QStringLiteral("SELECT hex(photo) FROM gagemaster WHERE gage_id = 17")), QStringLiteral("0001FF"));
    EXPECT_EQ(cell(db, QStringLiteral("SELECT suffix FROM gagemaster WHERE gage_id = 40")), QStringLiteral("<null>"));
    EXPECT_EQ(cell(db, QStringLiteral("SELECT g.gagesn FROM testpoints t JOIN gagemaster g ON g.gage_id = t.gage_id")),
              QStringLiteral("M-2"));
    // The layout rows of the source replace the new database's defaults.
    EXPECT_EQ(cell(db, QStringLiteral("SELECT COUNT(*) || Heading FROM gagecolumns")), QStringLiteral("1Serial"));
    EXPECT_EQ(cell(db, QStringLiteral("SELECT \"Note Text\" FROM \"Old Notes\"")), QStringLiteral("kept as it is"));
    // The key still counts on from the copied keys.
    db.execute(QStringLiteral("INSERT INTO gagemaster (gagesn) VALUES ('M-3')"));
    // The largest copied key is 40, so the next key given out is 41.
    EXPECT_EQ(cell(db, QStringLiteral("SELECT gage_id FROM gagemaster WHERE gagesn = 'M-3'")), QStringLiteral("41"));
    // The schema's index exists on the copy, so indexes are made as well as tables.
    EXPECT_EQ(cell(db, QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE name = 'ix_gagemaster_gagesn'")),
              QStringLiteral("1"));
}

// QFile::copy keeps the permissions of the source file, so the copy is made owner read-write here;
// the cases below open it for writing.
QString copyFixture(const QTemporaryDir &dir, const QString &name)
{
    const QString copy = dir.filePath(name);
    QFile::copy(QStringLiteral(CALVORA_ACCESS_FIXTURES "/") + name, copy);
    QFile::setPermissions(copy, QFile::ReadOwner | QFile::WriteOwner);
    return copy;
}

// A source that cannot be read completely is refused with its reason, and no target
// file (nor a half-written one beside it) is left.
TEST(AccessImport, UnreadableSourcesLeaveNoTarget)
{
    // Each case damages a fresh copy in one way and gives the status and a piece of the detail
    // text it expects.
    struct Case {
        const char *why;
        std::function<void(QFile &)> spoil;
        AccessImportStatus status;
        const char *message;
    } const cases[] = {
        {"the encoding key of the header set: pages decode to garbage",
         [](QFile &f) { f.seek(0x3e); f.write("\x11\x22\x33\x44", 4); }, AccessImportStatus::SourceEncrypted,
         "encrypted"},
        {"cut off inside a page", [](QFile &f) { f.resize(50000); }, AccessImportStatus::SourceDamaged,
         "ends inside a page"},
        {"cut off at a page boundary, losing the list of tables", [](QFile &f) { f.resize(14 * 4096); },
         AccessImportStatus::SourceDamaged, "list of tables is incomplete"},
        {"an Office-encrypted file", [](QFile &f) { f.seek(0); f.write("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8); },
         AccessImportStatus::SourceEncrypted, "encrypted with a password"},
        {"not an Access file at all", [](QFile &f) { f.seek(4); f.write("Something else!", 15); },
         AccessImportStatus::SourceNotAccess, "not an Access database"},
    };
    // Each case gets its own temporary directory, so no case sees files left by another.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.why);
        QTemporaryDir dir;
        const QString source = copyFixture(dir, QStringLiteral("V2000_test.mdb"));
        {
            QFile f(source);
            ASSERT_TRUE(f.open(QIODevice::ReadWrite));
            c.spoil(f);
        }
        const QString target = dir.filePath(QStringLiteral("new.mdb"));
        const AccessImportResult r = ImportAccessDatabase(source, target, {});
        EXPECT_EQ(r.status, c.status);
        EXPECT_TRUE(r.detail.contains(QLatin1String(c.message))) << r.detail.toStdString();
        // Only the damaged source may remain: neither the target nor a partly written file beside
        // it.
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("V2000_test.mdb")});
    }
}

// A file already at the target path keeps its bytes, and the import answers TargetExists instead
// of writing.
TEST(AccessImport, AnExistingTargetIsNeverOverwritten)
{
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("there.mdb"));
    QFile f(target);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("mine");
    f.close();
    const AccessImportResult r =
        ImportAccessDatabase(QStringLiteral(CALVORA_ACCESS_FIXTURES "/V2000_test.mdb"), target, {});
    EXPECT_EQ(r.status, AccessImportStatus::TargetExists);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("mine"));
}

}  // namespace
