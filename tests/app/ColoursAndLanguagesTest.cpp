// The yearly colour labels and the user-interface languages in the main window: the
// Find Gage grid's "Label" column, the Calibration page's colour patch, and language
// files chosen at start-up and through the settings save.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QScrollBar>
#include <QTreeView>
#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QStringEncoder>
#include <QToolButton>

#include "settings/ui/FileMenuView.h"
#include "app/settings/SettingsPages.h"
#include "MainWindowFixture.h"
#include "app/pages/CalibrationPage.h"
#include "db/Schema.h"
#include "app/settings/SecurityPage.h"
#include "ui/Ribbon.h"
#include "ui/grid/DataGrid.h"

using namespace calvora;
using namespace calvora::test;

namespace {

class ColoursAndLanguages : public MainWindowTest {
protected:
    // Writes the bytes exactly as given, with no encoding step, so each caller picks the encoding.
    // ASSERT_TRUE here returns from this helper only, and the test carries on with the failure
    // recorded.
    void writeFile(const QString &name, const QByteArray &bytes)
    {
        QFile f(udf + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    // A German language file in UTF-16 with byte-order mark, with a few keys only.
    void writeGerman()
    {
        QStringEncoder encoder(QStringConverter::Utf16LE, QStringConverter::Flag::WriteBom);
        // T_UNKNOWN is a key with no caption in the window. The first test expects no dialog at
        // any point, so unknown keys are skipped silently.
        writeFile(QStringLiteral("deutsch.lang"),
                  encoder(QStringLiteral("[Language]\r\nT_FILE=Datei\r\nT_FIND_GAGE=Prüfmittel suchen\r\n"
                                         "T_PRINT=Drucken\r\nT_CLEAR_FILTER=Filter löschen\r\n"
                                         "T_SETTINGS_LABELS=Einstellungen - Etiketten\r\n"
                                         "T_ADMINISTRATION=Verwaltung\r\nT_UNKNOWN=ignoriert\r\n")));
    }
    // Takes the same path a user does: open the File menu, set the choice in the in-memory
    // settings, reload the settings pages from them, then save and close. The entry is either a
    // file name inside udf or the list entry "Default - English".
    void chooseLanguage(MainWindow &w, const QString &entry)
    {
        w.openFileMenu();
        w.settings().languageFile = entry;
        // The pages are reloaded from the edited settings before saving. The ini check in the
        // first test shows that the edited value is the one written.
        w.settingsPages()->load(w.settings(), udf);
        // Saving is where the chosen language is applied. The caption checks that follow each call
        // rely on it, with no restart in between.
        ASSERT_TRUE(w.saveAndClose());
    }
};

// The captions a few keys name, with their accessible names.
void expectCaptions(MainWindow &w, const QString &file, const QString &findGage, const QString &print,
                    const QString &clearFilter, const QString &labels, const QString &administration)
{
    // Each key is checked in every place it shows, text and accessible name alike, so a
    // translation that reaches one widget but not its twin fails here.
    EXPECT_EQ(w.ribbon()->fileButton()->text(), file);
    EXPECT_EQ(w.ribbon()->fileButton()->accessibleName(), file);
    EXPECT_EQ(w.ribbon()->pageCaption(PageFindGage), findGage);
    // All four report pages share the Print key. The name streamed into each failure tells which
    // button missed.
    for (const char *name : {"OverdueReportPrint", "GageReportPrint", "CalibrationReportPrint", "CheckOutReportPrint"}) {
        QToolButton *b = button(w, QString::fromLatin1(name));
        EXPECT_EQ(b->text(), print) << name;
        EXPECT_EQ(b->accessibleName(), print) << name;
    }
    // findChildren returns every action with this object name, and the loop checks each one. If
    // there are none, the loop checks nothing, so the ClearFilter1 button below is the check that
    // always runs.
    for (QAction *item : w.findChildren<QAction *>(QStringLiteral("FilterMenuClearFilter")))
        EXPECT_EQ(item->text(), clearFilter);
    EXPECT_EQ(button(w, QStringLiteral("ClearFilter1"))->text(), clearFilter);
    EXPECT_EQ(w.fileMenu()->listItem(FileMenuView::SettingsLabels)->text(), labels);
    EXPECT_EQ(w.securityPage()->administrationButton()->text(), administration);
    // The permission box is found by its position in PermissionNames. The index must be found
    // (ASSERT_GE) before permissionBox is called with it.
    const int box = int(PermissionNames().indexOf(QStringLiteral("Administration")));
    ASSERT_GE(box, 0);
    EXPECT_EQ(w.securityPage()->permissionBox(box)->text(), administration);
    EXPECT_EQ(w.securityPage()->permissionBox(box)->accessibleName(), administration);
}

}  // namespace

TEST_F(ColoursAndLanguages, ChoosingALanguageChangesTheCaptionsAndDefaultEnglishRestoresThem)
{
    writeGerman();
    auto w = makeWindow();
    ASSERT_TRUE(w->create());
    // As built: nothing applied yet, so the Check-In tab keeps its own caption.
    EXPECT_EQ(w->ribbon()->pageCaption(PageCheckIn), QStringLiteral("Check-In"));

    // Applying a language rewrites the captions of every key. A key gets German where the file has
    // it and English otherwise.
    chooseLanguage(*w, QStringLiteral("deutsch.lang"));
    expectCaptions(*w, QStringLiteral("Datei"), QStringLiteral("Prüfmittel suchen"), QStringLiteral("Drucken"),
                   QStringLiteral("Filter löschen"), QStringLiteral("Einstellungen - Etiketten"),
                   QStringLiteral("Verwaltung"));
    // Keys the file lacks show their English texts, also where the window had another
    // caption before.
    EXPECT_EQ(w->ribbon()->pageCaption(PageOverdue), QStringLiteral("Overdue"));
    // As built, the caption is "Check-In" with a hyphen. After a language is applied, the key's
    // English text "Check In" replaces it, even though the German file has no such key.
    EXPECT_EQ(w->ribbon()->pageCaption(PageCheckIn), QStringLiteral("Check In"));
    EXPECT_EQ(button(*w, QStringLiteral("CheckIn"))->text(), QStringLiteral("Check In"));
    EXPECT_EQ(w->securityPage()->findChild<QLabel *>(QStringLiteral("SecurityPageTitle"))->text(),
              QStringLiteral("Sequrity Page"));
    // The choice is stored as the bare file name. The start-up test shows that this form, not a
    // full path, is the one applied.
    QFile ini(udf + QStringLiteral("Calvora.ini"));
    ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
    EXPECT_TRUE(ini.readAll().contains("LanguageFile=deutsch.lang"));

    // "Default - English" is a list entry, not a file. Choosing it puts back every English caption
    // that expectCaptions checks, without a restart.
    chooseLanguage(*w, QStringLiteral("Default - English"));
    expectCaptions(*w, QStringLiteral("File"), QStringLiteral("Find Gage"), QStringLiteral("Print"),
                   QStringLiteral("Clear Filter"), QStringLiteral("Settings - Labels"), QStringLiteral("Administration"));
    // Neither the unknown key nor the switch back to English raises a dialog.
    EXPECT_TRUE(prompter.dialogs.empty());
}

TEST_F(ColoursAndLanguages, StartUpAppliesOnlyALanguageOfTheList)
{
    writeGerman();
    struct Case {
        const char *name;
        QByteArray languageFile;
        bool applied;
    };
    // The three cases are a bare name from the folder (applied), a full path to the same file
    // (read but not applied), and a missing file (English, with no dialog).
    const Case cases[] = {
        {"FileOfTheFolder", "deutsch.lang", true},
        {"FullPathIsReadButNotApplied", (udf + QStringLiteral("deutsch.lang")).toUtf8(), false},
        {"DeletedFileIsSilentlyEnglish", "gone.lang", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        writeSettings("LanguageFile=" + c.languageFile + "\n");
        login.answers.push_back(LoginEntry{QStringLiteral("admin"), QStringLiteral("secret1")});
        auto w = makeWindow();
        ASSERT_TRUE(w->create());
        // The Check In caption tells "applied" apart from "only read". "Check In" shows only once
        // a language is applied, while the window as built keeps "Check-In".
        EXPECT_EQ(w->ribbon()->pageCaption(PageFindGage), c.applied ? QStringLiteral("Prüfmittel suchen")
                                                                    : QStringLiteral("Find Gage"));
        EXPECT_EQ(w->ribbon()->pageCaption(PageCheckIn), c.applied ? QStringLiteral("Check In")
                                                                   : QStringLiteral("Check-In"));
        EXPECT_TRUE(prompter.dialogs.empty());
        // Each window is closed before the next case builds its own.
        w->close();
    }
}

TEST_F(ColoursAndLanguages, DamagedLanguageFileIsReportedAndTheEnglishTextsStay)
{
    QByteArray junk;
    // Gives 2048 bytes from a fixed formula, so the damaged file is the same on every run.
    for (int i = 0; i < 2048; ++i)
        junk.append(char((i * 131 + 7) & 0xFF));
    writeFile(QStringLiteral("kaputt.lang"), junk);
    writeSettings("LanguageFile=kaputt.lang\n");
    auto w = makeWindow();
    ASSERT_TRUE(w->create());
    // The window reports the damaged file in exactly one dialog, whose text names the file.
    ASSERT_EQ(prompter.dialogs.size(), 1u);
    EXPECT_EQ(prompter.dialogs[0].instruction, QStringLiteral("Language File Not Used"));
    EXPECT_TRUE(prompter.dialogs[0].content.contains(QStringLiteral("kaputt.lang")));
    EXPECT_EQ(w->ribbon()->fileButton()->text(), QStringLiteral("File"));
    // "Check In", not the built "Check-In": the English texts are applied even though the file was
    // refused.
    EXPECT_EQ(w->ribbon()->pageCaption(PageCheckIn), QStringLiteral("Check In"));
}

TEST_F(ColoursAndLanguages, FindGageGridShowsTheLabelColumnFirstAndTheCalibrationPageItsPatch)
{
    // Cycle from 2026: 2027 is the second year (green), 2028 the third (blue).
    writeSettings("UseColorLabels=1\nStartYearColor=2026\nYear1Color=255\nYear2Color=65280\nYear3Color=16711680\n"
                  "Year4Color=65535\nYear5Color=16776960\n");
    auto w = makeWindow();
    ASSERT_TRUE(w->create());
    addGages(*w);
    // Each row covers one case of the expected table. G-5 has a due date but frequency 0, G-6
    // falls in the third colour year, and G-7 has no due date.
    w->data().connection().execute(QStringLiteral(
        "INSERT INTO gagemaster (gagesn, active, checkedout, duedate, frequency) VALUES "
        "('G-5', 1, 0, '2027-03-01', 0), ('G-6', 1, 0, '2028-09-15', 24), ('G-7', 1, 0, NULL, 12)"));
    // Reloads the Find Gage grid so the three rows added by SQL take part in the checks below.
    w->pages().RefreshGrid(PageFindGage, false);

    DataGrid *grid = w->grid(PageFindGage);
    ASSERT_FALSE(grid->columnOrder().isEmpty());
    EXPECT_EQ(grid->columnOrder().first(), QStringLiteral("FindGageLabelColor"));
    EXPECT_EQ(grid->caption(QStringLiteral("FindGageLabelColor")), QStringLiteral("Label"));
    EXPECT_GE(grid->columnWidth(QStringLiteral("FindGageLabelColor")), 48);  // room for "N/A"
    // Shown from its left edge, the label column in sight.
    w->resize(1000, 700);
    w->show();
    w->ribbon()->setCurrentPage(PageFindGage);
    QApplication::processEvents();
    // A scroll value of 0 means the grid's left edge, where the label column sits first, is in
    // view.
    EXPECT_EQ(grid->view()->horizontalScrollBar()->value(), 0);

    struct Expected {
        const char *serial;
        const char *month;
        QColor colour;
    };
    // The cell text is the due month, "0" for no interval, or "N/A" for past or missing dates, and
    // N/A rows are grey. Worked example: G-6 is due 2028-09-15, so the month is "9". 2028 is the
    // third year from 2026, which gives Year3Color=16711680, seen here as QColor(0,0,255).
    const Expected expected[] = {
        {"G-1", "N/A", QColor(0xC0, 0xC0, 0xC0)},  // due before today
        {"G-2", "6", QColor(0, 255, 0)},
        {"G-5", "0", QColor(255, 0, 0)},           // no interval
        {"G-6", "9", QColor(0, 0, 255)},
        {"G-7", "N/A", QColor(0xC0, 0xC0, 0xC0)},  // no due date
    };
    GridModel *model = grid->gridModel();
    const int column = model->columnOf(QStringLiteral("FindGageLabelColor"));
    Dataset *gages = grid->dataset();
    for (const Expected &e : expected) {
        SCOPED_TRACE(e.serial);
        int row = -1;
        // The row is found by serial number in the dataset, then mapped through the model, because
        // the grid's row order need not match the dataset's.
        for (int r = 0; r < gages->recordCount(); ++r)
            if (gages->valueAt(r, gages->fieldIndex(QStringLiteral("gagesn"))).toString() == QLatin1String(e.serial))
                row = r;
        ASSERT_GE(row, 0);
        const QModelIndex cell = model->indexOfSourceRow(row, column);
        EXPECT_EQ(cell.data().toString(), QString::fromLatin1(e.month));
        EXPECT_EQ(cell.data(Qt::BackgroundRole).value<QBrush>().color(), e.colour);
        // The label value is computed, so the cell is never editable.
        EXPECT_FALSE(cell.flags() & Qt::ItemIsEditable);
    }
    // The column filters and sorts like any other.
    grid->setColumnFilter(QStringLiteral("FindGageLabelColor"), QStringLiteral("n/a"));
    EXPECT_EQ(grid->visibleRowCount(), 4);  // G-1, G-3, G-4 are due before today; G-7 has no date
    grid->clearFilter();
    grid->sortByColumn(QStringLiteral("FindGageLabelColor"));
    // Sorting keeps all seven rows: the four from addGages plus G-5, G-6 and G-7.
    EXPECT_EQ(grid->visibleRowCount(), 7);

    auto *page = w->findChild<CalibrationPage *>();
    ASSERT_NE(page, nullptr);
    EXPECT_FALSE(page->colourPatch()->isHidden());
    w->ribbon()->setCurrentPage(PageFindGage);
    // The Calibration page shows the gage that is current in gageTable. The record is located
    // while Find Gage is showing, and then the page is switched.
    ASSERT_TRUE(w->data().gageTable().locate(QStringLiteral("gagesn"), QStringLiteral("G-6")));
    w->ribbon()->setCurrentPage(PageCalibration);
    // For G-6 the patch shows the same month and colour as the grid cell.
    EXPECT_EQ(page->colourPatch()->text(), QStringLiteral("9"));
    EXPECT_EQ(page->colourPatch()->property("labelColour").value<QColor>(), QColor(0, 0, 255));
    w->ribbon()->setCurrentPage(PageFindGage);
    ASSERT_TRUE(w->data().gageTable().locate(QStringLiteral("gagesn"), QStringLiteral("G-1")));
    w->ribbon()->setCurrentPage(PageCalibration);
    // Where the grid shows "N/A" for G-1, the patch shows "--".
    EXPECT_EQ(page->colourPatch()->text(), QStringLiteral("--"));

    // Switching the scheme off hides the patch and the column together, at once; on
    // again, both come back.
    w->openFileMenu();
    w->settings().useColorLabels = false;
    w->settingsPages()->load(w->settings(), udf);
    ASSERT_TRUE(w->saveAndClose());
    EXPECT_TRUE(page->colourPatch()->isHidden());
    EXPECT_FALSE(grid->isColumnVisible(QStringLiteral("FindGageLabelColor")));
    w->openFileMenu();
    w->settings().useColorLabels = true;
    w->settingsPages()->load(w->settings(), udf);
    ASSERT_TRUE(w->saveAndClose());
    EXPECT_FALSE(page->colourPatch()->isHidden());
    EXPECT_TRUE(grid->isColumnVisible(QStringLiteral("FindGageLabelColor")));
    // Switched back on, the column returns to the first position, not to the end.
    EXPECT_EQ(grid->columnOrder().first(), QStringLiteral("FindGageLabelColor"));
}

TEST_F(ColoursAndLanguages, WithoutColourLabelsThereIsNoColumnAndNoPatch)
{
    auto w = makeWindow();
    ASSERT_TRUE(w->create());
    // Without UseColorLabels the column is absent from the column order, not only hidden.
    EXPECT_FALSE(w->grid(PageFindGage)->columnOrder().contains(QStringLiteral("FindGageLabelColor")));
    EXPECT_TRUE(w->findChild<CalibrationPage *>()->colourPatch()->isHidden());

    // An empty first year is shown as 2011 after a save.
    w->openFileMenu();
    // An empty start year is filled in by the save. After saveAndClose the settings hold 2011.
    w->settings().startYearColor.clear();
    w->settingsPages()->load(w->settings(), udf);
    ASSERT_TRUE(w->saveAndClose());
    EXPECT_EQ(w->settings().startYearColor, QStringLiteral("2011"));

    // Switched on while the program runs: the column and the patch appear together.
    w->openFileMenu();
    w->settings().useColorLabels = true;
    w->settingsPages()->load(w->settings(), udf);
    ASSERT_TRUE(w->saveAndClose());
    EXPECT_TRUE(w->grid(PageFindGage)->isColumnVisible(QStringLiteral("FindGageLabelColor")));
    EXPECT_EQ(w->grid(PageFindGage)->columnOrder().first(), QStringLiteral("FindGageLabelColor"));
    EXPECT_FALSE(w->findChild<CalibrationPage *>()->colourPatch()->isHidden());
}
