#include "CalibrationPage.h"

#include <QGroupBox>
#include <QTreeView>
#include <QVBoxLayout>

#include "app/PageController.h"
#include "app/SplitterPosition.h"
#include "app/SplitterRules.h"
#include "ui/grid/DataGrid.h"

namespace calvora {

CalibrationPage::CalibrationPage(Dataset &history, QWidget *parent) : QSplitter(Qt::Vertical, parent)
{
    auto *data = new QSplitter(Qt::Horizontal);
    calibrationDataBox_ = new QGroupBox(QStringLiteral("Calibration Data"));
    gageDataBox_ = new QGroupBox(QStringLiteral("Gage Data"));
    for (QGroupBox *box : {calibrationDataBox_, gageDataBox_}) {
        box->setAccessibleName(box->title());
        new QVBoxLayout(box);
        data->addWidget(box);
    }
    addWidget(data);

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
    addWidget(historyBox);

    dataPosition_ = new SplitterPosition(data, ClampCalibrationSplitter);
    historyPosition_ = new SplitterPosition(this, ClampCalibrationHistorySplitter);
}

}  // namespace calvora
