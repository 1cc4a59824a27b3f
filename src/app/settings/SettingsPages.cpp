/*
 * Builds the seven settings pages, gives each to the File menu's shell and passes load, store and
 * permission registration on to them. The constructor fills the menu, shows the Database page and
 * wires the Labels preview signal. load and store then visit every page except Tables, whose load
 * and store do nothing. registerPermissions ties four "Save and Close" buttons and all the
 * settings list items to the "Settings" permission.
 */
#include "SettingsPages.h"

#include "CalibrationSettingsPage.h"
#include "DatabaseSettingsPage.h"
#include "settings/ui/FileMenuView.h"
#include "LabelsSettingsPage.h"
#include "OtherSettingsPage.h"
#include "ReportsSettingsPage.h"
#include "StatusSettingsPage.h"
#include "TablesSettingsPage.h"
#include "security/PermissionPolicy.h"
#include "security/ui/ControlEffects.h"

#include <QListWidgetItem>
#include <QPushButton>

namespace calvora {

SettingsPages::SettingsPages(FileMenuView &menu, Prompter *prompter, QObject *parent)
    : QObject(parent),
      menu_(menu),
      database_(new DatabaseSettingsPage(prompter)),
      calibration_(new CalibrationSettingsPage(prompter)),
      reports_(new ReportsSettingsPage(prompter)),
      tables_(new TablesSettingsPage),
      status_(new StatusSettingsPage),
      labels_(new LabelsSettingsPage),
      other_(new OtherSettingsPage)
{
    menu_.setPage(FileMenuView::SettingsDatabase, database_, true);
    menu_.setPage(FileMenuView::SettingsCalibration, calibration_, true);
    menu_.setPage(FileMenuView::SettingsReports, reports_, true);
    // The last argument is false only for Tables, the one page without a "Save and Close".
    menu_.setPage(FileMenuView::SettingsTables, tables_, false);
    menu_.setPage(FileMenuView::SettingsStatus, status_, true);
    menu_.setPage(FileMenuView::SettingsLabels, labels_, true);
    menu_.setPage(FileMenuView::SettingsOther, other_, true);
    menu_.showItem(FileMenuView::SettingsDatabase);

    // Only the Labels page asks for a preview, when it is shown or when its layout is edited;
    // showing any other page emits nothing.
    connect(&menu_, &FileMenuView::pageShown, this, [this](int item) {
        if (item == FileMenuView::SettingsLabels)
            emit labelPreviewWanted();
    });
    connect(labels_, &LabelsSettingsPage::labelLayoutEdited, this, &SettingsPages::labelPreviewWanted);
}

void SettingsPages::load(const Settings &settings, const QString &userDataFolder)
{
    for (SettingsPage *page : std::initializer_list<SettingsPage *>{database_, calibration_, reports_, status_, labels_, other_})
        page->load(settings);
    calibration_->setUserDataPath(userDataFolder);
}

void SettingsPages::store(Settings &settings) const
{
    for (SettingsPage *page : std::initializer_list<SettingsPage *>{database_, calibration_, reports_, status_, labels_, other_})
        page->store(settings);
}

void SettingsPages::registerPermissions(PermissionPolicy &policy)
{
    // Only these four pages have their "Save and Close" tied to "Settings"; the buttons of Status
    // and Other are not registered here.
    for (auto item : {FileMenuView::SettingsDatabase, FileMenuView::SettingsCalibration, FileMenuView::SettingsReports,
                      FileMenuView::SettingsLabels})
        RegisterControl(policy, QStringLiteral("Settings"), menu_.saveAndCloseButton(item), ControlEffect::Enable);
    for (SettingsPage *page : std::initializer_list<SettingsPage *>{database_, calibration_, reports_, tables_, status_,
                                                                     labels_, other_})
        page->registerPermissions(policy);
    // When denied, all seven settings items are hidden and the menu jumps to its empty page. When
    // granted again, the items reappear, and the Database page is shown only if the empty page is
    // still current, so a page the user has since opened stays put.
    policy.Register(QStringLiteral("Settings"), [this](bool granted) {
        for (auto item : {FileMenuView::SettingsDatabase, FileMenuView::SettingsReports, FileMenuView::SettingsTables,
                          FileMenuView::SettingsLabels, FileMenuView::SettingsCalibration, FileMenuView::SettingsStatus,
                          FileMenuView::SettingsOther})
            menu_.listItem(item)->setHidden(!granted);
        if (!granted)
            menu_.showItem(FileMenuView::Blank);
        else if (menu_.currentItem() == FileMenuView::Blank)
            menu_.showItem(FileMenuView::SettingsDatabase);  // back from the empty page
    });
}

}  // namespace calvora
