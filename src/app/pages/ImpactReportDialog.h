#pragma once

#include <QDialog>

#include "reports/ImpactReport.h"

class QPushButton;
class QTextBrowser;

namespace calvora {

class Prompter;

// Shows an impact report (who had the gage, which calibrations used it as a standard in
// the window of doubt) and saves it as CSV, PDF or HTML.
class ImpactReportDialog : public QDialog {
    Q_OBJECT
public:
    ImpactReportDialog(ImpactReport report, Prompter &prompter, QWidget *parent = nullptr);

    QTextBrowser *view() const { return view_; }
    QPushButton *saveButton() const { return save_; }
    const ImpactReport &report() const { return report_; }

private:
    void saveAs();

    ImpactReport report_;
    Prompter &prompter_;
    QTextBrowser *view_;
    QPushButton *save_;
};

}  // namespace calvora
