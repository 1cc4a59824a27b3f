/*
 * Generates a deterministic set of demo gages for a seed and writes them through a DemoRowWriter
 * inside one Transaction. For each gage it draws a kind, an interval, a due date, a status and
 * descriptive text, then adds the gage row, its test points, and a history of calibrations with
 * one result per test point. The keys the writer returns link each child row to its parent. All
 * randomness comes from one mt19937, so the same seed, today and counts give the same rows only
 * while the draws keep their order. The writer is finished before the commit, so rows it still
 * holds back are written inside the transaction.
 */
#include "DemoData.h"

#include "DemoRowWriter.h"

#include <QStringList>
#include <random>

#include "db/DatabaseError.h"
#include "db/GageConnection.h"
#include "db/Transaction.h"

namespace calvora {

namespace {

// One instrument kind: the description, the serial prefix, the unit of its test points, five
// nominal values and the tolerance that scatters readings. A tolerance of 0 marks a go/no-go kind,
// whose test points are named GO and NO GO and whose results are OK or Fail.
struct GageKind {
    const char *name;
    const char *prefix;
    const char *unit;
    double points[5];
    double tolerance;
};

// Drawn uniformly per gage; when more than five test points per gage are asked for, the points
// cycle through these five nominals again.
const GageKind kKinds[] = {
    {"Caliper 150 mm", "CAL", "mm", {0, 25, 50, 100, 150}, 0.02},
    {"Outside Micrometer 0-25 mm", "MIC", "mm", {0, 5.1, 10.3, 17.6, 25}, 0.002},
    {"Height Gage 300 mm", "HGT", "mm", {0, 50, 100, 200, 300}, 0.03},
    {"Dial Indicator 10 mm", "DIN", "mm", {0, 2.5, 5, 7.5, 10}, 0.01},
    {"Torque Wrench 20-100 Nm", "TRQ", "Nm", {20, 40, 60, 80, 100}, 2},
    {"Pressure Gauge 0-10 bar", "PRS", "bar", {0, 2.5, 5, 7.5, 10}, 0.1},
    {"Digital Thermometer", "THM", "degC", {-20, 0, 37, 100, 150}, 0.5},
    {"Multimeter", "DMM", "V", {0.1, 1, 10, 100, 500}, 0.01},
    {"Thread Plug Gage M8x1.25", "TPG", "go/no-go", {0, 0, 0, 0, 0}, 0},
    {"Pin Gage Set", "PIN", "mm", {1, 2, 5, 8, 10}, 0.001},
    {"Gage Block Set", "GBS", "mm", {1, 10, 25, 50, 100}, 0.0005},
    {"Steel Rule 300 mm", "RUL", "mm", {0, 100, 200, 250, 300}, 0.2},
    {"Bore Gage 18-35 mm", "BOR", "mm", {18, 22, 26, 30, 35}, 0.004},
    {"Force Gauge 500 N", "FRC", "N", {50, 100, 200, 350, 500}, 2.5},
    {"Surface Plate", "SPL", "um", {0, 0, 0, 0, 0}, 5},
    {"Ring Gage 20 mm", "RNG", "mm", {20, 20, 20, 20, 20}, 0.001},
};

// Invented makers, so that demo data and the manual's screenshots name no real company.
const char *const kManufacturers[] = {"Arvel Metrology", "Brenna Tools", "Calder & Finch", "Dunmore Gauge",
                                       "Eskerfield", "Fenwick Precision", "Gorran Instruments", "Hollin & Pike",
                                       "Ivelle", "Jarrow Torque", "Kestle Electronic", "Lunden Force"};
const char *const kLocations[] = {"Tool Crib", "QC Lab", "Line 1", "Line 2", "Line 3", "Receiving Inspection",
                                   "Machine Shop", "Assembly", "Maintenance", "Warehouse"};
const char *const kOwners[] = {"Quality", "Production", "Maintenance", "Engineering", "Tooling"};
const char *const kTechnicians[] = {"A. Lindqvist", "B. Okafor", "C. Moreau", "D. Tanaka", "E. Novak", "Outside Lab"};

// Returns one element chosen uniformly, with N taken from the array type, so entries can be added
// without changing a count; each call advances rng.
template <size_t N>
const char *pick(const char *const (&items)[N], std::mt19937 &rng)
{
    return items[std::uniform_int_distribution<size_t>(0, N - 1)(rng)];
}

}  // namespace

DemoCounts GenerateDemoData(GageConnection &connection, const DemoOptions &options)
{
    const SqlDialect &d = connection.dialect();
    // A default-constructed date is invalid and falls back to the current date, so with a fixed
    // seed the due dates still move with the day the data is generated.
    const QDate today = options.today.isValid() ? options.today : QDate::currentDate();
    std::mt19937 rng(options.seed);
    // chance(p) is true with probability p; text() and date() convert through the connection's
    // dialect so the values take the engine's stored form.
    auto chance = [&](double p) { return std::uniform_real_distribution<double>(0, 1)(rng) < p; };
    auto text = [&](const QString &s) { return d.toDatabase(s, FieldType::Text); };
    auto date = [&](const QDate &day) { return d.toDatabase(day, FieldType::Date); };

    DemoCounts counts;
    Transaction transaction(connection);
    const std::unique_ptr<DemoRowWriter> writer = DemoRowWriter::create(connection);

    // Width of the serial number: at least 4 digits, more when the gage count has more. For
    // example, 1000 gages give CAL-0007 and 50,000 give CAL-00007.
    const int digits = qMax(4, int(QString::number(options.gages).size()));
    // Progress every hundredth of the gages: 1000 gages report every 10, and fewer than 100 gages
    // report every one.
    const int progressStep = qMax(1, options.gages / 100);
    // Intervals in months drawn uniformly from this list, so 12 comes up 4 times in 10; 0 gives no
    // interval, and the history then steps by 12 months.
    const int frequencies[] = {3, 6, 6, 12, 12, 12, 12, 24, 36, 0};
    for (int g = 1; g <= options.gages; ++g) {
        const GageKind &kind = kKinds[std::uniform_int_distribution<size_t>(0, std::size(kKinds) - 1)(rng)];
        const int frequency = frequencies[std::uniform_int_distribution<int>(0, int(std::size(frequencies)) - 1)(rng)];
        // About 6% of the gages are inactive.
        const bool active = !chance(0.06);
        // Due dates from a year ago to two years ahead, most in the coming months.
        const int offset = std::uniform_int_distribution<int>(-120, 420)(rng) - (chance(0.1) ? 240 : 0);
        // The offset spans -120..420 days, and 10% of the time a further 240 days earlier, giving
        // -360..420 in all.
        const QDate due = today.addDays(offset);
        // Cumulative thresholds on one draw: 0 for 79% of gages, 1 for 12%, 2 for 4%, 3 for 2% and
        // 28 for 3%.
        int status = 0;
        const double r = std::uniform_real_distribution<double>(0, 1)(rng);
        if (r < 0.12) status = 1;
        else if (r < 0.16) status = 2;
        else if (r < 0.18) status = 3;
        else if (r < 0.21) status = 28;
        const QString sn = QStringLiteral("%1-%2").arg(QLatin1String(kind.prefix)).arg(g, digits, 10, QLatin1Char('0'));
        // About a fifth of the gages get a memo, with a CR LF line break inside it.
        const QString memo = chance(0.2) ? QStringLiteral("Handle with care.\r\nStored in its case after use.") : QString();
        // Drawn one after the other: the order of function arguments is not fixed.
        const char *location = pick(kLocations, rng);
        const char *manufacturer = pick(kManufacturers, rng);
        const int model = std::uniform_int_distribution<int>(100, 999)(rng);
        const char *owner = pick(kOwners, rng);
        // The values go in the column order of gagemaster in DemoRowWriter.cpp: serial, suffix
        // "00", active flag, status, due date, frequency, description, location, memo, first word
        // of the kind name, manufacturer, model and owner. Changing either list means changing
        // both.
        const qlonglong gageId = writer->add(DemoTable::Gage, {
            text(sn), text(QStringLiteral("00")), active ? 1 : 0, status, date(due), double(frequency),
            text(QLatin1String(kind.name)), text(QLatin1String(location)), text(memo),
            text(QString::fromUtf8(kind.name).section(QLatin1Char(' '), 0, 0)),
            text(QString::fromUtf8(manufacturer)), text(QStringLiteral("M-%1").arg(model)),
            text(QLatin1String(owner))});
        ++counts.gages;

        std::vector<std::pair<qlonglong, double>> points;
        for (int p = 0; p < options.testPointsPerGage; ++p) {
            const double nominal = kind.points[p % 5];
            // For example, nominal 25 of a caliper gives "25 mm"; go/no-go kinds alternate GO for
            // even p and NO GO for odd p.
            const QString name = kind.tolerance == 0 ? (p % 2 ? QStringLiteral("NO GO") : QStringLiteral("GO"))
                                                     : QStringLiteral("%1 %2").arg(nominal).arg(QLatin1String(kind.unit));
            // The test point key is kept with its nominal, so that each calibration below can add
            // a result for every point.
            points.emplace_back(writer->add(DemoTable::TestPoint, {gageId, text(name)}), nominal);
            ++counts.testPoints;
        }

        // History: calibrations every interval back from the last one before the due date.
        const int history = std::uniform_int_distribution<int>(options.calibrationsPerGage / 2,
                                                               options.calibrationsPerGage * 3 / 2)(rng);
        const int step = frequency > 0 ? frequency : 12;
        // Counts down, so the oldest calibration is added first and the keys rise with the date.
        // With c = 1 and a 12-month step, the date is 12 months before the due date, give or take
        // 5 days.
        for (int c = history; c >= 1; --c) {
            const QDate calDate = due.addMonths(-step * c).addDays(std::uniform_int_distribution<int>(-5, 5)(rng));
            // About 3% of calibrations are recorded as Adjusted, and their readings are scattered
            // more widely.
            const bool fail = chance(0.03);
            const qlonglong calId = writer->add(DemoTable::Calibration,
                {gageId, date(calDate), text(QLatin1String(pick(kTechnicians, rng))),
                 text(fail ? QStringLiteral("Adjusted") : QStringLiteral("Pass"))});
            ++counts.calibrations;
            for (const auto &[pointId, nominal] : points) {
                QString result;
                if (kind.tolerance == 0) {
                    result = fail ? QStringLiteral("Fail") : QStringLiteral("OK");
                } else {
                    // A pass scatters within 0.6 of the tolerance, so it stays inside it; a
                    // failure scatters within 1.5 and may leave it. Caliper at 50 with tolerance
                    // 0.02: a pass reads 49.988..50.012 with 3 decimals. A tolerance below 0.01
                    // prints 4 decimals.
                    const double spread = kind.tolerance * (fail ? 1.5 : 0.6);
                    const double value = nominal + std::uniform_real_distribution<double>(-spread, spread)(rng);
                    result = QString::number(value, 'f', kind.tolerance < 0.01 ? 4 : 3);
                }
                writer->add(DemoTable::Result, {pointId, calId, text(result)});
                ++counts.results;
            }
        }
        // The last gage always reports, even when it is not a multiple of the step.
        if (options.progress && (g % progressStep == 0 || g == options.gages))
            options.progress(g, options.gages);
    }
    // Writes the rows a batched writer still holds back; it must come before commit() for them to
    // be inside the transaction.
    writer->finish();
    transaction.commit();
    return counts;
}

}  // namespace calvora
