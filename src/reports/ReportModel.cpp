/*
 * Converts a page's millimetre margins into a printable rectangle in pixels, and walks a
 * template's bands and objects to collect every data set name it uses. Names come from band and
 * object DataSetName properties and from Data set."field" references found in conditions, texts,
 * expressions and file links. Names are kept in first-seen order, and a name differing only in
 * case is not added twice. NewReportTemplate gives the designer's starting template.
 */
#include "ReportModel.h"

#include <QRegularExpression>

#include "Fr3Names.h"

namespace calvora::reports {

QRectF ReportPage::printableRectPx() const
{
    // Each margin is scaled by 96/25.4: A4 with 10 mm margins gives a width of (210 − 20) × 3.78 ≈
    // 718 px. Width and height are held at 1 or more, so margins wider than the paper still leave
    // a non-empty rectangle.
    const double l = leftMarginMm * kPixelsPerMm, t = topMarginMm * kPixelsPerMm;
    const double w = widthPx() - l - rightMarginMm * kPixelsPerMm;
    const double h = heightPx() - t - bottomMarginMm * kPixelsPerMm;
    return QRectF(l, t, std::max(1.0, w), std::max(1.0, h));
}

namespace {

void addNames(QStringList &names, const QString &text)
{
    // Data set."field", written bare, in brackets or in angle brackets.
    static const QRegularExpression ref(QStringLiteral(R"re(([^\[\]<>"(),+\-*/=;]+?)\s*\.\s*"([^"]*)")re"));
    // Group 1 is the shortest run of characters before ."…" that holds no brackets, quotes, commas
    // or operators. For [Master Table."gagesn"] it captures "Master Table", because the match
    // cannot include the opening bracket.
    for (auto it = ref.globalMatch(text); it.hasNext();) {
        const QString name = it.next().captured(1).trimmed();
        if (!name.isEmpty() && !names.contains(name, Qt::CaseInsensitive))
            names.append(name);
    }
}

void addName(QStringList &names, const QString &name)
{
    if (!name.isEmpty() && !names.contains(name, Qt::CaseInsensitive))
        names.append(name);
}

}  // namespace

QStringList ReportTemplate::dataSetNames() const
{
    QStringList names;
    for (const ReportPage &p : pages)
        for (const ReportBand &b : p.bands) {
            addName(names, b.dataSet);
            addNames(names, b.condition);
            for (const ReportObject &o : b.objects) {
                // Objects of unknown kind add no names.
                if (o.kind == ObjectKind::Unknown)
                    continue;
                addName(names, o.dataSet);
                addNames(names, o.text);
                addNames(names, o.expression);
                addNames(names, o.fileLink);
            }
        }
    return names;
}

ReportTemplate NewReportTemplate()
{
    ReportTemplate t;
    t.scriptText = fr3::kEmptyScript;
    t.pages.emplace_back();
    return t;
}

}  // namespace calvora::reports
