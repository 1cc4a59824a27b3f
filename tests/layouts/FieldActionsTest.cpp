/*
 * Tests running hyperlinks, choosing file names and resolving picture paths on a gagemaster table
 * that gains a manualhyperlink column. Two test doubles replace side effects: RecordingOpener
 * collects paths instead of starting programs, and ChooserPrompter records the filter of each file
 * chooser while FakePrompter supplies the answer from its files list. Each case writes one gage
 * through gageWith and reads it back through a fresh dataset.
 */
#include <gtest/gtest.h>

#include <QFile>

#include "FakePrompter.h"
#include "LayoutFixture.h"
#include "layouts/FieldActions.h"

using namespace calvora;
using namespace calvora::layouts;

namespace {

// Records what would have been started instead of starting it.
class RecordingOpener : public FileOpener {
public:
    QStringList opened;
    // Always reports success so only the outcome logic is under test.
    bool openFile(const QString &path) override
    {
        opened << path;
        return true;
    }
};

// Remembers the filter each chooser was opened with.
class ChooserPrompter : public test::FakePrompter {
public:
    QStringList filters;
    QString chooseOpenFile(const QString &caption, const QString &initial, const QString &filter) override
    {
        filters << filter;
        // Delegates so the queued answer from files is still returned.
        return FakePrompter::chooseOpenFile(caption, initial, filter);
    }
};

class FieldActions : public test::LayoutDatabase {
protected:
    void SetUp() override
    {
        LayoutDatabase::SetUp();
        // Adds a column whose name carries the HYPERLINK marker.
        connection.execute(QStringLiteral("ALTER TABLE gagemaster ADD COLUMN manualhyperlink TEXT"));
        existing = dir.path() + QStringLiteral("/manual.pdf");
        QFile f(existing);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // A real file so the existence check passes; its contents are not read.
        f.write("%PDF");
    }

    std::unique_ptr<Dataset> gageWith(const QString &column, const QVariant &value)
    {
        addGage(QStringLiteral("A-1"));
        // The UPDATE has no WHERE clause and sets every row, so callers that add more than once
        // must delete first; the column name is formatted into the SQL and the value is bound.
        connection.execute(QStringLiteral("UPDATE gagemaster SET %1 = ?").arg(column), {value});
        return openTable(QStringLiteral("gagemaster"));
    }

    QString existing;
    ChooserPrompter prompter;
    RecordingOpener opener;
};

TEST_F(FieldActions, HyperlinkStartsAnExistingFileOnly)
{
    struct {
        const char *name;
        QString column;
        QString value;
        HyperlinkOutcome outcome;
        bool message;
    } cases[] = {
        {"existing file", "manualhyperlink", existing, HyperlinkOutcome::Started, false},
        {"stored with backslashes", "manualhyperlink", QString(existing).replace('/', '\\'), HyperlinkOutcome::Started, false},
        {"missing file", "manualhyperlink", existing + "x", HyperlinkOutcome::NotFound, true},
        {"empty value", "manualhyperlink", "", HyperlinkOutcome::Nothing, false},
        {"column without the marker", "gagedescription", existing, HyperlinkOutcome::Nothing, false},
        {"unknown column", "nosuchcolumn", existing, HyperlinkOutcome::Nothing, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        connection.execute(QStringLiteral("DELETE FROM gagemaster"));
        // For the unknown column the value is written to manualhyperlink, so the Nothing result
        // comes from the missing column and not from an empty value.
        const QString column = c.column == "nosuchcolumn" ? QStringLiteral("manualhyperlink") : c.column;
        auto ds = gageWith(column, c.value);
        prompter.dialogs.clear();
        opener.opened.clear();
        EXPECT_EQ(RunHyperlink(*ds, c.column, prompter, opener), c.outcome);
        EXPECT_EQ(opener.opened.size(), c.outcome == HyperlinkOutcome::Started ? 1 : 0);
        ASSERT_EQ(prompter.dialogs.size(), c.message ? 1u : 0u);
        if (c.message) {
            EXPECT_EQ(prompter.dialogs[0].instruction, QStringLiteral("File not found"));
            // The message content is the stored value exactly as written in the column.
            EXPECT_EQ(prompter.dialogs[0].content, c.value);
            EXPECT_EQ(prompter.dialogs[0].kind, 0);
        }
    }
}

TEST_F(FieldActions, GetFilenameStoresTheChosenPathByColumnKind)
{
    auto ds = gageWith(QStringLiteral("picturelink"), QStringLiteral("old.png"));

    prompter.files = {QStringLiteral("/pictures/new.png")};
    // Column names match regardless of case; a picture link column opens the chooser with the
    // picture filter and reports PictureLinkSaved.
    EXPECT_EQ(GetFilename(*ds, QStringLiteral("PictureLink"), prompter), GetFilenameOutcome::PictureLinkSaved);
    EXPECT_EQ(prompter.filters.last(), PictureFileFilter());
    EXPECT_TRUE(PictureFileFilter().startsWith(QStringLiteral("All (")));

    prompter.files = {QStringLiteral("/docs/manual.pdf")};
    EXPECT_EQ(GetFilename(*ds, QStringLiteral("manualhyperlink"), prompter), GetFilenameOutcome::Stored);
    // A hyperlink column opens the chooser with no filter and reports Stored.
    EXPECT_TRUE(prompter.filters.last().isEmpty());

    // Cancelled, or a column that is neither: nothing changes.
    EXPECT_EQ(GetFilename(*ds, QStringLiteral("picturelink"), prompter), GetFilenameOutcome::Nothing);
    prompter.files = {QStringLiteral("/x")};
    EXPECT_EQ(GetFilename(*ds, QStringLiteral("gagedescription"), prompter), GetFilenameOutcome::Nothing);
    // Three filters means the gagedescription call never opened a chooser: only the three calls
    // above did.
    EXPECT_EQ(prompter.filters.size(), 3);

    // Saved to the database, not only to the snapshot.
    auto again = openTable(QStringLiteral("gagemaster"));
    EXPECT_EQ(again->text(QStringLiteral("picturelink")), QStringLiteral("/pictures/new.png"));
    EXPECT_EQ(again->text(QStringLiteral("manualhyperlink")), QStringLiteral("/docs/manual.pdf"));
    // The edits were posted, leaving the dataset back in Browse rather than in an editing state.
    EXPECT_EQ(ds->state(), Dataset::State::Browse);
}

TEST_F(FieldActions, PictureRequestKeepsTheStoredValueInTheCaptionAndSubstitutesThePath)
{
    auto ds = gageWith(QStringLiteral("picturelink"), QStringLiteral("X:\\pics\\manual.pdf"));
    PathSubstitution table;
    table.substitutePaths = true;
    table.substituteFrom[0] = QStringLiteral("X:\\pics");
    table.substituteTo[0] = dir.path();
    // The stored prefix X:\pics is replaced by the test directory; the caption keeps the stored
    // value and path keeps the trailing backslash.
    const PictureRequest r = ResolvePicture(*ds, QStringLiteral("picturelink"), table);
    EXPECT_EQ(r.caption, QStringLiteral("Picture X:\\pics\\manual.pdf"));
    EXPECT_EQ(r.path, dir.path() + QStringLiteral("\\manual.pdf"));
    EXPECT_EQ(r.file, existing);  // the backslash read as a separator
    EXPECT_EQ(FirstPictureColumn(*ds), QStringLiteral("picturelink"));
    // No column name gives an empty request.
    EXPECT_TRUE(ResolvePicture(*ds, QString(), table).caption.isEmpty());
}

}  // namespace
