// Saves calibrations of gage 1 one after the other until it is killed: calibration k
// is dated 1 January 2000 + k days and has the result "k" at each test point. Prints
// "ready" once the first save is stored. Used by the killed-save test. With the word
// "readings" after the database, the test points have limits 9.990-10.010 and each save
// instead types the as-found reading 10.000 (Pass) for even k and 10.020 (Fail, which
// opens an out-of-tolerance event) for odd k.
#include <QCoreApplication>
#include <QSqlQuery>

#include <cstdio>

#include "FakePrompter.h"
#include "calibration/CalibrationSave.h"
#include "db/Dataset.h"
#include "db/GageConnection.h"

using namespace calvora;

namespace {

class NoScripts : public CalibrationScriptRunner {
public:
    int compile(const QString &) override { return 0; }
    void execute() override {}
};

}  // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 2 && argc != 3)
        return 2;
    const bool readings = argc == 3 && QByteArray(argv[2]) == "readings";
    GageConnection connection;
    if (!connection.openEmbedded(QString::fromLocal8Bit(argv[1]), false).ok())
        return 1;
    Dataset gages(&connection);
    gages.setTable(QStringLiteral("gagemaster"));
    gages.open();
    if (!gages.locate(QStringLiteral("gage_id"), 1))
        return 1;
    std::vector<TestPointEntry> points;
    QSqlQuery q = connection.select(QStringLiteral("SELECT test_point, testpoint_id FROM testpoints ORDER BY testpoint_id"));
    while (q.next())
        points.push_back({q.value(0).toString(), QString(), q.value(1)});
    QSqlQuery counted = connection.select(QStringLiteral("SELECT count(*) FROM calibrationheader"));
    const int first = counted.next() ? counted.value(0).toInt() : 0;
    NoScripts scripts;
    DefaultCalibrationScript defaultScript;
    test::FakePrompter prompter;
    for (int k = first + 1;; ++k) {
        const QDate date = QDate(2000, 1, 1).addDays(k);
        std::vector<CalibrationItem> items{{QStringLiteral("calibratedby"), QStringLiteral("loop"), {}},
                                           {QStringLiteral("CalibrationDate"), date.toString(Qt::ISODate), date}};
        for (TestPointEntry &p : points) {
            if (readings)
                p.asFound = k % 2 ? QStringLiteral("10.020") : QStringLiteral("10.000");
            else
                p.result = QString::number(k);
        }
        SaveCalibration(gages, connection, items, points, date, scripts, defaultScript, prompter);
        if (k == first + 1) {
            std::puts("ready");
            std::fflush(stdout);
        }
    }
}
