// Moving data out of and into the real main window, driven only by input events: a
// right click on a grid, "Export…", the file chooser answered by the test double.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QToolButton>
#include <QTreeView>

#include "JourneyFixture.h"
#include "exchange/CsvText.h"
#include "app/settings/DatabaseSettingsPage.h"
#include "settings/ui/FileMenuView.h"
#include "ui/Ribbon.h"
#include "ui/grid/DataGrid.h"

using namespace calvora;
using namespace calvora::test;
using namespace calvora::test::input;

namespace {

// The captions of the grid's shown columns, left to right, as the user sees them.
QStringList shownCaptions(QTreeView *view)
{
    // Walks visual positions and maps each to its logical section, so moved columns are listed
    // where the user sees them and hidden sections are skipped.
    QHeaderView *header = view->header();
    QStringList captions;
    for (int visual = 0; visual < header->count(); ++visual) {
        const int logical = header->logicalIndex(visual);
        if (!header->isSectionHidden(logical))
            captions << view->model()->headerData(logical, Qt::Horizontal).toString();
    }
    return captions;
}

TEST_F(JourneyTest, FindGageGridExportsWhatItShows)
{
    auto w = startWindow();
    ASSERT_TRUE(w);
    // The descriptions test CSV quoting and encoding: a comma in PIN-01, a non-ASCII letter in
    // PIN-02 and embedded quotes in PIN-03. PIN-03's frequency 1.5 is a decimal.
    w->data().connection().execute(QStringLiteral(
        "INSERT INTO gagemaster (gagesn, suffix, active, checkedout, duedate, frequency, gagedescription) VALUES "
        "('PIN-01', '', 1, 0, '2027-01-31', 12, 'Pin gage, 2.5 mm'), ('PIN-02', '', 1, 0, '2027-03-01', 6, 'Pin gage Ø3'), "
        "('THM-01', '', 1, 0, '2027-02-01', 24, 'Thermometer'), ('PIN-03', '', 1, 0, '2026-12-24', 1.5, 'Pin \"gold\"')"));
    ASSERT_TRUE(clickTab(w.get(), QStringLiteral("Find Gage")));
    ASSERT_TRUE(click(button(*w, QStringLiteral("RefreshGrid1"))));
    DataGrid *find = w->grid(PageFindGage);
    QTreeView *view = find->view();

    // Filtered to the pin gages and sorted by serial number, descending.
    QLineEdit *serialFilter = nullptr;
    // Takes the visible filter editor whose accessible name mentions Serial Number. The last match
    // wins if there are several.
    for (QLineEdit *e : find->findChildren<QLineEdit *>())
        if (e->isVisible() && e->accessibleName().contains(QStringLiteral("Serial Number")))
            serialFilter = e;
    ASSERT_NE(serialFilter, nullptr);
    QTest::keyClicks(serialFilter, QStringLiteral("PIN"));
    QHeaderView *header = view->header();
    const int serial = columnOf(view, QStringLiteral("Serial Number"));
    ASSERT_GE(serial, 0);
    // The centre of the Serial Number heading, in the header viewport's coordinates.
    const QPoint heading(header->sectionViewportPosition(serial) + header->sectionSize(serial) / 2, header->height() / 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, heading);
    // The second click on the same heading reverses the order. The expected PIN-03, PIN-02, PIN-01
    // below depends on the order turning descending here.
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, heading);
    settle();
    // Three of the four gages match "PIN". THM-01 is filtered out.
    ASSERT_EQ(find->visibleRowCount(), 3);

    QTemporaryDir out;
    const QString path = out.filePath(QStringLiteral("pins.csv"));
    // The file chooser's answer is queued before the menu that asks for it is opened.
    prompter.files.push_back(path);
    // A right click on the first row's serial cell opens the grid's context menu, which offers
    // Export.
    rightClick(view->viewport(), cellCentre(view, view->model()->index(0, serial)));
    ASSERT_TRUE(chooseMenuItem(QStringLiteral("Export…")));

    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << "no file written";
    const CsvDocument csv = ParseCsv(file.readAll());
    ASSERT_TRUE(csv.error.isEmpty());
    // Four records: the heading row plus the three filtered pins.
    ASSERT_EQ(csv.records.size(), 4u);
    const QStringList captions = shownCaptions(view);
    // The heading row equals the captions on screen, so hidden columns are not exported and the
    // order is the visual one.
    EXPECT_EQ(csv.records[0].fields, captions);
    const int serialAt = int(captions.indexOf(QStringLiteral("Serial Number")));
    const int descriptionAt = int(captions.indexOf(QStringLiteral("Description")));
    const int dueAt = int(captions.indexOf(QStringLiteral("Due Date")));
    ASSERT_GE(descriptionAt, 0);
    QStringList serials;
    for (size_t r = 1; r < csv.records.size(); ++r)
        serials << csv.records[r].fields[serialAt];
    EXPECT_EQ(serials, (QStringList{"PIN-03", "PIN-02", "PIN-01"}));
    EXPECT_EQ(csv.records[1].fields[descriptionAt], QStringLiteral("Pin \"gold\""));
    EXPECT_EQ(csv.records[2].fields[descriptionAt], QStringLiteral("Pin gage Ø3"));
    // Due Date may be hidden, so it is checked only when shown. records[3] is PIN-01, last in
    // descending order.
    if (dueAt >= 0) {
        EXPECT_EQ(csv.records[3].fields[dueAt], QStringLiteral("2027-01-31"));
    }
    EXPECT_TRUE(prompter.dialogs.empty());

    // The same file back through File - Import…: the captions lead to the columns and
    // every row is unchanged (no duplicates, no date or decimal drift).
    prompter.files.push_back(path);
    QString summary;
    // The callback runs when the import dialog opens. It reads the summary before Import is
    // clicked, so the counts are the preview's.
    whenDialogShows([&summary](QDialog *dialog) {
        summary = dialog->findChild<QLabel *>(QStringLiteral("ImportSummary"))->text();
        click(dialogButton(dialog, QStringLiteral("Import")));
    });
    ASSERT_TRUE(click(w->ribbon()->fileButton()));
    QListWidget *items = w->fileMenu()->itemList();
    QTest::mouseClick(items->viewport(), Qt::LeftButton, {},
                      items->visualItemRect(w->fileMenu()->listItem(FileMenuView::ImportData)).center());
    settle();
    // All three rows match the stored records, so nothing is inserted or updated. The total stays
    // at 4, THM-01 included.
    EXPECT_EQ(summary, QStringLiteral("inserted 0, updated 0, unchanged 3, refused 0"));
    EXPECT_EQ(stored(*w, "SELECT COUNT(*) FROM gagemaster"), "4");
}

// File - Import…: the preview shows the file's first rows and the refused line; with
// the bad line skipped, Import writes the good ones and the Find Gage list shows them.
TEST_F(JourneyTest, FileMenuImportShowsTheProblemsThenImportsTheGoodLines)
{
    auto w = startWindow();
    ASSERT_TRUE(w);
    w->data().connection().execute(QStringLiteral(
        "INSERT INTO gagemaster (gagesn, suffix, active, checkedout, frequency) VALUES ('OLD-1', '', 1, 0, 12)"));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("gages.csv"));
    QFile csv(path);
    ASSERT_TRUE(csv.open(QIODevice::WriteOnly));
    // The file starts with a UTF-8 byte-order mark. The preview expects the first heading to read
    // "gagesn", so the mark must not end up in it.
    csv.write("\xEF\xBB\xBFgagesn,suffix,frequency,gagedescription\r\n"
              "OLD-1,,6,Changed\r\n"
              "NEW-1,,12,Micrometer\r\n"
              "NEW-2,,twelve,Bad\r\n");
    csv.close();
    prompter.files.push_back(path);

    ASSERT_TRUE(click(w->ribbon()->fileButton()));
    QListWidget *items = w->fileMenu()->itemList();
    QListWidgetItem *importItem = w->fileMenu()->listItem(FileMenuView::ImportData);
    ASSERT_EQ(importItem->text(), QStringLiteral("Import…"));
    QStringList preview, problems;
    QString summaryBefore;
    bool importEnabledBefore = true;
    whenDialogShows([&](QDialog *dialog) {
        auto *table = dialog->findChild<QTableWidget *>(QStringLiteral("ImportPreview"));
        for (int c = 0; c < table->columnCount(); ++c)
            preview << table->horizontalHeaderItem(c)->text();
        for (int r = 0; r < table->rowCount(); ++r)
            preview << table->item(r, 0)->text();
        auto *list = dialog->findChild<QListWidget *>(QStringLiteral("ImportProblems"));
        for (int r = 0; r < list->count(); ++r)
            problems << list->item(r)->text();
        summaryBefore = dialog->findChild<QLabel *>(QStringLiteral("ImportSummary"))->text();
        QAbstractButton *import = dialogButton(dialog, QStringLiteral("Import"));
        // Recorded before the skip box is ticked. The test expects Import to be disabled while a
        // refused line is not skipped.
        importEnabledBefore = import->isEnabled();
        // On the box itself: the row is wider than the box and its caption.
        auto *skipBad = dialog->findChild<QCheckBox *>(QStringLiteral("ImportSkipBad"));
        QTest::mouseClick(skipBad, Qt::LeftButton, {}, QPoint(6, skipBad->height() / 2));
        settle();
        // If the click on Import fails, the dialog is rejected, so the test goes on to the checks
        // below rather than waiting on an open dialog.
        if (!click(import))
            dialog->reject();
    });
    QTest::mouseClick(items->viewport(), Qt::LeftButton, {}, items->visualItemRect(importItem).center());
    settle();

    EXPECT_EQ(preview, (QStringList{"gagesn", "suffix", "frequency", "gagedescription", "OLD-1", "NEW-1", "NEW-2"}));
    EXPECT_EQ(problems, QStringList{"line 4, column frequency: not a number"});
    // startsWith allows more text after the counts in the summary.
    EXPECT_TRUE(summaryBefore.startsWith(QStringLiteral("inserted 1, updated 1, unchanged 0, refused 1"))) << summaryBefore.toStdString();
    EXPECT_FALSE(importEnabledBefore);
    ASSERT_FALSE(prompter.messages.isEmpty());
    EXPECT_EQ(prompter.messages.back(), QStringLiteral("Import finished: inserted 1, updated 1, unchanged 0, refused 1"));
    EXPECT_EQ(stored(*w, "SELECT frequency FROM gagemaster WHERE gagesn = 'OLD-1'"), "6");
    EXPECT_EQ(stored(*w, "SELECT gagedescription FROM gagemaster WHERE gagesn = 'OLD-1'"), "Changed");
    EXPECT_EQ(stored(*w, "SELECT gagedescription FROM gagemaster WHERE gagesn = 'NEW-1'"), "Micrometer");
    EXPECT_EQ(stored(*w, "SELECT COUNT(*) FROM gagemaster WHERE gagesn = 'NEW-2'"), "0");
    ASSERT_TRUE(clickTab(w.get(), QStringLiteral("Find Gage")));
    // The Find Gage list shows the new gage once its tab is opened, with no manual refresh.
    EXPECT_TRUE(gridRow(w->grid(PageFindGage), QStringLiteral("Serial Number"), QStringLiteral("NEW-1")).isValid());
}

// Settings - Database, "Import Access Database…": the Access file and the new file from
// the file choosers, a new database with the Access tables, and the page set to start
// with it once saved.
TEST_F(JourneyTest, SettingsDatabaseImportsAnAccessDatabaseAndSwitchesToItOnSave)
{
    auto w = startWindow();
    ASSERT_TRUE(w);
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("imported.mdb"));
    // Two chooser answers, taken in order: the Access source file, then the path of the new
    // database.
    prompter.files.push_back(QStringLiteral(CALVORA_ACCESS_FIXTURES "/V2007_test.accdb"));
    prompter.files.push_back(target);

    ASSERT_TRUE(click(w->ribbon()->fileButton()));
    QListWidget *items = w->fileMenu()->itemList();
    QTest::mouseClick(items->viewport(), Qt::LeftButton, {},
                      items->visualItemRect(w->fileMenu()->listItem(FileMenuView::SettingsDatabase)).center());
    settle();
    auto *page = w->findChild<DatabaseSettingsPage *>();
    QPushButton *importButton = page->findChild<QPushButton *>(QStringLiteral("ImportAccessDatabase"));
    ASSERT_NE(importButton, nullptr);
    // The button's accessible name matches its visible text.
    EXPECT_EQ(importButton->accessibleName(), importButton->text());
    ASSERT_TRUE(click(importButton));

    ASSERT_FALSE(prompter.messages.isEmpty()) << "no message after the import";
    // The message counts the copied tables and names the source file.
    EXPECT_TRUE(prompter.messages.back().startsWith(QStringLiteral("4 tables of V2007_test.accdb were copied")))
        << prompter.messages.back().toStdString();
    EXPECT_TRUE(prompter.dialogs.empty());
    ASSERT_TRUE(QFileInfo::exists(target));
    QLineEdit *databaseFile = nullptr;
    for (QLineEdit *e : page->findChildren<QLineEdit *>())
        if (e->accessibleName() == QStringLiteral("Access Database File"))
            databaseFile = e;
    ASSERT_NE(databaseFile, nullptr);
    // After the import, the page's database field holds the new file.
    EXPECT_EQ(databaseFile->text(), target);

    // Only Save and Close on the Database page writes the new path to Calvora.ini.
    ASSERT_TRUE(click(w->fileMenu()->saveAndCloseButton(FileMenuView::SettingsDatabase)));
    QFile saved(udf + QStringLiteral("Calvora.ini"));
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_TRUE(saved.readAll().contains(target.toUtf8())) << "the new database is not the saved setting";
}

// The report preview's "Export…": the rows the Find Gage report walks (the grid's
// filter and order), every gage field in the table's order, to CSV and to XLSX.
TEST_F(JourneyTest, ReportPreviewExportsTheReportsRowsToCsvAndXlsx)
{
    reportPresenter = nullptr;  // the program's own preview window
    auto w = startWindow();
    ASSERT_TRUE(w);
    w->data().connection().execute(QStringLiteral(
        "INSERT INTO gagemaster (gagesn, suffix, active, checkedout, duedate, frequency, gagedescription) VALUES "
        "('PIN-01', '', 1, 0, '2027-01-31', 12, 'Pin gage, 2.5 mm'), ('THM-01', '', 1, 0, '2027-02-01', 24, 'Thermometer'), "
        "('PIN-02', '', 1, 0, '2027-03-01', 6, 'Pin gage Ø3')"));
    ASSERT_TRUE(clickTab(w.get(), QStringLiteral("Find Gage")));
    ASSERT_TRUE(click(button(*w, QStringLiteral("RefreshGrid1"))));
    DataGrid *find = w->grid(PageFindGage);
    QLineEdit *serialFilter = nullptr;
    for (QLineEdit *e : find->findChildren<QLineEdit *>())
        if (e->isVisible() && e->accessibleName().contains(QStringLiteral("Serial Number")))
            serialFilter = e;
    ASSERT_NE(serialFilter, nullptr);
    QTest::keyClicks(serialFilter, QStringLiteral("PIN"));
    QHeaderView *header = find->view()->header();
    const int serial = columnOf(find->view(), QStringLiteral("Serial Number"));
    const QPoint heading(header->sectionViewportPosition(serial) + header->sectionSize(serial) / 2, header->height() / 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, heading);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, heading);  // descending
    settle();
    // Two pins after the filter: THM-01 is left out.
    ASSERT_EQ(find->visibleRowCount(), 2);

    QTemporaryDir out;
    const QString csvPath = out.filePath(QStringLiteral("report.csv"));
    const QString xlsxPath = out.filePath(QStringLiteral("report.xlsx"));
    // Each Export click takes the next answer: the first writes the CSV path, the second the XLSX
    // path.
    prompter.files = {csvPath, xlsxPath};
    bool exportOffered = false;
    whenDialogShows([&](QDialog *preview) {
        QToolButton *exportButton = nullptr;
        for (QToolButton *b : preview->findChildren<QToolButton *>())
            if (b->isVisible() && b->accessibleName() == QStringLiteral("Export…"))
                exportButton = b;
        // Export counts as offered only if a visible, enabled button with that accessible name
        // exists.
        exportOffered = exportButton && exportButton->isEnabled();
        if (exportOffered) {
            click(exportButton);
            click(exportButton);
        }
        // Escape closes the preview, which lets the click on GageReportPreview finish.
        QTest::keyClick(preview, Qt::Key_Escape);
    });
    ASSERT_TRUE(click(button(*w, QStringLiteral("GageReportPreview"))));
    ASSERT_TRUE(exportOffered);
    EXPECT_TRUE(prompter.dialogs.empty());

    QFile csvFile(csvPath);
    ASSERT_TRUE(csvFile.open(QIODevice::ReadOnly)) << "no CSV written";
    const CsvDocument csv = ParseCsv(csvFile.readAll());
    ASSERT_TRUE(csv.error.isEmpty());
    ASSERT_EQ(csv.records.size(), 3u);
    // The heading row is the table's field names in table order, not the grid's captions as in the
    // grid export.
    EXPECT_EQ(csv.records[0].fields, w->data().gageTable().fieldNames());
    const int serialAt = int(csv.records[0].fields.indexOf(QStringLiteral("gagesn")));
    const int descriptionAt = int(csv.records[0].fields.indexOf(QStringLiteral("gagedescription")));
    const int dueAt = int(csv.records[0].fields.indexOf(QStringLiteral("duedate")));
    // The rows follow the grid's filter and descending order: PIN-02, then PIN-01.
    EXPECT_EQ(csv.records[1].fields[serialAt], QStringLiteral("PIN-02"));
    EXPECT_EQ(csv.records[2].fields[serialAt], QStringLiteral("PIN-01"));
    EXPECT_EQ(csv.records[1].fields[descriptionAt], QStringLiteral("Pin gage Ø3"));
    EXPECT_EQ(csv.records[2].fields[dueAt], QStringLiteral("2027-01-31"));

    QFile xlsx(xlsxPath);
    ASSERT_TRUE(xlsx.open(QIODevice::ReadOnly)) << "no workbook written";
    EXPECT_TRUE(xlsx.read(2) == "PK");  // a zip container, as every workbook is
}

}  // namespace
