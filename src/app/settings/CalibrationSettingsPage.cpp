/*
 * Builds the calibration settings page: the field list editor on the left, and on the right the
 * overdue radio buttons, two serial-number column drop-downs and a read-only user data path. load
 * copies Settings into the controls and store reads them back. The overdue buttons carry ids 1 to
 * 3 in their button group, which store maps to OverdueOption values, while load maps each value to
 * an array index. A mouse release with Ctrl held on the path label, caught by the page's own event
 * filter, emits debuggerRequested.
 */
#include "CalibrationSettingsPage.h"

#include "settings/ui/ChoiceBox.h"
#include "FieldListEditor.h"
#include "settings/Settings.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QRadioButton>
#include <QVBoxLayout>

namespace calvora {

namespace {

// Field drop-downs start with an empty entry, which is how a field is cleared; a list
// that brings its own keeps it where it is.
QStringList WithEmptyEntry(QStringList entries)
{
    // An empty string is added only when missing, so a list that already has one is not given a
    // second: {"a", "", "b"} comes back unchanged, while {"a", "b"} becomes {"", "a", "b"}.
    if (!entries.contains(QString()))
        entries.prepend(QString());
    return entries;
}

}  // namespace

CalibrationSettingsPage::CalibrationSettingsPage(Prompter *prompter, QWidget *parent) : SettingsPage(parent)
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(14);
    fieldList_ = new FieldListEditor(tr("Displayed Fields for Edit Calibration data"), prompter, this);
    fieldList_->setObjectName(QStringLiteral("CalibrationFieldListBox"));
    // The stretch factors 3 here and 2 for the right column give the field list three fifths of
    // the page's width.
    layout->addWidget(fieldList_, 3);

    auto *right = new QVBoxLayout;
    right->setSpacing(10);

    auto *overdueBox = new QGroupBox(tr("Display as Overdue Before"));
    overdueBox->setObjectName(QStringLiteral("OverdueBeforeBox"));
    auto *overdueLayout = new QHBoxLayout(overdueBox);
    overdueGroup_ = new QButtonGroup(this);
    const QString overdueCaptions[] = {tr("1 Day"), tr("1 Week"), tr("1 Month")};
    for (int i = 0; i < 3; ++i) {
        overdueOptions_[i] = new QRadioButton(overdueCaptions[i], overdueBox);
        overdueOptions_[i]->setObjectName(QStringLiteral("OverdueOption%1").arg(i + 1));
        // Ids start at 1 so that QButtonGroup's checkedId() of -1, returned when nothing is
        // checked, falls to the default branch of store.
        overdueGroup_->addButton(overdueOptions_[i], i + 1);
        overdueLayout->addWidget(overdueOptions_[i]);
    }
    overdueLayout->addStretch(1);
    // Day is checked until load sets the stored option.
    overdueOptions_[0]->setChecked(true);
    right->addWidget(overdueBox);

    auto *snBox = new QGroupBox(tr("S/N Display"));
    snBox->setObjectName(QStringLiteral("SNDisplayBox"));
    auto *snLayout = new QHBoxLayout(snBox);
    // Column names are matched without regard to case, as the database does: a stored
    // "GAGESN" selects the column gagesn instead of being lost by the next save.
    snItem1Combo_ = new ChoiceBox(ChoiceBox::Fallback::None, Qt::CaseInsensitive, snBox);
    snItem2Combo_ = new ChoiceBox(ChoiceBox::Fallback::None, Qt::CaseInsensitive, snBox);
    snLayout->addWidget(new QLabel(tr("S/N=")));
    snLayout->addWidget(snItem1Combo_, 1);
    snLayout->addWidget(new QLabel(QStringLiteral("+")));
    snLayout->addWidget(snItem2Combo_, 1);
    right->addWidget(snBox);

    auto *pathRow = new QHBoxLayout;
    userDataPathLabel_ = new QLabel(tr("User Data Path:"));
    userDataPathLabel_->setObjectName(QStringLiteral("UserDataPathLabel"));
    // The page watches the label's events itself; see eventFilter.
    userDataPathLabel_->installEventFilter(this);
    userDataPathValue_ = new QLabel;
    userDataPathValue_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    userDataPathValue_->setWordWrap(true);
    pathRow->addWidget(userDataPathLabel_, 0, Qt::AlignTop);
    pathRow->addWidget(userDataPathValue_, 1);
    right->addLayout(pathRow);
    right->addStretch(1);

    layout->addLayout(right, 2);
}

void CalibrationSettingsPage::load(const Settings &s)
{
    // An exclusive group does not let its checked button be unchecked, so exclusivity is switched
    // off to clear all three. After this, OverdueOption::None leaves no option checked.
    overdueGroup_->setExclusive(false);
    for (QRadioButton *option : overdueOptions_)
        option->setChecked(false);
    overdueGroup_->setExclusive(true);
    switch (s.overdueOption) {
    case OverdueOption::Day:
        overdueOptions_[0]->setChecked(true);
        break;
    case OverdueOption::Week:
        overdueOptions_[1]->setChecked(true);
        break;
    case OverdueOption::Month:
        overdueOptions_[2]->setChecked(true);
        break;
    case OverdueOption::None:
        break;
    }
    snItem1Combo_->setValue(s.snItem1Field);
    snItem2Combo_->setValue(s.snItem2Field);
}

void CalibrationSettingsPage::store(Settings &s) const
{
    // Ids 1, 2 and 3 follow the Day, Week, Month order; -1 (no option checked) is stored as None.
    switch (overdueGroup_->checkedId()) {
    case 1:
        s.overdueOption = OverdueOption::Day;
        break;
    case 2:
        s.overdueOption = OverdueOption::Week;
        break;
    case 3:
        s.overdueOption = OverdueOption::Month;
        break;
    default:
        s.overdueOption = OverdueOption::None;
        break;
    }
    s.snItem1Field = snItem1Combo_->value();
    s.snItem2Field = snItem2Combo_->value();
}

void CalibrationSettingsPage::registerPermissions(PermissionPolicy &policy)
{
    fieldList_->registerPermissions(policy);
}

void CalibrationSettingsPage::setSerialNumberFieldChoices(const QStringList &entries)
{
    // Both drop-downs get the same list, with the blank entry that clears a field.
    const QStringList withEmpty = WithEmptyEntry(entries);
    snItem1Combo_->setEntries(withEmpty);
    snItem2Combo_->setEntries(withEmpty);
}

std::array<QString, 2> CalibrationSettingsPage::serialNumberFields() const
{
    return {snItem1Combo_->value(), snItem2Combo_->value()};
}

void CalibrationSettingsPage::setUserDataPath(const QString &folder)
{
    userDataPathValue_->setText(folder);
}

QString CalibrationSettingsPage::userDataPath() const
{
    return userDataPathValue_->text();
}

bool CalibrationSettingsPage::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == userDataPathLabel_ && event->type() == QEvent::MouseButtonRelease) {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        // Only a release with Ctrl held emits the signal; every event still goes on to the base
        // class, so the label is not otherwise affected.
        if (mouse->modifiers() & Qt::ControlModifier)
            emit debuggerRequested();
    }
    return SettingsPage::eventFilter(watched, event);
}

}  // namespace calvora
