#pragma once

#include <QAbstractTableModel>
#include <vector>

#include "calibration/CalibrationSave.h"

namespace calvora {

class Dataset;
class GageConnection;

// The Calibration page's test point grid, not bound to the database: a heading row,
// then one row per test point of the gage with its name, the result typed for the new
// calibration and its testpoint_id (a column kept 1 pixel wide). Only results are
// editable, and only while editing is allowed (the Calibrate permission).
class TestPointGrid : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { NameColumn = 0, ResultColumn = 1, IdColumn = 2 };

    explicit TestPointGrid(QObject *parent = nullptr);

    // One row per row of the test point list (the current gage's test points); the
    // results of an earlier gage or calibration are gone.
    void fill(const Dataset &testPoints);
    // The results of a past calibration, matched to the rows by testpoint_id (a result
    // whose test point is no longer listed is left out); every other result is emptied.
    void showResults(GageConnection &connection, const QVariant &calibrationId);
    void clearResults();
    void setResult(int point, const QString &result);  // point from 0
    // What the save writes: every test point with its result.
    std::vector<TestPointEntry> entries() const;
    int pointCount() const { return int(points_.size()); }

    void setEditingAllowed(bool allowed) { editingAllowed_ = allowed; }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

signals:
    // The user typed a result (the page's "calibration edited" state).
    void resultEdited();

private:
    std::vector<TestPointEntry> points_;
    bool editingAllowed_ = false;
};

}  // namespace calvora
