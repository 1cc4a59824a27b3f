#include "WindowLayouts.h"

#include <QMainWindow>
#include <QScreen>
#include <QTimer>

#include "ColourLabels.h"
#include "settings/LayoutFiles.h"
#include "SplitterPosition.h"
#include "layouts/ui/CalibrationEditor.h"
#include "layouts/ui/GageEditor.h"
#include "pages/CalibrationPage.h"
#include "pages/ContentPages.h"
#include "pages/EditGagePage.h"
#include "ui/grid/DataGrid.h"

namespace calvora {

WindowLayouts::WindowLayouts(QMainWindow &window, QString userDataFolder, const ContentPages &pages,
                             ColourLabels &colourLabels)
    : window_(window), userDataFolder_(std::move(userDataFolder)), pages_(pages), colourLabels_(colourLabels)
{
}

DataGrid *WindowLayouts::gridOfFile(int n) const
{
    // Layout files 1 to 4, in the order the files have always been numbered.
    DataGrid *const grids[] = {pages_.findGageGrid, pages_.overdueGrid, pages_.historyGrid, pages_.checkInGrid};
    return grids[n - 1];
}

QSize WindowLayouts::screenArea() const
{
    return window_.screen() ? window_.screen()->availableGeometry().size() : QSize();
}

void WindowLayouts::restoreGridLayouts(const QString &user)
{
    for (int n = 1; n <= kLayoutFileCount; ++n)
        if (const auto blob = RestoreGridLayout(userDataFolder_, user, n))
            gridOfFile(n)->restoreLayout(*blob);
    colourLabels_.placeColumnFirst();
}

void WindowLayouts::storeGridLayouts(const QString &user)
{
    for (int n = 1; n <= kLayoutFileCount; ++n)
        StoreGridLayout(userDataFolder_, user, n, gridOfFile(n)->saveLayout());
}

void WindowLayouts::loadWindow(const QString &user)
{
    loadWindowSize(user);
    loadSplitters(user);
}

void WindowLayouts::loadWindowSize(const QString &user)
{
    const WindowSize size = LoadWindowSize(userDataFolder_, user, screenArea());
    if (size.maximized) {
        wantedOuterSize_ = QSize();
        window_.showMaximized();
        return;
    }
    // The stored size is the outer size, frame included, while resize() sets the inner
    // size. The window manager tells the frame only once the window is mapped, so the
    // size is set again when the frame becomes known (on the next move or resize).
    wantedOuterSize_ = QSize(size.width, size.height);
    applyWantedOuterSize();
    QTimer::singleShot(kFrameSettleMs, &window_, [this] { wantedOuterSize_ = QSize(); });
}

void WindowLayouts::applyWantedOuterSize()
{
    if (!wantedOuterSize_.isValid() || window_.isMaximized())
        return;
    const QSize frame = window_.frameGeometry().size() - window_.geometry().size();
    const QSize inner = wantedOuterSize_ - frame;
    if (window_.size() != inner)
        window_.resize(inner);
    // Once a real frame is known and the size matches, later resizes are the user's.
    if (frame.width() > 0 || frame.height() > 0)
        wantedOuterSize_ = QSize();
}

void WindowLayouts::loadSplitters(const QString &user)
{
    const SplitterPositions p = LoadSplitters(userDataFolder_, user, screenArea());
    EditGagePage &editGage = *pages_.editGage;
    CalibrationPage &calibration = *pages_.calibration;
    editGage.position()->setPosition(p.editGageSplitter);
    calibration.dataPosition()->setPosition(p.calDataSplitter);
    calibration.historyPosition()->setPosition(p.calHistorySplitter);
    editGage.editor()->setCaptionWidth(p.editGageCaptionWidth);
    calibration.editor()->setCaptionWidth(p.calDataCaptionWidth);
}

void WindowLayouts::saveWindowLayout(const QString &user)
{
    const EditGagePage &editGage = *pages_.editGage;
    const CalibrationPage &calibration = *pages_.calibration;
    WindowLayout layout;
    layout.windowMax = window_.isMaximized();
    layout.windowWidth = window_.frameGeometry().width();
    layout.windowHeight = window_.frameGeometry().height();
    layout.editGageSplitter = editGage.position()->position();
    // Only what the user chose; the rest is fitted to the pages again at the next start.
    layout.calDataSplitter = calibration.dataPosition()->chosenPosition();
    layout.calHistorySplitter = calibration.historyPosition()->chosenPosition();
    layout.editGageCaptionWidth = editGage.editor()->chosenCaptionWidth();
    layout.calDataCaptionWidth = calibration.editor()->chosenCaptionWidth();
    const QString error = SaveWindowLayout(userDataFolder_, user, layout);
    if (!error.isEmpty())
        qWarning("%s", qPrintable(error));
}

}  // namespace calvora
