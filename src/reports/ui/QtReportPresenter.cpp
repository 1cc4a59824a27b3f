/*
 * Implements the on-screen presenter. layout runs the report layout on the calling thread inside a
 * modal busy dialog. preview opens a ReportPreview that prints through PrintOnDefaultPrinter.
 * print sends the laid-out pages to the system's default printer under a wait cursor. The atomic
 * flag shared with LayoutReport through the options is how a cancel reaches the layout.
 */
#include "QtReportPresenter.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProgressDialog>
#include <atomic>

#include "ReportPreview.h"
#include "reports/ReportRender.h"

namespace calvora::reports {

PreparedReport QtReportPresenter::layout(const ReportTemplate &report, ReportData &data, const LayoutOptions &options)
{
    // The data sets belong to this thread, so the layout runs here and lets the
    // progress dialog take its events between rows.
    QProgressDialog progress(QStringLiteral("Preparing report..."), QStringLiteral("Cancel"), 0, 0, parent_);
    progress.setWindowTitle(QStringLiteral("Report"));
    progress.setAccessibleName(QStringLiteral("Preparing report"));
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(500);
    std::atomic<bool> cancel{false};
    QElapsedTimer sinceEvents;
    sinceEvents.start();
    // A copy of the caller's options carries the cancel flag and a wrapping progress callback, and
    // the caller's own callback is still called from inside the wrapper.
    LayoutOptions withProgress = options;
    withProgress.cancel = &cancel;
    withProgress.progress = [&](int rows, int pages) {
        // Throttled to one pass every 50 ms, so a layout that reports after each row spends its
        // time on rows and not on events. The caller's callback is throttled with it.
        if (sinceEvents.elapsed() < 50)
            return;
        sinceEvents.restart();
        progress.setLabelText(QStringLiteral("Preparing report: %1 rows, %2 pages").arg(rows).arg(pages));
        progress.setValue(0);  // shows the dialog once the minimum duration has passed
        // Pending non-input events run here so the dialog can appear and repaint. A cancel seen on
        // the dialog then sets the flag that LayoutReport was given.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents | QEventLoop::ExcludeSocketNotifiers);
        QCoreApplication::sendPostedEvents();
        if (progress.wasCanceled())
            cancel = true;
        if (options.progress)
            options.progress(rows, pages);
    };
    QObject::connect(&progress, &QProgressDialog::canceled, [&cancel] { cancel = true; });
    PreparedReport prepared = LayoutReport(report, data, withProgress);
    progress.reset();
    return prepared;
}

void QtReportPresenter::preview(const PreparedReport &report)
{
    ReportPreview window(report, prompter_, parent_);
    window.setPrintFunction([](const PreparedReport &r, QString *error) { return PrintOnDefaultPrinter(r, error); });
    window.exec();
}

bool QtReportPresenter::print(const PreparedReport &report, QString *error)
{
    // The wait cursor is restored whether printing succeeds or not, since both paths return
    // through the same lines.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool ok = PrintOnDefaultPrinter(report, error);
    QApplication::restoreOverrideCursor();
    return ok;
}

bool PrintOnDefaultPrinter(const PreparedReport &report, QString *error)
{
    const QPrinterInfo info = QPrinterInfo::defaultPrinter();
    if (info.isNull()) {
        if (error)
            *error = QStringLiteral("No printer is set up on this computer. Add one in the system's printer "
                                    "settings, or export the report from the preview.");
        return false;
    }
    // A high-resolution printer on the default printer's settings; a missing printer was already
    // refused above with a message.
    QPrinter printer(info, QPrinter::HighResolution);
    printer.setDocName(QStringLiteral("Calvora report"));
    return PrintReport(report, printer, error);
}

}  // namespace calvora::reports
