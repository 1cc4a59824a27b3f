/*
 * Lays out the Edit Gage page as a horizontal splitter with two panes. The left pane holds the
 * gage editor in a group box. The right pane is a column with the picture, then tabs for the test
 * points (with the decision rule row) and the change list, then the traceability panel. The
 * constructor only builds and arranges the widgets; the header's accessors hand them to other
 * code, which fills and connects them. A SplitterPosition object, created last, takes charge of
 * the splitter's position.
 */
#include "EditGagePage.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QVBoxLayout>

#include "app/SplitterPosition.h"
#include "app/SplitterRules.h"
#include "app/pages/GageTracePanel.h"
#include "gages/TestPointList.h"
#include "layouts/ui/GageEditor.h"
#include "layouts/ui/PictureViews.h"

namespace calvora {

namespace {
// The picture box keeps to these heights whatever the window's size.
constexpr int kPictureMinHeight = 166;
constexpr int kPictureMaxHeight = 300;
}  // namespace

EditGagePage::EditGagePage(QWidget *parent) : QSplitter(Qt::Horizontal, parent)
{
    editorBox_ = new QGroupBox(QStringLiteral("Edit Gage Data"));
    // The accessible name repeats the title, so assistive tools announce the same caption that is
    // shown.
    editorBox_->setAccessibleName(editorBox_->title());
    auto *editorLayout = new QVBoxLayout(editorBox_);
    editor_ = new layouts::GageEditor(editorBox_);
    editor_->setAccessibleName(QStringLiteral("Edit Gage Data"));
    editorLayout->addWidget(editor_);

    auto *right = new QWidget;
    auto *rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    pictureBox_ = new QGroupBox(QStringLiteral("Picture"));
    pictureBox_->setAccessibleName(pictureBox_->title());
    pictureBox_->setMinimumHeight(kPictureMinHeight);
    pictureBox_->setMaximumHeight(kPictureMaxHeight);
    auto *pictureLayout = new QVBoxLayout(pictureBox_);
    picture_ = new layouts::GagePictureBox(pictureBox_);
    picture_->setAccessibleName(QStringLiteral("Picture"));
    pictureLayout->addWidget(picture_);
    auto *points = new QGroupBox(QStringLiteral("Test Points - Right Click to Add/Delete"));
    points->setAccessibleName(points->title());
    auto *pointsLayout = new QVBoxLayout(points);
    testPointView_ = new QTableView(points);
    testPointView_->setAccessibleName(QStringLiteral("Test Points"));
    // The page is the model's parent, so the model lives as long as the page; the view shows it
    // through setModel.
    testPoints_ = new TestPointList(this);
    testPointView_->setModel(testPoints_);
    // The last column stretches to the full width and row numbers are hidden. A click selects a
    // single whole row.
    testPointView_->horizontalHeader()->setStretchLastSection(true);
    testPointView_->verticalHeader()->hide();
    testPointView_->setSelectionBehavior(QAbstractItemView::SelectRows);
    testPointView_->setSelectionMode(QAbstractItemView::SingleSelection);
    // Editing starts on a double click, on a click in an already selected cell, on the platform
    // edit key, or on typing any key.
    testPointView_->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked
                                    | QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    pointsLayout->addWidget(testPointView_);
    auto *ruleRow = new QHBoxLayout;
    auto *ruleLabel = new QLabel(QStringLiteral("Decision Rule"), points);
    decisionRule_ = new QComboBox(points);
    decisionRule_->setAccessibleName(QStringLiteral("Decision Rule"));
    // The item order sets the indexes: 0 is simple acceptance and 1 is guard band.
    decisionRule_->addItems({QStringLiteral("Simple acceptance"), QStringLiteral("Guard band")});
    ruleLabel->setBuddy(decisionRule_);
    auto *factorLabel = new QLabel(QStringLiteral("Guard Band Factor r"), points);
    guardFactor_ = new QDoubleSpinBox(points);
    guardFactor_->setAccessibleName(QStringLiteral("Guard Band Factor r"));
    // The factor r ranges from 0 to 10 with two decimals, in steps of 0.5, and starts at 1. For
    // example, two steps up from 1 show 2.00.
    guardFactor_->setRange(0, 10);
    guardFactor_->setDecimals(2);
    guardFactor_->setSingleStep(0.5);
    guardFactor_->setValue(1);
    factorLabel->setBuddy(guardFactor_);
    ruleRow->addWidget(ruleLabel);
    ruleRow->addWidget(decisionRule_);
    ruleRow->addWidget(factorLabel);
    ruleRow->addWidget(guardFactor_);
    // The trailing stretch keeps the rule controls packed to the left.
    ruleRow->addStretch(1);
    pointsLayout->addLayout(ruleRow);
    // The change list starts with no rows and eight columns, one for each label below. It is
    // read-only and selects whole rows.
    changes_ = new QTableWidget(0, 8);
    changes_->setAccessibleName(QStringLiteral("Changes"));
    changes_->setHorizontalHeaderLabels({QStringLiteral("Changed (UTC)"), QStringLiteral("User"), QStringLiteral("Table"),
                                         QStringLiteral("Action"), QStringLiteral("Field"), QStringLiteral("Old Value"),
                                         QStringLiteral("New Value"), QStringLiteral("Reason")});
    changes_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    changes_->setSelectionBehavior(QAbstractItemView::SelectRows);
    changes_->verticalHeader()->hide();
    changes_->horizontalHeader()->setStretchLastSection(true);
    tabs_ = new QTabWidget;
    tabs_->setAccessibleName(QStringLiteral("Test Points and Changes"));
    tabs_->addTab(points, QStringLiteral("Test Points"));
    tabs_->addTab(changes_, QStringLiteral("Changes"));
    // The picture box stays within its fixed height bounds. The tabs and the trace panel both have
    // stretch 1, so they share the remaining height equally.
    rightLayout->addWidget(pictureBox_);
    rightLayout->addWidget(tabs_, 1);
    trace_ = new GageTracePanel(right);
    rightLayout->addWidget(trace_, 1);

    // The editor becomes splitter index 0 and the right column index 1.
    addWidget(editorBox_);
    addWidget(right);
    // A dragged splitter stops at its bounds.
    position_ = new SplitterPosition(this, ClampEditGageSplitter);
}

// The change table is itself the tab's page, so comparing the current widget with it is enough to
// tell whether Changes is the tab on view.
bool EditGagePage::changesShown() const
{
    return tabs_->currentWidget() == changes_;
}

}  // namespace calvora
