#pragma once

#include <QSize>
#include <QString>

class QMainWindow;

namespace calvora {

class CalibrationPage;
class ColourLabels;
class DataGrid;
class EditGagePage;

// What the main window keeps per user between runs: its size, the splitter positions
// and caption widths of the Edit Gage and Calibration pages, and the layouts of the four
// grids, in the layout files of the user data folder. A user name of "" means the files
// of nobody in particular (before a login, or without security).
class WindowLayouts {
public:
    struct Parts {
        DataGrid *findGageGrid = nullptr;
        DataGrid *overdueGrid = nullptr;
        DataGrid *historyGrid = nullptr;
        DataGrid *checkInGrid = nullptr;
        EditGagePage *editGagePage = nullptr;
        CalibrationPage *calibrationPage = nullptr;
        ColourLabels *colourLabels = nullptr;  // its column stays the Find Gage grid's first
    };

    WindowLayouts(QMainWindow &window, QString userDataFolder, Parts parts);

    void restoreGridLayouts(const QString &user);
    void storeGridLayouts(const QString &user);
    void loadWindowSize(const QString &user);
    void loadSplitters(const QString &user);
    void saveWindowLayout(const QString &user);

    // The window moved or got a new size: the loaded size is set again once the window
    // manager has told the frame.
    void applyWantedOuterSize();

private:
    DataGrid *gridOfFile(int n) const;
    QSize screenArea() const;

    // How long after loading the window size a frame reported by the window manager
    // still corrects it.
    static constexpr int kFrameSettleMs = 3000;

    QMainWindow &window_;
    QString userDataFolder_;
    Parts parts_;
    QSize wantedOuterSize_;  // the loaded outer size until the frame is known
};

}  // namespace calvora
