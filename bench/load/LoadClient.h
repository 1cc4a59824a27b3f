#pragma once
// One headless client of the load test: its own connection and gage table, doing what
// technicians do all day through the program's own services, and a tally of what it did.

#include <QDate>
#include <QString>
#include <QStringList>
#include <atomic>
#include <map>
#include <vector>

namespace calvora::bench {

// The gages the load test works on, made before the clients start.
struct LoadGages {
    QString description;                              // marks them; the clients read only these
    std::vector<qlonglong> ids;
    std::map<qlonglong, std::vector<qlonglong>> testPoints;  // test point keys per gage
};

struct LoadTally {
    long checkOutsAndIns = 0;
    long edits = 0;       // saves that went through
    long conflicts = 0;   // "This gage was changed by another user", answered Reload
    long serialNumbers = 0;
    long calibrations = 0;
    std::map<qlonglong, long> editsPerGage;
    QStringList serialsTaken;
    // Each saved calibration's key with the number of results it must have.
    std::vector<std::pair<qlonglong, int>> calibrationsSaved;
    // Errors and messages that reached the user, other than the documented conflict.
    QStringList problems;

    long operations() const { return checkOutsAndIns + edits + conflicts + serialNumbers + calibrations; }
    void add(const LoadTally &other);
};

// Runs until stop is set: connects through the file DSN, then picks one operation after
// another at random (seeded by the client's number).
LoadTally RunLoadClient(int client, const QString &dsnFile, const LoadGages &gages, const QDate &today,
                        const std::atomic<bool> &stop);

}  // namespace calvora::bench
