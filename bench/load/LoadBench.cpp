// The load test: many headless clients at once on one server database, then the checks
// that nothing was lost. Only for servers on this machine (or a test database): it adds
// gages, test points and calibrations of its own and leaves them there.
//   bench_load [--clients N] [--seconds S] [--gages G] DSNFILE
// Prints what the clients did, the operations per second, and "checks: all passed" or
// the checks that failed (exit 1 then); usage errors exit 2.
#include <QCoreApplication>
#include <QDateTime>
#include <QSet>
#include <QSqlQuery>
#include <chrono>
#include <cstdio>
#include <thread>

#include "LoadClient.h"
#include "db/DatabaseError.h"
#include "db/GageConnection.h"
#include "db/Schema.h"
#include "db/Transaction.h"

using namespace calvora;
using namespace calvora::bench;

namespace {

// Prints the reason and the usage line to standard error and returns 2, the exit code main hands
// back for every usage error.
int usage(const char *why)
{
    std::fprintf(stderr, "bench_load: %s\nusage: bench_load [--clients N] [--seconds S] [--gages G] DSNFILE\n", why);
    return 2;
}

// Returns the first column of the first row as an integer, or -1 when the query yields no row; the
// checks compare COUNT(*) results through it.
qlonglong scalar(GageConnection &c, const QString &sql, const QVariantList &params = {})
{
    QSqlQuery q = c.select(sql, params);
    return q.next() ? q.value(0).toLongLong() : -1;
}

// The gages of this run, each with three test points and a model number of 0 that the
// clients' edits count up ("<count> c<client>").
LoadGages makeGages(GageConnection &c, int count)
{
    LoadGages load;
    // The description carries the current time in milliseconds, so this run's gages differ from
    // those of earlier runs; the clients' row condition and the stored-calibration count both
    // select by it.
    load.description = QStringLiteral("Load test gage %1").arg(QDateTime::currentMSecsSinceEpoch());
    // All gages and their test points go in under one transaction, committed only after the last
    // insert.
    Transaction transaction(c);
    for (int g = 0; g < count; ++g) {
        const QSqlQuery insert = c.execute(
            QStringLiteral("INSERT INTO gagemaster (gagesn, gagedescription, modelnumber, active, checkedout, frequency, "
                           "duedate) VALUES (?, ?, '0', 1, 0, 12, ?)"),
            {QString(), load.description, c.dialect().toDatabase(QDate(2026, 6, 1), FieldType::Date)});
        const qlonglong id = c.lastInsertId(QStringLiteral("gagemaster"), insert).toLongLong();
        load.ids.push_back(id);
        for (const char *point : {"10 mm", "20 mm", "30 mm"}) {
            const QSqlQuery p = c.execute(QStringLiteral("INSERT INTO testpoints (gage_id, test_point) VALUES (?, ?)"),
                                          {id, QString::fromLatin1(point)});
            // Test point ids are kept per gage in insertion order; the calibration operation
            // builds one result for each of them.
            load.testPoints[id].push_back(c.lastInsertId(QStringLiteral("testpoints"), p).toLongLong());
        }
    }
    transaction.commit();
    return load;
}

// What must hold afterwards; each failed check is one line.
QStringList check(GageConnection &c, const LoadGages &load, const LoadTally &tally)
{
    QStringList failed;
    long lost = 0;
    for (qlonglong gage : load.ids) {
        QSqlQuery q = c.select(QStringLiteral("SELECT modelnumber FROM gagemaster WHERE gage_id = ?"), {gage});
        // The count is the first space-separated word of the model number: "5 c3" gives 5, the
        // initial '0' gives 0, and a missing gage gives -1.
        const long stored = q.next() ? c.dialect().fromDatabase(q.value(0), FieldType::Text).toString()
                                           .section(QLatin1Char(' '), 0, 0).toLong() : -1;
        const auto saved = tally.editsPerGage.find(gage);
        const long expected = saved == tally.editsPerGage.end() ? 0 : saved->second;
        if (stored != expected)
            lost += std::labs(expected - stored);
    }
    if (lost > 0)
        failed << QStringLiteral("lost updates: %1 edits reported saved are not stored").arg(lost);

    long broken = 0;
    // Each calibration a client reported saved must exist exactly once and hold exactly as many
    // results as it reported.
    for (const auto &[id, results] : tally.calibrationsSaved)
        if (scalar(c, QStringLiteral("SELECT COUNT(*) FROM calibrationheader WHERE calibration_id = ?"), {id}) != 1
            || scalar(c, QStringLiteral("SELECT COUNT(*) FROM testpointresults WHERE calibration_id = ?"), {id}) != results)
            ++broken;
    // Calibrations of these gages the clients did not report saved, or without all results.
    const qlonglong stored = scalar(c, QStringLiteral("SELECT COUNT(*) FROM calibrationheader h JOIN gagemaster g ON "
                                                      "g.gage_id = h.gage_id WHERE g.gagedescription = ?"),
                                    {load.description});
    // The stored count covers every calibration of this run's gages, so one saved without being
    // reported also makes it differ from the reported number.
    if (broken > 0 || stored != qlonglong(tally.calibrationsSaved.size()))
        failed << QStringLiteral("calibrations not whole: %1 of %2 reported saved, %3 stored")
                      .arg(broken).arg(tally.calibrationsSaved.size()).arg(stored);

    const QSet<QString> distinct(tally.serialsTaken.begin(), tally.serialsTaken.end());
    // Duplicates among the serial numbers clients reported: five taken with four distinct gives 1.
    if (distinct.size() != tally.serialsTaken.size())
        failed << QStringLiteral("serial numbers taken twice: %1").arg(tally.serialsTaken.size() - distinct.size());
    // These two counts cover every gage whose serial starts with LOAD-, not only this run's, so
    // duplicates left by an earlier run on the same database also fail the check.
    const qlonglong numbered = scalar(c, QStringLiteral("SELECT COUNT(*) FROM gagemaster WHERE gagesn LIKE 'LOAD-%'"));
    const qlonglong unique = scalar(c, QStringLiteral("SELECT COUNT(DISTINCT gagesn) FROM gagemaster WHERE gagesn LIKE 'LOAD-%'"));
    if (numbered != unique)
        failed << QStringLiteral("serial numbers stored twice: %1").arg(numbered - unique);

    // Any dialog or exception a client recorded counts as a failure; only the first text is named.
    if (!tally.problems.isEmpty())
        failed << QStringLiteral("%1 errors reached a user, first: %2").arg(tally.problems.size()).arg(tally.problems.front());
    return failed;
}

}  // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    int clients = 20, seconds = 60, gageCount = 200;
    QString dsn;
    const QStringList args = app.arguments().mid(1);
    for (int i = 0; i < args.size(); ++i) {
        int *target = args[i] == QLatin1String("--clients") ? &clients
                    : args[i] == QLatin1String("--seconds") ? &seconds
                    : args[i] == QLatin1String("--gages")   ? &gageCount
                                                            : nullptr;
        if (target) {
            bool ok = false;
            *target = i + 1 < args.size() ? args[++i].toInt(&ok) : 0;
            if (!ok || *target < 1)
                return usage("--clients, --seconds and --gages need a positive number");
        } else if (dsn.isEmpty() && !args[i].startsWith(QLatin1Char('-'))) {
            dsn = args[i];
        } else {
            return usage(qPrintable(QStringLiteral("unknown argument %1").arg(args[i])));
        }
    }
    if (dsn.isEmpty())
        return usage("a file DSN is needed");

    try {
        GageConnection c;
        const ConnectResult r = c.openFileDsn(dsn);
        if (!r.ok()) {
            std::fprintf(stderr, "bench_load: %s: %s\n", qPrintable(r.instruction), qPrintable(r.content));
            return 1;
        }
        if (!CheckGageSchema(c).ok())
            CreateGageSchema(c);
        const LoadGages load = makeGages(c, gageCount);

        std::atomic<bool> stop{false};
        // One tally per client, each written only by its own thread and merged after every thread
        // has joined, so no lock is needed.
        std::vector<LoadTally> tallies(static_cast<size_t>(clients));
        std::vector<std::thread> threads;
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < clients; ++i)
            threads.emplace_back([&, i] { tallies[size_t(i)] = RunLoadClient(i, dsn, load, QDate(2026, 12, 14), stop); });
        std::this_thread::sleep_for(std::chrono::seconds(seconds));
        // Clients test the flag only between operations, so each finishes the one in progress
        // before its thread returns.
        stop = true;
        for (std::thread &t : threads)
            t.join();
        // Elapsed time runs to the end of the joins, so the rate uses the real duration rather
        // than the requested seconds.
        const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

        LoadTally total;
        for (const LoadTally &t : tallies)
            total.add(t);
        std::printf("clients: %d, seconds: %d, gages: %d\n", clients, seconds, gageCount);
        std::printf("operations: %ld (check-out and in %ld, edits %ld, conflicts %ld, serial numbers %ld, calibrations %ld)\n",
                    total.operations(), total.checkOutsAndIns, total.edits, total.conflicts, total.serialNumbers,
                    total.calibrations);
        std::printf("operations per second: %.1f\n", total.operations() / elapsed);
        const QStringList failed = check(c, load, total);
        // At most the first ten recorded problems are printed, whatever the check result.
        for (const QString &problem : total.problems.mid(0, 10))
            std::fprintf(stderr, "problem: %s\n", qPrintable(problem));
        if (failed.isEmpty()) {
            std::printf("checks: all passed (no lost update, %zu calibrations whole, %lld serial numbers unique, "
                        "%ld conflicts only)\n",
                        total.calibrationsSaved.size(), qlonglong(total.serialsTaken.size()), total.conflicts);
            return 0;
        }
        std::printf("checks: %s\n", qPrintable(failed.join(QStringLiteral("; "))));
        return 1;
    } catch (const DatabaseError &e) {
        // A DatabaseError during setup, the checks or the report ends with exit 1, like a failed
        // check.
        std::fprintf(stderr, "bench_load: database error: %s\n", qPrintable(e.message()));
        return 1;
    }
}
