#pragma once
// The rows a report is about, as a sheet for the CSV and XLSX writers.

#include <QString>

#include "exchange/ExportSheet.h"

namespace calvora::reports {

class ReportData;
struct ReportTemplate;

// The data set of the report's first master data band, pages and bands in design
// order; empty when the template has none.
QString MainDataSetName(const ReportTemplate &report);

// That data set's rows as the report walks them (for a page's report, the rows its grid
// shows in the grid's order), every field in the data set's order. A sheet without
// columns when the template has no master data band or the data set is not registered.
ExportSheet MainDataSheet(const ReportTemplate &report, ReportData &data);

}  // namespace calvora::reports
