#pragma once
// The impact report as a file: CSV (';', one row per line with its kind first: the
// window, each calibration in doubt, each movement), HTML, or PDF laid out from the HTML.

#include <QString>

namespace calvora {

struct ImpactReport;

QString ImpactReportCsv(const ImpactReport &report);
QString ImpactReportHtml(const ImpactReport &report);

// Writes the report to `path` by its extension (.csv, .html/.htm, .pdf); false with the
// reason in `error` for another extension or a file that cannot be written.
bool WriteImpactReport(const ImpactReport &report, const QString &path, QString *error);

}  // namespace calvora
