#pragma once

#include <QGroupBox>

class QLabel;

namespace calvora {

class Dataset;
class DataGrid;

// A page that shows one list of gages in a grid under a caption: Overdue, Find Gage
// and Check-In.
class ListPage : public QGroupBox {
    Q_OBJECT
public:
    ListPage(int page, const QString &caption, Dataset &dataset, bool multiSelect, bool editable,
             QWidget *parent = nullptr);

    DataGrid *grid() const { return grid_; }
    // A line under the grid about its current row; hidden until a text is set.
    QLabel *footnote() const { return footnote_; }

private:
    DataGrid *grid_;
    QLabel *footnote_;
};

}  // namespace calvora
