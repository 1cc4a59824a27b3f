/*
 * Runs the ribbon's Filter-group commands on the grid of the list page in front and keeps the
 * drop-downs' check marks in step with each page's grid. The two callbacks given at construction
 * are the only state. run asks for the page and its grid anew on every call, so a command always
 * acts on the grid showing now. connectControls wires one page's buttons and menu items to run and
 * refreshes that page's check marks whenever a drop-down opens.
 */
#include "GridFilterCommands.h"

#include <QAction>
#include <QMenu>
#include <QToolButton>

#include "MainRibbon.h"
#include "PageDatasets.h"
#include "ui/grid/DataGrid.h"

namespace calvora {

GridFilterCommands::GridFilterCommands(std::function<int()> pageInFront, std::function<DataGrid *(int)> gridOfPage,
                                       QObject *parent)
    : QObject(parent), pageInFront_(std::move(pageInFront)), gridOfPage_(std::move(gridOfPage))
{
}

void GridFilterCommands::run(GridCommand command)
{
    // Only the lists; the Calibration page's history grid has no Filter group.
    const int page = pageInFront_();
    DataGrid *g = isGageListPage(page) ? gridOfPage_(page) : nullptr;
    if (!g)
        return;
    switch (command) {
    // The three toggles read the grid's current state and invert it; the checked state of the menu
    // item that was clicked is never consulted.
    case GridCommand::FilterRow: g->setFilterRowVisible(!g->isFilterRowVisible()); break;
    case GridCommand::FilterQuery: g->setFilterBoxAlwaysShown(!g->isFilterBoxAlwaysShown()); break;
    case GridCommand::ClearFilter: g->clearFilter(); break;
    case GridCommand::ClearSorting: g->clearSorting(); break;
    case GridCommand::ShowGroupHeader: g->setGroupHeaderVisible(!g->isGroupHeaderVisible()); break;
    case GridCommand::ClearGrouping: g->clearGrouping(); break;
    }
}

void GridFilterCommands::connectControls(int page, const GridFilterControls &c)
{
    connect(c.clearFilter, &QToolButton::clicked, this, [this] { run(GridCommand::ClearFilter); });
    connect(c.clearGroups, &QToolButton::clicked, this, [this] { run(GridCommand::ClearGrouping); });
    const std::pair<QAction *, GridCommand> items[] = {
        {c.clearFilterItem, GridCommand::ClearFilter}, {c.clearSorting, GridCommand::ClearSorting},
        {c.filterRow, GridCommand::FilterRow},         {c.filterQuery, GridCommand::FilterQuery},
        {c.clearGrouping, GridCommand::ClearGrouping}, {c.showGroupHeader, GridCommand::ShowGroupHeader}};
    for (const auto &[item, command] : items)
        connect(item, &QAction::triggered, this, [this, command = command] { run(command); });
    // The checkable items show the grid's state each time their menu opens.
    connect(c.filterMenu, &QMenu::aboutToShow, this, [this, page, c] {
        if (DataGrid *g = gridOfPage_(page)) {
            c.filterRow->setChecked(g->isFilterRowVisible());
            c.filterQuery->setChecked(g->isFilterBoxAlwaysShown());
        }
    });
    connect(c.groupMenu, &QMenu::aboutToShow, this, [this, page, c] {
        if (DataGrid *g = gridOfPage_(page))
            c.showGroupHeader->setChecked(g->isGroupHeaderVisible());
    });
}

}  // namespace calvora
