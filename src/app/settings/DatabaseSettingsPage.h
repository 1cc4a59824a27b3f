#pragma once
// "Settings - Database": the gage field list, the database type and files, the driver
// line and the serial-number rules.

#include "SettingsPage.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;

namespace calvora {

class FieldListEditor;
class Prompter;

class DatabaseSettingsPage : public SettingsPage {
    Q_OBJECT
public:
    // `prompter` shows the file choosers of the browse buttons; it must outlive the page.
    explicit DatabaseSettingsPage(Prompter *prompter, QWidget *parent = nullptr);

    void load(const Settings &settings) override;
    // The database type read at start-up is left as it is.
    void store(Settings &settings) const override;
    // "Check In" and "Settings" govern the field list.
    void registerPermissions(PermissionPolicy &policy) override;

signals:
    // "Import Access Database…" was clicked.
    void importAccessRequested();

public:
    FieldListEditor &fieldList() const { return *fieldList_; }

    // Makes `path` the embedded database the program starts with once the page is saved:
    // the way a database change is made.
    void useDatabaseFile(const QString &path);
    QString databaseFile() const;
    QPushButton *importAccessButton() const { return importAccessButton_; }

    void setDriverLine(const QString &driver);
    QString driverLine() const;

    // The serial-number controls as they stand now (Generate S/N and Copy to New Gage
    // take them from the page, saved or not).
    int serialNumberDigits() const;
    int suffixDigits() const;
    bool incrementSuffix() const;

private:
    FieldListEditor *fieldList_ = nullptr;
    QRadioButton *accessOption_ = nullptr;
    QRadioButton *odbcOption_ = nullptr;
    QLineEdit *databaseFileEdit_ = nullptr;
    QPushButton *importAccessButton_ = nullptr;
    QLineEdit *dsnFileEdit_ = nullptr;
    QLabel *driverValue_ = nullptr;
    QLineEdit *prefixEdit_ = nullptr;
    QSpinBox *snDigitsSpin_ = nullptr;
    QSpinBox *suffixDigitsSpin_ = nullptr;
    QCheckBox *incrementSuffixCheck_ = nullptr;
};

}  // namespace calvora
