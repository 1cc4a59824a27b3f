// Labels in the main window: the serial-number text of the Calibration page, the label
// preview of "Settings - Labels", and "Print Label" when its printer has gone.
#include <gtest/gtest.h>

#include <QLabel>
#include <QToolButton>

#include "MainWindowFixture.h"
#include "app/controllers/LabelCommands.h"
#include "app/pages/CalibrationPage.h"
#include "presentation/ui/LabelPreview.h"
#include "settings/ui/FileMenuView.h"
#include "app/settings/LabelsSettingsPage.h"
#include "app/settings/SettingsPages.h"
#include "ui/Ribbon.h"

using namespace calvora;
using namespace calvora::test;

namespace {

// Settings written to the ini before each window is created: label printing on, the serial-number
// text built from the gage description followed by the suffix, and two label lines whose texts are
// S/N: and R&R.
const QByteArray kLabelSettings = "UseLabelPrinter=1\n"
                                  "LabelPrinter=Default Windows Printer\n"
                                  "SNItem1Field=gagedescription\nSNItem2Field=suffix\n"
                                  "LabelText1=S/N:\nLabelField1=g_gagesn\n"
                                  "LabelText2=R&R\nLabelField22=g_gagedescription\n";

}  // namespace

// With SNItem1Field=gagedescription and SNItem2Field=suffix, G-1 (no suffix) must read Caliper and
// G-2 with suffix 03 must read Micrometer-03, so the items are joined by a dash only when the
// second one has a value.
TEST_F(MainWindowTest, CalibrationPageShowsTheConfiguredSerialNumberText)
{
    writeSettings(kLabelSettings);
    auto w = makeWindow();
    ASSERT_TRUE(w->create());
    addGages(*w);
    // The suffix is set straight in the database, so the grid is refreshed next for the gage table
    // to hold the changed row before it is located.
    w->data().connection().execute(QStringLiteral("UPDATE gagemaster SET suffix = '03' WHERE gagesn = 'G-2'"));
    w->pages().RefreshGrid(PageFindGage, false);
    auto *page = w->findChild<CalibrationPage *>();
    ASSERT_NE(page, nullptr);

    // The current gage is located while Find Gage is shown and the Calibration page is shown
    // afterwards, so the label is read as that page is entered for the located gage.
    w->ribbon()->setCurrentPage(PageFindGage);
    ASSERT_TRUE(w->data().gageTable().locate(QStringLiteral("gagesn"), QStringLiteral("G-1")));
    w->ribbon()->setCurrentPage(PageCalibration);
    EXPECT_EQ(page->serialNumberLabel()->text(), QStringLiteral("Caliper"));  // no suffix: no dash

    w->ribbon()->setCurrentPage(PageFindGage);
    ASSERT_TRUE(w->data().gageTable().locate(QStringLiteral("gagesn"), QStringLiteral("G-2")));
    w->ribbon()->setCurrentPage(PageCalibration);
    EXPECT_EQ(page->serialNumberLabel()->text(), QStringLiteral("Micrometer-03"));
}

TEST_F(MainWindowTest, LabelsPagePreviewsTheCurrentGagesLabel)
{
    // TapeWidthMM is appended to the shared settings so that the preview has a tape height to work
    // from.
    writeSettings(kLabelSettings + "TapeWidthMM=18\n");
    auto w = makeWindow();
    ASSERT_TRUE(w->create());
    addGages(*w);
    ASSERT_TRUE(w->data().gageTable().locate(QStringLiteral("gagesn"), QStringLiteral("G-1")));
    auto *labels = w->findChild<LabelCommands *>();
    ASSERT_NE(labels, nullptr);
    // An empty printer name leaves the preview with no printer resolution of its own to use.
    labels->printer().setSelectedPrinter(QString());  // no printer: the preview assumes 180 dpi

    w->fileMenu()->showItem(FileMenuView::SettingsLabels);
    LabelPreview *preview = w->settingsPages()->labels().preview();
    // The preview's message text is streamed on failure, so a missing image also shows the reason
    // it was not drawn.
    ASSERT_FALSE(preview->image().isNull()) << preview->messageText().toStdString();
    // 18 mm at 180 dpi: 128 dots; two lines.
    EXPECT_EQ(preview->image().height(), 128);
    // The figures text is checked only by its start: 18 / 25.4 × 180 ≈ 127.6, shown as 128 dots.
    // The two lines come from LabelText1 and LabelText2.
    EXPECT_TRUE(preview->figuresText().startsWith(QStringLiteral("18 mm tape at 180 dpi (128 dots), 2 line(s)")))
        << preview->figuresText().toStdString();

}

TEST_F(MainWindowTest, PrintLabelToAPrinterThatHasGoneSaysSo)
{
    writeSettings(kLabelSettings);
    auto w = makeWindow();
    ASSERT_TRUE(w->create());
    addGages(*w);
    w->ribbon()->setCurrentPage(PageFindGage);
    ASSERT_TRUE(w->data().gageTable().locate(QStringLiteral("gagesn"), QStringLiteral("G-1")));
    w->ribbon()->setCurrentPage(PageCalibration);
    auto *labels = w->findChild<LabelCommands *>();
    ASSERT_NE(labels, nullptr);
    // A queue name that no installed printer carries, so the printer is missing at the moment
    // Print Label runs.
    labels->printer().setSelectedPrinter(QStringLiteral("Calvora_Gone_Queue"));

    // The button is found by its object name, the same name that MainRibbonTest ties to
    // calibration.printLabel.
    QToolButton *print = button(*w, QStringLiteral("PrintLabel"));
    ASSERT_NE(print, nullptr);
    // The click only reaches the printing code if the button is enabled, with a gage located and
    // label printing on.
    ASSERT_TRUE(print->isEnabled());
    // Dialogs from creating the window and adding gages are dropped, so the count that follows
    // holds only what this click shows.
    prompter.dialogs.clear();
    print->click();
    // Exactly one dialog is expected: the failure is reported once and not followed by a second
    // prompt.
    ASSERT_EQ(prompter.dialogs.size(), 1u);
    EXPECT_EQ(prompter.dialogs.back().instruction, QStringLiteral("Label Not Printed"));
    // The dialog text must name the missing queue so the user can tell which printer has gone.
    EXPECT_TRUE(prompter.dialogs.back().content.contains(QStringLiteral("Calvora_Gone_Queue")));
}
