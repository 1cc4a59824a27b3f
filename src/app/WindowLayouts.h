#pragma once

#include <QSize>
#include <QString>

class QMainWindow;

namespace calvora {

class ColourLabels;
class DataGrid;
struct ContentPages;

// What the main window keeps per user between runs: its size, the splitter positions
// and caption widths of the Edit Gage and Calibration pages, and the layouts of the four
// grids, in the layout files of the user data folder. A user name of "" means the files
// of nobody in particular (before a login, or without security).
class WindowLayouts {
public:
    // The colour labels' column stays the Find Gage grid's first when a layout is
    // restored.
    WindowLayouts(QMainWindow &window, QString userDataFolder, const ContentPages &pages, ColourLabels &colourLabels);

    void restoreGridLayouts(const QString &user);
    void storeGridLayouts(const QString &user);
    // The window's size and its pages' splitters and caption widths.
    void loadWindow(const QString &user);
    void saveWindowLayout(const QString &user);

    // The window moved or got a new size: the loaded size is set again once the window
    // manager has told the frame.
    void applyWantedOuterSize();

private:
    void loadWindowSize(const QString &user);
    void loadSplitters(const QString &user);
    DataGrid *gridOfFile(int n) const;
    QSize screenArea() const;

    // How long after loading the window size a frame reported by the window manager
    // still corrects it.
    static constexpr int kFrameSettleMs = 3000;

    QMainWindow &window_;
    QString userDataFolder_;
    const ContentPages &pages_;
    ColourLabels &colourLabels_;
    QSize wantedOuterSize_;  // the loaded outer size until the frame is known
};

}  // namespace calvora
