#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <vector>

namespace calvora {

// RFC 4180 text: fields separated by commas, records by CRLF, a field quoted when it
// holds a comma, a quote, a line break or leading/trailing blanks, quotes doubled inside.

// One record with its line break, appended to out as UTF-8.
void AppendCsvRecord(QByteArray &out, const QStringList &fields);

// The UTF-8 byte order mark. Spreadsheet programs read a CSV file as UTF-8 only when it
// starts with it; without, they guess a legacy code page and accents break.
QByteArray Utf8Bom();

struct CsvRecord {
    int line = 0;  // the file's line (from 1) on which the record starts
    QStringList fields;
};

struct CsvDocument {
    std::vector<CsvRecord> records;
    // Why the text is not CSV (a quote left open), with its line; empty when it is.
    QString error;
    int errorLine = 0;
};

// Reads UTF-8 CSV (a byte order mark is skipped; CRLF and LF both end a record; blank
// lines are skipped). Stops at the first fault and keeps the records before it.
CsvDocument ParseCsv(const QByteArray &bytes);

}  // namespace calvora
