#pragma once

#include <QPointer>
#include <QWidget>

#include "ReportPresenter.h"

namespace calvora {
class Prompter;
}

namespace calvora::reports {

// The presenter of the program: a progress dialog with Cancel while a long report lays
// out, the preview window, and printing on the system's default printer (CUPS).
class QtReportPresenter : public ReportPresenter {
public:
    QtReportPresenter(Prompter &prompter, QWidget *parent) : prompter_(prompter), parent_(parent) {}

    PreparedReport layout(const ReportTemplate &report, ReportData &data, const LayoutOptions &options) override;
    void preview(const PreparedReport &report) override;
    bool print(const PreparedReport &report, QString *error) override;

private:
    Prompter &prompter_;
    QPointer<QWidget> parent_;
};

// Prints on the default printer, without a dialog; false with a message when there is
// no printer or printing fails.
bool PrintOnDefaultPrinter(const PreparedReport &report, QString *error);

}  // namespace calvora::reports
