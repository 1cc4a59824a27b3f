/*
 * Builds a grid of five report rows, each with a caption, a file edit, a browse button and an
 * "Edit" button, indexed by ReportFile. Three tables in page order keep the rows aligned: the
 * captions, the report numbers, and reportValues' pointers into Settings. load and store copy the
 * texts through those pointers, and an "Edit" click emits editRequested with the row's report
 * number and the edit's current, possibly unsaved, text. reportFileOfNumber answers the reverse
 * question, from a report number back to a row's text.
 */
#include "ReportsSettingsPage.h"

#include "BrowseButton.h"
#include "ui/FileFilter.h"
#include "settings/Settings.h"
#include "security/PermissionPolicy.h"
#include "security/ui/ControlEffects.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace calvora {

namespace {

// Translated where they are shown (tr() of the page, whose context these name).
constexpr const char *kReportCaptions[] = {
    QT_TRANSLATE_NOOP("calvora::ReportsSettingsPage", "Overdue Report"),
    QT_TRANSLATE_NOOP("calvora::ReportsSettingsPage", "Gage Report"),
    QT_TRANSLATE_NOOP("calvora::ReportsSettingsPage", "Check-Out Report"),
    QT_TRANSLATE_NOOP("calvora::ReportsSettingsPage", "Calibration Report"),
    QT_TRANSLATE_NOOP("calvora::ReportsSettingsPage", "Calibration History Report"),
};
// The number each row carries, in caption order; it is not the row index: CheckOutReport (row 2)
// carries 4 and CalibrationHistoryReport (row 4) carries 103.
constexpr int kReportNumbers[] = {0, 1, 4, 3, 103};

// The settings value of each report file, in page order.
template <typename S>
auto reportValues(S &s)
{
    // Templated on S so load gets pointers to const strings and store writable ones from one list,
    // whose order must match kReportCaptions and ReportFile.
    return std::array{&s.overDueReport, &s.gageReport, &s.checkOutReport, &s.calibrationReport,
                      &s.calibrationHistoryReport};
}

}  // namespace

ReportsSettingsPage::ReportsSettingsPage(Prompter *prompter, QWidget *parent) : SettingsPage(parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *box = new QGroupBox(tr("Report Files"));
    box->setObjectName(QStringLiteral("ReportFilesBox"));
    auto *grid = new QGridLayout(box);
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(10);
    grid->setColumnStretch(1, 1);
    for (int r = 0; r < ReportFileCount; ++r) {
        const QString caption = tr(kReportCaptions[r]);
        auto *label = new QLabel(caption, box);
        label->setObjectName(QStringLiteral("ReportFileLabel%1").arg(r));
        auto *edit = new QLineEdit(box);
        edit->setAccessibleName(caption);
        label->setBuddy(edit);
        auto *browse = MakeBrowseButton(box, prompter, edit, caption, QString::fromUtf8(kReportFileFilter));
        auto *editButton = new QPushButton(tr("Edit"), box);
        editButton->setObjectName(QStringLiteral("ReportEditButton"));
        edits_[r] = edit;
        editButtons_[r] = editButton;
        // r is captured by value so each button reports its own row; the text is read at click
        // time, so unsaved edits are what the designer receives.
        connect(editButton, &QPushButton::clicked, this,
                [this, r] { emit editRequested(kReportNumbers[r], edits_[r]->text()); });
        grid->addWidget(label, r, 0);
        grid->addWidget(edit, r, 1);
        grid->addWidget(browse, r, 2);
        grid->addWidget(editButton, r, 3);
    }
    layout->addWidget(box);
    layout->addStretch(1);
    setMaximumWidth(900);
}

int ReportsSettingsPage::reportNumber(ReportFile report)
{
    // Any value outside the enum, including ReportFileCount itself, gives -1.
    return report >= 0 && report < ReportFileCount ? kReportNumbers[report] : -1;
}

void ReportsSettingsPage::load(const Settings &s)
{
    const auto values = reportValues(s);
    for (int r = 0; r < ReportFileCount; ++r) {
        edits_[r]->setText(*values[r]);
        // Puts the cursor at the start so a long path shows its beginning rather than its end.
        edits_[r]->setCursorPosition(0);
    }
}

void ReportsSettingsPage::store(Settings &s) const
{
    const auto values = reportValues(s);
    for (int r = 0; r < ReportFileCount; ++r)
        *values[r] = edits_[r]->text();
}

void ReportsSettingsPage::registerPermissions(PermissionPolicy &policy)
{
    // Every "Edit" button is tied to the same permission; the browse buttons and edits are not
    // registered.
    for (QPushButton *button : editButtons_)
        RegisterControl(policy, QStringLiteral("Edit Reports"), button, ControlEffect::Enable);
}

QString ReportsSettingsPage::reportFileText(ReportFile report) const
{
    return report >= 0 && report < ReportFileCount ? edits_[report]->text() : QString();
}

QString ReportsSettingsPage::reportFileOfNumber(int number) const
{
    // Returns the first row carrying the number; the numbers are distinct, so at most one matches.
    for (int r = 0; r < ReportFileCount; ++r)
        if (kReportNumbers[r] == number)
            return edits_[r]->text();
    return QString();
}

QPushButton *ReportsSettingsPage::editButton(ReportFile report) const
{
    return report >= 0 && report < ReportFileCount ? editButtons_[report] : nullptr;
}

}  // namespace calvora
