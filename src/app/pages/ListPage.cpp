/*
 * Builds a captioned group box with one DataGrid bound to the given dataset, and a footnote label
 * under it that starts hidden. The page number is built into the object names; for page 2 they are
 * "ListPage2", "Grid2" and "Footnote2", so each page's widgets can be told apart. The grid is also
 * given the page index and shows its filter row.
 */
#include "ListPage.h"

#include <QLabel>
#include <QTreeView>
#include <QVBoxLayout>

#include "ui/grid/DataGrid.h"

namespace calvora {

ListPage::ListPage(int page, const QString &caption, Dataset &dataset, bool multiSelect, bool editable, QWidget *parent)
    : QGroupBox(caption, parent)
{
    setObjectName(QStringLiteral("ListPage%1").arg(page));
    setAccessibleName(caption);
    auto *layout = new QVBoxLayout(this);
    grid_ = new DataGrid(this);
    grid_->setObjectName(QStringLiteral("Grid%1").arg(page));
    grid_->setAccessibleName(caption);
    grid_->view()->setAccessibleName(caption);
    grid_->setPageIndex(page);
    grid_->setDataset(&dataset);
    grid_->setMultiSelect(multiSelect);
    grid_->setEditable(editable);
    grid_->setFilterRowVisible(true);
    layout->addWidget(grid_);
    footnote_ = new QLabel(this);
    footnote_->setObjectName(QStringLiteral("Footnote%1").arg(page));
    footnote_->setAccessibleName(caption + QStringLiteral(" Note"));
    footnote_->hide();
    layout->addWidget(footnote_);
}

}  // namespace calvora
