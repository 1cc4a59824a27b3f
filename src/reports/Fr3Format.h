#pragma once
// Reading and writing report templates in the ".fr3" XML format (the common subset of
// band reports: pages, bands, text, lines, shapes, pictures, check boxes, barcodes).
//
// Numbers are read with a dot or a decimal comma; colours as Delphi colour numbers
// (0x00BBGGRR) or names (clBlack ...); text with XML entities. Elements the engine does not
// know are kept verbatim and listed in ReportTemplate::unsupported.

#include <QByteArray>
#include <QString>
#include <optional>

#include "ReportModel.h"

namespace calvora::reports {

struct TemplateLoadResult {
    std::optional<ReportTemplate> report;
    QString error;  // set when report is empty
    bool ok() const { return report.has_value(); }
};

// Parses template bytes; `sourceName` names the file in error messages.
TemplateLoadResult ParseReportTemplate(const QByteArray &bytes, const QString &sourceName = QString());
// Reads a template file: a missing file, a file that is not XML and XML that is not a
// report each give an error text.
TemplateLoadResult LoadReportTemplate(const QString &path);

// The template as ".fr3" XML (UTF-8).
QByteArray WriteReportTemplate(const ReportTemplate &report);
// Writes the file; false with error text on failure.
bool SaveReportTemplate(const ReportTemplate &report, const QString &path, QString *error = nullptr);

// Number and colour conversions of the format, shared with the designer.
std::optional<double> ParseFr3Number(const QString &text);
QString FormatFr3Number(double value);
// An invalid colour for clNone / transparent.
QColor ParseFr3Color(const QString &text);
QString FormatFr3Color(const QColor &color);

}  // namespace calvora::reports
