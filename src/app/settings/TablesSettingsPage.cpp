/*
 * Builds the Tables page and holds its input: the target table, the new field's name, one of six
 * field types, and three action buttons whose clicks go out as signals. The getters and setters
 * read and write the radio buttons and the line edit directly, so a caller reads the current
 * choice when a signal fires. registerPermissions puts the three buttons under "Administration".
 */
#include "TablesSettingsPage.h"

#include "security/PermissionPolicy.h"
#include "security/ui/ControlEffects.h"

#include <QButtonGroup>
#include <QFont>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace calvora {

namespace {

// Translated where they are shown (tr() of the page, whose context these name).
constexpr const char *kTypeCaptions[] = {
    QT_TRANSLATE_NOOP("calvora::TablesSettingsPage", "Integer"),
    QT_TRANSLATE_NOOP("calvora::TablesSettingsPage", "Text(50)"),
    QT_TRANSLATE_NOOP("calvora::TablesSettingsPage", "Memo"),
    QT_TRANSLATE_NOOP("calvora::TablesSettingsPage", "Date"),
    QT_TRANSLATE_NOOP("calvora::TablesSettingsPage", "Decimal"),
    QT_TRANSLATE_NOOP("calvora::TablesSettingsPage", "Boolean"),
};

}  // namespace

TablesSettingsPage::TablesSettingsPage(QWidget *parent) : SettingsPage(parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);

    auto *fieldsBox = new QGroupBox(tr("Add or Delete Fields"));
    fieldsBox->setObjectName(QStringLiteral("AddOrDeleteFieldsBox"));
    auto *fields = new QVBoxLayout(fieldsBox);
    fields->setSpacing(10);

    auto *tableBox = new QGroupBox(tr("Table"), fieldsBox);
    tableBox->setObjectName(QStringLiteral("TableBox"));
    auto *tableLayout = new QHBoxLayout(tableBox);
    // The two table options share tableBox as their parent, which makes them exclusive of each
    // other without a button group. Gage Data is the default.
    gageTableOption_ = new QRadioButton(tr("Gage Data Table"), tableBox);
    calibrationTableOption_ = new QRadioButton(tr("Calibration Data Table"), tableBox);
    gageTableOption_->setObjectName(QStringLiteral("GageTableOption"));
    calibrationTableOption_->setObjectName(QStringLiteral("CalibrationTableOption"));
    gageTableOption_->setChecked(true);
    tableLayout->addWidget(gageTableOption_);
    tableLayout->addWidget(calibrationTableOption_);
    tableLayout->addStretch(1);
    fields->addWidget(tableBox);

    auto *nameRow = new QHBoxLayout;
    auto *fieldNameLabel = new QLabel(tr("Field Name:"));
    fieldNameLabel->setObjectName(QStringLiteral("FieldNameLabel"));
    nameRow->addWidget(fieldNameLabel);
    fieldNameEdit_ = new QLineEdit(fieldsBox);
    fieldNameEdit_->setAccessibleName(tr("Field Name:"));
    fieldNameLabel->setBuddy(fieldNameEdit_);
    nameRow->addWidget(fieldNameEdit_, 1);
    fields->addLayout(nameRow);

    auto *addRow = new QHBoxLayout;
    addFieldButton_ = new QPushButton(tr("Add Field"), fieldsBox);
    addFieldButton_->setObjectName(QStringLiteral("AddFieldButton"));
    addFieldButton_->setMinimumWidth(110);
    addRow->addWidget(addFieldButton_, 0, Qt::AlignTop);
    auto *types = new QGridLayout;
    // The group keeps the six type options exclusive and gives each option its index as its id.
    // The same index picks the caption, so kTypeCaptions must stay in the order of
    // FieldTypeOption.
    auto *typeGroup = new QButtonGroup(this);
    for (int t = 0; t < FieldTypeOptionCount; ++t) {
        typeOptions_[t] = new QRadioButton(tr(kTypeCaptions[t]), fieldsBox);
        typeOptions_[t]->setObjectName(QStringLiteral("FieldTypeOption%1").arg(t));
        typeGroup->addButton(typeOptions_[t], t);
        // The types sit in two rows of three, with t / 3 as the row and t % 3 as the column;
        // Decimal (4) lands in row 1, column 1.
        types->addWidget(typeOptions_[t], t / 3, t % 3);
    }
    // Text(50) starts checked, the same value fieldTypeOption() falls back to.
    typeOptions_[TypeText50]->setChecked(true);
    addRow->addSpacing(12);
    addRow->addLayout(types);
    addRow->addStretch(1);
    fields->addLayout(addRow);

    auto *deleteRow = new QHBoxLayout;
    deleteFieldButton_ = new QPushButton(tr("Delete Field"), fieldsBox);
    deleteFieldButton_->setObjectName(QStringLiteral("DeleteFieldButton"));
    deleteFieldButton_->setMinimumWidth(110);
    deleteRow->addWidget(deleteFieldButton_);
    deleteRow->addStretch(1);
    fields->addLayout(deleteRow);

    auto *hint = new QLabel(tr("Restart program for changes to show"), fieldsBox);
    QFont hintFont = hint->font();
    hintFont.setItalic(true);
    hint->setFont(hintFont);
    fields->addWidget(hint);
    layout->addWidget(fieldsBox);

    auto *cleanRow = new QHBoxLayout;
    // Widgets created here without a parent are reparented to the page once their layout is
    // installed.
    cleanRow->addWidget(new QLabel(tr("Remove dead links")));
    cleanDatabaseButton_ = new QPushButton(tr("Clean Database"));
    cleanDatabaseButton_->setObjectName(QStringLiteral("CleanDatabaseButton"));
    cleanDatabaseButton_->setMinimumWidth(110);
    cleanRow->addWidget(cleanDatabaseButton_);
    cleanRow->addStretch(1);
    layout->addLayout(cleanRow);
    layout->addStretch(1);

    // Clicks are only passed on as signals; the page runs no schema command itself.
    connect(addFieldButton_, &QPushButton::clicked, this, &TablesSettingsPage::addFieldRequested);
    connect(deleteFieldButton_, &QPushButton::clicked, this, &TablesSettingsPage::deleteFieldRequested);
    connect(cleanDatabaseButton_, &QPushButton::clicked, this, &TablesSettingsPage::cleanDatabaseRequested);
    setMaximumWidth(720);
}

void TablesSettingsPage::registerPermissions(PermissionPolicy &policy)
{
    // Only the three buttons are registered; the field name, table and type options are not.
    for (QPushButton *button : {addFieldButton_, deleteFieldButton_, cleanDatabaseButton_})
        RegisterControl(policy, QStringLiteral("Administration"), button, ControlEffect::Enable);
}

QString TablesSettingsPage::fieldNameText() const
{
    // The text is returned as typed, without trimming.
    return fieldNameEdit_->text();
}

void TablesSettingsPage::setFieldNameText(const QString &text)
{
    fieldNameEdit_->setText(text);
}

TablesSettingsPage::TableChoice TablesSettingsPage::tableChoice() const
{
    // Anything other than a checked calibration option reads as GageData.
    return calibrationTableOption_->isChecked() ? TableChoice::CalibrationData : TableChoice::GageData;
}

void TablesSettingsPage::setTableChoice(TableChoice choice)
{
    (choice == TableChoice::CalibrationData ? calibrationTableOption_ : gageTableOption_)->setChecked(true);
}

TablesSettingsPage::FieldTypeOption TablesSettingsPage::fieldTypeOption() const
{
    // Returns the first checked option; if none is checked it falls back to Text(50).
    for (int t = 0; t < FieldTypeOptionCount; ++t) {
        if (typeOptions_[t]->isChecked())
            return FieldTypeOption(t);
    }
    return TypeText50;
}

void TablesSettingsPage::setFieldTypeOption(FieldTypeOption option)
{
    // Values outside the enum's range, FieldTypeOptionCount itself included, are ignored so the
    // array is never indexed past its end.
    if (option >= 0 && option < FieldTypeOptionCount)
        typeOptions_[option]->setChecked(true);
}

}  // namespace calvora
