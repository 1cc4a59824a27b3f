// Moves gage 1 in and out, one status change after the other, until it is killed: each
// change goes through a watched data set, as the program's lists do. Prints "ready" once
// the first change is stored. Used by the killed-status-change test.
#include <QCoreApplication>

#include <cstdio>

#include "common/Clock.h"
#include "db/Dataset.h"
#include "db/GageConnection.h"
#include "gages/MovementLog.h"

using namespace calvora;

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 2)
        return 2;
    GageConnection connection;
    if (!connection.openEmbedded(QString::fromLocal8Bit(argv[1]), false).ok())
        return 1;
    SystemClock clock;
    MovementLog log(clock);
    Dataset gages(&connection);
    gages.setTable(QStringLiteral("gagemaster"));
    log.watch(gages, connection);
    gages.open();
    if (!gages.locate(QStringLiteral("gage_id"), 1))
        return 1;
    for (long k = 0;; ++k) {
        // 0, 1, 2, 3, 0, 1 ... so every change is a change.
        gages.setValue(QStringLiteral("checkedout"), int((gages.value(QStringLiteral("checkedout")).toInt() + 1) % 4));
        gages.post();
        if (k == 0) {
            std::puts("ready");
            std::fflush(stdout);
        }
    }
}
