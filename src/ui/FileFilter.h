#pragma once

#include <QString>

namespace calvora {

// The file-chooser filters, in the "Description (*.ext)|*.ext" form that the program
// stores and hands to the Prompter.
inline constexpr auto kAccessDatabaseFilter = "Access Database (*.mdb)|*.mdb";
inline constexpr auto kAllFilesFilter = "All Files (*.*)|*.*";
inline constexpr auto kReportFileFilter = "Report File (*.fr3)|*.fr3";
inline constexpr auto kSheetFileFilter = "CSV File (*.csv)|*.csv|Excel Workbook (*.xlsx)|*.xlsx";
inline constexpr auto kCsvFileFilter = "CSV File (*.csv)|*.csv";
inline constexpr auto kAccessSourceFilter = "Access Database (*.mdb;*.accdb)|*.mdb;*.accdb";

// Turns a stored "Description|patterns|Description|patterns..." filter into Qt's
// "Description (patterns);;..." form. Patterns separated by ';' become a blank-separated
// list, "*.*" becomes "*". The embedded database of this build is a SQLite file, so the
// Access database filter also lists *.db and *.sqlite files: the stored text stays the
// same, only what the Qt dialog shows is wider.
QString QtFileFilter(const QString &storedFilter);

} // namespace calvora
