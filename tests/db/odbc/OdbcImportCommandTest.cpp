// calvora-admin import against the database servers through a file DSN, as a child
// process: a refused line keeps the whole file out, --dry-run writes nothing, --skip-bad
// inserts the new key and updates the existing one, and a second run finds it all
// unchanged. The CTest fixture starts the servers.
#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include "db/Dataset.h"
#include "db/GageConnection.h"
#include "db/Schema.h"
#include "db/SqlDialect.h"

using namespace calvora;

namespace {

// Defaults to an exit code of -1 with no output, returned when the file cannot be written or the
// process does not finish, so the checks fail instead of passing.
struct Outcome {
    int exitCode = -1;
    std::string out, err;
};

class OdbcImportCommand : public ::testing::TestWithParam<const char *> {
protected:
    // Every gage-schema table that exists is dropped and the schema created again, then two gages
    // are seeded, so each server starts from the same two rows.
    void SetUp() override
    {
        const QString env = qEnvironmentVariable("CALVORA_ODBC_ENV");
        if (env.isEmpty())
            GTEST_SKIP() << "CALVORA_ODBC_ENV is not set: run through ctest, which starts the servers";
        // The child process inherits the fixture's unixODBC configuration.
        qputenv("ODBCSYSINI", env.toLocal8Bit());
        qputenv("ODBCINI", (env + QStringLiteral("/odbc.ini")).toLocal8Bit());
        // The full path of the DSN file, used both for this connection and by the child process.
        dsn = env + QLatin1Char('/') + QString::fromUtf8(GetParam());
        const ConnectResult r = c.ConnectGageDatabase({DatabaseType::Odbc, QString(), dsn, env + QLatin1Char('/')});
        ASSERT_TRUE(r.ok()) << r.instruction.toStdString() << ": " << r.content.toStdString();
        for (const TableDef &t : GageSchema())
            if (c.columnNames(t.name).size() > 0)
                c.execute(QStringLiteral("DROP TABLE %1").arg(c.dialect().quoteIdentifier(t.name)));
        CreateGageSchema(c);
        c.execute(QStringLiteral("INSERT INTO gagemaster (gagesn, suffix, active, checkedout, duedate, frequency, "
                                 "gagedescription) VALUES ('CAL-1', '', 1, 0, '2026-05-01', 12, 'Caliper'), "
                                 "('CAL-2', '', 1, 0, '2026-06-01', 6, 'Micrometer')"));
    }

    // Overwrites in.csv on every call, then runs the admin tool on gagemaster with any extra
    // flags, waiting up to 120000 ms.
    Outcome import(const QByteArray &csv, const QStringList &extra = {})
    {
        QFile f(dir.filePath(QStringLiteral("in.csv")));
        if (!f.open(QIODevice::WriteOnly) || f.write(csv) != csv.size())
            return {};
        f.close();
        QProcess p;
        p.start(QStringLiteral(CALVORA_ADMIN_PATH), QStringList{QStringLiteral("import"), dsn, QStringLiteral("--table"),
                                                               QStringLiteral("gagemaster"), QStringLiteral("--in"),
                                                               f.fileName()} + extra);
        if (!p.waitForFinished(120000))
            return {};
        return {p.exitCode(), p.readAllStandardOutput().toStdString(), p.readAllStandardError().toStdString()};
    }

    // The stored gages as the program reads them, "serial|due date|frequency|description"
    // in serial order.
    QStringList stored()
    {
        Dataset gages(&c);
        gages.setTable(QStringLiteral("gagemaster"));
        gages.setOrder(QStringLiteral("gagesn"));
        gages.open();
        QStringList rows;
        // Looks up each field's index by name, so the result does not depend on the column order.
        const auto value = [&](int row, const char *field) {
            return gages.valueAt(row, gages.fieldIndex(QString::fromLatin1(field)));
        };
        for (int r = 0; r < gages.recordCount(); ++r)
            rows << QStringList{value(r, "gagesn").toString(), value(r, "duedate").toDate().toString(Qt::ISODate),
                                QString::number(value(r, "frequency").toDouble()), value(r, "gagedescription").toString()}
                        .join(QLatin1Char('|'));
        return rows;
    }

    QTemporaryDir dir;
    QString dsn;
    GageConnection c;
};

}  // namespace

TEST_P(OdbcImportCommand, InsertsUpdatesRefusesAndDryRunsOnTheServer)
{
    const QStringList before{"CAL-1|2026-05-01|12|Caliper", "CAL-2|2026-06-01|6|Micrometer"};
    ASSERT_EQ(stored(), before);
    // The file starts with a UTF-8 byte order mark and uses CRLF line ends. CAL-1 matches what is
    // stored (unchanged), and CAL-2 has a new due date and a quoted description with a comma
    // (updated). NEW-1 is new (inserted), and NEW-2's day-first date is refused on the fifth line,
    // counting the header.
    const QByteArray csv = "\xEF\xBB\xBFgagesn,suffix,duedate,frequency,gagedescription\r\n"
                           "CAL-1,,2026-05-01,12,Caliper\r\n"
                           "CAL-2,,2026-07-15,6,\"Micrometer, Größe 25 mm\"\r\n"
                           "NEW-1,,2027-01-31,1.5,Pin gage Ø3\r\n"
                           "NEW-2,,31/01/2027,12,Bad date\r\n";

    Outcome r = import(csv);
    // With a refused line and no flags, the exit code is 1 and nothing is written, yet the summary
    // still counts what would have happened.
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.out, "inserted 1, updated 1, unchanged 1, refused 1\n");
    EXPECT_EQ(r.err, "line 5, column duedate: not a date (YYYY-MM-DD)\n"
                     "Nothing was written: the file has refused lines (--skip-bad writes the good ones).\n");
    EXPECT_EQ(stored(), before);

    // --dry-run with --skip-bad exits 0 and prints the same counts, but the stored rows stay as
    // they were.
    r = import(csv, {QStringLiteral("--skip-bad"), QStringLiteral("--dry-run")});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, "inserted 1, updated 1, unchanged 1, refused 1\nDry run: nothing was written.\n");
    EXPECT_EQ(stored(), before);

    r = import(csv, {QStringLiteral("--skip-bad")});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, "inserted 1, updated 1, unchanged 1, refused 1\n");
    EXPECT_EQ(stored(), (QStringList{"CAL-1|2026-05-01|12|Caliper", "CAL-2|2026-07-15|6|Micrometer, Größe 25 mm",
                                     "NEW-1|2027-01-31|1.5|Pin gage Ø3"}));

    // A second real run finds all three rows unchanged, and NEW-2 is refused again.
    r = import(csv, {QStringLiteral("--skip-bad")});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, "inserted 0, updated 0, unchanged 3, refused 1\n");
    EXPECT_EQ(stored().size(), 3);
}

INSTANTIATE_TEST_SUITE_P(odbc, OdbcImportCommand, ::testing::Values("mariadb.dsn", "postgres.dsn"),
                         [](const auto &info) {
                             return QString::fromUtf8(info.param).section(QLatin1Char('.'), 0, 0).toStdString();
                         });
