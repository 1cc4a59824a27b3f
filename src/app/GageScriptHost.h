#pragma once

#include <QString>

namespace calvora {

// What the gage script functions need of the main window. The window implements it
// with its pages and grids; a console runner implements it over the data sets alone;
// tests record the calls. Page numbers are those of PageController's Page enum.
class GageScriptHost {
public:
    virtual ~GageScriptHost() = default;

    // refresh@: reopen a list page's grid keeping its current row (RefreshGrid with
    // locate false). Called for pages 1, 0 and 4, in this order.
    virtual void refreshGrid(int page) = 0;
    // setpage@n: bring a page (0 to 4) to the front.
    virtual void showPage(int page) = 0;
    // locaterow@$$n has made a row current in the data set of this list page's grid
    // (0 Overdue, 1 Find Gage, 4 Check-In): mark the grid's focused row as selected.
    virtual void selectLocatedRow(int page) = 0;
    // scan$@: the text of the barcode box of the scan dialog (empty when it is not open).
    virtual QString scanText() const = 0;
    // printreport@$ / previewreport@$: load the report template at `path` (already
    // completed with the user data folder), prepare it, and print it or show the preview.
    virtual void printReport(const QString &path, bool preview) = 0;
};

}  // namespace calvora
