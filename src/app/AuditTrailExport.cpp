/*
 * Writes audit entries to a CSV file or a PDF file. Both formats take their columns from
 * AuditColumnCaptions and AuditEntryCells, so they always carry the same columns in the same
 * order. Each function returns an empty string on success, or a message naming the path and the
 * file's error.
 */
#include "AuditTrailExport.h"

#include <QDateTime>
#include <QFile>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QSaveFile>
#include <QTextDocument>

#include "audit/AuditQuery.h"
#include "exchange/CsvText.h"

namespace calvora {

QString WriteAuditCsv(const std::vector<AuditEntry> &entries, const QString &path)
{
    // The byte order mark is placed first, so the caption record and every entry record follow it.
    QByteArray bytes = Utf8Bom();
    AppendCsvRecord(bytes, AuditColumnCaptions());
    for (const AuditEntry &e : entries)
        AppendCsvRecord(bytes, AuditEntryCells(e));
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed or
    // short write leaves an existing file as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        return QStringLiteral("%1 could not be written: %2").arg(path, file.errorString());
    return {};
}

QString WriteAuditPdf(const std::vector<AuditEntry> &entries, const QString &filterText, const QString &path)
{
    // The first arg call fills %1 with the escaped filter text and %2 with the UTC print time; the
    // second fills %3 with the entry count. Escaping keeps a '<' or '&' in the filter text from
    // being read as markup.
    QString html = QStringLiteral("<h2>Audit Trail</h2><p>%1<br>Printed %2 UTC, %3 entries</p>"
                                  "<table border=\"1\" cellspacing=\"0\" cellpadding=\"2\" width=\"100%\"><thead><tr>")
                       .arg(filterText.toHtmlEscaped(),
                            QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyy-MM-dd HH:mm")))
                       .arg(entries.size());
    for (const QString &caption : AuditColumnCaptions())
        html += QStringLiteral("<th>%1</th>").arg(caption.toHtmlEscaped());
    html += QStringLiteral("</tr></thead>");
    for (const AuditEntry &e : entries) {
        html += QStringLiteral("<tr>");
        for (const QString &cell : AuditEntryCells(e))
            html += QStringLiteral("<td>%1</td>").arg(cell.toHtmlEscaped());
        html += QStringLiteral("</tr>");
    }
    html += QStringLiteral("</table>");

    // Printing a QTextDocument reports no error, so the path is opened once beforehand to return a
    // reason when it cannot be written. Opening with WriteOnly also truncates an existing file.
    QFile probe(path);
    if (!probe.open(QIODevice::WriteOnly))
        return QStringLiteral("%1 could not be written: %2").arg(path, probe.errorString());
    probe.close();
    QPdfWriter writer(path);
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setPageOrientation(QPageLayout::Landscape);
    writer.setPageMargins(QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter);
    writer.setTitle(QStringLiteral("Audit Trail"));
    QTextDocument document;
    // The small font helps many columns fit across a landscape page.
    document.setDefaultStyleSheet(QStringLiteral("body, td, th { font-size: 7pt; } th { background: #dddddd; }"));
    document.setHtml(html);
    document.print(&writer);
    return {};
}

}  // namespace calvora
