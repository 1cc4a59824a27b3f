#pragma once

class QStackedWidget;
class QWidget;

namespace calvora {

class CalibrationPage;
class DataGrid;
class DataModule;
class EditGagePage;
class ListPage;

// The five content pages under the ribbon, in a stack in tab order, over the data sets
// they show, and their four grids.
struct ContentPages {
    QStackedWidget *stack = nullptr;
    ListPage *overdue = nullptr;
    ListPage *findGage = nullptr;
    EditGagePage *editGage = nullptr;
    CalibrationPage *calibration = nullptr;
    ListPage *checkIn = nullptr;
    DataGrid *overdueGrid = nullptr;
    DataGrid *findGageGrid = nullptr;
    DataGrid *historyGrid = nullptr;  // the Calibration page's
    DataGrid *checkInGrid = nullptr;

    // The grid of a page; nullptr for the Edit Gage page.
    DataGrid *grid(int page) const;
};

ContentPages BuildContentPages(DataModule &data, QWidget *parent);

}  // namespace calvora
