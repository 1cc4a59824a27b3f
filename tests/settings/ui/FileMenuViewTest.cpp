/*
 * Widget tests of the settings file menu. FileMenuView holds the item list and the stacked pages;
 * SettingsPages builds the pages on it, with a FakePrompter answering file dialogs. Most tests
 * load a Settings into the pages, act through real widgets or page accessors, then store into a
 * Settings and check values, emitted signals, or what SaveSettingsFile wrote and ReadSettings
 * reads back. Drop-down choice lists may arrive before or after load, and both orders are tested.
 * Two tests bind field list grids to Dataset objects on an embedded database, and the last
 * converts stored file filters to Qt's form.
 */
#include "settings/ui/FileMenuView.h"
#include "app/settings/CalibrationSettingsPage.h"
#include "app/settings/DatabaseSettingsPage.h"
#include "app/settings/FieldListEditor.h"
#include "app/settings/LabelsSettingsPage.h"
#include "app/settings/OtherSettingsPage.h"
#include "app/settings/ReportsSettingsPage.h"
#include "app/settings/SettingsPages.h"
#include "app/settings/StatusSettingsPage.h"
#include "app/settings/TablesSettingsPage.h"
#include "settings/ui/ChoiceBox.h"
#include "presentation/StatusIcons.h"

#include "FakePrompter.h"
#include "ui/FileFilter.h"
#include "settings/Settings.h"
#include "db/Dataset.h"
#include "db/DatasetModel.h"
#include "db/GageConnection.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

// Declared in Qt's namespace so gtest prints QString values as quoted text in failure messages.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString &s, std::ostream *os) { *os << '"' << s.toStdString() << '"'; }
QT_END_NAMESPACE

using namespace calvora;
using View = FileMenuView;

namespace {

// Both field lists already begin with an empty entry; the field drop-down test uses kGageFields to
// show that no second empty entry is added.
const QStringList kGageFields{"", "gagedescription", "gagesn", "owner"};
const QStringList kLabelFields{"", "g_gagesn", "g_owner", "c_calibrationdate", "c_technician"};
// The first entry is the text stored for the default printer when the wanted printer is not
// listed.
const QStringList kPrinters{"Default Windows Printer", "Brother QL", "Office Laser"};
// The first entry is what store gives back when languageFile is not among the entries.
const QStringList kLanguages{"Default - English", "deutsch.lang", "francais.lang"};

struct FileMenu : ::testing::Test {
    test::FakePrompter prompter;
    View view;
    // Members are built in declaration order, so view and prompter exist before pages takes the
    // view by reference and the prompter by pointer, and they are destroyed after it.
    SettingsPages pages{view, &prompter};

    // These are the drop-downs whose values must match an entry. Tests call this before or after
    // load to cover both arrival orders.
    void fillChoices()
    {
        pages.calibration().setSerialNumberFieldChoices(kGageFields);
        pages.labels().setLabelFieldChoices(kLabelFields);
        pages.labels().setPrinterEntries(kPrinters);
        pages.other().setLanguageEntries(kLanguages);
    }
    QLineEdit *editIn(View::Item page, int n = 0)
    {
        // The stacked widget's page index equals the Item value. Line edits are counted in
        // findChildren order within that page.
        return view.findChild<QStackedWidget *>()->widget(page)->findChildren<QLineEdit *>().at(n);
    }
};

// A value of every key the pages show, none of them a default.
Settings everyKeySet()
{
    Settings s;
    s.prefixString = "GA-";
    s.dataBase = "/data/calvora/plant.db";
    s.dsnFile = "/data/calvora/plant.dsn";
    s.overDueReport = "overdue.fr3";
    s.gageReport = "/reports/gages.fr3";
    s.checkOutReport = "checkout.fr3";
    s.calibrationReport = "single.fr3";
    s.calibrationHistoryReport = "history.fr3";
    s.overDueTime = 3;
    s.overdueOption = OverdueOption::Month;
    s.snItem1Field = "owner";
    s.snItem2Field = "gagedescription";
    s.snDigits = 6;
    s.suffixDigits = 5;
    s.incrementSuffix = true;
    s.databaseType = DatabaseType::Odbc;
    s.autoLogin = true;
    s.style = 2;
    s.printerEntries = kPrinters;
    // Index 2 selects "Office Laser". expectSameShownValues compares the printer text through
    // labelPrinter(), not the index.
    s.labelPrinterIndex = 2;
    s.useLabelPrinter = true;
    s.labelText = {"L1", "L2", "L3", "L4", "R1", "R2", "R3", "R4"};
    s.labelField = {"g_gagesn", "g_owner", "c_calibrationdate", "", "c_technician", "", "g_owner", "g_gagesn"};
    s.useColorLabels = true;
    s.yearColor = {0x0000FF, 0x00FF00, 0xFF0000, 0x336699, 0x1FFFFFFF};
    s.startYearColor = "2019";
    s.languageFile = "francais.lang";
    s.autoSave = true;
    // One string per icon slot, read by index. Empty strings leave a slot undefined, and "3,
    // Other, other.png" sets both description and icon.
    const char *icons[] = {"0, In", "1, Out", "", "3, Other, other.png", "", "5, Lost, lost.png", "", "", "", "9, Scrap"};
    for (size_t i = 0; i < s.icons.size(); ++i)
        s.icons[i] = ParseStatusIconKey(icons[i]);
    return s;
}

// Compares only the values the pages show; overDueTime and the tape fields are not among them.
// Label texts and fields are checked per slot, with the slot number in the message.
void expectSameShownValues(const Settings &a, const Settings &b)
{
    EXPECT_EQ(a.prefixString, b.prefixString);
    EXPECT_EQ(a.dataBase, b.dataBase);
    EXPECT_EQ(a.dsnFile, b.dsnFile);
    EXPECT_EQ(a.overDueReport, b.overDueReport);
    EXPECT_EQ(a.gageReport, b.gageReport);
    EXPECT_EQ(a.checkOutReport, b.checkOutReport);
    EXPECT_EQ(a.calibrationReport, b.calibrationReport);
    EXPECT_EQ(a.calibrationHistoryReport, b.calibrationHistoryReport);
    EXPECT_EQ(a.overdueOption, b.overdueOption);
    EXPECT_EQ(a.snItem1Field, b.snItem1Field);
    EXPECT_EQ(a.snItem2Field, b.snItem2Field);
    EXPECT_EQ(a.snDigits, b.snDigits);
    EXPECT_EQ(a.suffixDigits, b.suffixDigits);
    EXPECT_EQ(a.incrementSuffix, b.incrementSuffix);
    EXPECT_EQ(a.databaseType, b.databaseType);
    EXPECT_EQ(a.autoLogin, b.autoLogin);
    EXPECT_EQ(a.style, b.style);
    EXPECT_EQ(a.labelPrinter(), b.labelPrinter());
    EXPECT_EQ(a.useLabelPrinter, b.useLabelPrinter);
    for (size_t k = 0; k < a.labelText.size(); ++k) {
        EXPECT_EQ(a.labelText[k], b.labelText[k]) << "label text " << k;
        EXPECT_EQ(a.labelField[k], b.labelField[k]) << "label field " << k;
    }
    EXPECT_EQ(a.useColorLabels, b.useColorLabels);
    EXPECT_EQ(a.yearColor, b.yearColor);
    EXPECT_EQ(a.startYearColor, b.startYearColor);
    EXPECT_EQ(a.languageFile, b.languageFile);
    EXPECT_EQ(a.autoSave, b.autoSave);
    EXPECT_EQ(a.icons, b.icons);
}

TEST_F(FileMenu, StoreGivesBackEveryLoadedValue)
{
    fillChoices();
    const Settings original = everyKeySet();
    pages.load(original, "/home/u/.local/share/Norvane/Calvora/");

    Settings stored;  // all defaults: every shown value must come from the view
    pages.store(stored);
    expectSameShownValues(stored, original);
    // load keeps the folder it is given and shows it as the user data path.
    EXPECT_EQ(pages.calibration().userDataPath(), "/home/u/.local/share/Norvane/Calvora/");

    // Storing into the loaded model changes nothing and marks nothing.
    Settings same = original;
    // A store into a copy of the loaded settings must not set iconListChanged, because no status
    // entry was edited.
    pages.store(same);
    expectSameShownValues(same, original);
    EXPECT_FALSE(same.iconListChanged);
}

TEST_F(FileMenu, ValuesArriveBeforeTheirChoiceLists)
{
    // Start-up reads the settings first and fills the drop-downs later.
    pages.load(everyKeySet(), "/d/");
    Settings early;
    pages.store(early);
    EXPECT_EQ(early.snItem1Field, "owner") << "no entries yet: the wanted value is kept";
    EXPECT_EQ(early.languageFile, "francais.lang");

    // Once the entries arrive, the wanted values found earlier are selected, and every shown value
    // survives a store.
    fillChoices();
    Settings stored;
    pages.store(stored);
    expectSameShownValues(stored, everyKeySet());
}

TEST_F(FileMenu, ValuesNotAmongTheEntries)
{
    fillChoices();
    Settings s;
    // overDueTime 7 together with option None, and style -1, are values with no matching choice on
    // the page.
    s.overDueTime = 7;
    s.overdueOption = OverdueOption::None;
    s.style = -1;
    s.printerEntries = kPrinters;
    // The printer name is not in printerEntries, so no entry matches it.
    s.selectLabelPrinter("Printer That Is Gone");
    s.languageFile = "deleted.lang";
    s.snItem1Field = "no_such_column";
    s.labelField[0] = "g_dropped";
    pages.load(s, "/d/");

    // Shown as "Default printer", stored as the text older settings files hold.
    EXPECT_EQ(pages.labels().printerChoice()->currentText(), "Default printer");
    Settings stored;
    // stored starts with other values so that the check proves store writes None and -1 rather
    // than leaving what was there.
    stored.overdueOption = OverdueOption::Day;
    stored.style = 0;
    pages.store(stored);
    EXPECT_EQ(stored.overdueOption, OverdueOption::None);
    EXPECT_EQ(stored.style, -1);
    // Unmatched choices fall back. The printer becomes the first entry's text, the language the
    // default entry, and the fields become empty.
    EXPECT_EQ(stored.labelPrinter(), "Default Windows Printer");
    EXPECT_EQ(stored.languageFile, "Default - English");
    EXPECT_EQ(stored.snItem1Field, "");
    EXPECT_EQ(stored.labelField[0], "");
}

// The field drop-downs of S/N Display and Label Layout as the main window fills them:
// column names as the database reports them, no empty entry of their own.
TEST_F(FileMenu, FieldDropDownsMatchWithoutCaseAndCanBeCleared)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString udf = dir.path() + "/";
    {
        QFile file(SettingsFile(udf));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // The file names the columns in upper case (GAGESN, g_GAGESN) while the choice lists use
        // lower case, and field 2 is stored empty.
        file.write("[Calvora]\nSNItem1Field=GAGESN\nSNItem2Field=\nUseLabelPrinter=1\n"
                   "LabelField1=g_GAGESN\nLabelField2=\nLabelField3=c_calibrationdate\n");
    }
    Settings s = ReadSettings(udf);
    pages.load(s, udf);
    pages.calibration().setSerialNumberFieldChoices({"gagedescription", "gagesn", "owner"});
    pages.labels().setLabelFieldChoices({"g_gagesn", "g_owner", "c_calibrationdate"});
    // Label field selections are applied after their choices exist, read straight from the file.
    pages.labels().setLabelFieldSelections(ReadLabelFields(udf));

    // Finds the nth combo box in the group box with that title. It gives null when no box has the
    // title or when n is past the last combo.
    auto comboIn = [&](const char *box, int n) {
        for (QGroupBox *g : view.findChildren<QGroupBox *>())
            if (g->title() == box)
                return g->findChildren<QComboBox *>().value(n);
        return static_cast<QComboBox *>(nullptr);
    };
    QComboBox *sn1 = comboIn("S/N Display", 0);
    QComboBox *label1 = comboIn("Label Layout", 0);
    ASSERT_NE(sn1, nullptr);
    ASSERT_NE(label1, nullptr);
    // The page adds an empty first entry to a list that has none of its own.
    EXPECT_EQ(sn1->itemText(0), "") << "an empty first entry";
    EXPECT_EQ(label1->itemText(0), "");
    // GAGESN from the file selects "gagesn" because the match ignores case.
    EXPECT_EQ(sn1->currentText(), "gagesn");
    EXPECT_EQ(label1->currentText(), "g_gagesn");

    auto saveAndReread = [&] {
        pages.store(s);
        // Only the user data folder is set in the save context; the other members are empty, zero
        // or false.
        EXPECT_TRUE(SaveSettingsFile(s, {udf, "", 0, "", false, {}}).result);
        return std::make_pair(ReadSettings(udf), ReadLabelFields(udf));
    };
    {
        const auto [reread, fields] = saveAndReread();
        // toLower is used because either spelling may be written, as long as it names the same
        // column.
        EXPECT_EQ(reread.snItem1Field.toLower(), "gagesn") << "still names the column";
        EXPECT_EQ(reread.snItem2Field, "");
        EXPECT_EQ(fields[0].toLower(), "g_gagesn");
        EXPECT_EQ(fields[1], "") << "an empty field stays empty";
        EXPECT_EQ(fields[2], "c_calibrationdate");
        // Fields past the third were never set and must stay empty after the round trip.
        for (size_t k = 3; k < fields.size(); ++k)
            EXPECT_EQ(fields[k], "") << k;
    }

    // Choosing the empty entry clears a field.
    sn1->setCurrentIndex(sn1->findText(""));
    // findText("") finds the empty first entry; selecting it must store an empty field for both
    // boxes.
    label1->setCurrentIndex(label1->findText(""));
    {
        const auto [reread, fields] = saveAndReread();
        EXPECT_EQ(reread.snItem1Field, "");
        EXPECT_EQ(fields[0], "");
        EXPECT_EQ(fields[2], "c_calibrationdate");
    }
    // A list that already has an empty entry gets no second one.
    pages.calibration().setSerialNumberFieldChoices(kGageFields);
    // kGageFields already starts with "", so the count equals its size with no entry added.
    EXPECT_EQ(sn1->count(), kGageFields.size());
}

TEST_F(FileMenu, StatusPageHelpButtonAsksForHelp)
{
    QSignalSpy help(&pages.status(), &StatusSettingsPage::helpRequested);
    view.show();
    view.showItem(View::SettingsStatus);
    QPushButton *button = nullptr;
    // Only buttons on the current page are searched; if several read "Help", the last one found is
    // used.
    for (QPushButton *b : view.findChild<QStackedWidget *>()->currentWidget()->findChildren<QPushButton *>())
        if (b->text() == "Help")
            button = b;
    ASSERT_NE(button, nullptr);
    // The click is sent only after the window is shown on screen, so the button can receive it.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(help.count(), 1);
}

TEST_F(FileMenu, EditsMarkTheStatusListAndTheYearEdit)
{
    Settings s = everyKeySet();
    s.startYearColor = "20x1";  // what the four-digit mask cannot show is kept until retyped
    pages.load(s, "/d/");
    StatusIconList icons;
    // The status list is built from the loaded keys, with the icon folder under /d/.
    LoadStatusIcons(icons, s.icons, "/d/icons/");
    pages.status().setStatusList(&icons, nullptr);
    // Row 1 holds "1, Out". Removing it must leave icons[1] undefined and set iconListChanged.
    pages.status().statusListWidget()->setCurrentRow(1);
    pages.status().removeSelected();

    Settings stored = s;
    pages.store(stored);
    EXPECT_TRUE(stored.iconListChanged);
    EXPECT_FALSE(stored.icons[1].defined);
    // Entry 0 is unchanged: defined, description "In", no icon file.
    EXPECT_EQ(stored.icons[0], (StatusIconKey{true, "In", ""}));
    EXPECT_EQ(stored.startYearColor, "20x1");

    QLineEdit *year = nullptr;
    // The year edit is the line edit whose input mask starts with four required digits.
    for (QLineEdit *e : view.findChildren<QLineEdit *>())
        if (e->inputMask().startsWith("9999"))
            year = e;
    ASSERT_NE(year, nullptr);
    // Selecting all first makes the typed digits replace "20x1" instead of adding to it.
    year->selectAll();
    QTest::keyClicks(year, "2024");
    pages.store(stored);
    EXPECT_EQ(stored.startYearColor, "2024");
}

// The tape boxes cover every useful width and offset; a value typed by hand into the
// file beyond them is stored back as it was until the user changes that box.
TEST_F(FileMenu, TapeValuesBeyondTheBoxesAreKeptUntilChanged)
{
    Settings s = everyKeySet();
    // Both values lie outside the spin boxes' ranges. While the boxes stay untouched, store keeps
    // them and tapeChanged stays false.
    s.tapeWidthMM = 5000;
    s.tapeYOffset = -20000;
    pages.load(s, "/d/");
    Settings stored = s;
    pages.store(stored);
    EXPECT_EQ(stored.tapeWidthMM, 5000);
    EXPECT_EQ(stored.tapeYOffset, -20000);
    EXPECT_FALSE(stored.tapeChanged) << "nothing changed: the file keeps its text";

    // Changing only the width stores 30 and sets tapeChanged, while the offset box, still
    // untouched, keeps -20000.
    pages.labels().tapeWidthBox()->setValue(30);
    pages.store(stored);
    EXPECT_EQ(stored.tapeWidthMM, 30);
    EXPECT_EQ(stored.tapeYOffset, -20000);
    EXPECT_TRUE(stored.tapeChanged);
    EXPECT_EQ(pages.labels().labelSetup().tapeWidthMM, 30) << "the label uses the page's tape, saved or not";
}

TEST_F(FileMenu, DefaultScriptModifiedFlag)
{
    // Setting the text from code leaves the modified flag clear; only the typed key sets it.
    pages.other().setDefaultScriptText("x = 1\n");
    EXPECT_EQ(pages.other().defaultScriptText(), "x = 1\n");
    EXPECT_FALSE(pages.other().isDefaultScriptModified());
    auto *editor = view.findChild<QPlainTextEdit *>();
    QTest::keyClicks(editor, "y");
    EXPECT_TRUE(pages.other().isDefaultScriptModified());
    pages.other().setDefaultScriptModified(false);
    EXPECT_FALSE(pages.other().isDefaultScriptModified());
}

TEST_F(FileMenu, ItemListCaptionsAndOrder)
{
    // Captions in the order of the Item enum, so list row i is item i. Blank is the last entry.
    const QStringList expected{"Settings - Database", "Settings - Calibration", "Settings - Reports",
                               "Settings - Tables",   "Settings - Status",      "Settings - Labels",
                               "Settings - Other",    "Out of Tolerance",       "Audit Trail",            "Calvora Help",
                               "Report Help",
                               "About",               "Security",               "Import…",   "Scripts",
                               "Exit Calvora",        "Blank"};
    QListWidget *list = view.itemList();
    ASSERT_EQ(list->count(), expected.size());
    for (int i = 0; i < list->count(); ++i) {
        EXPECT_EQ(list->item(i)->text(), expected[i]) << i;
        // Only the Blank entry is hidden in the list.
        EXPECT_EQ(list->item(i)->isHidden(), i == View::Blank) << i;
    }
    EXPECT_EQ(View::itemCaptions(), expected);
    // The Database page is current when the view is first built.
    EXPECT_EQ(view.currentItem(), View::SettingsDatabase);
}

TEST_F(FileMenu, SaveAndCloseOnEveryPageButTables)
{
    QSignalSpy saves(&view, &View::saveAndCloseRequested);
    auto *pages = view.findChild<QStackedWidget *>();
    // The loop relies on the seven settings items being consecutive in the enum, from
    // SettingsDatabase to SettingsOther.
    for (int item = View::SettingsDatabase; item <= View::SettingsOther; ++item) {
        view.showItem(item);
        ASSERT_EQ(view.currentItem(), item);
        QList<QPushButton *> buttons;
        for (QPushButton *b : pages->currentWidget()->findChildren<QPushButton *>())
            if (b->text() == "Save and Close")
                buttons << b;
        // Tables has no Save and Close button, and saveAndCloseButton returns null for it.
        if (item == View::SettingsTables) {
            EXPECT_TRUE(buttons.isEmpty());
            EXPECT_EQ(view.saveAndCloseButton(View::Item(item)), nullptr);
            continue;
        }
        ASSERT_EQ(buttons.size(), 1) << item;
        EXPECT_EQ(view.saveAndCloseButton(View::Item(item)), buttons.first());
        buttons.first()->click();
    }
    // Six clicks: the seven settings pages minus Tables.
    EXPECT_EQ(saves.count(), 6);
}

TEST_F(FileMenu, CommandItemsSignalAndKeepThePage)
{
    struct Case {
        View::Item item;
        void (View::*signal)();
    };
    // Each command item is paired with the signal its click must emit once.
    const Case cases[] = {
        {View::CalvoraHelp, &View::calvoraHelpRequested},
        {View::ReportHelp, &View::reportHelpRequested},
        {View::About, &View::aboutRequested},
        {View::ImportData, &View::importRequested},
        {View::Scripts, &View::scriptsRequested},
        {View::OutOfTolerance, &View::outOfToleranceRequested},
        {View::AuditTrail, &View::auditTrailRequested},
        {View::ExitCalvora, &View::exitRequested},
    };
    view.showItem(View::SettingsLabels);
    for (const Case &c : cases) {
        // A new spy per case, so each count covers only that item's click.
        QSignalSpy spy(&view, c.signal);
        // A click on the list entry, as the user does it.
        QListWidget *list = view.itemList();
        list->show();
        // Clicking at the centre of the entry's rectangle goes through the list's own mouse
        // handling, as a user's click would.
        const QRect r = list->visualItemRect(list->item(c.item));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, r.center());
        EXPECT_EQ(spy.count(), 1) << c.item;
        // A command item emits its signal but leaves the page and the list's current row on
        // Labels.
        EXPECT_EQ(view.currentItem(), View::SettingsLabels) << c.item;
        EXPECT_EQ(list->currentRow(), int(View::SettingsLabels)) << c.item;
    }
}

TEST_F(FileMenu, BlankAndSecurityPages)
{
    // Blank becomes the current item, but its list entry is hidden, so the list has no current row
    // (-1).
    view.showItem(View::Blank);
    EXPECT_EQ(view.currentItem(), View::Blank);
    EXPECT_EQ(view.itemList()->currentRow(), -1);

    auto *security = new QLabel("security page");
    view.showItem(View::Security);
    // The page is set after Security is already shown, and it must become the current widget at
    // once.
    view.setSecurityPage(security);
    EXPECT_EQ(view.findChild<QStackedWidget *>()->currentWidget(), security);
}

TEST_F(FileMenu, ButtonsOnlySignal)
{
    // editRequested carries a number and the report file. The calibration history button sends 103
    // with its file name, and the overdue button sends 0.
    QSignalSpy edits(&pages.reports(), &ReportsSettingsPage::editRequested);
    // Each field list signals for itself: the spies say which list asked.
    QSignalSpy gageAdd(&pages.database().fieldList(), &FieldListEditor::addRequested);
    QSignalSpy gageDel(&pages.database().fieldList(), &FieldListEditor::deleteRequested);
    QSignalSpy calibrationAdd(&pages.calibration().fieldList(), &FieldListEditor::addRequested);
    QSignalSpy calibrationDel(&pages.calibration().fieldList(), &FieldListEditor::deleteRequested);
    Settings s;
    s.calibrationHistoryReport = "history.fr3";
    pages.load(s, "/d/");
    pages.reports().editButton(ReportsSettingsPage::CalibrationHistoryReport)->click();
    pages.reports().editButton(ReportsSettingsPage::OverdueReport)->click();
    ASSERT_EQ(edits.count(), 2);
    EXPECT_EQ(edits.at(0).at(0).toInt(), 103);
    EXPECT_EQ(edits.at(0).at(1).toString(), "history.fr3");
    EXPECT_EQ(edits.at(1).at(0).toInt(), 0);

    pages.calibration().fieldList().addButton()->click();
    pages.database().fieldList().deleteButton()->click();
    // Checking the sums first ensures that no other list signalled as well.
    ASSERT_EQ(calibrationAdd.count() + gageAdd.count(), 1);
    EXPECT_EQ(calibrationAdd.count(), 1);
    ASSERT_EQ(gageDel.count() + calibrationDel.count(), 1);
    EXPECT_EQ(gageDel.count(), 1);

    // The Tables page starts on GageData with TypeText50 selected.
    EXPECT_EQ(pages.tables().tableChoice(), TablesSettingsPage::TableChoice::GageData);
    EXPECT_EQ(pages.tables().fieldTypeOption(), TablesSettingsPage::TypeText50);
}

TEST_F(FileMenu, BrowseButtonPutsTheChosenFileIntoItsEdit)
{
    Settings s;
    s.dataBase = "/old/Gages.mdb";
    pages.load(s, "/d/");
    QLineEdit *databaseEdit = nullptr;
    QPushButton *browse = nullptr;
    for (QLineEdit *e : view.findChildren<QLineEdit *>())
        if (e->text() == "/old/Gages.mdb")
            databaseEdit = e;
    ASSERT_NE(databaseEdit, nullptr);
    // The browse button is taken as the last push button in the database edit's parent widget.
    for (QPushButton *b : databaseEdit->parentWidget()->findChildren<QPushButton *>())
        browse = b;
    ASSERT_NE(browse, nullptr);

    // With no queued answer, FakePrompter acts like a cancelled dialog, so the edit keeps its
    // text.
    browse->click();  // cancelled: the edit keeps its text
    EXPECT_EQ(databaseEdit->text(), "/old/Gages.mdb");
    prompter.files.push_back("/new/plant.db");
    browse->click();
    EXPECT_EQ(databaseEdit->text(), "/new/plant.db");
}

TEST_F(FileMenu, CtrlMouseUpOnUserDataPathAsksForTheDebugger)
{
    QSignalSpy spy(&pages.calibration(), &CalibrationSettingsPage::debuggerRequested);
    QLabel *label = nullptr;
    for (QLabel *l : view.findChildren<QLabel *>())
        if (l->text() == "User Data Path:")
            label = l;
    ASSERT_NE(label, nullptr);
    // A plain click must not emit; only a click with Ctrl held emits debuggerRequested.
    QTest::mouseClick(label, Qt::LeftButton, {}, QPoint(2, 2));
    EXPECT_EQ(spy.count(), 0);
    QTest::mouseClick(label, Qt::LeftButton, Qt::ControlModifier, QPoint(2, 2));
    EXPECT_EQ(spy.count(), 1);
}

TEST(FileMenuFieldLists, ShowTheLayoutTables)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    GageConnection connection;
    // openEmbedded builds gages.db in the temporary folder. The asserts below require both layout
    // tables to have rows from the start.
    ASSERT_TRUE(connection.openEmbedded(dir.filePath("gages.db")).ok());
    Dataset gageColumns(&connection);
    gageColumns.setTable("gagecolumns");
    gageColumns.setOrder("Order");
    gageColumns.open();
    Dataset calibrationColumns(&connection);
    calibrationColumns.setTable("calibrationcolumns");
    calibrationColumns.open();
    ASSERT_GT(gageColumns.recordCount(), 0);
    ASSERT_GT(calibrationColumns.recordCount(), 0);

    test::FakePrompter prompter;
    View view;
    SettingsPages pages(view, &prompter);
    pages.database().fieldList().setDataset(&gageColumns);
    pages.calibration().fieldList().setDataset(&calibrationColumns);

    const std::pair<FieldListEditor *, Dataset *> lists[] = {{&pages.database().fieldList(), &gageColumns},
                                                             {&pages.calibration().fieldList(), &calibrationColumns}};
    for (const auto &[list, dataset] : lists) {
        QTableView *grid = list->view();
        ASSERT_NE(grid->model(), nullptr);
        EXPECT_EQ(grid->model()->rowCount(), dataset->recordCount());
        // Collects the header texts of the columns the grid shows, skipping hidden ones such as
        // id.
        const QStringList shown = [&] {
            QStringList names;
            for (int c = 0; c < grid->model()->columnCount(); ++c)
                if (!grid->isColumnHidden(c))
                    names << grid->model()->headerData(c, Qt::Horizontal).toString();
            return names;
        }();
        EXPECT_EQ(shown, (QStringList{"Order", "Heading", "FieldName", "ListItems"}));
        const int fieldName = dataset->fieldIndex("FieldName");
        // The grid's column index is the dataset's field index, so cell and dataset value must
        // agree.
        EXPECT_EQ(grid->model()->index(0, fieldName).data().toString(), dataset->valueAt(0, fieldName).toString());

        // Picking a row in the grid makes it the data set's current row (Delete Item
        // works on it), and a reopen keeps the grid in step.
        grid->setCurrentIndex(grid->model()->index(2, fieldName));
        EXPECT_EQ(dataset->recNo(), 2);
        dataset->reopen();
        EXPECT_EQ(grid->model()->rowCount(), dataset->recordCount());
        // After reopen the id column is still hidden.
        EXPECT_TRUE(grid->isColumnHidden(dataset->fieldIndex("id")));
    }
}

TEST(FileMenuFieldLists, FieldNameCellsOfferTheColumnsAndWriteThrough)
{
    QTemporaryDir dir;
    GageConnection connection;
    ASSERT_TRUE(connection.openEmbedded(dir.filePath("gages.db")).ok());
    Dataset gageColumns(&connection);
    gageColumns.setTable("gagecolumns");
    gageColumns.setOrder("Order");
    gageColumns.open();

    test::FakePrompter prompter;
    View view;
    SettingsPages pages(view, &prompter);
    FieldListEditor &list = pages.database().fieldList();
    list.setDataset(&gageColumns);
    // "zeta" is not yet a field name in the table, so choosing it shows a real write.
    list.setFieldNameChoices({"owner", "gagesn", "zeta"});
    QSignalSpy failures(&list, &FieldListEditor::editFailed);

    QTableView *grid = list.view();
    const QModelIndex cell = grid->model()->index(0, gageColumns.fieldIndex("FieldName"));
    const QString before = cell.data().toString();
    QStyleOptionViewItem option;
    // For the FieldName column the delegate's editor must be a combo box.
    QWidget *editor = grid->itemDelegate()->createEditor(grid->viewport(), option, cell);
    auto *box = qobject_cast<QComboBox *>(editor);
    ASSERT_NE(box, nullptr);
    grid->itemDelegate()->setEditorData(box, cell);
    QStringList entries;
    for (int i = 0; i < box->count(); ++i)
        entries << box->itemText(i);
    EXPECT_EQ(box->currentText(), before) << "the stored value stays selectable";
    EXPECT_TRUE(entries.contains("zeta"));

    box->setCurrentText("zeta");
    // setModelData writes to the database; the reopen then reads the new value back from it.
    grid->itemDelegate()->setModelData(box, grid->model(), cell);
    gageColumns.reopen();
    EXPECT_EQ(gageColumns.valueAt(0, gageColumns.fieldIndex("FieldName")).toString(), "zeta");

    // The database goes away: the failed write is reported, not thrown through Qt.
    connection.close();
    box->setCurrentText("owner");
    // With the connection closed, the write fails, and the failure shows as one editFailed signal.
    grid->itemDelegate()->setModelData(box, grid->model(), cell);
    EXPECT_EQ(failures.count(), 1);
    delete editor;
}

TEST(FileFilters, StoredFormBecomesQtForm)
{
    // The stored form is label|patterns pairs with ';' between patterns. Qt's form has spaces
    // between patterns and ';;' between filters, "*.*" becomes "*", and an empty filter gives
    // "Files (*)".
    const std::pair<QString, QString> cases[] = {
        {kAccessDatabaseFilter, "Access Database (*.mdb *.db *.sqlite)"},
        {kAllFilesFilter, "All Files (*)"},
        {kReportFileFilter, "Report File (*.fr3)"},
        {"Pictures (*.jpg;*.png)|*.jpg;*.png|All Files (*.*)|*.*", "Pictures (*.jpg *.png);;All Files (*)"},
        {"", "Files (*)"},
    };
    for (const auto &[stored, qt] : cases)
        EXPECT_EQ(QtFileFilter(stored), qt) << stored.toStdString();
}

} // namespace
