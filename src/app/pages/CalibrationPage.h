#pragma once

#include <QSplitter>

class QGroupBox;
class QLabel;
class QListWidget;
class QPushButton;
class QTableView;

namespace calvora {

class Dataset;
class DataGrid;
class SplitterPosition;
class StandardsUsedBox;
class TestPointGrid;

namespace layouts {
class CalibrationEditor;
}  // namespace layouts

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
    layouts::CalibrationEditor *editor() const { return editor_; }
    // The reference standards the new calibration is made with.
    StandardsUsedBox *standardsUsed() const { return standardsUsed_; }
    TestPointGrid *testPoints() const { return testPoints_; }
    QTableView *testPointView() const { return testPointView_; }
    // The gage summary: serial number, description, location, interval and due date.
    QLabel *serialNumberLabel() const { return serialNumber_; }
    QLabel *descriptionLabel() const { return description_; }
    QLabel *locationLabel() const { return location_; }
    QLabel *frequencyLabel() const { return frequency_; }
    QLabel *dueDateLabel() const { return dueDate_; }
    // Opens the gage's free-text memo (column gagememo).
    QPushButton *memoButton() const { return memoButton_; }
    // Opens the out-of-tolerance register.
    QPushButton *outOfToleranceButton() const { return outOfToleranceButton_; }
    // "Sign…": signs the calibration selected in the history.
    QPushButton *signButton() const { return signButton_; }
    // The signatures of the calibration selected in the history, invalid ones with why.
    QListWidget *signatureList() const { return signatures_; }
    // Warnings about the test points' readings (low TUR, a closed acceptance zone);
    // hidden when there are none.
    QLabel *readingWarnings() const { return readingWarnings_; }
    // The yearly colour label: the due year's colour with the due month over it; hidden
    // unless the colour labels are in use.
    QLabel *colourPatch() const { return colourPatch_; }

    // Where the splitters sit until the user moves them (before the drag bounds).
    static constexpr int kShownTestPoints = 6;
    int preferredDataWidth() const;   // the calibration editor's width, captions fitted
    int preferredDataHeight() const;  // the whole editor, or the summary and six test points

private:
    static constexpr int kFirstCalibrationSplitter = 289;  // never less than these
    static constexpr int kFirstHistorySplitter = 291;
    static constexpr int kValueColumnWidth = 170;

    QGroupBox *calibrationDataBox_;
    QGroupBox *gageDataBox_;
    DataGrid *historyGrid_;
    layouts::CalibrationEditor *editor_;
    StandardsUsedBox *standardsUsed_;
    TestPointGrid *testPoints_;
    QTableView *testPointView_;
    QLabel *serialNumber_;
    QLabel *description_;
    QLabel *location_;
    QLabel *frequency_;
    QLabel *dueDate_;
    QPushButton *memoButton_;
    QPushButton *outOfToleranceButton_;
    QPushButton *signButton_;
    QListWidget *signatures_;
    QLabel *readingWarnings_;
    QLabel *colourPatch_;
    SplitterPosition *dataPosition_;
    SplitterPosition *historyPosition_;
};

}  // namespace calvora
