// The scan dialog in the main window: opened from the quick-access button, the Check-In
// page's "Scan" button and Ctrl+F; scanner input lands in the barcode box whichever
// control has the focus; scripts see the box's text through scan$.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSqlQuery>
#include <QTest>
#include <QToolButton>

#include "MainWindowFixture.h"
#include "app/ScanDialog.h"
#include "app/ScriptEngine.h"
#include "app/controllers/ScanCommands.h"
#include "ui/Ribbon.h"

using namespace calvora;
using namespace calvora::test;

TEST_F(MainWindowTest, QuickAccessOpensScanDialogAndScannerInputChecksInAGage)
{
    auto w = makeWindow();
    ASSERT_TRUE(w->create());
    addGages(*w);  // G-2 is checked out
    w->ribbon()->quickAccessButton()->click();

    ScanDialog *dialog = w->scanCommands()->dialog();
    ASSERT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Scan Barcode"));
    EXPECT_FALSE(dialog->isModal());
    EXPECT_TRUE(dialog->windowFlags() & Qt::WindowStaysOnTopHint);
    auto *box = dialog->findChild<QLineEdit *>(QStringLiteral("Barcode"));
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->accessibleName(), QStringLiteral("Barcode"));
    auto *checkIn = dialog->findChild<QRadioButton *>(QStringLiteral("ScanCheckin"));
    ASSERT_NE(checkIn, nullptr);
    EXPECT_EQ(checkIn->accessibleName(), QStringLiteral("Check-In"));
    EXPECT_EQ(dialog->checkedAction(), ScanAction::Find);

    // The user picks Check-In; the scanner types while the radio button has the focus.
    checkIn->setChecked(true);
    checkIn->setFocus();
    QTest::keyClicks(checkIn, QStringLiteral("g-2"));
    EXPECT_EQ(box->text(), QStringLiteral("g-2"));
    EXPECT_TRUE(checkIn->isChecked());
    QTest::keyClick(checkIn, Qt::Key_Return);

    EXPECT_EQ(storedStatusOf(*w, QStringLiteral("G-2")), 0);
    EXPECT_EQ(w->pages().CurrentPage(), PageCheckIn);
    EXPECT_TRUE(box->text().isEmpty());
    EXPECT_TRUE(dialog->resultText().isEmpty());
    EXPECT_EQ(dialog->checkedAction(), ScanAction::CheckIn);

    // A second scan of the same gage: it is no longer checked out.
    box->setText(QStringLiteral("G-2"));
    dialog->enter();
    EXPECT_EQ(dialog->resultText(), QStringLiteral("\r\nG-2 Not Found"));
    EXPECT_TRUE(prompter.dialogs.empty());
}

TEST_F(MainWindowTest, ScanScriptsSeeTheBarcodeThroughScanText)
{
    auto w = makeWindow();
    ASSERT_TRUE(w->create());
    addGages(*w);
    {
        QFile f(udf + QStringLiteral("scanfind.bas"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("PRINT \"[\"; scan$(); \"]\"\n");
    }
    w->pages().ShowPage(PageCheckIn);
    button(*w, QStringLiteral("Scan"))->click();
    ScanDialog *dialog = w->scanCommands()->dialog();
    ASSERT_TRUE(dialog->isVisible());
    dialog->setBarcode(QStringLiteral("G-1"));
    dialog->enter();
    EXPECT_EQ(w->scriptEngine()->printLines(), QStringList{QStringLiteral("[G-1]")});
    EXPECT_TRUE(dialog->resultText().isEmpty());
    EXPECT_TRUE(w->scanText().isEmpty());  // emptied after the scan

    // The closed dialog gives scripts an empty text; Ctrl+F opens it again.
    dialog->close();
    dialog->setBarcode(QStringLiteral("X"));
    EXPECT_TRUE(w->scanText().isEmpty());
    w->show();
    QApplication::setActiveWindow(w.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
    QTest::keyClick(w.get(), Qt::Key_F, Qt::ControlModifier);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(w->scanText(), QStringLiteral("X"));
}
