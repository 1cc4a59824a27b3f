#pragma once

#include <QByteArray>
#include <QString>

namespace calvora {

struct ExportSheet;

enum class SheetFormat { Csv, Xlsx };

// The format a file name asks for: .xlsx is a spreadsheet, anything else CSV.
SheetFormat SheetFormatOfFile(const QString &path);

// The sheet as CSV: a header record, then a record per row (see CsvText and CellText).
QByteArray SheetCsv(const ExportSheet &sheet, bool byteOrderMark = true);

// Writes the sheet to path as CSV or XLSX (by its suffix). XLSX cells are typed:
// numbers, dates formatted as dates, Booleans; the header row is bold and frozen.
// Returns why the file could not be written; empty when it was. A file that could not
// be written completely is removed.
QString WriteSheetFile(const ExportSheet &sheet, const QString &path, bool byteOrderMark = true);

}  // namespace calvora
