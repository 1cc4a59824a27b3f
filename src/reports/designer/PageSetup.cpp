/*
 * Holds the paper sizes the designer offers, matches a width and height against them, and moves a
 * page's setup between a ReportPage and the PageSetup that the dialog edits. PageSetupOf copies
 * the paper code, size, orientation and margins out of the page. CheckPageSetup judges an edited
 * copy. ApplyPageSetup writes the same fields back without checking them, so callers check first.
 */
#include "PageSetup.h"

#include <QCoreApplication>
#include <algorithm>
#include <cmath>

namespace calvora::reports::designer {

const std::vector<PaperSize> &PaperSizes()
{
    // The Custom entry stays last, because PaperSizeFor copies back() as its fallback.
    static const std::vector<PaperSize> sizes = {
        {9, QStringLiteral("A4"), 210, 297},          {8, QStringLiteral("A3"), 297, 420},
        {11, QStringLiteral("A5"), 148, 210},         {70, QStringLiteral("A6"), 105, 148},
        {1, QStringLiteral("Letter"), 215.9, 279.4},  {5, QStringLiteral("Legal"), 215.9, 355.6},
        {kCustomPaper, QStringLiteral("Custom"), 0, 0},
    };
    return sizes;
}

PaperSize PaperSizeFor(double widthMm, double heightMm)
{
    // Sorting the two sides makes the match work either way round: 297 x 210 becomes 210 x 297 and
    // finds A4.
    const double w = std::min(widthMm, heightMm), h = std::max(widthMm, heightMm);
    for (const PaperSize &p : PaperSizes())
        if (p.code != kCustomPaper && std::fabs(p.widthMm - w) < 0.5 && std::fabs(p.heightMm - h) < 0.5)
            return p;
    // With no match, the Custom entry (code kCustomPaper) is returned with the sizes as given, in
    // their original order rather than sorted.
    PaperSize custom = PaperSizes().back();
    custom.widthMm = widthMm;
    custom.heightMm = heightMm;
    return custom;
}

PageSetup PageSetupOf(const ReportPage &page)
{
    PageSetup s;
    s.paperSize = page.paperSize;
    s.widthMm = page.paperWidthMm;
    s.heightMm = page.paperHeightMm;
    s.landscape = page.landscape;
    s.leftMm = page.leftMarginMm;
    s.rightMm = page.rightMarginMm;
    s.topMm = page.topMarginMm;
    s.bottomMm = page.bottomMarginMm;
    return s;
}

QString CheckPageSetup(const PageSetup &s)
{
    for (double v : {s.widthMm, s.heightMm})
        if (!std::isfinite(v) || v < 10 || v > 5000)
            return QCoreApplication::translate("PageSetup", "The paper must be between 10 mm and 5000 mm wide and high.");
    for (double v : {s.leftMm, s.rightMm, s.topMm, s.bottomMm})
        if (!std::isfinite(v) || v < 0)
            return QCoreApplication::translate("PageSetup", "Margins cannot be negative.");
    // The printable area must keep at least 5 mm each way: a 210 mm width with 100 and 106 mm side
    // margins leaves 4 mm and is refused.
    if (s.widthMm - s.leftMm - s.rightMm < 5 || s.heightMm - s.topMm - s.bottomMm < 5)
        return QCoreApplication::translate("PageSetup", "The margins leave less than 5 mm to print on.");
    return {};
}

void ApplyPageSetup(ReportPage &page, const PageSetup &s)
{
    page.paperSize = s.paperSize;
    page.paperWidthMm = s.widthMm;
    page.paperHeightMm = s.heightMm;
    page.landscape = s.landscape;
    page.leftMarginMm = s.leftMm;
    page.rightMarginMm = s.rightMm;
    page.topMarginMm = s.topMm;
    page.bottomMarginMm = s.bottomMm;
}

}  // namespace calvora::reports::designer
