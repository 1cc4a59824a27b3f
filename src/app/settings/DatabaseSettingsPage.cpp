/*
 * Builds the database settings page: the gage field list editor beside a column holding the
 * Access/ODBC choice, two file fields with browse buttons, the import button, the driver line and
 * the serial-number and suffix rules. load and store copy these controls to and from Settings. The
 * accessors let other code read the driver line and the serial-number controls as they stand,
 * before any save. useDatabaseFile fills the file field and selects Access in one step. The import
 * button's click is passed on as importAccessRequested.
 */
#include "DatabaseSettingsPage.h"

#include "BrowseButton.h"
#include "FieldListEditor.h"
#include "ui/FileFilter.h"
#include "settings/Settings.h"
#include "security/PermissionPolicy.h"
#include "security/ui/ControlEffects.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace calvora {

DatabaseSettingsPage::DatabaseSettingsPage(Prompter *prompter, QWidget *parent) : SettingsPage(parent)
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(14);
    fieldList_ = new FieldListEditor(QStringLiteral("Displayed Fields for Edit Gage Data"), prompter, this);
    fieldList_->setObjectName(QStringLiteral("GageFieldListBox"));
    layout->addWidget(fieldList_, 3);

    auto *right = new QVBoxLayout;
    right->setSpacing(10);

    auto *typeBox = new QGroupBox(QStringLiteral("Database Type"));
    typeBox->setObjectName(QStringLiteral("DatabaseTypeBox"));
    auto *typeLayout = new QHBoxLayout(typeBox);
    // Both radio buttons have typeBox as parent, so Qt's automatic exclusivity makes them one
    // choice without a button group.
    accessOption_ = new QRadioButton(QStringLiteral("Access"), typeBox);
    odbcOption_ = new QRadioButton(QStringLiteral("ODBC"), typeBox);
    // Access is checked until load sets the stored type.
    accessOption_->setChecked(true);
    typeLayout->addWidget(accessOption_);
    typeLayout->addWidget(odbcOption_);
    typeLayout->addStretch(1);
    right->addWidget(typeBox);

    // Makes one titled group box holding an edit and its browse button, hands the new edit back
    // through the `edit` reference and returns the box. The object name is the caption without
    // spaces: "DSN File" gives "DSNFileBox".
    const auto fileBox = [prompter](const QString &caption, QLineEdit *&edit, const char *filter) {
        auto *box = new QGroupBox(caption);
        box->setObjectName(QString(caption).remove(u' ') + QStringLiteral("Box"));
        auto *row = new QHBoxLayout(box);
        edit = new QLineEdit(box);
        edit->setAccessibleName(caption);
        // The filter constant is turned into a QString for MakeBrowseButton, which passes it to
        // the prompter unchanged.
        auto *browse = MakeBrowseButton(box, prompter, edit, caption, QString::fromUtf8(filter));
        row->addWidget(edit, 1);
        row->addWidget(browse);
        return box;
    };
    right->addWidget(fileBox(QStringLiteral("Access Database File"), databaseFileEdit_, kAccessDatabaseFilter));
    right->addWidget(fileBox(QStringLiteral("DSN File"), dsnFileEdit_, kAllFilesFilter));

    auto *importRow = new QHBoxLayout;
    importAccessButton_ = new QPushButton(QStringLiteral("Import Access Database…"));
    importAccessButton_->setObjectName(QStringLiteral("ImportAccessDatabase"));
    importAccessButton_->setAccessibleName(importAccessButton_->text());
    connect(importAccessButton_, &QPushButton::clicked, this, &DatabaseSettingsPage::importAccessRequested);
    importRow->addWidget(importAccessButton_);
    importRow->addStretch(1);
    right->addLayout(importRow);

    auto *driverRow = new QHBoxLayout;
    auto *driverLabel = new QLabel(QStringLiteral("Driver:"));
    driverLabel->setObjectName(QStringLiteral("DriverLabel"));
    driverRow->addWidget(driverLabel);
    driverValue_ = new QLabel;
    driverValue_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    driverRow->addWidget(driverValue_, 1);
    right->addLayout(driverRow);

    auto *serialRow = new QHBoxLayout;
    auto *serialBox = new QGroupBox(QStringLiteral("Serial Number"));
    serialBox->setObjectName(QStringLiteral("SerialNumberBox"));
    auto *serialForm = new QFormLayout(serialBox);
    prefixEdit_ = new QLineEdit(serialBox);
    snDigitsSpin_ = new QSpinBox(serialBox);
    // QSpinBox::setValue clamps to these ranges, so a stored digit count outside 3..6 is shown and
    // later stored as the nearest bound. For example, 8 becomes 6, and the suffix's 1 becomes 2.
    snDigitsSpin_->setRange(3, 6);
    snDigitsSpin_->setValue(4);
    // Both "#Digits" labels get the object name "DigitsLabel"; only their parent box tells them
    // apart.
    const auto formLabel = [](const QString &text, const QString &name, QWidget *parent) {
        auto *label = new QLabel(text, parent);
        label->setObjectName(name);
        return label;
    };
    serialForm->addRow(formLabel(QStringLiteral("Prefix:"), QStringLiteral("PrefixLabel"), serialBox), prefixEdit_);
    serialForm->addRow(formLabel(QStringLiteral("#Digits"), QStringLiteral("DigitsLabel"), serialBox), snDigitsSpin_);
    serialRow->addWidget(serialBox, 1);

    auto *suffixBox = new QGroupBox(QStringLiteral("Serial Number Suffix"));
    suffixBox->setObjectName(QStringLiteral("SerialNumberSuffixBox"));
    auto *suffixForm = new QFormLayout(suffixBox);
    suffixDigitsSpin_ = new QSpinBox(suffixBox);
    suffixDigitsSpin_->setRange(2, 6);
    suffixDigitsSpin_->setValue(2);
    incrementSuffixCheck_ = new QCheckBox(QStringLiteral("Increment When Copy"), suffixBox);
    incrementSuffixCheck_->setObjectName(QStringLiteral("IncrementSuffixCheck"));
    suffixForm->addRow(formLabel(QStringLiteral("#Digits"), QStringLiteral("DigitsLabel"), suffixBox), suffixDigitsSpin_);
    suffixForm->addRow(incrementSuffixCheck_);
    serialRow->addWidget(suffixBox, 1);
    right->addLayout(serialRow);
    right->addStretch(1);

    layout->addLayout(right, 2);
}

void DatabaseSettingsPage::load(const Settings &s)
{
    prefixEdit_->setText(s.prefixString);
    databaseFileEdit_->setText(s.dataBase);
    dsnFileEdit_->setText(s.dsnFile);
    snDigitsSpin_->setValue(s.snDigits);
    suffixDigitsSpin_->setValue(s.suffixDigits);
    incrementSuffixCheck_->setChecked(s.incrementSuffix);
    (s.databaseType == DatabaseType::Access ? accessOption_ : odbcOption_)->setChecked(true);
    // setText leaves the cursor at the end, so a long path would show only its tail; position 0
    // shows its start.
    databaseFileEdit_->setCursorPosition(0);
    dsnFileEdit_->setCursorPosition(0);
}

void DatabaseSettingsPage::store(Settings &s) const
{
    s.prefixString = prefixEdit_->text();
    s.dataBase = databaseFileEdit_->text();
    s.dsnFile = dsnFileEdit_->text();
    s.snDigits = snDigitsSpin_->value();
    s.suffixDigits = suffixDigitsSpin_->value();
    s.incrementSuffix = incrementSuffixCheck_->isChecked();
    // Only a checked ODBC option gives Odbc; any other state, including neither checked, is stored
    // as Access.
    s.databaseType = odbcOption_->isChecked() ? DatabaseType::Odbc : DatabaseType::Access;
}

void DatabaseSettingsPage::registerPermissions(PermissionPolicy &policy)
{
    // Each button is registered here under "Check In" and again under "Settings" by the field
    // list's own registerPermissions; the policy decides how the two registrations combine.
    RegisterControl(policy, QStringLiteral("Check In"), fieldList_->addButton(), ControlEffect::Enable);
    RegisterControl(policy, QStringLiteral("Check In"), fieldList_->deleteButton(), ControlEffect::Enable);
    fieldList_->registerPermissions(policy);
}

void DatabaseSettingsPage::useDatabaseFile(const QString &path)
{
    databaseFileEdit_->setText(path);
    databaseFileEdit_->setCursorPosition(0);
    // Checking Access with the path means a following store saves the type as Access along with
    // the new file.
    accessOption_->setChecked(true);
}

QString DatabaseSettingsPage::databaseFile() const
{
    return databaseFileEdit_->text();
}

void DatabaseSettingsPage::setDriverLine(const QString &driver)
{
    driverValue_->setText(driver);
}

QString DatabaseSettingsPage::driverLine() const
{
    return driverValue_->text();
}

int DatabaseSettingsPage::serialNumberDigits() const
{
    return snDigitsSpin_->value();
}

int DatabaseSettingsPage::suffixDigits() const
{
    return suffixDigitsSpin_->value();
}

bool DatabaseSettingsPage::incrementSuffix() const
{
    return incrementSuffixCheck_->isChecked();
}

}  // namespace calvora
