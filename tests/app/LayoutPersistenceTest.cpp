// Window size, splitter positions and caption widths kept in the layout files: a start
// and close leaves them as they were, and they go to the file of whoever is logged in.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QScreen>
#include <QScrollBar>
#include <QSettings>
#include <QTabBar>
#include <QTableView>
#include <QTest>
#include <QTreeView>

#include "MainWindowFixture.h"
#include "app/pages/CalibrationPage.h"
#include "app/pages/EditGagePage.h"
#include "layouts/ui/CalibrationEditor.h"
#include "layouts/ui/GageEditor.h"
#include "app/settings/SecurityPage.h"
#include "ui/Ribbon.h"
#include "ui/grid/DataGrid.h"

using namespace calvora;
using namespace calvora::test;

namespace {

// The smallest outer size the window takes when shown (its layout decides), and the
// screen area; a probe window of its own, whose close writes the layout file.
struct WindowRoom {
    QSize smallest, screen;
};
WindowRoom windowRoom(MainWindow &w)
{
    w.show();
    QApplication::processEvents();
    w.resize(1, 1);
    QApplication::processEvents();
    return {w.frameGeometry().size(), w.screen()->availableGeometry().size()};
}

QByteArray splitterSection(const QString &file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QByteArray section;
    bool inside = false;
    for (const QByteArray &line : f.readAll().split('\n')) {
        if (line.startsWith('['))
            inside = line.trimmed().compare("[Splitter]", Qt::CaseInsensitive) == 0;
        else if (inside && !line.trimmed().isEmpty())
            section += line.trimmed() + '\n';
    }
    return section;
}

}  // namespace

TEST_F(MainWindowTest, FiveStartsAndClosesLeaveEveryLayoutValueAsItWas)
{
    // Values other than the defaults, so that a reset to a default shows as well. The
    // size is one the window can take on this screen: stored sizes are cut to the
    // screen (the offscreen one is 800 x 600), and the window is never smaller than it
    // can be laid out.
    QSize size;
    {
        auto w = makeWindow();
        ASSERT_TRUE(w->create());
        const WindowRoom room = windowRoom(*w);
        size = QSize(std::max(room.screen.width() - 20, room.smallest.width()),
                     std::max(room.screen.height() - 30, room.smallest.height()));
        w->close();
    }
    const QString file = udf + QStringLiteral("CalvoraGrid1admin.ini");
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[Splitter]\nWindowMax=0\nWindowWidth=" + QByteArray::number(size.width()) + "\nWindowHeight="
                + QByteArray::number(size.height()) + "\nCalDataSplitter=301\n"
                "CalHistorySplitter=333\nEditGageSplitter=350\nEditGageCaptionWidth=75\nCalDataCaptionWidth=90\n");
    }
    const QByteArray before = splitterSection(file);
    ASSERT_FALSE(before.isEmpty());
    for (int run = 0; run < 5; ++run) {
        login.answers.push_back(LoginEntry{QStringLiteral("admin"), QStringLiteral("secret1")});
        auto w = makeWindow();
        ASSERT_TRUE(w->create());
        w->show();
        QApplication::processEvents();
        // The hidden pages are laid out only when they are shown.
        w->pages().ShowPage(PageEditGage);
        QApplication::processEvents();
        w->close();
        EXPECT_EQ(splitterSection(file), before) << "after run " << run + 1;
    }
}

TEST_F(MainWindowTest, AfterLogoutTheLayoutsGoToTheFilesWithoutAUserName)
{
    auto w = makeWindow();
    ASSERT_TRUE(w->create());
    w->close();
    const QString adminFile = udf + QStringLiteral("CalvoraGrid1admin.ini");
    ASSERT_TRUE(QFile::exists(adminFile));
    const QDateTime adminWritten = QFileInfo(adminFile).lastModified();

    login.answers.push_back(LoginEntry{QStringLiteral("admin"), QStringLiteral("secret1")});
    auto again = makeWindow();
    ASSERT_TRUE(again->create());
    again->securityPage()->logout();
    EXPECT_TRUE(again->loggedInUser().isEmpty());
    QFile::remove(adminFile);
    again->close();
    EXPECT_TRUE(QFile::exists(udf + QStringLiteral("CalvoraGrid1.ini")));
    EXPECT_FALSE(QFile::exists(adminFile)) << "written at " << adminWritten.toString().toStdString();
}

// A first start (no layout file) at 1366 x 768: the editors' captions are whole, the
// Calibration page shows every calibration item and six test points, and closing
// stores none of these fitted values, so they are fitted again next time.
TEST_F(MainWindowTest, TheFirstLayoutShowsWholeCaptionsTheWholeEditorAndSixTestPoints)
{
    auto w = makeWindow();
    ASSERT_TRUE(w->create());
    w->show();
    w->resize(1366, 768);
    QApplication::processEvents();
    auto *tabs = w->ribbon()->findChild<QTabBar *>(QStringLiteral("RibbonTabs"));
    ASSERT_NE(tabs, nullptr);
    auto showTab = [&](int page) {
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(page).center());
        QApplication::processEvents();
        ASSERT_EQ(w->pages().CurrentPage(), page);
    };
    auto captionsWhole = [](const QTreeView *view) {
        const QAbstractItemModel *m = view->model();
        EXPECT_GT(m->rowCount(), 3);
        for (int row = 0; row < m->rowCount(); ++row) {
            const QString caption = m->index(row, 0).data().toString();
            EXPECT_LE(view->fontMetrics().horizontalAdvance(caption), view->visualRect(m->index(row, 0)).width() - 6)
                << caption.toStdString();
        }
    };

    showTab(PageEditGage);
    auto *edit = w->findChild<EditGagePage *>();
    ASSERT_NE(edit, nullptr);
    captionsWhole(edit->editor()->view());

    showTab(PageCalibration);
    auto *page = w->findChild<CalibrationPage *>();
    ASSERT_NE(page, nullptr);
    const QTreeView *items = page->editor()->view();
    captionsWhole(items);
    const int rows = items->model()->rowCount();
    EXPECT_GE(items->viewport()->height(), rows * items->sizeHintForRow(0)) << rows << " calibration items";
    const QTableView *points = page->testPointView();
    const int headings = points->horizontalHeader()->isVisible() ? 0 : points->horizontalHeader()->sizeHint().height();
    const int scrollBar = points->horizontalScrollBar()->isVisible() ? 0 : points->horizontalScrollBar()->sizeHint().height();
    EXPECT_GE(points->viewport()->height() - headings - scrollBar, 6 * points->verticalHeader()->defaultSectionSize());
    EXPECT_GE(page->widget(1)->height(), 120);  // the history keeps its room

    w->close();
    const QByteArray stored = splitterSection(udf + QStringLiteral("CalvoraGrid1admin.ini"));
    for (const char *key : {"CalDataSplitter", "CalHistorySplitter", "EditGageCaptionWidth", "CalDataCaptionWidth"})
        EXPECT_FALSE(stored.contains(key)) << key << " in\n" << stored.constData();
    EXPECT_TRUE(stored.contains("EditGageSplitter=300"));
}

// A hand-edited WindowWidth=100000 made the window take gigabytes and was written back
// at every close: the window starts within the screen and stores its real size.
TEST_F(MainWindowTest, AStoredSizeBeyondTheScreenIsCutToIt)
{
    WindowRoom room;
    {
        auto w = makeWindow();
        ASSERT_TRUE(w->create());
        room = windowRoom(*w);
        w->close();
    }
    const QString file = udf + QStringLiteral("CalvoraGrid1admin.ini");
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[Splitter]\nWindowMax=0\nWindowWidth=100000\nWindowHeight=90000\nCalDataSplitter=100000\n");
    }
    login.answers.push_back(LoginEntry{QStringLiteral("admin"), QStringLiteral("secret1")});
    auto w = makeWindow();
    ASSERT_TRUE(w->create());
    w->show();
    QApplication::processEvents();
    // The screen, or the least the window can be laid out in where that is more.
    const QSize screen = room.screen.expandedTo(room.smallest);
    const QSize shown = w->frameGeometry().size();
    EXPECT_LE(shown.width(), screen.width());
    EXPECT_LE(shown.height(), screen.height());
    w->close();
    const QByteArray stored = splitterSection(file);
    EXPECT_TRUE(stored.contains("WindowWidth=" + QByteArray::number(shown.width()) + '\n')) << stored.constData();
    EXPECT_TRUE(stored.contains("WindowHeight=" + QByteArray::number(shown.height()) + '\n')) << stored.constData();
    EXPECT_FALSE(stored.contains("100000")) << stored.constData();
    EXPECT_FALSE(stored.contains("90000")) << stored.constData();
}
