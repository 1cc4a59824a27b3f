#pragma once

#include <QSplitter>

class QComboBox;
class QDoubleSpinBox;
class QGroupBox;
class QTableView;
class QTableWidget;
class QTabWidget;
class QVBoxLayout;

namespace calvora {

class GageTracePanel;
class SplitterPosition;
class TestPointList;

namespace layouts {
class GageEditor;
class GagePictureBox;
}  // namespace layouts

// The Edit Gage page: the gage data editor on the left; the picture and the test
// points on the right, beyond a splitter whose position the layout file keeps.
class EditGagePage : public QSplitter {
    Q_OBJECT
public:
    explicit EditGagePage(QWidget *parent = nullptr);

    SplitterPosition *position() const { return position_; }
    // Where the gage editor goes.
    QGroupBox *editorBox() const { return editorBox_; }
    QGroupBox *pictureBox() const { return pictureBox_; }
    QTableView *testPointView() const { return testPointView_; }
    // The gage's decision rule: simple acceptance or a guard band of r × U.
    QComboBox *decisionRule() const { return decisionRule_; }
    QDoubleSpinBox *guardFactor() const { return guardFactor_; }
    // The gage's test points as the user names them, shown in testPointView.
    TestPointList *testPoints() const { return testPoints_; }
    // "Test Points" and "Changes": the gage's audit trail, newest last.
    QTabWidget *tabs() const { return tabs_; }
    QTableWidget *changeList() const { return changes_; }
    bool changesShown() const;
    layouts::GageEditor *editor() const { return editor_; }
    // Reference standard flag, movements and the impact report.
    GageTracePanel *trace() const { return trace_; }
    layouts::GagePictureBox *picture() const { return picture_; }

private:
    QGroupBox *editorBox_;
    QGroupBox *pictureBox_;
    QTableView *testPointView_;
    QComboBox *decisionRule_;
    QDoubleSpinBox *guardFactor_;
    TestPointList *testPoints_;
    QTabWidget *tabs_;
    QTableWidget *changes_;
    layouts::GageEditor *editor_;
    layouts::GagePictureBox *picture_;
    GageTracePanel *trace_;
    SplitterPosition *position_;
};

}  // namespace calvora
