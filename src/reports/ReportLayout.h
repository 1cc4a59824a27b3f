#pragma once
// Lays a template out over the report data: every page of the finished report with the
// position and content of everything drawn on it. The whole report is laid out before it
// is shown, printed or exported ("Page N of M" needs the page count), and one layout feeds
// every output.

#include <QDateTime>
#include <QImage>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <atomic>
#include <functional>
#include <memory>
#include <vector>

#include "ReportModel.h"

namespace calvora {
struct ExportSheet;
}

namespace calvora::reports {

class ReportData;

struct LaidOutItem {
    const ReportObject *object = nullptr;  // style and kind (in PreparedReport::report)
    QRectF rect;                           // pixels at 96 per inch, from the paper's corner
    BandType band = BandType::MasterData;  // the band it was printed by
    int bandRun = 0;                       // counts band printings: items of one printing share it
    QString text;                          // text, or barcode data
    QImage image;                          // pictures
    bool checked = false;                  // check boxes
};

struct LaidOutPage {
    QSizeF sizePx;          // paper size
    bool landscape = false;
    std::vector<LaidOutItem> items;
};

struct PreparedReport {
    std::shared_ptr<const ReportTemplate> report;  // the template the items point into
    std::vector<LaidOutPage> pages;
    // Problems met while laying out (missing data sets and fields, pictures, barcode
    // values), each once.
    QStringList errors;
    // What the template holds that the engine does not carry out, each once.
    QStringList unsupported;
    bool cancelled = false;
    // The layout stopped at LayoutOptions::maxPages; the pages so far are kept.
    bool pageLimitReached = false;
    // The rows of the report's main data set (MainDataSheet), for the preview's
    // "Export…". Set by whoever holds the report's data open while the report is shown;
    // without it the preview offers no such export.
    std::function<ExportSheet()> mainDataSheet;
};

struct LayoutOptions {
    // Called now and then with the rows printed so far and the pages started.
    std::function<void(int rows, int pages)> progress;
    // Set from another thread or a progress callback to stop; the pages so far are kept.
    const std::atomic<bool> *cancel = nullptr;
    // Stops the layout when it would start a page beyond this many (0: no limit).
    int maxPages = 0;
    // [Date], [Time], [Now]; the current time when invalid.
    QDateTime now;
    // Folder for relative picture paths (usually the template's folder).
    QString baseFolder;
};

// Opens every data set the template names, then lays the template out. A template with an
// expression beyond the expression limits is not laid out: the result has no pages and
// names the object in its errors.
PreparedReport LayoutReport(const ReportTemplate &report, ReportData &data, const LayoutOptions &options = {});

}  // namespace calvora::reports
