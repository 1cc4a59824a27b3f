#pragma once

#include <QAbstractTableModel>
#include <QLocale>
#include <QStringList>
#include <map>
#include <vector>

#include "calibration/CalibrationSave.h"
#include "calibration/DecisionRule.h"
#include "calibration/TestPointLimits.h"

namespace calvora {

class Dataset;
class GageConnection;

// The Calibration page's test point grid, not bound to the database: a heading row,
// then one row per test point of the gage with its name, the result typed for the new
// calibration and its testpoint_id (a column kept 1 pixel wide). A test point with
// limits also shows its nominal value, limits, unit, the as-found and as-left readings,
// the uncertainty U, the test uncertainty ratio and the verdicts, judged as they are
// typed (the verdict as text and coloured: Pass green, Pass* and Fail* amber, Fail red);
// its result is the as-left reading, else the as-found one. A test point without limits
// takes a free-text result as before. Only results and readings are editable, and only
// while editing is allowed (the Calibrate permission).
class TestPointGrid : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column {
        NameColumn = 0,
        ResultColumn = 1,
        IdColumn = 2,
        NominalColumn,
        LimitsColumn,
        UnitColumn,
        AsFoundColumn,
        AsLeftColumn,
        UncertaintyColumn,
        TurColumn,
        FoundVerdictColumn,
        LeftVerdictColumn,
        ColumnCount
    };

    explicit TestPointGrid(QObject *parent = nullptr);

    // One row per row of the test point list (the current gage's test points); the
    // results of an earlier gage or calibration are gone. `limits` by testpoint_id and
    // the gage's decision rule judge the readings.
    void fill(const Dataset &testPoints, const std::map<qlonglong, PointLimits> &limits = {},
              const DecisionRule &rule = {});
    // The results of a past calibration, matched to the rows by testpoint_id (a result
    // whose test point is no longer listed is left out), with its stored readings and
    // verdicts; every other result is emptied.
    void showResults(GageConnection &connection, const QVariant &calibrationId);
    void clearResults();
    void setResult(int point, const QString &result);  // point from 0
    // What the save writes: every test point with its result and readings.
    std::vector<TestPointEntry> entries() const;
    int pointCount() const { return int(points_.size()); }
    bool hasLimits(int point) const;

    // The verdict the readings typed so far propose, None without judged readings.
    CalibrationVerdict proposedVerdict() const;
    // Warnings about the test points: a test uncertainty ratio below 4:1, a guard band
    // that closes the acceptance zone. One line each, naming the test point.
    QStringList warnings() const;
    const DecisionRule &rule() const { return rule_; }
    void setLocale(const QLocale &locale) { locale_ = locale; }

    void setEditingAllowed(bool allowed) { editingAllowed_ = allowed; }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

signals:
    // The user typed a result or a reading (the page's "calibration edited" state).
    void resultEdited();
    // A reading that is not a number was refused; the message names the test point.
    void readingRefused(const QString &message);

private:
    struct Row {
        TestPointEntry entry;
        std::optional<PointLimits> limits;
        // Verdicts of a past calibration as they were stored; none while typing.
        std::optional<ReadingVerdicts> stored;
    };
    ReadingVerdicts verdicts(const Row &row) const;
    std::optional<MeasuredNumber> uncertainty(const Row &row) const;
    QString text(const Row &row, int column) const;
    void emitRowsChanged();

    std::vector<Row> points_;
    DecisionRule rule_;
    QLocale locale_;
    bool editingAllowed_ = false;
};

}  // namespace calvora
