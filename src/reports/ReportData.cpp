/*
 * Keeps the named data sets a report reads and fills the in-memory data sets that depend on the
 * current calibration. Sets are kept in insertion order under case-insensitive names, and a later
 * add with the same name replaces the earlier source. The standards-used and signature data sets
 * are owned here, while the connection and test point data sets are borrowed through
 * setTestPointSources, which compiling needs first. Adding the calibration header data set
 * installs hooks that compile test points, signatures and standards for the first selected
 * calibration in single mode, or for each row in history mode.
 */
#include "ReportData.h"
#include "SignatureData.h"
#include "calibration/ReadingStore.h"
#include "calibration/ReferenceStandards.h"
#include "db/TraceTables.h"

#include "db/Dataset.h"
#include "db/GageConnection.h"

namespace calvora::reports {

namespace {

// The status rows of the followed data set's current CheckedOut value; walked like a
// detail of that row and read at that row when not walked.
class StatusTableSource : public ReportDataset {
public:
    StatusTableSource(Dataset &status, ReportData &data, QString followed)
        : status_(status), data_(data), followed_(std::move(followed))
    {
    }
    QStringList fieldNames() const override { return status_.fieldNames(); }
    // The end is reached when the position meets the match count, which comes from matches() and
    // so follows the current master row.
    bool eof() const override { return pos_ >= int(matches().size()); }
    QVariant value(const QString &field) const override
    {
        const auto &m = matches();
        const int column = status_.fieldIndex(field);
        if (column < 0 || m.empty())
            return QVariant();
        // A position past the last match is clamped to it, so a read after or without walking
        // still sees a row; with no matches, every field is empty.
        return status_.valueAt(m[size_t(std::min(pos_, int(m.size()) - 1))], column);
    }
    int rowCount() const override { return int(matches().size()); }

protected:
    void doFirst() override { pos_ = 0; }
    void doNext() override { ++pos_; }

private:
    // Row indices of status rows whose StatusNumber equals the followed data set's CheckedOut
    // value, compared as 64-bit integers. The list is rebuilt only when that value changes, so
    // walking the detail rows does not rescan the table. A missing followed data set or a null key
    // gives no rows.
    const std::vector<int> &matches() const
    {
        const ReportDataset *master = data_.find(followed_);
        const QVariant key = master ? master->value(QStringLiteral("CheckedOut")) : QVariant();
        if (!cacheValid_ || key != cachedKey_) {
            cache_.clear();
            const int column = status_.fieldIndex(QStringLiteral("StatusNumber"));
            if (column >= 0 && !key.isNull())
                for (int r = 0; r < status_.recordCount(); ++r)
                    if (status_.valueAt(r, column).toLongLong() == key.toLongLong())
                        cache_.push_back(r);
            cachedKey_ = key;
            cacheValid_ = true;
        }
        return cache_;
    }

    Dataset &status_;
    ReportData &data_;
    QString followed_;
    int pos_ = 0;
    // These are mutable because matches() refreshes them from const accessors.
    mutable std::vector<int> cache_;
    mutable QVariant cachedKey_;
    mutable bool cacheValid_ = false;
};

}  // namespace

void CompileStandardsUsed(GageConnection &connection, Dataset &standards, const QVariant &calibrationId)
{
    // Cancels any pending edit before deleting, then removes every row, one at a time, from the
    // first.
    standards.cancel();
    while (!standards.isEmpty()) {
        standards.first();
        standards.remove();
    }
    // The data set is left empty for a null or invalid id, or when trace tables are missing from
    // the database.
    if (calibrationId.isNull() || !calibrationId.isValid() || !MissingTraceTables(connection).isEmpty())
        return;
    for (const StandardSnapshot &s : ReadCalibrationStandards(connection, calibrationId)) {
        standards.append();
        standards.setValue(QStringLiteral("calibration_id"), calibrationId);
        standards.setValue(QStringLiteral("standardsn"), s.serial);
        standards.setValue(QStringLiteral("standardsuffix"), s.suffix);
        // Invalid dates are not written, so those fields stay null.
        if (s.lastCalibration.isValid())
            standards.setValue(QStringLiteral("standardlastcal"), s.lastCalibration);
        standards.setValue(QStringLiteral("standardcertificate"), s.certificate);
        if (s.dueDate.isValid())
            standards.setValue(QStringLiteral("standardduedate"), s.dueDate);
        standards.post();
    }
    // Leaves the cursor on the first row for the report to start from.
    standards.first();
}

void CompileTestPoints(GageConnection &connection, Dataset &testPointResults, Dataset &compiledTestPoints,
                       const QVariant &gageId, const QVariant &calibrationId)
{
    compiledTestPoints.cancel();
    while (!compiledTestPoints.isEmpty()) {
        compiledTestPoints.first();
        compiledTestPoints.remove();
    }
    // Without a gage, the list stays empty.
    if (gageId.isNull())
        return;
    Dataset testPoints(&connection);
    testPoints.setTable(QStringLiteral("testpoints"));
    testPoints.setRowCondition(QStringLiteral("gage_id = ?"), {gageId});
    testPoints.open();

    // The result table reads only the rows of one calibration; the per-test-point filter
    // then picks the result.
    testPointResults.setRowCondition(QStringLiteral("calibration_id = ?"), {calibrationId});
    // Reopening applies the new row condition to a table that is already open.
    if (testPointResults.isOpen())
        testPointResults.reopen();
    else
        testPointResults.open();
    const int nameColumn = testPoints.fieldIndex(QStringLiteral("test_point"));
    const int idColumn = testPoints.fieldIndex(QStringLiteral("testpoint_id"));
    // Limits, readings and verdicts, when the list has columns for them.
    const bool measured = compiledTestPoints.hasField(QStringLiteral("verdict_found"));
    // Readings are keyed by test point id and read only when the list has measurement columns. A
    // calibration without a readable rule leaves the decision rule text empty.
    std::map<qlonglong, ReportedReading> readings;
    QString ruleWords;
    if (measured) {
        readings = ReportedReadings(connection, gageId, calibrationId);
        if (const auto rule = ReadCalibrationRule(connection, calibrationId))
            ruleWords = rule->words();
    }
    for (int r = 0; r < testPoints.recordCount(); ++r) {
        const QString name = testPoints.valueAt(r, nameColumn).toString();
        QString result;
        // Results are looked up only for named test points. The filter picks this test point's
        // rows within the calibration, and the first match's result is used.
        if (!name.isEmpty()) {
            testPointResults.setFilter(QStringLiteral("testpoint_id=%1 and calibration_id=%2")
                                           .arg(testPoints.valueAt(r, idColumn).toLongLong())
                                           .arg(calibrationId.toLongLong()));
            if (!testPointResults.isEmpty()) {
                testPointResults.first();
                result = testPointResults.text(QStringLiteral("result"));
            }
        }
        // Every test point gets a row, unnamed ones included; those have an empty name and result.
        compiledTestPoints.append();
        if (measured) {
            const auto found = readings.find(testPoints.valueAt(r, idColumn).toLongLong());
            const ReportedReading none;
            // A test point without readings gets a default-constructed reading.
            const ReportedReading &m = found == readings.end() ? none : found->second;
            const std::pair<const char *, const QString *> texts[] = {
                {"nominal", &m.nominal},   {"lower_limit", &m.lowerLimit}, {"upper_limit", &m.upperLimit},
                {"unit", &m.unit},         {"as_found", &m.asFound},       {"as_left", &m.asLeft},
                {"uncertainty", &m.uncertainty}, {"verdict_found", &m.verdictFound},
                {"verdict_left", &m.verdictLeft}, {"tur", &m.tur}};
            for (const auto &[field, text] : texts)
                compiledTestPoints.setValue(QLatin1String(field), *text);
            compiledTestPoints.setValue(QStringLiteral("decision_rule"), ruleWords);
        }
        compiledTestPoints.setValue(QStringLiteral("testpoint"), name);
        compiledTestPoints.setValue(QStringLiteral("result"), result);
        compiledTestPoints.setValue(QStringLiteral("calibration_id"), calibrationId);
        compiledTestPoints.post();
    }
    compiledTestPoints.first();
}

ReportData::ReportData() : standardsUsed_(std::make_unique<Dataset>())
{
    // The built-in standards-used set is defined and opened empty, then registered like any table,
    // so templates can name it before anything is compiled.
    standardsUsed_->defineFields({{QStringLiteral("calibration_id"), FieldType::Integer},
                                  {QStringLiteral("standardsn"), FieldType::Text, 50},
                                  {QStringLiteral("standardsuffix"), FieldType::Text, 10},
                                  {QStringLiteral("standardlastcal"), FieldType::Date},
                                  {QStringLiteral("standardcertificate"), FieldType::Integer},
                                  {QStringLiteral("standardduedate"), FieldType::Date}});
    standardsUsed_->open();
    addTable(QLatin1String(kStandardsUsed), *standardsUsed_);
}
ReportData::~ReportData() = default;

void ReportData::add(const QString &name, std::unique_ptr<ReportDataset> dataset)
{
    // The hooks capture the data set object itself, which keeps its address when the pointer moves
    // into sets_, so they stay valid while this entry is not replaced.
    if (name.compare(QLatin1String(kCalibrationHeader), Qt::CaseInsensitive) == 0)
        installCalibrationExtras(*dataset);
    // A name matching in any case has its source replaced in place, keeping the old entry's
    // position and spelling.
    for (auto &[n, d] : sets_)
        if (n.compare(name, Qt::CaseInsensitive) == 0) {
            d = std::move(dataset);
            return;
        }
    sets_.emplace_back(name, std::move(dataset));
}

void ReportData::addGrid(const QString &name, Dataset &dataset, std::vector<int> rows)
{
    // The source reads only the listed rows of the grid's data set and is given walk_.
    add(name, std::make_unique<DatasetReportSource>(dataset, std::move(rows), &walk_));
}

void ReportData::addTable(const QString &name, Dataset &dataset)
{
    add(name, std::make_unique<DatasetReportSource>(dataset));
}

void ReportData::setTestPointSources(GageConnection &connection, Dataset &testPointResults, Dataset &compiledTestPoints)
{
    connection_ = &connection;
    testPointResults_ = &testPointResults;
    compiledTestPoints_ = &compiledTestPoints;
    // The signature set is created once. Each call registers it again, replacing the entry with a
    // fresh source on the same data set.
    if (!signatures_) {
        signatures_ = std::make_unique<Dataset>();
        signatures_->defineFields(SignatureReportFields());
        signatures_->open();
    }
    addTable(QLatin1String(kCalibrationSignatures), *signatures_);
}

void ReportData::setSingleMode(bool on, std::vector<QVariant> selectedCalibrationIds)
{
    singleMode_ = on;
    selectedCalibrations_ = std::move(selectedCalibrationIds);
}

void ReportData::setHistoryMode(bool on)
{
    historyMode_ = on;
}

void ReportData::setStatusTable(Dataset &statusTable, const QString &followedName)
{
    // The status source looks up followedName in this registry each time it checks the key, so the
    // followed set may be added before or after.
    add(QLatin1String(kStatusTable), std::make_unique<StatusTableSource>(statusTable, *this, followedName));
}

ReportDataset *ReportData::find(const QString &name) const
{
    // A linear, case-insensitive scan that returns the first match, or null when none matches.
    for (const auto &[n, d] : sets_)
        if (n.compare(name, Qt::CaseInsensitive) == 0)
            return d.get();
    return nullptr;
}

QStringList ReportData::names() const
{
    QStringList out;
    for (const auto &[n, d] : sets_)
        out.append(n);
    return out;
}

QStringList ReportData::open(const QStringList &names)
{
    QStringList errors;
    // Each known name is opened even when others are missing; the missing ones are collected as
    // messages.
    for (const QString &name : names) {
        if (ReportDataset *d = find(name))
            d->open();
        else
            errors.append(QStringLiteral("Data set \"%1\" not found").arg(name));
    }
    return errors;
}

void ReportData::compileCurrent(ReportDataset &header)
{
    // Does nothing until setTestPointSources has supplied the connection and data sets. That call
    // also creates signatures_, so signatures_ is set whenever these checks pass.
    if (!connection_ || !testPointResults_ || !compiledTestPoints_)
        return;
    CompileTestPoints(*connection_, *testPointResults_, *compiledTestPoints_, header.value(QStringLiteral("gage_id")),
                      header.value(QStringLiteral("calibration_id")));
    CompileSignatures(*connection_, *signatures_, header.value(QStringLiteral("calibration_id")));
    CompileStandardsUsed(*connection_, *standardsUsed_, header.value(QStringLiteral("calibration_id")));
}

void ReportData::installCalibrationExtras(ReportDataset &header)
{
    ReportDataset *h = &header;
    // On open in single mode, moves the header to the first selected calibration and compiles for
    // that id. Other selected ids are not used here.
    header.onOpened = [this, h] {
        if (!singleMode_ || selectedCalibrations_.empty())
            return;
        const QVariant id = selectedCalibrations_.front();
        h->locate(QStringLiteral("calibration_id"), id);
        if (connection_ && testPointResults_ && compiledTestPoints_) {
            CompileTestPoints(*connection_, *testPointResults_, *compiledTestPoints_, h->value(QStringLiteral("gage_id")), id);
            CompileSignatures(*connection_, *signatures_, id);
            CompileStandardsUsed(*connection_, *standardsUsed_, id);
        }
    };
    // History mode compiles for each row the header moves to, so the detail data sets follow the
    // row being printed.
    header.afterMove = [this, h] {
        // After every move onto a row (a move past the last row leaves the current row,
        // whose test points are compiled already).
        if (historyMode_ && !h->eof())
            compileCurrent(*h);
    };
}

}  // namespace calvora::reports
