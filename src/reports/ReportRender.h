#pragma once
// Drawing a laid-out report and writing it out: pages onto any QPainter (preview, printer,
// PDF, images), PDF, PNG (one file per page), HTML, CSV, and printing.

#include <QFont>
#include <QString>
#include <QStringList>

#include "ReportLayout.h"
#include "ReportModel.h"

class QPainter;
class QPrinter;

namespace calvora::reports {

// Space between a text object's frame and its text, in pixels.
inline constexpr double kTextGapX = 2;
inline constexpr double kTextGapY = 1;

QFont ReportQFont(const ReportFont &font);
// Qt alignment and wrapping flags of a text object.
int textFlags(const ReportObject &object);

// Draws page `page` (0-based) of the report. The painter's coordinates must be pixels at
// 96 per inch from the paper's top left corner (scale the painter for other devices).
void RenderPage(QPainter &painter, const PreparedReport &report, int page);

// Each returns false with a message in *error on failure.
bool ExportPdf(const PreparedReport &report, const QString &path, QString *error = nullptr);
// One PNG per page: "name.png" for a one-page report, else "name-1.png", "name-2.png" ...
// beside it. `written` receives the file names. dpi: pixels per inch of the images.
bool ExportPng(const PreparedReport &report, const QString &path, int dpi = 96, QStringList *written = nullptr,
               QString *error = nullptr);
// The pages as positioned HTML with pictures and barcodes as PNG images inside the file.
bool ExportHtml(const PreparedReport &report, const QString &path, QString *error = nullptr);
// The texts of every band except page headers and footers, one line per printed row of
// objects, left to right, separated by ";" (values holding ";" or quotes are quoted).
QString ReportCsvText(const PreparedReport &report);
bool ExportCsv(const PreparedReport &report, const QString &path, QString *error = nullptr);

// Prints every page on the printer as it is set up (the default printer unless the caller
// chose another), without a dialog; each page in its own paper size and orientation.
bool PrintReport(const PreparedReport &report, QPrinter &printer, QString *error = nullptr);

// All text of a page in reading order, for searching and tests.
QString PageText(const PreparedReport &report, int page);

}  // namespace calvora::reports
