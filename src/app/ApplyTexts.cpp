/*
 * Puts the texts of the current language, each looked up by key through UiTexts::text, onto the
 * running user interface. ApplyTexts goes through each part that TextControls may name, and skips
 * any part that is null: the ribbon's File button and tab captions, the ribbon buttons and list
 * frames, the settings controls found by object name under the window, the File menu, the two
 * field lists' column headings, and the security page. Every caption goes through setCaption,
 * which picks the text property by control type and also sets the accessible name. The three
 * tables map keys to object names, File menu items and permission names.
 */
#include "ApplyTexts.h"

#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>

#include "settings/ui/FileMenuView.h"
#include "app/MainRibbon.h"
#include "app/settings/CalibrationSettingsPage.h"
#include "app/settings/DatabaseSettingsPage.h"
#include "app/settings/FieldListEditor.h"
#include "app/settings/SecurityPage.h"
#include "app/settings/SettingsPages.h"
#include "db/DatasetModel.h"
#include "db/Schema.h"
#include "presentation/Translations.h"
#include "ui/Ribbon.h"

namespace calvora {

namespace {

// Controls of the settings pages, found by object name under the main window. A name
// that is missing is passed over.
struct NamedControls {
    // The text key handed to UiTexts::text, and the object names that all take its text.
    const char *key;
    std::initializer_list<const char *> names;
};

// Looked up with a recursive findChildren under the window, so every child that has one of these
// names gets the caption, wherever it sits and however many share the name.
const NamedControls kNamedControls[] = {
    // Settings - Database and Calibration.
    {"T_ADD_ITEM", {"AddItemButton"}},
    {"T_DELETE_ITEM", {"DeleteItemButton"}},
    // Settings - Database.
    {"T_DISPLAYED_FIELDS_FOR_EDIT_GAGE_DATA", {"GageFieldListBox"}},
    {"T_SERIAL_NUMBER", {"SerialNumberBox"}},
    {"T_PREFIX", {"PrefixLabel"}},
    {"T_NUM_DIGITS", {"DigitsLabel"}},
    {"T_DATABASE_TYPE", {"DatabaseTypeBox"}},
    {"T_ACCESS_DATABASE_FILE", {"AccessDatabaseFileBox"}},
    {"T_SERIAL_NUMBER_SUFFIX", {"SerialNumberSuffixBox"}},
    {"T_DRIVER", {"DriverLabel"}},
    {"T_INCREMENT_WHEN_COPY", {"IncrementSuffixCheck"}},
    // Settings - Calibration.
    {"T_DISPLAYED_FIELDS_FOR_EDIT_CALIBRATION_DATA", {"CalibrationFieldListBox"}},
    {"T_DISPLAY_AS_OVERDUE_BEFORE", {"OverdueBeforeBox"}},
    {"T_SN_DISPLAY", {"SNDisplayBox"}},
    {"T_USER_DATA_PATH", {"UserDataPathLabel"}},
    {"T_DAY", {"OverdueOption1"}},
    {"T_WEEK", {"OverdueOption2"}},
    {"T_MONTH", {"OverdueOption3"}},
    // Settings - Reports.
    {"T_EDIT", {"ReportEditButton"}},
    {"T_REPORT_FILES", {"ReportFilesBox"}},
    {"T_OVERDUE_REPORT", {"ReportFileLabel0"}},
    {"T_GAGE_REPORT", {"ReportFileLabel1"}},
    {"T_CHECK_OUT_REPORT", {"ReportFileLabel2"}},
    {"T_CALIBRATION_REPORT", {"ReportFileLabel3"}},
    {"T_CALIBRATION_HISTORY_REPORT", {"ReportFileLabel4"}},
    // Settings - Tables.
    {"T_ADD_FIELD", {"AddFieldButton"}},
    {"T_DELETE_FIELD", {"DeleteFieldButton"}},
    {"T_CLEAN_DATABASE", {"CleanDatabaseButton"}},
    {"T_ADD_OR_DELETE_FIELDS", {"AddOrDeleteFieldsBox"}},
    {"T_TABLE", {"TableBox"}},
    {"T_GAGE_DATA_TABLE", {"GageTableOption"}},
    {"T_CALIBRATION_DATA_TABLE", {"CalibrationTableOption"}},
    {"T_FIELD_NAME", {"FieldNameLabel"}},
    {"T_INTEGER", {"FieldTypeOption0"}},
    {"T_FIELD_TEXT", {"FieldTypeOption1"}},
    {"T_MEMO", {"FieldTypeOption2"}},
    // Settings - Labels.
    {"T_USE_LABEL_PRINTER", {"UseLabelPrinterCheck"}},
    {"T_TEXT", {"LabelTextHeading"}},
    {"T_FIELD", {"LabelFieldHeading"}},
    {"T_SETTINGS_FOR_LABEL_PRINTER", {"LabelPrinterBox"}},
    {"T_CHOOSE_LABEL_PRINTER", {"ChooseLabelPrinterLabel"}},
    {"T_YEARLY_CALIBRATION_COLOR_SCHEME", {"YearlyColorSchemeBox"}},
    {"T_USE_COLOR_LABEL_SYSTEM", {"UseColorLabelsCheck"}},
    {"T_YEARLY_COLOR_SEQUENCE", {"YearlyColorSequenceLabel"}},
    {"T_LABEL_LAYOUT", {"LabelLayoutBox"}},
    // Settings - Other.
    {"T_LOGON_WITH_WINDOWS_USER_NAME", {"AutoLoginCheck"}},
    {"T_THEME", {"ThemeBox"}},
    // Security page.
    {"T_SECURITY_PAGE", {"SecurityPageTitle"}},
    {"T_LOGGED_IN_USER", {"LoggedInUserLabel"}},
    {"T_USER_PERMISSIONS", {"UserPermissionsLabel"}},
};

// The File menu items the keys name, with their keys.
const std::pair<FileMenuView::Item, const char *> kMenuItems[] = {
    {FileMenuView::SettingsDatabase, "T_SETTINGS_DATABASE"},
    {FileMenuView::SettingsCalibration, "T_SETTINGS_CALIBRATION"},
    {FileMenuView::SettingsReports, "T_SETTINGS_TABLES"},
    {FileMenuView::SettingsLabels, "T_SETTINGS_LABELS"},
    {FileMenuView::CalvoraHelp, "T_CALVORA_HELP"},
    {FileMenuView::ReportHelp, "T_REPORT_HELP"},
    {FileMenuView::About, "T_ABOUT"},
    {FileMenuView::Security, "T_SECURITY"},
    {FileMenuView::ExitCalvora, "T_EXIT"},
};

// The permission boxes by permission name.
const std::pair<const char *, const char *> kPermissionKeys[] = {
    {"Edit Gage", "T_EDIT_GAGE"},          {"Calibrate", "T_CALIBRATION"},     {"Check In", "T_CHECK_IN"},
    {"Add New Gage", "T_ADD_NEW_GAGE"},    {"Administration", "T_ADMINISTRATION"}, {"Check Out", "T_CHECK_OUT"},
    {"Settings", "T_SETTINGS"},            {"Delete Gage", "T_DELETE_GAGE"},
    {"Edit Calibration History", "T_EDIT_CALIBRATION_HISTORY"}, {"Edit Reports", "T_EDIT_REPORTS"},
    {"View Audit Trail", "T_VIEW_AUDIT_TRAIL"},         {"Sign Calibrations", "T_SIGN_CALIBRATIONS"},
    {"Override Standards", "T_OVERRIDE_STANDARDS"},
};

// Sets the caption of a button, label, frame or menu item, and the accessible name.
void setCaption(QObject *control, const QString &text)
{
    // Lookups such as findChild, listItem or permissionBox may give null for a missing piece,
    // which is skipped here.
    if (!control)
        return;
    // QAbstractButton covers push, tool, check and radio buttons alike; a control of none of these
    // four kinds keeps its text.
    if (auto *button = qobject_cast<QAbstractButton *>(control))
        button->setText(text);
    else if (auto *label = qobject_cast<QLabel *>(control))
        label->setText(text);
    else if (auto *box = qobject_cast<QGroupBox *>(control))
        box->setTitle(text);
    else if (auto *action = qobject_cast<QAction *>(control))
        action->setText(text);
    // Runs after the caption branch, so any widget gets the accessible name, even one whose text
    // was not set; a QAction is no QWidget and gets none.
    if (auto *widget = qobject_cast<QWidget *>(control))
        widget->setAccessibleName(text);
}

// The ribbon's controls and the list frames, by key.
void applyToWindow(const TextControls &c, const UiTexts &texts)
{
    // Gives one key's text to several controls; a null entry in the list is passed over by
    // setCaption.
    const auto caption = [&texts](const char *key, std::initializer_list<QObject *> controls) {
        for (QObject *control : controls)
            setCaption(control, texts.text(key));
    };
    // Dereferenced without a check: ApplyTexts calls this only when controls.buttons is set.
    const RibbonButtons &b = *c.buttons;
    const OverdueRibbon &overdue = b.overdue;
    const FindGageRibbon &find = b.findGage;
    const EditGageRibbon &edit = b.editGage;
    const CalibrationRibbon &calibration = b.calibration;
    const CheckInRibbon &checkIn = b.checkIn;
    caption("T_EDIT_GAGE", {overdue.editGage, find.editGage});
    caption("T_CHECK_IN", {checkIn.checkIn});
    // The same key reaches the preview button on every ribbon page that has a report group, the
    // custom report group included.
    caption("T_PREVIEW", {overdue.report.preview, find.report.preview, calibration.report.preview,
                          checkIn.report.preview, checkIn.customReport.preview});
    caption("T_PRINT", {overdue.report.print, find.report.print, calibration.report.print, checkIn.report.print,
                        checkIn.customReport.print});
    // Both the ribbon button and its menu item carry the same clear-filter caption.
    caption("T_CLEAR_FILTER", {overdue.filter.clearFilter, find.filter.clearFilter, checkIn.filter.clearFilter,
                               overdue.filter.clearFilterItem, find.filter.clearFilterItem,
                               checkIn.filter.clearFilterItem});
    caption("T_CLEAR_GROUPS", {overdue.filter.clearGroups, find.filter.clearGroups, checkIn.filter.clearGroups});
    caption("T_RECALIBRATE_GAGE", {overdue.recalibrateGage});
    caption("T_REFRESH_GRID", {overdue.refreshGrid, find.refreshGrid, checkIn.refreshGrid});
    caption("T_EDIT_GRID", {find.editGrid});
    caption("T_DELETE_ROW", {find.deleteRow});
    caption("T_SHOW_PICTURE", {find.showPicture});
    caption("T_GENERATE_SERIAL_NUMBER", {edit.generateSerialNumber});
    caption("T_COPY_TO_NEW_GAGE", {edit.copyToNewGage});
    caption("T_ADD_NEW_GAGE", {edit.addNewGage});
    caption("T_CANCEL_CHANGES", {edit.cancelChanges});
    caption("T_SAVE_CHANGES", {edit.saveChanges});
    caption("T_FORWARD", {edit.forward, calibration.forward});
    caption("T_BACK", {edit.back, calibration.back});
    caption("T_SINGLE", {calibration.printSingle});
    caption("T_HISTORY", {calibration.printHistory});
    caption("T_SAVE_NEW_CALIBRATION", {calibration.saveNewCalibration});
    // The two list frames take their captions through setCaption like the ribbon buttons.
    caption("T_GAGES_CHECKED_OUT", {c.checkInFrame});
    caption("T_OVERDUE_FOR_CALIBRATION", {c.overdueFrame});
    caption("T_PRINT_LABEL", {calibration.printLabel});
}

void applyToFileMenu(FileMenuView &menu, const UiTexts &texts)
{
    // The list's width is set below from these new texts, so it is taken after they are set.
    QListWidget *list = menu.itemList();
    // A menu item with no list entry, or no page, is skipped for that part only.
    for (const auto &[item, key] : kMenuItems) {
        const QString text = texts.text(key);
        if (QListWidgetItem *entry = menu.listItem(item))
            entry->setText(text);
        // A settings page's title repeats its item's caption.
        if (QWidget *page = menu.findChild<QWidget *>(QStringLiteral("fileMenuPage%1").arg(int(item))))
            if (auto *title = page->findChild<QLabel *>(QStringLiteral("fileMenuPageTitle")))
                title->setText(text);
    }
    // Measured in the list's own font: if the widest text is 180 pixels wide, the list is fixed at
    // 244 pixels, leaving 64 for margins and icons.
    int widest = 0;
    for (int i = 0; i < list->count(); ++i)
        widest = std::max(widest, list->fontMetrics().horizontalAdvance(list->item(i)->text()));
    list->setFixedWidth(widest + 64);

    // Only these four settings pages carry a Save and Close button; each one gets the same
    // caption.
    for (auto page : {FileMenuView::SettingsDatabase, FileMenuView::SettingsCalibration, FileMenuView::SettingsReports,
                      FileMenuView::SettingsLabels})
        setCaption(menu.saveAndCloseButton(page), texts.text("T_SAVE_AND_CLOSE"));
}

// The column headings of the two field lists.
void applyToFieldLists(SettingsPages &pages, const UiTexts &texts)
{
    // Both settings pages' field lists get the same four headings; a list with no model yet is
    // passed over.
    for (FieldListEditor *list : {&pages.database().fieldList(), &pages.calibration().fieldList()}) {
        if (DatasetModel *model = list->model()) {
            // Headings are set by the model's field name, not by column position, so column order
            // does not matter.
            model->setCaption(QStringLiteral("Order"), texts.text("T_ORDER"));
            model->setCaption(QStringLiteral("Heading"), texts.text("T_HEADING"));
            model->setCaption(QStringLiteral("FieldName"), texts.text("T_FIELDNAME"));
            model->setCaption(QStringLiteral("ListItems"), texts.text("T_LISTITEMS"));
        }
    }
}

void applyToSecurityPage(SecurityPage &page, const UiTexts &texts)
{
    setCaption(page.loginButton(), texts.text("T_LOGIN"));
    setCaption(page.logoutButton(), texts.text("T_LOGOUT"));
    setCaption(page.changePasswordButton(), texts.text("T_CHANGE_PASSWORD"));
    setCaption(page.administrationButton(), texts.text("T_ADMINISTRATION"));
    // Box i belongs to the i-th permission name; names are compared without regard to case, so
    // "check in" still finds T_CHECK_IN, and a name missing from kPermissionKeys keeps its old
    // caption.
    const QStringList &names = PermissionNames();
    for (int i = 0; i < names.size(); ++i)
        for (const auto &[permission, key] : kPermissionKeys)
            if (names[i].compare(QLatin1String(permission), Qt::CaseInsensitive) == 0)
                setCaption(page.permissionBox(i), texts.text(key));
}

}  // namespace

void ApplyTexts(const TextControls &controls, const UiTexts &texts)
{
    // Tab captions go by page index in this fixed order: page 0 is Overdue, page 1 Find Gage, up
    // to page 4, Check In.
    if (controls.ribbon) {
        setCaption(controls.ribbon->fileButton(), texts.text("T_FILE"));
        const char *tabs[] = {"T_OVERDUE", "T_FIND_GAGE", "T_EDIT_GAGE", "T_CALIBRATION", "T_CHECK_IN"};
        for (int page = 0; page < int(std::size(tabs)); ++page)
            controls.ribbon->setPageCaption(page, texts.text(tabs[page]));
    }
    if (controls.buttons)
        applyToWindow(controls, texts);
    // Every entry is searched for each time, so controls made after an earlier call get their
    // texts too.
    if (controls.window)
        for (const NamedControls &named : kNamedControls)
            for (const char *name : named.names)
                for (QObject *control : controls.window->findChildren<QObject *>(QString::fromLatin1(name)))
                    setCaption(control, texts.text(named.key));
    if (controls.fileMenu)
        applyToFileMenu(*controls.fileMenu, texts);
    if (controls.settingsPages)
        applyToFieldLists(*controls.settingsPages, texts);
    if (controls.securityPage)
        applyToSecurityPage(*controls.securityPage, texts);
}

}  // namespace calvora
