/*
 * Writes an ExportSheet to disk as CSV or as an XLSX workbook, and only the path's suffix decides
 * which. WriteSheetFile dispatches between them. The XLSX path streams typed cells through
 * libxlsxwriter. The CSV path builds the whole text in memory with SheetCsv and writes it through
 * QSaveFile. Both paths read each row only up to the smaller of its size and the column count, so
 * extra cells are dropped and a short row leaves its trailing cells empty. Failures come back as a
 * message, and an empty string means the file was written.
 */
#include "exchange/SheetFiles.h"

#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QSaveFile>
#include <QTime>

#include <xlsxwriter.h>

#include "exchange/CellText.h"
#include "exchange/CsvText.h"
#include "exchange/ExportSheet.h"

namespace calvora {

namespace {

// libxlsxwriter holds seconds as a double, so milliseconds are folded into the fraction:
// 12:30:05.250 gives sec 5.25.
lxw_datetime toLxw(const QDateTime &dt)
{
    return lxw_datetime{dt.date().year(), dt.date().month(), dt.date().day(), dt.time().hour(), dt.time().minute(),
                        double(dt.time().second()) + dt.time().msec() / 1000.0};
}

// A worksheet name may not hold []:*?/\ and is at most 31 characters long.
QString worksheetName(const QString &name)
{
    // Characters are replaced before the name is cut to 31, so "Q1/Q2: data" becomes "Q1_Q2_
    // data".
    QString n = name;
    for (QChar &c : n)
        if (QStringLiteral("[]:*?/\\").contains(c))
            c = QLatin1Char('_');
    n = n.left(31);
    // A name that is empty after truncation falls back to "Sheet1".
    return n.isEmpty() ? QStringLiteral("Sheet1") : n;
}

QString writeXlsx(const ExportSheet &sheet, const QString &path)
{
    const QByteArray file = QFile::encodeName(path);
    lxw_workbook_options options{};
    // In this mode libxlsxwriter expects rows in ascending order, which the header-then-rows loop
    // below keeps.
    options.constant_memory = LXW_TRUE;  // rows go to disk as they are written
    lxw_workbook *book = workbook_new_opt(file.constData(), &options);
    // Nothing has been written yet, so there is no partial file to remove.
    if (!book)
        return QStringLiteral("%1 cannot be created.").arg(path);
    // The QByteArray keeps the UTF-8 bytes alive for the duration of the call.
    const QByteArray name = worksheetName(sheet.name).toUtf8();
    lxw_worksheet *ws = workbook_add_worksheet(book, name.constData());
    lxw_format *bold = workbook_add_format(book);
    format_set_bold(bold);
    lxw_format *date = workbook_add_format(book);
    format_set_num_format(date, "yyyy-mm-dd");
    lxw_format *dateTime = workbook_add_format(book);
    format_set_num_format(dateTime, "yyyy-mm-dd hh:mm:ss");
    lxw_format *time = workbook_add_format(book);
    format_set_num_format(time, "hh:mm:ss");

    // The headers go on row 0 in bold; their count need not match the number of columns.
    for (qsizetype c = 0; c < sheet.headers.size(); ++c)
        worksheet_write_string(ws, 0, lxw_col_t(c), sheet.headers[c].toUtf8().constData(), bold);
    // Freezing below row 0 keeps the header visible while scrolling.
    worksheet_freeze_panes(ws, 1, 0);
    lxw_row_t r = 1;
    for (const auto &row : sheet.rows) {
        for (size_t c = 0; c < row.size() && c < sheet.columns.size(); ++c) {
            const QVariant &v = row[c];
            // Invalid and null values leave the cell blank instead of writing an empty string.
            if (!v.isValid() || v.isNull())
                continue;
            const lxw_col_t col = lxw_col_t(c);
            const int id = v.metaType().id();
            switch (sheet.columns[c].type) {
            case FieldType::Key:
            case FieldType::Integer:
            case FieldType::Float:
                // A numeric column may hold text. Text that parses becomes a number ("12.5" gives
                // 12.5), and text that does not ("n/a") is kept as text so it is not written as 0.
                if (id == QMetaType::QString) {
                    bool ok = false;
                    const double d = v.toString().toDouble(&ok);
                    if (!ok) {
                        worksheet_write_string(ws, r, col, v.toString().toUtf8().constData(), nullptr);
                        break;
                    }
                    worksheet_write_number(ws, r, col, d, nullptr);
                } else {
                    worksheet_write_number(ws, r, col, v.toDouble(), nullptr);
                }
                break;
            case FieldType::Boolean:
                worksheet_write_boolean(ws, r, col, v.toBool() ? 1 : 0, nullptr);
                break;
            case FieldType::Date:
            case FieldType::DateTime:
            case FieldType::Time: {
                QDateTime dt;
                // A date becomes midnight of that day. A bare time is pinned to 1899-12-31, and
                // that date is cleared again below for Time columns.
                if (id == QMetaType::QDate)
                    dt = QDateTime(v.toDate(), QTime(0, 0));
                else if (id == QMetaType::QDateTime)
                    dt = v.toDateTime();
                else if (id == QMetaType::QTime)
                    dt = QDateTime(QDate(1899, 12, 31), v.toTime());
                // A value that is none of the three date types, such as a string, yields an
                // invalid QDateTime and is kept as text.
                if (!dt.isValid()) {
                    worksheet_write_string(ws, r, col, v.toString().toUtf8().constData(), nullptr);
                    break;
                }
                lxw_datetime x = toLxw(dt);
                // libxlsxwriter treats a year, month and day of zero as a time of day with no
                // date.
                if (sheet.columns[c].type == FieldType::Time) {
                    x.year = 0;  // a time of day alone
                    x.month = 0;
                    x.day = 0;
                }
                const FieldType t = sheet.columns[c].type;
                worksheet_write_datetime(ws, r, col, &x,
                                         t == FieldType::Date ? date : t == FieldType::Time ? time : dateTime);
                break;
            }
            default:
                // Every other field type is written as the text CellText gives for it.
                worksheet_write_string(ws, r, col, CellText(v, sheet.columns[c].type).toUtf8().constData(), nullptr);
            }
        }
        ++r;
    }
    // workbook_close assembles and writes the file, so write errors show up here; the partly
    // written file is then removed.
    const lxw_error e = workbook_close(book);
    if (e != LXW_NO_ERROR) {
        QFile::remove(path);
        return QStringLiteral("%1 cannot be written: %2").arg(path, QString::fromUtf8(lxw_strerror(e)));
    }
    return {};
}

}  // namespace

SheetFormat SheetFormatOfFile(const QString &path)
{
    // The check ignores case, so ".XLSX" counts, while ".xls" and every other suffix give CSV.
    return path.endsWith(QLatin1String(".xlsx"), Qt::CaseInsensitive) ? SheetFormat::Xlsx : SheetFormat::Csv;
}

QByteArray SheetCsv(const ExportSheet &sheet, bool byteOrderMark)
{
    QByteArray out;
    // The byte order mark, when asked for, precedes the header record.
    if (byteOrderMark)
        out += Utf8Bom();
    AppendCsvRecord(out, sheet.headers);
    QStringList fields;
    for (const auto &row : sheet.rows) {
        fields.clear();
        for (size_t c = 0; c < row.size() && c < sheet.columns.size(); ++c)
            fields << CellText(row[c], sheet.columns[c].type);
        AppendCsvRecord(out, fields);
    }
    return out;
}

QString WriteSheetFile(const ExportSheet &sheet, const QString &path, bool byteOrderMark)
{
    if (SheetFormatOfFile(path) == SheetFormat::Xlsx)
        return writeXlsx(sheet, path);
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // write leaves any existing file untouched.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return QStringLiteral("%1 cannot be written: %2").arg(path, file.errorString());
    file.write(SheetCsv(sheet, byteOrderMark));
    if (!file.commit())
        return QStringLiteral("%1 cannot be written: %2").arg(path, file.errorString());
    return {};
}

}  // namespace calvora
