#pragma once
// "Settings - Other": auto save, logging on with the system user name, the language
// file, the theme and the default calibration script.

#include "SettingsPage.h"

#include <QStringList>

class QCheckBox;
class QComboBox;
class QPlainTextEdit;

namespace calvora {

class ChoiceBox;

class OtherSettingsPage : public SettingsPage {
    Q_OBJECT
public:
    explicit OtherSettingsPage(QWidget *parent = nullptr);

    void load(const Settings &settings) override;
    void store(Settings &settings) const override;
    // "Administration" governs "Log on with the system user name".
    void registerPermissions(PermissionPolicy &policy) override;

    // "Default - English" first.
    void setLanguageEntries(const QStringList &entries);
    QStringList languageEntries() const;

    // "Default Calibration Script:" editor.
    QString defaultScriptText() const;
    // Replaces the text and clears the modified flag.
    void setDefaultScriptText(const QString &text);
    bool isDefaultScriptModified() const;
    void setDefaultScriptModified(bool modified);

    QCheckBox *autoLoginCheck() const { return autoLoginCheck_; }

private:
    QCheckBox *autoSaveCheck_ = nullptr;
    QCheckBox *autoLoginCheck_ = nullptr;
    ChoiceBox *languageCombo_ = nullptr;
    QComboBox *themeCombo_ = nullptr;
    QPlainTextEdit *scriptEditor_ = nullptr;
};

}  // namespace calvora
