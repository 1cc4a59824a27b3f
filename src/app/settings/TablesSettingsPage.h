#pragma once
// "Settings - Tables": "Add Field" and "Delete Field" on the gage or calibration table,
// with the type of a new field, and "Clean Database". The page only collects the input;
// the schema commands act on its signals. It has no "Save and Close" and no settings.

#include "SettingsPage.h"

#include <array>

class QLineEdit;
class QPushButton;
class QRadioButton;

namespace calvora {

class TablesSettingsPage : public SettingsPage {
    Q_OBJECT
public:
    enum class TableChoice { GageData, CalibrationData };
    // The six type options of "Add Field".
    enum FieldTypeOption { TypeInteger, TypeText50, TypeMemo, TypeDate, TypeDecimal, TypeBoolean, FieldTypeOptionCount };

    explicit TablesSettingsPage(QWidget *parent = nullptr);

    void load(const Settings &) override {}
    void store(Settings &) const override {}
    // "Administration" governs the three buttons.
    void registerPermissions(PermissionPolicy &policy) override;

    QString fieldNameText() const;
    void setFieldNameText(const QString &text);
    TableChoice tableChoice() const;
    void setTableChoice(TableChoice choice);
    FieldTypeOption fieldTypeOption() const;
    void setFieldTypeOption(FieldTypeOption option);

    QPushButton *addFieldButton() const { return addFieldButton_; }
    QPushButton *deleteFieldButton() const { return deleteFieldButton_; }
    QPushButton *cleanDatabaseButton() const { return cleanDatabaseButton_; }

signals:
    void addFieldRequested();
    void deleteFieldRequested();
    void cleanDatabaseRequested();

private:
    QRadioButton *gageTableOption_ = nullptr;
    QRadioButton *calibrationTableOption_ = nullptr;
    QLineEdit *fieldNameEdit_ = nullptr;
    QPushButton *addFieldButton_ = nullptr;
    std::array<QRadioButton *, FieldTypeOptionCount> typeOptions_{};
    QPushButton *deleteFieldButton_ = nullptr;
    QPushButton *cleanDatabaseButton_ = nullptr;
};

}  // namespace calvora
