#pragma once

#include <QSplitter>

class QGroupBox;

namespace calvora {

class Dataset;
class DataGrid;
class SplitterPosition;

// The Calibration page: the calibration data and the gage data side by side above the
// calibration history, with two splitters whose positions the layout file keeps.
class CalibrationPage : public QSplitter {
    Q_OBJECT
public:
    explicit CalibrationPage(Dataset &history, QWidget *parent = nullptr);

    DataGrid *historyGrid() const { return historyGrid_; }
    QGroupBox *calibrationDataBox() const { return calibrationDataBox_; }
    QGroupBox *gageDataBox() const { return gageDataBox_; }
    SplitterPosition *dataPosition() const { return dataPosition_; }        // left-right
    SplitterPosition *historyPosition() const { return historyPosition_; }  // above the history

private:
    QGroupBox *calibrationDataBox_;
    QGroupBox *gageDataBox_;
    DataGrid *historyGrid_;
    SplitterPosition *dataPosition_;
    SplitterPosition *historyPosition_;
};

}  // namespace calvora
