#pragma once
// The groups and buttons of the main window's five ribbon pages. Building the ribbon
// hands back every control it made, typed and named by its role, so that the window
// wires, translates and guards them without searching for object names. The object
// names stay on the controls: the window tests and the accessibility check find them
// by those names.

class QAction;
class QComboBox;
class QLabel;
class QMenu;
class QRadioButton;
class QToolButton;
class QWidget;

namespace calvora {

class Ribbon;
class RibbonGroup;

// A page's report group: print without a dialog, or show the preview.
struct ReportButtons {
    QToolButton *print = nullptr;
    QToolButton *preview = nullptr;
};

// A list page's "Filter" group and the items of its two drop-downs. The items run the
// grid commands of the list in front.
struct GridFilterControls {
    QToolButton *clearFilter = nullptr;  // its drop-down: the filter menu
    QToolButton *clearGroups = nullptr;  // its drop-down: the group menu
    QMenu *filterMenu = nullptr;
    QAction *filterRow = nullptr;        // checkable
    QAction *filterQuery = nullptr;      // checkable
    QAction *clearFilterItem = nullptr;
    QAction *clearSorting = nullptr;
    QMenu *groupMenu = nullptr;
    QAction *showGroupHeader = nullptr;  // checkable
    QAction *clearGrouping = nullptr;
};

struct OverdueRibbon {
    ReportButtons report;
    QToolButton *recalibrateGage = nullptr;
    QToolButton *editGage = nullptr;
    GridFilterControls filter;
    QToolButton *refreshGrid = nullptr;
};

struct FindGageRibbon {
    ReportButtons report;
    GridFilterControls filter;
    QToolButton *checkOut = nullptr;
    QMenu *checkOutMenu = nullptr;  // one item per status, filled from the status list
    QToolButton *deleteRow = nullptr;
    QToolButton *editGrid = nullptr;  // checkable: in-place editing of the grid
    QToolButton *editGage = nullptr;
    QToolButton *refreshGrid = nullptr;
    QToolButton *showPicture = nullptr;
};

struct EditGageRibbon {
    QToolButton *generateSerialNumber = nullptr;
    QToolButton *copyToNewGage = nullptr;
    QToolButton *addNewGage = nullptr;
    QToolButton *cancelChanges = nullptr;
    QToolButton *saveChanges = nullptr;
    QToolButton *forward = nullptr;
    QToolButton *back = nullptr;
    QLabel *navigation = nullptr;  // names the list the arrows move through
};

struct CalibrationRibbon {
    ReportButtons report;
    QRadioButton *printSingle = nullptr;
    QRadioButton *printHistory = nullptr;
    QToolButton *forward = nullptr;
    QToolButton *back = nullptr;
    QLabel *navigation = nullptr;
    RibbonGroup *labels = nullptr;  // shown only with a label printer
    QToolButton *printLabel = nullptr;
    RibbonGroup *save = nullptr;    // hidden when every change is saved at once
    QToolButton *saveNewCalibration = nullptr;
};

struct CheckInRibbon {
    ReportButtons report;
    QToolButton *refreshGrid = nullptr;
    QToolButton *checkIn = nullptr;
    QToolButton *scan = nullptr;
    GridFilterControls filter;
    ReportButtons customReport;
    QComboBox *customReports = nullptr;  // the report files to print or preview
};

struct RibbonButtons {
    OverdueRibbon overdue;
    FindGageRibbon findGage;
    EditGageRibbon editGage;
    CalibrationRibbon calibration;
    CheckInRibbon checkIn;

    // The report and filter groups of the three list pages (Overdue, Find Gage,
    // Check-In), by page number; nullptr for the other pages.
    const ReportButtons *listReport(int page) const;
    const GridFilterControls *listFilter(int page) const;
};

// Adds the caption, the five pages and their groups to an empty ribbon. The drop-down
// menus belong to `menuParent` (the window), as pop-ups of the window do.
RibbonButtons BuildMainRibbon(Ribbon &ribbon, QWidget *menuParent);

}  // namespace calvora
