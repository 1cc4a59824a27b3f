// Window size, splitter positions and caption widths kept in the layout files: a start
// and close leaves them as they were, and they go to the file of whoever is logged in.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

#include "MainWindowFixture.h"
#include "security/ui/SecurityPage.h"

using namespace calvora;
using namespace calvora::test;

namespace {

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
    // Values other than the defaults, so that a reset to a default shows as well.
    {
        auto w = makeWindow();
        ASSERT_TRUE(w->create());
        w->close();
    }
    const QString file = udf + QStringLiteral("CalvoraGrid1admin.ini");
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[Splitter]\nWindowMax=0\nWindowWidth=820\nWindowHeight=700\nCalDataSplitter=301\n"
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
