#pragma once
// The page setup the designer edits: paper, orientation and margins of a report page,
// the paper sizes it offers, and the check that refuses a setup nothing could be
// printed on.

#include <QString>
#include <vector>

#include "reports/ReportModel.h"

namespace calvora::reports::designer {

struct PaperSize {
    int code;  // the file's paper code; kCustomPaper for a size of the user's own
    QString name;
    double widthMm;
    double heightMm;
};
inline constexpr int kCustomPaper = 256;
const std::vector<PaperSize> &PaperSizes();
// The paper whose size (either way round) matches, or the custom entry.
PaperSize PaperSizeFor(double widthMm, double heightMm);

struct PageSetup {
    int paperSize = 9;
    double widthMm = 210, heightMm = 297;  // as the page stands (landscape: width > height)
    bool landscape = false;
    double leftMm = 10, rightMm = 10, topMm = 10, bottomMm = 10;
    bool operator==(const PageSetup &) const = default;
};
PageSetup PageSetupOf(const ReportPage &page);
// Empty when the setup can be used, else why not (a printable area that is too small,
// a paper outside 10 mm .. 5 m, a negative margin).
QString CheckPageSetup(const PageSetup &setup);
void ApplyPageSetup(ReportPage &page, const PageSetup &setup);

}  // namespace calvora::reports::designer
