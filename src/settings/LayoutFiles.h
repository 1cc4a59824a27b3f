#pragma once
// Per-user layout files: UserDataFolder + "CalvoraGrid" + n + user name + ".ini",
// n = 1 Find Gage grid, 2 Overdue grid, 3 Calibration history grid, 4 Check-In grid.
// File 1 also keeps the main window's size and splitter positions (section
// "Splitter"). Each file keeps its grid's column layout as an opaque blob.

#include <QByteArray>
#include <QSize>
#include <QString>
#include <optional>

namespace calvora {

inline constexpr int kLayoutFileCount = 4;

// The file name of layout file n for `userName` (empty when nobody is logged in).
// Characters that cannot be part of a file name ('/', '\', '%', control characters)
// are written as %XX, so each user name still has a file of its own.
QString LayoutFilePath(const QString &userDataFolder, int n, const QString &userName);

// Section "Splitter" of layout file 1, with its defaults.
// The Calibration page's two splitters and the two editors' caption widths are kept
// only once the user has set them (absent: the window fits them to what the pages
// show: every caption, the whole calibration editor and several test points).
struct WindowLayout {
    bool windowMax = false;
    int windowWidth = 676;
    int windowHeight = 626;
    std::optional<int> calDataSplitter;
    std::optional<int> calHistorySplitter;
    int editGageSplitter = 300;
    std::optional<int> editGageCaptionWidth;
    std::optional<int> calDataCaptionWidth;
};

// Raw values of the "Splitter" section (defaults for a missing file or key).
WindowLayout ReadWindowLayout(const QString &userDataFolder, const QString &userName);

// Window size to apply: maximized, or width and height raised to 500 x 480 at least and
// cut to the available screen area.
struct WindowSize {
    bool maximized = false;
    int width = 676;  // not used when maximized
    int height = 626; // not used when maximized
};
inline constexpr int kMinWindowWidth = 500;
inline constexpr int kMinWindowHeight = 480;

// `available` is the screen area the window may take (an invalid size: no limit). A
// stored size beyond it (a hand-edited WindowWidth=100000) would make the window
// allocate gigabytes; the size is cut to the screen, and the window stores its real
// size again when it closes.
WindowSize LoadWindowSize(const QString &userDataFolder, const QString &userName, const QSize &available = {});

struct SplitterPositions {
    std::optional<int> calDataSplitter;       // absent: fitted to the page
    std::optional<int> calHistorySplitter;    // absent: fitted to the page
    int editGageSplitter = 300;
    std::optional<int> editGageCaptionWidth;  // absent: fits the longest caption
    std::optional<int> calDataCaptionWidth;   // absent: fits the longest caption
};
// Positions and caption widths are kept between 0 and the larger side of `available`
// (an invalid size: no upper limit).
SplitterPositions LoadSplitters(const QString &userDataFolder, const QString &userName, const QSize &available = {});

// Writes the window size (outer size, maximized or not), WindowMax and the splitter
// values to layout file 1 (an absent value removes its key); the grid layout kept
// there stays. Returns an
// empty string on success, else the error text.
QString SaveWindowLayout(const QString &userDataFolder, const QString &userName,
                         const WindowLayout &layout);

// Stores the column layout blob of grid n (1..4) in its layout file. The blob is kept
// as one base64 line in section "Layout"; other sections of the file stay.
QString StoreGridLayout(const QString &userDataFolder, const QString &userName, int n,
                        const QByteArray &layout);
// The blob stored for grid n; nullopt when the file or its layout is missing or
// damaged (the grid is then left unchanged).
std::optional<QByteArray> RestoreGridLayout(const QString &userDataFolder,
                                            const QString &userName, int n);

} // namespace calvora
