#pragma once

#include <QObject>
#include <functional>

namespace calvora {

class DataGrid;
struct GridFilterControls;

// The grid commands of the ribbon's "Filter" groups and drop-downs.
enum class GridCommand { FilterRow, FilterQuery, ClearFilter, ClearSorting, ShowGroupHeader, ClearGrouping };

// Runs the grid commands on the list in front and keeps the drop-downs' check marks on
// the state of their page's grid.
class GridFilterCommands : public QObject {
    Q_OBJECT
public:
    // `pageInFront` gives the content page in front (-1 while the File menu covers it);
    // `gridOfPage` the grid of a page.
    GridFilterCommands(std::function<int()> pageInFront, std::function<DataGrid *(int)> gridOfPage,
                       QObject *parent = nullptr);

    void run(GridCommand command);
    // Connects a list page's "Filter" group and its drop-downs.
    void connectControls(int page, const GridFilterControls &controls);

private:
    std::function<int()> pageInFront_;
    std::function<DataGrid *(int)> gridOfPage_;
};

}  // namespace calvora
