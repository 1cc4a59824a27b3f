#pragma once
// The main window offscreen on a temporary user data folder, with a scripted prompter,
// a fixed clock and login dialogs that answer from queues.

#include <gtest/gtest.h>

#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QToolButton>
#include <deque>
#include <memory>
#include <optional>

#include "FakePrompter.h"
#include "app/MainWindow.h"
#include "security/LoginController.h"
#include "common/Clock.h"

namespace calvora::test {

class FakeLogin : public LoginView {
public:
    std::deque<std::optional<LoginEntry>> answers;
    std::optional<LoginEntry> ask(const QString &) override
    {
        if (answers.empty()) return std::nullopt;
        auto a = answers.front();
        answers.pop_front();
        return a;
    }
};

class FakeFirstAdministrator : public FirstAdministratorView {
public:
    std::optional<FirstAdministratorEntry> answer;
    std::optional<FirstAdministratorEntry> ask() override { return answer; }
};

class MainWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        udf = dir.path() + QLatin1Char('/');
        firstAdmin.answer = FirstAdministratorEntry{QStringLiteral("admin"), QStringLiteral("secret1"), QStringLiteral("secret1")};
    }

    void writeSettings(const QByteArray &text)
    {
        QFile f(udf + QStringLiteral("Calvora.ini"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[Calvora]\n" + text);
    }

    std::unique_ptr<MainWindow> makeWindow(bool withLogin = true)
    {
        StartupEnvironment env;
        env.folders = {udf, udf};
        env.prompter = &prompter;
        env.clock = &clock;
        env.osUserName = QStringLiteral("nobody-here");
        env.reportPresenter = reportPresenter;
        env.programFolder = programFolder;
        env.openUrl = openUrl;
        auto w = std::make_unique<MainWindow>(env);
        if (withLogin)
            w->setLoginViews(&login, &firstAdmin);
        return w;
    }

    void addGages(MainWindow &w)
    {
        w.data().connection().execute(QStringLiteral(
            "INSERT INTO gagemaster (gagesn, active, checkedout, duedate, frequency, gagedescription) VALUES "
            "('G-1', 1, 0, '2026-12-01', 12, 'Caliper'), ('G-2', 1, 1, '2027-06-01', 12, 'Micrometer'), "
            "('G-3', 1, 2, '2026-11-01', 6, 'Height gage'), ('G-4', 0, 28, '2026-01-01', 12, 'Pin set')"));
        for (int page : {PageOverdue, PageFindGage, PageCheckIn})
            w.pages().RefreshGrid(page, false);
    }

    QTemporaryDir dir;
    QString udf;
    FakePrompter prompter;
    FixedClock clock{QDateTime(QDate(2026, 12, 14), QTime(9, 0))};
    FakeLogin login;
    FakeFirstAdministrator firstAdmin;
    reports::ReportPresenter *reportPresenter = nullptr;  // none: the window's own
    QString programFolder;  // none: no manual, help falls back to the help files
    UrlOpener openUrl;      // none: the desktop's browser
};


// A ribbon button by its object name ("SaveChanges", "ClearFilter1"), found the way the
// AT-SPI check finds it: the names are part of what the window offers.
inline QToolButton *button(MainWindow &w, const QString &objectName)
{
    return w.findChild<QToolButton *>(objectName);
}

// The whereabouts code stored for a serial number; -1 when no gage has it.
inline int storedStatusOf(MainWindow &w, const QString &serial)
{
    QSqlQuery q = w.data().connection().select(QStringLiteral("SELECT checkedout FROM gagemaster WHERE gagesn = ?"),
                                               {serial});
    return q.next() ? q.value(0).toInt() : -1;
}

}  // namespace calvora::test
