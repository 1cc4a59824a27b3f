/*
 * Turns an ImpactReport into CSV or HTML text and writes it to disk in the format chosen by the
 * file extension. Both text writers walk the same three parts in the same order: the window of
 * doubt, the calibrations that used the gage as a standard, and the gage's movements. The PDF is
 * not built separately: QTextDocument lays out the HTML onto a QPdfWriter. Small helpers handle
 * CSV quoting, HTML escaping and empty text for invalid dates and times.
 */
#include "reports/ImpactReportFiles.h"

#include <QFile>
#include <QFileInfo>
#include <QPageSize>
#include <QPdfWriter>
#include <QSaveFile>
#include <QTextDocument>

#include "db/TraceTables.h"
#include "reports/ImpactReport.h"

namespace calvora {

namespace {

// Header row. Every data row built by ImpactReportCsv supplies exactly these 13 fields in this
// order and leaves unused columns empty, so a change here must be matched in all three row
// builders.
const QStringList kColumns{QStringLiteral("kind"),        QStringLiteral("gagesn"),          QStringLiteral("suffix"),
                           QStringLiteral("description"), QStringLiteral("calibration_id"),  QStringLiteral("calibrationdate"),
                           QStringLiteral("calibrationresult"), QStringLiteral("status"),    QStringLiteral("duedate"),
                           QStringLiteral("from"),        QStringLiteral("to"),              QStringLiteral("username"),
                           QStringLiteral("note")};

QString csvField(const QString &value)
{
    // A field is quoted only when it holds the ';' separator, a double quote or a line break, and
    // inner quotes are doubled: a;b becomes "a;b" and 2" becomes "2""". Any other text passes
    // unchanged.
    if (!value.contains(QLatin1Char(';')) && !value.contains(QLatin1Char('"')) && !value.contains(QLatin1Char('\n'))
        && !value.contains(QLatin1Char('\r')))
        return value;
    QString quoted = value;
    quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

QString csvLine(const QStringList &fields)
{
    QStringList out;
    for (const QString &f : fields)
        out << csvField(f);
    // Fields are joined by ';' and the line ends in CRLF; an empty list gives just the line
    // ending.
    return out.join(QLatin1Char(';')) + QStringLiteral("\r\n");
}

QString day(const QDate &d)
{
    // An invalid or null date gives an empty field; a valid one gives yyyy-MM-dd.
    return d.isValid() ? d.toString(Qt::ISODate) : QString();
}

QString moment(const QDateTime &t)
{
    return t.isValid() ? StoredUtcText(t) : QString();
}

QString html(const QString &text)
{
    return text.toHtmlEscaped();
}

// Cells are HTML-escaped, but the tag is inserted as given, so only literal tag names such as td
// or th belong here.
QString row(const QStringList &cells, const char *tag = "td")
{
    QString r = QStringLiteral("<tr>");
    for (const QString &c : cells)
        r += QStringLiteral("<%1>%2</%1>").arg(QLatin1String(tag), html(c));
    return r + QStringLiteral("</tr>\n");
}

QString serialOf(const QString &serial, const QString &suffix)
{
    // The suffix follows a slash: serial A12 with suffix B gives A12/B, and an empty suffix leaves
    // the serial alone.
    return suffix.isEmpty() ? serial : serial + QLatin1Char('/') + suffix;
}

}  // namespace

QString ImpactReportCsv(const ImpactReport &r)
{
    QString text = csvLine(kColumns);
    const DoubtWindow &w = r.window;
    // The window row describes the report's own gage. The failing calibration column stays empty
    // when no failing calibration is recorded.
    text += csvLine({QStringLiteral("window"), r.serial, r.suffix, r.description,
                     w.failingCalibrationId.isNull() ? QString() : w.failingCalibrationId.toString(), QString(), QString(),
                     QString(), QString(), day(w.from), day(w.to), QString(), QString()});
    for (const ImpactedCalibration &c : r.calibrations)
        text += csvLine({QStringLiteral("calibration"), c.serial, c.suffix, c.description, QString::number(c.calibrationId),
                         day(c.date), c.result, StatusName(c.currentStatus), day(c.currentDueDate), QString(), QString(),
                         QString(), QString()});
    for (const MovementSpan &m : r.movements)
        text += csvLine({QStringLiteral("movement"), r.serial, r.suffix, r.description, QString(), QString(), QString(),
                         StatusName(m.status), QString(), moment(m.from), moment(m.to), m.user, m.note});
    return text;
}

QString ImpactReportHtml(const ImpactReport &r)
{
    const QString name = serialOf(r.serial, r.suffix);
    QString h = QStringLiteral("<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>Impact report %1</title>"
                               "<style>table{border-collapse:collapse}td,th{border:1px solid #999;padding:2px 6px}"
                               "</style></head><body>\n")
                    .arg(html(name));
    h += QStringLiteral("<h1>Impact report: %1 %2</h1>\n").arg(html(name), html(r.description));
    h += QStringLiteral("<p>Window of doubt: %1 to %2%3</p>\n")
             .arg(day(r.window.from), day(r.window.to),
                  r.window.failingCalibrationId.isNull()
                      ? QString()
                      : QStringLiteral(" (found out of tolerance at calibration %1)").arg(r.window.failingCalibrationId.toString()));
    h += QStringLiteral("<h2>Calibrations that used %1 as a standard</h2>\n").arg(html(name));
    // The note appears only when the gage is not a standard and no calibrations were found. A
    // standard with none gets a table of headers only, and any calibrations found are listed
    // either way.
    if (!r.isStandard && r.calibrations.empty()) {
        h += QStringLiteral("<p>%1 is not a reference standard.</p>\n").arg(html(name));
    } else {
        h += QStringLiteral("<table>\n") + row({QStringLiteral("Gage"), QStringLiteral("Description"), QStringLiteral("Calibration"),
                                                 QStringLiteral("Date"), QStringLiteral("Result"), QStringLiteral("Status now"),
                                                 QStringLiteral("Due now")}, "th");
        for (const ImpactedCalibration &c : r.calibrations)
            h += row({serialOf(c.serial, c.suffix), c.description, QString::number(c.calibrationId), day(c.date), c.result,
                      StatusName(c.currentStatus), day(c.currentDueDate)});
        h += QStringLiteral("</table>\n");
    }
    h += QStringLiteral("<h2>Movements of %1</h2>\n<table>\n").arg(html(name));
    h += row({QStringLiteral("Status"), QStringLiteral("From (UTC)"), QStringLiteral("To (UTC)"), QStringLiteral("User"),
              QStringLiteral("Note")}, "th");
    for (const MovementSpan &m : r.movements)
        h += row({StatusName(m.status), moment(m.from), moment(m.to), m.user, m.note});
    h += QStringLiteral("</table>\n</body></html>\n");
    return h;
}

bool WriteImpactReport(const ImpactReport &report, const QString &path, QString *error)
{
    // The extension is compared in lower case, so report.CSV and report.Pdf are accepted.
    const QString ext = QFileInfo(path).suffix().toLower();
    // Stores the reason only when a place for it was given, then returns false, so callers may
    // pass null for error.
    auto fail = [&](const QString &why) {
        if (error)
            *error = why;
        return false;
    };
    if (ext == QLatin1String("pdf")) {
        // QPdfWriter writes straight to the path, and the HTML is laid out on A4 pages. Success is
        // judged only by the file existing afterwards.
        QPdfWriter pdf(path);
        pdf.setPageSize(QPageSize(QPageSize::A4));
        pdf.setTitle(QStringLiteral("Impact report ") + report.serial);
        QTextDocument doc;
        doc.setHtml(ImpactReportHtml(report));
        doc.print(&pdf);
        if (!QFileInfo::exists(path))
            return fail(QStringLiteral("%1 could not be written").arg(path));
        return true;
    }
    QString text;
    if (ext == QLatin1String("csv"))
        text = ImpactReportCsv(report);
    else if (ext == QLatin1String("html") || ext == QLatin1String("htm"))
        text = ImpactReportHtml(report);
    else
        return fail(QStringLiteral("%1: the output must end in .csv, .pdf or .html").arg(path));
    // QSaveFile writes to a temporary file and replaces the target only when commit succeeds, so a
    // failure leaves any earlier file at path as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return fail(QStringLiteral("%1 could not be written: %2").arg(path, file.errorString()));
    file.write(text.toUtf8());
    if (!file.commit())
        return fail(QStringLiteral("%1 could not be written: %2").arg(path, file.errorString()));
    return true;
}

}  // namespace calvora
