// Signing a calibration on the Calibration page and changing it afterwards, driven
// through input events only: the first signing of a session asks for login name and
// password, later ones for the password; a wrong password is counted; a change to the
// signed calibration needs a reason and leaves the signature shown as no longer valid.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include "JourneyFixture.h"
#include "app/pages/CalibrationPage.h"

using namespace calvora;
using namespace calvora::test;

namespace {

QStringList listed(QListWidget *list)
{
    QStringList lines;
    for (int i = 0; i < list->count(); ++i)
        lines << list->item(i)->text();
    return lines;
}

// Answers the signing dialog: the meaning chosen with the keyboard, the login name when
// the field is shown, the password, then "Sign"; `then` runs after the click.
void answerSignDialog(const QString &meaning, const QString &loginName, const QString &password, bool *loginAsked,
                      std::function<void()> then = {})
{
    whenDialogShows([=](QDialog *dialog) {
        auto *meanings = dialog->findChild<QComboBox *>();
        QLineEdit *login = nullptr, *secret = nullptr;
        for (QLineEdit *e : dialog->findChildren<QLineEdit *>())
            (e->echoMode() == QLineEdit::Password ? secret : login) = e;
        *loginAsked = login && login->isVisible();
        meanings->setFocus();
        while (meanings->currentText() != meaning && meanings->currentIndex() < meanings->count() - 1)
            QTest::keyClick(meanings, Qt::Key_Down);
        if (*loginAsked)
            QTest::keyClicks(login, loginName);
        QTest::keyClicks(secret, password);
        click(dialogButton(dialog, QStringLiteral("Sign")));
        if (then)
            then();
    });
}

}  // namespace

TEST_F(JourneyTest, CalibrationIsSignedAndAChangeInvalidatesTheSignature)
{
    auto w = startWindow();
    ASSERT_TRUE(w);
    GageConnection &c = w->data().connection();
    c.execute(QStringLiteral("INSERT INTO gagemaster (gagesn, active, checkedout, frequency, duedate) "
                             "VALUES ('S-1', 1, 0, 12, '2027-06-01')"));
    c.execute(QStringLiteral("INSERT INTO calibrationheader (gage_id, calibrationdate, calibratedby, calibrationresult) "
                             "VALUES (1, '2026-06-01', 'Ann', 'Pass')"));
    ASSERT_TRUE(clickTab(w.get(), QStringLiteral("Find Gage")));
    ASSERT_TRUE(click(button(*w, QStringLiteral("RefreshGrid1"))));
    ASSERT_TRUE(clickTab(w.get(), QStringLiteral("Calibration")));
    auto *page = w->findChild<CalibrationPage *>();
    QTreeView *history = page->historyGrid()->view();
    ASSERT_EQ(history->model()->rowCount(), 1);
    ASSERT_TRUE(clickCell(history, history->model()->index(0, 0)));
    EXPECT_TRUE(page->signatureList()->count() == 0);

    // First signing of the session: login name and password. A wrong password first.
    bool loginAsked = false;
    answerSignDialog(QStringLiteral("Performed"), QStringLiteral("admin"), QStringLiteral("wrong"), &loginAsked, [&] {
        // The dialog comes back after the message about the wrong password.
        answerSignDialog(QStringLiteral("Reviewed"), QStringLiteral("admin"), QStringLiteral("secret1"), &loginAsked);
    });
    ASSERT_TRUE(click(page->signButton()));
    EXPECT_TRUE(loginAsked);
    ASSERT_FALSE(prompter.messages.isEmpty());
    EXPECT_EQ(prompter.messages.back(),
              QStringLiteral("Your username or password was incorrect. Please try again! 5 tries remaining..."));
    ASSERT_EQ(listed(page->signatureList()).size(), 1);
    EXPECT_TRUE(listed(page->signatureList())[0].startsWith(QStringLiteral("Reviewed by Administrator (admin) on ")))
        << listed(page->signatureList())[0].toStdString();

    // Later signings ask for the password only.
    answerSignDialog(QStringLiteral("Approved"), QString(), QStringLiteral("secret1"), &loginAsked);
    ASSERT_TRUE(click(page->signButton()));
    EXPECT_FALSE(loginAsked);
    ASSERT_EQ(listed(page->signatureList()).size(), 2);
    EXPECT_TRUE(listed(page->signatureList())[1].startsWith(QStringLiteral("Approved by Administrator (admin)")));
    EXPECT_EQ(stored(*w, "SELECT COUNT(*) FROM calibrationsignatures WHERE calibration_id = 1 AND loginname = 'admin' "
                         "AND fullname = 'Administrator' AND length(contenthash) = 64"),
              "2");

    // A change in the history grid: the reason is required; an empty one saves nothing.
    const int by = columnOf(history, QStringLiteral("Calibrated By"));
    ASSERT_GE(by, 0);
    rightClick(history->viewport(), cellCentre(history, history->model()->index(0, by)));
    ASSERT_TRUE(chooseMenuItem(QStringLiteral("Edit Grid")));
    prompter.inputs.push_back(QStringLiteral("  "));
    ASSERT_TRUE(doubleClickCell(history, history->model()->index(0, by)));
    ASSERT_TRUE(typeIntoEditor(history, QStringLiteral("Bea")));
    EXPECT_EQ(stored(*w, "SELECT calibratedby FROM calibrationheader WHERE calibration_id = 1"), "Ann");
    EXPECT_EQ(prompter.dialogs.back().content, QStringLiteral("A change to a signed calibration needs a reason."));
    EXPECT_EQ(stored(*w, "SELECT COUNT(*) FROM calibrationchangereasons"), "0");
    EXPECT_FALSE(listed(page->signatureList()).join(QString()).contains(QStringLiteral("no longer valid")));

    prompter.inputs.push_back(QStringLiteral("Calibrated by Bea, typed wrong"));
    ASSERT_TRUE(doubleClickCell(history, history->model()->index(0, by)));
    ASSERT_TRUE(typeIntoEditor(history, QStringLiteral("Bea")));
    EXPECT_EQ(stored(*w, "SELECT calibratedby FROM calibrationheader WHERE calibration_id = 1"), "Bea");
    EXPECT_EQ(stored(*w, "SELECT username || ': ' || reason FROM calibrationchangereasons WHERE calibration_id = 1"),
              "admin: Calibrated by Bea, typed wrong");
    const QStringList lines = listed(page->signatureList());
    ASSERT_EQ(lines.size(), 2);
    for (const QString &line : lines)
        EXPECT_TRUE(line.contains(QStringLiteral("Signature no longer valid: the calibration was changed on ")) &&
                    line.endsWith(QStringLiteral(" UTC by admin")))
            << line.toStdString();
}
