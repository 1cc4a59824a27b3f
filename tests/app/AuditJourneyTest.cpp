// The audit trail in the window: a gage edited on the Edit Gage page shows the change in
// its Changes tab; File - Audit Trail lists it under the user logged in, filters by gage
// and exports the entries shown to CSV. Driven by input events only.
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>

#include "JourneyFixture.h"
#include "app/MainWindow.h"
#include "settings/ui/FileMenuView.h"
#include "ui/Ribbon.h"

using namespace calvora;
using namespace calvora::test;

namespace {

// Collects a table row's texts column by column. A cell without an item becomes an empty string,
// so each position still matches its column.
QStringList rowCells(QTableWidget *table, int row)
{
    QStringList cells;
    for (int c = 0; c < table->columnCount(); ++c)
        cells << (table->item(row, c) ? table->item(row, c)->text() : QString());
    return cells;
}

}  // namespace

TEST_F(JourneyTest, AGageChangeShowsInItsChangesTabAndInTheAuditTrail)
{
    auto w = startWindow();
    ASSERT_TRUE(w);
    // The gage is inserted directly with location 'Store', giving the later edit a known old
    // value.
    w->data().connection().execute(QStringLiteral(
        "INSERT INTO gagemaster (gagesn, suffix, active, checkedout, frequency, gagelocation) VALUES ('AU-1', '', 1, 0, 12, 'Store')"));
    ASSERT_TRUE(clickTab(w.get(), QStringLiteral("Find Gage")));
    ASSERT_TRUE(click(button(*w, QStringLiteral("RefreshGrid1"))));
    ASSERT_TRUE(click(button(*w, QStringLiteral("FindEditGage"))));
    auto *editPage = w->findChild<EditGagePage *>();
    ASSERT_TRUE(typeIntoRow(editPage->editor()->view(), QStringLiteral("Location"), QStringLiteral("Lab 9")));
    ASSERT_TRUE(click(button(*w, QStringLiteral("SaveChanges"))));
    EXPECT_EQ(stored(*w, "SELECT gagelocation FROM gagemaster WHERE gagesn = 'AU-1'"), "Lab 9");
    // The audit row joins user, old value and new value with '|', so one query checks all three.
    EXPECT_EQ(stored(*w, "SELECT username || '|' || oldvalue || '|' || newvalue FROM audittrail WHERE fieldname = 'gagelocation'"),
              "admin|Store|Lab 9");

    // The Changes tab of the page lists the gage's entry.
    ASSERT_TRUE(clickTab(w.get(), QStringLiteral("Changes")));
    QTableWidget *changes = editPage->changeList();
    ASSERT_TRUE(changes->isVisible());
    ASSERT_EQ(changes->rowCount(), 1);
    // mid(1) leaves the first cell out of the comparison. The seven cells that remain end with an
    // empty string.
    EXPECT_EQ(rowCells(changes, 0).mid(1), (QStringList{"admin", "gagemaster", "update", "gagelocation", "Store", "Lab 9", ""}));

    // File - Audit Trail: filtered by the gage, exported to CSV.
    QTemporaryDir dir;
    const QString csv = dir.filePath(QStringLiteral("trail.csv"));
    const QString pdf = dir.filePath(QStringLiteral("trail.pdf"));
    // Two file paths are queued for the prompter in the same order the export buttons are clicked
    // below: CSV first, then PDF.
    prompter.files.push_back(csv);
    prompter.files.push_back(pdf);
    int rowsAll = -1, rowsOfGage = -1, rowsOfOther = -1;
    QStringList shown;
    // The handler runs while the Audit Trail dialog is open. It only stores counts and cells in
    // locals, which are checked after the dialog has closed.
    whenDialogShows([&](QDialog *dialog) {
        auto *list = dialog->findChild<QTableWidget *>();
        rowsAll = list->rowCount();
        QLineEdit *gage = nullptr;
        // The gage filter is picked out of the dialog's line edits by its accessible name.
        for (QLineEdit *edit : dialog->findChildren<QLineEdit *>())
            if (edit->accessibleName() == QLatin1String("Gage"))
                gage = edit;
        QTest::mouseClick(gage, Qt::LeftButton);
        QTest::keyClicks(gage, QStringLiteral("NO-SUCH"));
        QTest::keyClick(gage, Qt::Key_Return);
        // A gage no audit entry has must leave the list empty; this count is checked against 0
        // below.
        rowsOfOther = list->rowCount();
        // Ctrl+A selects the earlier text, so the typed serial number replaces 'NO-SUCH' instead
        // of being appended to it.
        QTest::keyClick(gage, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(gage, QStringLiteral("AU-1"));
        QTest::keyClick(gage, Qt::Key_Return);
        rowsOfGage = list->rowCount();
        // The first row is read only when the filter left one, so a wrong filter shows up as a
        // failed count, not a read past the table.
        if (rowsOfGage > 0)
            shown = rowCells(list, 0);
        QTest::mouseClick(dialogButton(dialog, QStringLiteral("Export CSV…")), Qt::LeftButton);
        QTest::mouseClick(dialogButton(dialog, QStringLiteral("Export PDF…")), Qt::LeftButton);
        QTest::mouseClick(dialogButton(dialog, QStringLiteral("Close")), Qt::LeftButton);
    });
    ASSERT_TRUE(click(w->ribbon()->fileButton()));
    QListWidget *items = w->fileMenu()->itemList();
    QListWidgetItem *auditItem = w->fileMenu()->listItem(FileMenuView::AuditTrail);
    ASSERT_FALSE(auditItem->isHidden());
    // The Audit Trail item is clicked at the centre of its rectangle on the viewport, as a user
    // would.
    QTest::mouseClick(items->viewport(), Qt::LeftButton, {}, items->visualItemRect(auditItem).center());
    // The handler has run by the time settle returns, so its recorded values are checked from here
    // on.
    settle();
    EXPECT_GE(rowsAll, 1);
    EXPECT_EQ(rowsOfOther, 0);
    EXPECT_EQ(rowsOfGage, 1);
    ASSERT_GE(shown.size(), 12);
    EXPECT_EQ(shown[1], QStringLiteral("admin"));
    EXPECT_EQ(shown[4], QStringLiteral("gagemaster"));
    EXPECT_EQ(shown[5], shown[6]);  // a gage row's key is its gage_id
    EXPECT_EQ(shown.mid(7), (QStringList{"update", "gagelocation", "Store", "Lab 9", ""}));
    QFile file(csv);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // CSV lines end in CRLF. Empty parts are dropped, so a trailing line break adds no row,
    // leaving one header line and one entry.
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 2);
    // endsWith allows for anything written before the Changed (UTC) column in the header.
    EXPECT_TRUE(lines[0].endsWith(QLatin1String("Changed (UTC),User,Workstation,Program,Table,Key,Gage ID,Action,Field,"
                                                "Old Value,New Value,Reason")));
    EXPECT_TRUE(lines[1].endsWith(QLatin1String(",update,gagelocation,Store,Lab 9,"))) << lines[1].toStdString();
    QFile printable(pdf);
    ASSERT_TRUE(printable.open(QIODevice::ReadOnly));
    // Only the PDF signature bytes are checked, not the document's content.
    EXPECT_TRUE(printable.read(5).startsWith("%PDF-"));
}
