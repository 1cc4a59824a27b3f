#pragma once

#include <QDate>
#include <QString>
#include <cstdint>
#include <functional>

namespace calvora {

class GageConnection;

struct DemoOptions {
    int gages = 1000;
    // Mean calibrations per gage and test points per gage; results are one per test
    // point per calibration. 50,000 gages give about 500,000 calibrations and
    // 2,000,000 results with the defaults.
    int calibrationsPerGage = 10;
    int testPointsPerGage = 4;
    std::uint32_t seed = 1;
    // The day the data is generated for: due dates spread around it.
    QDate today;
    // Called with the number of gages done and the number asked for, at every
    // whole percent of the gages and at the end; may be empty.
    std::function<void(int done, int total)> progress;
};

struct DemoCounts {
    long long gages = 0;
    long long testPoints = 0;
    long long calibrations = 0;
    long long results = 0;
};

// Fills a gage database with realistic, deterministic data for a seed: gages of many
// kinds with serial numbers, intervals, due dates in the past and the future, statuses,
// test points and calibration histories with a result per test point. Runs in one
// transaction with each statement prepared once; on a server the rows go in as
// multi-row INSERTs with keys counted on from the tables' largest, so nothing else
// should add rows to these tables meanwhile. Throws DatabaseError on failure (nothing
// is stored then).
DemoCounts GenerateDemoData(GageConnection &connection, const DemoOptions &options);

}  // namespace calvora
