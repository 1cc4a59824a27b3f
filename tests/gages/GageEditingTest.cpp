// Editing a gage on the Edit Gage page: pending edits, save, cancel, the question on
// leaving, a new gage, Back and Forward.
#include <gtest/gtest.h>

#include <QSqlQuery>
#include <QTemporaryDir>

#include "FakePrompter.h"
#include "db/Dataset.h"
#include "db/GageConnection.h"
#include "common/OperationStopped.h"
#include "gages/GageEditing.h"

using namespace calvora;

namespace {

// Stands in for the page's widgets. Each callback appends its name, with page and delta where
// given, to calls, so a test can compare the exact sequence. Only stepGrid and insertGageRow also
// touch the data set.
class RecordingHost : public GageEditHost {
public:
    explicit RecordingHost(Dataset &gages) : gages_(gages) {}
    void commitEditorInput() override { calls << QStringLiteral("commit"); }
    void cancelEditorInput() override { calls << QStringLiteral("cancelInput"); }
    void reloadFindGageRows() override { calls << QStringLiteral("reload"); }
    void refreshGrid(int page) override { calls << QStringLiteral("refresh%1").arg(page); }
    void clearFreeMemo() override { calls << QStringLiteral("clearMemo"); }
    bool stepGrid(int page, int delta) override
    {
        calls << QStringLiteral("step%1:%2").arg(page).arg(delta);
        // The Find Gage grid walks the gage table itself.
        const int row = gages_.recNo() + delta;
        // The cursor moves only on the Find Gage page and only inside 0 to recordCount - 1. On A,
        // the first row, a step of -1 gives -1, so the call returns false and leaves the cursor
        // where it was.
        if (page != GageEditing::FindGage || row < 0 || row >= gages_.recordCount())
            return false;
        gages_.setRecNo(row);
        return true;
    }
    void locateInGageTable(int page) override { calls << QStringLiteral("locate%1").arg(page); }
    void insertGageRow() override
    {
        calls << QStringLiteral("insert");
        // Besides recording the call, this appends a row to the gage data set.
        gages_.append();
    }
    void showEditGagePicture() override { calls << QStringLiteral("picture"); }

    QStringList calls;

private:
    Dataset &gages_;
};

// Three gages A, B and C are read in serial order, so the data set starts on A, with B and C
// following.
class Editing : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(connection.openEmbedded(dir.filePath(QStringLiteral("gages.db"))).ok());
        connection.execute(QStringLiteral("INSERT INTO gagemaster (gagesn, checkedout, frequency) VALUES "
                                          "('A', 0, 12), ('B', 0, 12), ('C', 0, 12)"));
        gages.setTable(QStringLiteral("gagemaster"));
        gages.setOrder(QStringLiteral("gagesn"));
        gages.open();
    }

    QString stored(const QString &serial, const QString &field)
    {
        QSqlQuery q = connection.select(QStringLiteral("SELECT %1 FROM gagemaster WHERE gagesn = ?").arg(field), {serial});
        return q.next() ? q.value(0).toString() : QStringLiteral("<none>");
    }

    // Members are built in declaration order: the data set needs the connection, the host needs
    // the data set, and the editor needs the data set, host and prompter.
    QTemporaryDir dir;
    GageConnection connection;
    Dataset gages{&connection};
    RecordingHost host{gages};
    test::FakePrompter prompter;
    GageEditing editing{gages, host, prompter};
};

TEST_F(Editing, SaveRefreshesTheListItCameFromAndCheckInOnlyWhenTheStatusWasEditedLast)
{
    // The field edited last decides whether the Check-In grid is refreshed; the mixed-case
    // CheckedOut still counts as the status field.
    const struct {
        const char *name;
        std::vector<const char *> edited;
        bool checkInRefreshed;
    } kCases[] = {
        {"status then another field", {"checkedout", "gagedescription"}, false},
        {"another field then status", {"gagedescription", "CheckedOut"}, true},
        {"no status", {"gagedescription"}, false},
    };
    for (const auto &c : kCases) {
        host.calls.clear();
        for (const char *field : c.edited) {
            // Comparing with a std::string compares the text, not the pointer; the description
            // gets x and the status fields get 1.
            gages.setValue(QString::fromLatin1(field), field == std::string("gagedescription") ? QVariant("x") : QVariant(1));
            editing.editorValueChanged(QString::fromLatin1(field));
        }
        EXPECT_TRUE(editing.isModified());
        editing.save(GageEditing::Overdue);
        EXPECT_FALSE(editing.isModified());
        // Every save starts with these four calls, and the refresh names the page save was given;
        // refresh4 is the Check-In grid.
        EXPECT_EQ(host.calls.mid(0, 4), (QStringList{"commit", "reload", "clearMemo", "refresh0"})) << c.name;
        EXPECT_EQ(host.calls.contains(QStringLiteral("refresh4")), c.checkInRefreshed) << c.name;
        EXPECT_EQ(gages.state(), Dataset::State::Browse) << c.name;
    }
    // Each save wrote to A, since no step moved the cursor.
    EXPECT_EQ(stored(QStringLiteral("A"), QStringLiteral("gagedescription")), QStringLiteral("x"));
}

TEST_F(Editing, LeavingAChangedGageAsksUnlessAutoSaveAndNoDiscards)
{
    // "No" on Back: the edit is dropped and the list moves on.
    gages.setValue(QStringLiteral("gagedescription"), QStringLiteral("typed"));
    editing.editorValueChanged(QStringLiteral("gagedescription"));
    // No answer is queued, so the fake answers No: the edit is dropped and the step to B goes
    // ahead.
    editing.step(+1, GageEditing::FindGage);
    ASSERT_EQ(prompter.dialogs.size(), 1u);
    EXPECT_EQ(prompter.dialogs[0].instruction, QStringLiteral("Edit Gage changes have not been saved"));
    EXPECT_EQ(prompter.dialogs[0].content, QStringLiteral("Save Changes?"));
    // A's description was never written, and its null value reads back as an empty string.
    EXPECT_EQ(stored(QStringLiteral("A"), QStringLiteral("gagedescription")), QString());
    EXPECT_EQ(gages.text(QStringLiteral("gagesn")), QStringLiteral("B"));

    // AutoSave: saved without a question, then on.
    editing.setAutoSave(true);
    gages.setValue(QStringLiteral("gagedescription"), QStringLiteral("kept"));
    editing.editorValueChanged(QStringLiteral("gagedescription"));
    // AutoSave writes B without asking, so the dialog count stays at one.
    editing.step(+1, GageEditing::FindGage);
    EXPECT_EQ(prompter.dialogs.size(), 1u);
    EXPECT_EQ(stored(QStringLiteral("B"), QStringLiteral("gagedescription")), QStringLiteral("kept"));
    EXPECT_EQ(gages.text(QStringLiteral("gagesn")), QStringLiteral("C"));

    // Nothing changed: no question.
    editing.setAutoSave(false);
    editing.resolveUnsaved(QStringLiteral("Changes have not been saved"), QStringLiteral("Save?"), GageEditing::FindGage);
    // Nothing is pending after the auto save, so no question is asked.
    EXPECT_EQ(prompter.dialogs.size(), 1u);
}

TEST_F(Editing, BackAndForwardWalkTheListTheUserCameFrom)
{
    // At the first row Back keeps the same gage.
    editing.step(-1, GageEditing::FindGage);
    // stepGrid refused the move from row 0, so the gage is still A.
    EXPECT_EQ(gages.text(QStringLiteral("gagesn")), QStringLiteral("A"));
    // From the Calibration page the Find Gage list is walked.
    host.calls.clear();
    // step1:1 is a step of +1 on the Find Gage grid, followed by the picture.
    editing.step(+1, GageEditing::Calibration);
    EXPECT_EQ(host.calls, (QStringList{"step1:1", "picture"}));
    // The Overdue and Check-In lists move, then their gage is located in the gage table.
    for (int page : {GageEditing::Overdue, GageEditing::CheckIn}) {
        host.calls.clear();
        // These lists step their own grid and then locate the gage in the gage table before the
        // picture is shown.
        editing.step(-1, page);
        EXPECT_EQ(host.calls, (QStringList{QStringLiteral("step%1:-1").arg(page), QStringLiteral("locate%1").arg(page),
                                           "picture"}));
    }
    host.calls.clear();
    // Edit Gage has no grid of its own, so only the picture is shown.
    editing.step(+1, GageEditing::EditGage);  // no list to walk
    EXPECT_EQ(host.calls, QStringList{"picture"});
}

TEST_F(Editing, ANewGageIsActiveAndANoWhenLeavingDiscardsIt)
{
    // A new gage counts as modified at once, is in insert mode and starts out active.
    editing.addNewGage();
    EXPECT_TRUE(editing.isModified());
    EXPECT_EQ(gages.state(), Dataset::State::Insert);
    EXPECT_TRUE(gages.value(QStringLiteral("active")).toBool());
    // No answer is queued, so the fake says No and the insert is discarded; the table still holds
    // 3 gages.
    editing.resolveUnsaved(QStringLiteral("Changes have not been saved"), QStringLiteral("Save?"), GageEditing::FindGage);
    EXPECT_EQ(prompter.dialogs.back().instruction, QStringLiteral("Changes have not been saved"));
    EXPECT_EQ(gages.state(), Dataset::State::Browse);
    QSqlQuery q = connection.select(QStringLiteral("SELECT count(*) FROM gagemaster"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toInt(), 3);

    // Saved, the new gage is written.
    editing.addNewGage();
    gages.setValue(QStringLiteral("gagesn"), QStringLiteral("D"));
    // Cancel drops D without asking.
    editing.cancel();
    EXPECT_EQ(gages.state(), Dataset::State::Browse);
    editing.addNewGage();
    gages.setValue(QStringLiteral("gagesn"), QStringLiteral("E"));
    editing.save(GageEditing::FindGage);
    // active reads back as 1 for E; D was cancelled and never stored.
    EXPECT_EQ(stored(QStringLiteral("E"), QStringLiteral("active")), QStringLiteral("1"));
    EXPECT_EQ(stored(QStringLiteral("D"), QStringLiteral("active")), QStringLiteral("<none>"));
}

}  // namespace

// Another program (a second connection) changes the gage's description after this
// program read it; saving this program's description then asks instead of overwriting.
TEST_F(Editing, ASaveOverAnotherUsersChangeAsksAndReloadsOrKeepsTheChanges)
{
    // A second connection to the same file plays the other program.
    GageConnection other;
    ASSERT_TRUE(other.openEmbedded(dir.filePath(QStringLiteral("gages.db"))).ok());
    // Yes makes save reload the stored row and clear the pending edit. No makes save throw
    // OperationStopped and keeps the typed text pending. Either way the database keeps the other
    // program's value.
    const struct {
        const char *name;
        DialogButton answer;
        const char *shownAfter;
        bool stillModified;
    } kCases[] = {
        {"Yes reloads the stored gage", DialogButton::Yes, "theirs 0", false},
        {"No keeps the typed changes", DialogButton::No, "mine 1", true},
    };
    // round keeps each pass's texts distinct, so a value left over from the earlier pass cannot
    // match.
    int round = 0;
    for (const auto &c : kCases) {
        ASSERT_TRUE(gages.locate(QStringLiteral("gagesn"), QStringLiteral("A")));
        // The other connection writes after this program's data set has read A and before the
        // local edit is saved.
        other.execute(QStringLiteral("UPDATE gagemaster SET gagedescription = ? WHERE gagesn = 'A'"),
                      {QStringLiteral("theirs %1").arg(round)});
        gages.setValue(QStringLiteral("gagedescription"), QStringLiteral("mine %1").arg(round));
        editing.editorValueChanged(QStringLiteral("gagedescription"));
        // Assigning replaces any queued answers, so exactly this answer is used.
        prompter.buttons = {c.answer};
        if (c.answer == DialogButton::Yes)
            editing.save(GageEditing::FindGage);
        else
            EXPECT_THROW(editing.save(GageEditing::FindGage), OperationStopped) << c.name;
        ASSERT_FALSE(prompter.dialogs.empty());
        EXPECT_EQ(prompter.dialogs.back().instruction, QStringLiteral("This gage was changed by another user")) << c.name;
        EXPECT_EQ(stored(QStringLiteral("A"), QStringLiteral("gagedescription")), QStringLiteral("theirs %1").arg(round))
            << c.name;
        EXPECT_EQ(gages.text(QStringLiteral("gagedescription")), QString::fromUtf8(c.shownAfter)) << c.name;
        EXPECT_EQ(editing.isModified(), c.stillModified) << c.name;
        // Cancel clears the edit that is still pending after No, so the next pass starts clean.
        editing.cancel();
        ++round;
    }
    // A change of another field by the other program is no conflict: both are kept.
    gages.reopen();
    // After the reopen the data set holds the rows as now stored, so B is edited from fresh
    // values.
    ASSERT_TRUE(gages.locate(QStringLiteral("gagesn"), QStringLiteral("B")));
    // Only gagelocation changes on the other side; saving the description leaves that change as it
    // was written.
    other.execute(QStringLiteral("UPDATE gagemaster SET gagelocation = 'Lab 9' WHERE gagesn = 'B'"));
    gages.setValue(QStringLiteral("gagedescription"), QStringLiteral("Micrometer"));
    editing.editorValueChanged(QStringLiteral("gagedescription"));
    editing.save(GageEditing::FindGage);
    EXPECT_EQ(stored(QStringLiteral("B"), QStringLiteral("gagedescription")), QStringLiteral("Micrometer"));
    EXPECT_EQ(stored(QStringLiteral("B"), QStringLiteral("gagelocation")), QStringLiteral("Lab 9"));
}
