/*
 * Finds the data set behind a report template's first master data band and copies all its rows and
 * fields into an ExportSheet.
 */
#include "reports/MainDataSheet.h"

#include "reports/ReportData.h"
#include "reports/ReportModel.h"

namespace calvora::reports {

QString MainDataSetName(const ReportTemplate &report)
{
    // Pages are searched in template order, and the first report page with a master data band that
    // names a data set decides. On that page the topmost such band wins; on equal tops, the
    // earlier band in the list wins.
    for (const ReportPage &page : report.pages) {
        if (!page.isReportPage())
            continue;
        const ReportBand *first = nullptr;
        for (const ReportBand &band : page.bands)
            if (band.type == BandType::MasterData && !band.dataSet.isEmpty() && (!first || band.top < first->top))
                first = &band;
        if (first)
            return first->dataSet;
    }
    return {};
}

ExportSheet MainDataSheet(const ReportTemplate &report, ReportData &data)
{
    ExportSheet sheet;
    const QString name = MainDataSetName(report);
    // An empty name skips the lookup. Like an unregistered name, it leaves the sheet without name
    // or columns.
    ReportDataset *dataset = name.isEmpty() ? nullptr : data.find(name);
    if (!dataset)
        return sheet;
    sheet.name = name;
    sheet.columns = dataset->fieldInfos();
    for (const FieldInfo &f : sheet.columns)
        sheet.headers << f.name;
    if (dataset->rowCount() > 0)
        sheet.rows.reserve(std::size_t(dataset->rowCount()));
    // Walks the data set from its first row; each sheet row holds one value per column, in column
    // order.
    for (dataset->first(); !dataset->eof(); dataset->next()) {
        std::vector<QVariant> &row = sheet.rows.emplace_back();
        row.reserve(sheet.columns.size());
        for (const FieldInfo &f : sheet.columns)
            row.push_back(dataset->value(f.name));
    }
    return sheet;
}

}  // namespace calvora::reports
