/*
 * Builds the "Other" settings page: check boxes and the language choice on the left, a "Theme"
 * group box on the right, and below them a fixed-width editor for the default calibration script
 * that takes all spare height. load and store copy auto save, auto login, the language file and
 * the theme index between the widgets and Settings. The script text is not part of Settings here;
 * the caller moves it through its own accessors and uses the document's modified flag to tell
 * whether the user changed it since setDefaultScriptText or setDefaultScriptModified.
 */
#include "OtherSettingsPage.h"

#include "settings/ui/ChoiceBox.h"
#include "settings/Settings.h"
#include "settings/ui/Theme.h"
#include "security/PermissionPolicy.h"
#include "security/ui/ControlEffects.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace calvora {

OtherSettingsPage::OtherSettingsPage(QWidget *parent) : SettingsPage(parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);

    auto *top = new QHBoxLayout;
    top->setSpacing(14);
    auto *left = new QVBoxLayout;
    autoSaveCheck_ = new QCheckBox(QStringLiteral("Auto Save Gage Edits"));
    autoLoginCheck_ = new QCheckBox(QStringLiteral("Log on with the system user name"));
    autoLoginCheck_->setObjectName(QStringLiteral("AutoLoginCheck"));
    auto *languageRow = new QHBoxLayout;
    languageRow->addWidget(new QLabel(QStringLiteral("Language File")));
    languageCombo_ = new ChoiceBox(ChoiceBox::Fallback::FirstEntry, Qt::CaseSensitive);
    // Gives the box an entry before setLanguageEntries supplies the real list.
    languageCombo_->setProvisionalEntries({QStringLiteral("Default - English")});
    languageCombo_->setMinimumContentsLength(20);
    languageRow->addWidget(languageCombo_, 1);
    left->addWidget(autoSaveCheck_);
    left->addWidget(autoLoginCheck_);
    left->addLayout(languageRow);
    top->addLayout(left, 1);

    auto *themeBox = new QGroupBox(QStringLiteral("Theme"));
    themeBox->setObjectName(QStringLiteral("ThemeBox"));
    auto *themeLayout = new QHBoxLayout(themeBox);
    themeCombo_ = new QComboBox(themeBox);
    // The stored style is a position in this list, so load and store depend on ThemeNames()
    // keeping its order.
    themeCombo_->addItems(ThemeNames());
    themeCombo_->setMinimumContentsLength(10);
    themeLayout->addWidget(themeCombo_);
    top->addWidget(themeBox, 0, Qt::AlignTop);
    top->addStretch(1);
    layout->addLayout(top);

    layout->addWidget(new QLabel(QStringLiteral("Default Calibration Script:")));
    scriptEditor_ = new QPlainTextEdit;
    scriptEditor_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    scriptEditor_->setLineWrapMode(QPlainTextEdit::NoWrap);
    // Tab stops are four spaces of the fixed font set above, so the font must be set before this
    // width is measured.
    scriptEditor_->setTabStopDistance(scriptEditor_->fontMetrics().horizontalAdvance(QLatin1Char(' ')) * 4);
    scriptEditor_->setMinimumHeight(200);
    // Stretch factor 1 gives the editor whatever height the rows above leave.
    layout->addWidget(scriptEditor_, 1);
}

void OtherSettingsPage::load(const Settings &s)
{
    autoSaveCheck_->setChecked(s.autoSave);
    languageCombo_->setValue(s.languageFile);
    // A style outside the list selects nothing (index -1); with three themes, a stored style of 7
    // shows an empty box.
    themeCombo_->setCurrentIndex(s.style >= 0 && s.style < themeCombo_->count() ? s.style : -1);
    autoLoginCheck_->setChecked(s.autoLogin);
}

void OtherSettingsPage::store(Settings &s) const
{
    s.autoSave = autoSaveCheck_->isChecked();
    s.languageFile = languageCombo_->value();
    // Writes -1 when no theme is selected, e.g. after load met an out-of-range style.
    s.style = themeCombo_->currentIndex();
    s.autoLogin = autoLoginCheck_->isChecked();
}

void OtherSettingsPage::registerPermissions(PermissionPolicy &policy)
{
    RegisterControl(policy, QStringLiteral("Administration"), autoLoginCheck_, ControlEffect::Enable);
}

void OtherSettingsPage::setLanguageEntries(const QStringList &entries)
{
    languageCombo_->setEntries(entries);
}

QStringList OtherSettingsPage::languageEntries() const
{
    return languageCombo_->entries();
}

QString OtherSettingsPage::defaultScriptText() const
{
    return scriptEditor_->toPlainText();
}

void OtherSettingsPage::setDefaultScriptText(const QString &text)
{
    scriptEditor_->setPlainText(text);
    // Clearing the flag after loading means isDefaultScriptModified reports only edits made after
    // this call.
    scriptEditor_->document()->setModified(false);
}

bool OtherSettingsPage::isDefaultScriptModified() const
{
    return scriptEditor_->document()->isModified();
}

void OtherSettingsPage::setDefaultScriptModified(bool modified)
{
    // Lets the caller clear the flag after it saved the script, or set it to force a save.
    scriptEditor_->document()->setModified(modified);
}

}  // namespace calvora
