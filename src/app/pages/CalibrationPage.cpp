/*
 * Builds the Calibration page as a vertical splitter. On top is a horizontal splitter with the
 * Calibration Data box (the calibration editor over the standards-used box) and the Gage Data box
 * (summary labels, colour patch, Memo and Out of Tolerance buttons, test point table, reading
 * warnings). Below it is the Calibration History box with its grid and the signing row. The
 * widgets are made and handed out through accessors; only the history grid gets its data here. Two
 * `SplitterPosition` objects keep the splitters, each with a drag clamp and a preferred position
 * worked out from `preferredDataWidth` or `preferredDataHeight` when asked.
 */
#include "CalibrationPage.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QStyle>
#include <QTableView>
#include <QTreeView>
#include <QVBoxLayout>
#include <algorithm>

#include "app/ColourLabels.h"
#include "app/PageController.h"
#include "app/SplitterPosition.h"
#include "app/SplitterRules.h"
#include "app/pages/StandardsUsedBox.h"
#include "calibration/TestPointGrid.h"
#include "layouts/ui/CalibrationEditor.h"
#include "ui/grid/DataGrid.h"

namespace calvora {

CalibrationPage::CalibrationPage(Dataset &history, QWidget *parent) : QSplitter(Qt::Vertical, parent)
{
    // Made without a parent; `addWidget` below reparents it into this splitter.
    auto *data = new QSplitter(Qt::Horizontal);
    calibrationDataBox_ = new QGroupBox(QStringLiteral("Calibration Data"));
    gageDataBox_ = new QGroupBox(QStringLiteral("Gage Data"));
    for (QGroupBox *box : {calibrationDataBox_, gageDataBox_}) {
        box->setAccessibleName(box->title());
        data->addWidget(box);
    }
    addWidget(data);

    // Left: the calibration editor for the new calibration's values.
    auto *editorLayout = new QVBoxLayout(calibrationDataBox_);
    editor_ = new layouts::CalibrationEditor(calibrationDataBox_);
    editor_->setAccessibleName(QStringLiteral("Calibration Data"));
    // Stretch 3 against 1 gives the editor three quarters of the box's spare height and the
    // standards list the rest.
    editorLayout->addWidget(editor_, 3);
    standardsUsed_ = new StandardsUsedBox(calibrationDataBox_);
    editorLayout->addWidget(standardsUsed_, 1);

    // Right: the gage summary and the results at its test points.
    auto *gageLayout = new QVBoxLayout(gageDataBox_);
    auto *summary = new QFormLayout;
    // Each summary row pairs the caption with a mouse-selectable label named after it, and returns
    // that label for its member.
    auto summaryLabel = [&](const QString &caption) {
        auto *value = new QLabel(gageDataBox_);
        value->setAccessibleName(caption);
        value->setTextInteractionFlags(Qt::TextSelectableByMouse);
        summary->addRow(caption, value);
        return value;
    };
    serialNumber_ = summaryLabel(QStringLiteral("S/N:"));
    description_ = summaryLabel(QStringLiteral("Description:"));
    location_ = summaryLabel(QStringLiteral("Location:"));
    frequency_ = summaryLabel(QStringLiteral("Frequency:"));
    dueDate_ = summaryLabel(QStringLiteral("Due Date:"));
    auto *summaryRow = new QHBoxLayout;
    summaryRow->addLayout(summary, 1);
    colourPatch_ = new QLabel(gageDataBox_);
    colourPatch_->setObjectName(QStringLiteral("ColourLabelPatch"));
    colourPatch_->setAlignment(Qt::AlignCenter);
    // A fixed 64 by 48 patch, with a font 1.6 times the normal size for the month over the colour.
    colourPatch_->setFixedSize(64, 48);
    QFont monthFont = colourPatch_->font();
    monthFont.setPointSizeF(monthFont.pointSizeF() * 1.6);
    colourPatch_->setFont(monthFont);
    // Painted with the none colour and no text, then hidden, so it starts blank until something
    // shows it.
    PaintColourPatch(*colourPatch_, ColourFromValue(kNoneColourValue), QString());
    colourPatch_->hide();
    summaryRow->addWidget(colourPatch_, 0, Qt::AlignTop);
    gageLayout->addLayout(summaryRow);
    memoButton_ = new QPushButton(QStringLiteral("Memo"), gageDataBox_);
    memoButton_->setAccessibleName(memoButton_->text());
    auto *memoRow = new QHBoxLayout;
    memoRow->addWidget(memoButton_);
    outOfToleranceButton_ = new QPushButton(QStringLiteral("Out of Tolerance"), gageDataBox_);
    outOfToleranceButton_->setObjectName(QStringLiteral("OutOfToleranceRegister"));
    outOfToleranceButton_->setAccessibleName(outOfToleranceButton_->text());
    memoRow->addWidget(outOfToleranceButton_);
    memoRow->addStretch(1);
    gageLayout->addLayout(memoRow);
    // The model's parent is the page, not the view that shows it.
    testPoints_ = new TestPointGrid(this);
    testPointView_ = new QTableView(gageDataBox_);
    testPointView_->setAccessibleName(QStringLiteral("Test Points"));
    testPointView_->setModel(testPoints_);
    // Both headers are hidden, yet `preferredDataHeight` still leaves room for the horizontal
    // header's size hint.
    testPointView_->horizontalHeader()->hide();
    testPointView_->verticalHeader()->hide();
    testPointView_->setWordWrap(false);
    gageLayout->addWidget(testPointView_, 1);
    readingWarnings_ = new QLabel(gageDataBox_);
    readingWarnings_->setAccessibleName(QStringLiteral("Reading Warnings"));
    readingWarnings_->setWordWrap(true);
    readingWarnings_->setStyleSheet(QStringLiteral("color: #8a5a00"));
    readingWarnings_->hide();
    gageLayout->addWidget(readingWarnings_);

    auto *historyBox = new QGroupBox(QStringLiteral("Calibration History"));
    historyBox->setAccessibleName(historyBox->title());
    auto *historyLayout = new QVBoxLayout(historyBox);
    historyGrid_ = new DataGrid(historyBox);
    historyGrid_->setObjectName(QStringLiteral("Grid3"));
    historyGrid_->setAccessibleName(QStringLiteral("Calibration History"));
    historyGrid_->view()->setAccessibleName(QStringLiteral("Calibration History"));
    historyGrid_->setPageIndex(PageCalibration);
    historyGrid_->setDataset(&history);
    historyLayout->addWidget(historyGrid_);
    // The signatures of the calibration selected above.
    auto *signRow = new QHBoxLayout;
    signButton_ = new QPushButton(QStringLiteral("Sign\u2026"), historyBox);
    signButton_->setObjectName(QStringLiteral("SignCalibration"));
    signButton_->setAccessibleName(signButton_->text());
    signRow->addWidget(signButton_, 0, Qt::AlignTop);
    signatures_ = new QListWidget(historyBox);
    signatures_->setObjectName(QStringLiteral("Signatures"));
    signatures_->setAccessibleName(QStringLiteral("Signatures"));
    // At most four text lines high, so the signing row stays small under the history grid.
    signatures_->setMaximumHeight(signatures_->fontMetrics().height() * 4);
    signRow->addWidget(signatures_, 1);
    historyLayout->addLayout(signRow);
    addWidget(historyBox);

    dataPosition_ = new SplitterPosition(data, ClampCalibrationSplitter);
    historyPosition_ = new SplitterPosition(this, ClampCalibrationHistorySplitter);
    // Until the user moves them, the splitters leave room for the whole calibration
    // editor and several test points, and the rest to the history.
    dataPosition_->setPreferred([this, data] { return ClampCalibrationSplitter(preferredDataWidth(), data->width()); });
    historyPosition_->setPreferred([this] { return ClampCalibrationHistorySplitter(preferredDataHeight(), height()); });
}

// The box's hint less the editor's hint leaves the box's own margins and frame. For example, 420
// less 380 gives 40; with a caption width of 150 and the 170 value column that makes 360, above
// the 289 minimum.
int CalibrationPage::preferredDataWidth() const
{
    // The fitted captions and room for a date or a result beside them.
    const int box = calibrationDataBox_->sizeHint().width() - editor_->sizeHint().width();
    return std::max(kFirstCalibrationSplitter, box + editor_->captionWidth() + kValueColumnWidth);
}

int CalibrationPage::preferredDataHeight() const
{
    // Every calibration item, or kShownTestPoints test points under the gage summary,
    // whichever needs more.
    const QTreeView *items = editor_->view();
    // With no model, rows is 0 and the editor needs only its frames and half of a fallback row of
    // font height plus 8.
    const int rows = items->model() ? items->model()->rowCount() : 0;
    // The row height is kept at 1 or more.
    const int rowHeight = rows > 0 ? std::max(items->sizeHintForRow(0), 1) : items->fontMetrics().height() + 8;
    // For example, 10 rows of 24 px and a 1 px frame need 240 + 2 + 12 = 254.
    const int editorHeight = rows * rowHeight + 2 * items->frameWidth() + rowHeight / 2;
    // The editor's own height hint is swapped for the height its rows need.
    const int calibration = calibrationDataBox_->sizeHint().height() - editor_->sizeHint().height() + editorHeight;
    // Room for the column headings and a horizontal scroll bar, shown or not yet, and
    // half a row to spare for the style's spacing.
    const int row = testPointView_->verticalHeader()->defaultSectionSize();
    // For example, rows of 30 px give 180 + 15 for six points; with a 25 px header, a 16 px scroll
    // bar and 2 px of frame that is 238.
    const int pointsHeight = kShownTestPoints * row + row / 2
                             + testPointView_->horizontalHeader()->sizeHint().height()
                             + testPointView_->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, testPointView_)
                             + 2 * testPointView_->frameWidth();
    const int gage = gageDataBox_->sizeHint().height() - testPointView_->sizeHint().height() + pointsHeight;
    // The largest of the 291 minimum, the calibration side's need and the gage side's need.
    return std::max({kFirstHistorySplitter, calibration, gage});
}

}  // namespace calvora
