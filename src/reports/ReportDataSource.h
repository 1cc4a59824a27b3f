#pragma once
// The data a report reads: named data sets, each with field names, a walk over its rows
// (first / next / end of data) and the values of its current row.
//
// The engine reads data only through this interface. DatasetReportSource walks a
// calvora::Dataset, either all its rows or a given list of record indexes in a given
// order (what a grid's filtered and sorted view shows); the program may supply its own.

#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <optional>
#include <vector>

#include "db/FieldType.h"

namespace calvora {
class Dataset;
}

namespace calvora::reports {

class ReportDataset {
public:
    virtual ~ReportDataset() = default;

    virtual QStringList fieldNames() const = 0;
    // The fields with their types, in fieldNames' order; text where a data set does not
    // know better.
    virtual std::vector<FieldInfo> fieldInfos() const
    {
        std::vector<FieldInfo> infos;
        for (const QString &name : fieldNames())
            infos.push_back({name, FieldType::Text, 0});
        return infos;
    }
    // Without regard to case, as templates write field names.
    bool hasField(const QString &field) const { return fieldNames().contains(field, Qt::CaseInsensitive); }

    // Called once before a layout that names this data set.
    void open()
    {
        doOpen();
        if (onOpened)
            onOpened();
    }
    void first()
    {
        doFirst();
        if (afterMove)
            afterMove();
    }
    void next()
    {
        doNext();
        if (afterMove)
            afterMove();
    }
    virtual bool eof() const = 0;
    // A value of the current row; a null value for an unknown field or no row.
    virtual QVariant value(const QString &field) const = 0;
    // Rows a walk delivers, or -1 when unknown (used for progress only).
    virtual int rowCount() const { return -1; }
    // Moves to the first row whose field equals value; false when none.
    virtual bool locate(const QString &field, const QVariant &value)
    {
        (void)field;
        (void)value;
        return false;
    }

    // Hooks the report data uses for its extras (the calibration header's test points).
    std::function<void()> onOpened;
    std::function<void()> afterMove;  // after first() and after next()

protected:
    virtual void doOpen() {}
    virtual void doFirst() = 0;
    virtual void doNext() = 0;
};

// The walk state the grid-bound data sets share (only one report runs at a time):
// reportRowCount rows in the grid, reportRow delivered so far.
struct WalkState {
    int reportRow = 0;
    int reportRowCount = 0;
};

// Walks a Dataset. With `rows`, the data set is moved to those record indexes (positions
// among its visible rows) in the list's order, and the walk state is shared through
// `state` when given; without, all rows in the data set's order.
class DatasetReportSource : public ReportDataset {
public:
    DatasetReportSource(Dataset &dataset, std::optional<std::vector<int>> rows = std::nullopt,
                        WalkState *sharedState = nullptr);

    QStringList fieldNames() const override;
    std::vector<FieldInfo> fieldInfos() const override;
    bool eof() const override;
    QVariant value(const QString &field) const override;
    int rowCount() const override;
    bool locate(const QString &field, const QVariant &value) override;

    Dataset &dataset() { return dataset_; }
    const WalkState &state() const { return *state_; }

protected:
    void doFirst() override;
    void doNext() override;

private:
    int recordOf(int gridRow) const;

    Dataset &dataset_;
    std::optional<std::vector<int>> rows_;
    WalkState ownState_;
    WalkState *state_;
};

}  // namespace calvora::reports
