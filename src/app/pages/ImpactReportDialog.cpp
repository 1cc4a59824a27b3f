/*
 * Shows a finished impact report as HTML in a text browser, with Save As and Close buttons. The
 * dialog moves the report into its own member, so saveAs writes the same data that is on view.
 * Choosing the file and reporting a failed save both go through the Prompter.
 */
#include "ImpactReportDialog.h"

#include <QDialogButtonBox>
#include <QPushButton>
#include <QTextBrowser>
#include <QVBoxLayout>

#include "common/Prompter.h"
#include "reports/ImpactReportFiles.h"

namespace calvora {

ImpactReportDialog::ImpactReportDialog(ImpactReport report, Prompter &prompter, QWidget *parent)
    : QDialog(parent), report_(std::move(report)), prompter_(prompter)
{
    setWindowTitle(QStringLiteral("Impact Report"));
    setAccessibleName(windowTitle());
    setObjectName(QStringLiteral("ImpactReportDialog"));
    auto *layout = new QVBoxLayout(this);
    view_ = new QTextBrowser(this);
    view_->setAccessibleName(QStringLiteral("Impact Report"));
    view_->setHtml(ImpactReportHtml(report_));
    layout->addWidget(view_, 1);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    // An action-role button emits neither accepted nor rejected, so saving leaves the dialog open.
    save_ = buttons->addButton(QStringLiteral("Save As..."), QDialogButtonBox::ActionRole);
    save_->setAccessibleName(save_->text());
    buttons->button(QDialogButtonBox::Close)->setAccessibleName(QStringLiteral("Close"));
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(save_, &QPushButton::clicked, this, [this] { saveAs(); });
    resize(820, 560);
}

void ImpactReportDialog::saveAs()
{
    // The suggested name is the report's serial plus ".pdf". The filter string lists PDF, CSV and
    // HTML as label and pattern pairs separated by "|".
    const QString path = prompter_.chooseSaveFile(QStringLiteral("Save Impact Report"), report_.serial + QStringLiteral(".pdf"),
                                                  QStringLiteral("PDF (*.pdf)|*.pdf|CSV (*.csv)|*.csv|HTML (*.html)|*.html"));
    // An empty path means the user cancelled, so nothing is written.
    if (path.isEmpty())
        return;
    QString error;
    // WriteImpactReport fills in the error text on failure, and that text is shown in the message.
    if (!WriteImpactReport(report_, path, &error))
        prompter_.ShowMessageDialog(QStringLiteral("The impact report was not saved"), error, 0);
}

}  // namespace calvora
