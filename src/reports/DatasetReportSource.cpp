#include "ReportDataSource.h"

#include "db/Dataset.h"

namespace calvora::reports {

DatasetReportSource::DatasetReportSource(Dataset &dataset, std::optional<std::vector<int>> rows, WalkState *sharedState)
    : dataset_(dataset), rows_(std::move(rows)), state_(sharedState ? sharedState : &ownState_)
{
}

QStringList DatasetReportSource::fieldNames() const
{
    return dataset_.fieldNames();
}

std::vector<FieldInfo> DatasetReportSource::fieldInfos() const
{
    return dataset_.fields();
}

int DatasetReportSource::rowCount() const
{
    return rows_ ? int(rows_->size()) : dataset_.recordCount();
}

int DatasetReportSource::recordOf(int gridRow) const
{
    return rows_ ? (*rows_)[size_t(gridRow)] : gridRow;
}

// First row: ReportRow = 0, ReportRowCount = the rows shown; with rows, move to the record
// of row 0 and count it delivered.
void DatasetReportSource::doFirst()
{
    state_->reportRow = 0;
    state_->reportRowCount = rowCount();
    if (state_->reportRowCount == 0)
        return;
    dataset_.setRecNo(recordOf(0));
    state_->reportRow = 1;
}

// Next row: move while rows remain; the count goes up in every case, so the end of data
// comes one call after the last row.
void DatasetReportSource::doNext()
{
    if (state_->reportRow < state_->reportRowCount)
        dataset_.setRecNo(recordOf(state_->reportRow));
    ++state_->reportRow;
}

bool DatasetReportSource::eof() const
{
    return state_->reportRowCount == 0 || state_->reportRow > state_->reportRowCount;
}

QVariant DatasetReportSource::value(const QString &field) const
{
    const int column = dataset_.fieldIndex(field);
    if (column < 0 || dataset_.isEmpty())
        return QVariant();
    return dataset_.value(column);
}

bool DatasetReportSource::locate(const QString &field, const QVariant &value)
{
    return dataset_.hasField(field) && dataset_.locate(field, value);
}

}  // namespace calvora::reports
