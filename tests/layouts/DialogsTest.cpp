/*
 * Exercises the memo, blank-memo, picture-viewer, gage-picture and field pop-up helpers against a
 * temporary layout database. The fixture writes a real 40x20 PNG and a text file with a .png name,
 * and each test rebuilds gagemaster with the single gage A-7, choosing its picture link and memo.
 * No dialog runs modally: every helper takes a runner callback that receives the prepared dialog
 * and returns a QDialog result, so the tests can read the title and text box as the user would see
 * them. Messages go to a FakePrompter that records each one for later checks.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>

#include "FakePrompter.h"
#include "LayoutFixture.h"
#include "layouts/ui/FieldPopup.h"
#include "layouts/ui/MemoDialogs.h"
#include "layouts/ui/PictureViews.h"

using namespace calvora;
using namespace calvora::layouts;

namespace {

class DialogsFixture : public test::LayoutDatabase {
protected:
    void SetUp() override
    {
        // The base setup runs first because dir and connection, used below, come from it.
        LayoutDatabase::SetUp();
        picture = dir.path() + QStringLiteral("/gage.png");
        // The 40x20 size is checked again by the picture viewer test and is what the scaling
        // test's numbers are based on.
        QImage image(40, 20, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        ASSERT_TRUE(image.save(picture));
        // Plain text under an image extension, so loading fails by content rather than by name and
        // the helpers report NotAnImage.
        notAnImage = dir.path() + QStringLiteral("/fake.png");
        QFile f(notAnImage);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("this is not a picture");
    }

    // Clears the table first so each call leaves exactly one gage row; the default memo uses CRLF
    // breaks, which the memo tests compare against after editing.
    std::unique_ptr<Dataset> gageWithPicture(const QString &path, const QString &memo = QStringLiteral("line 1\r\nline 2"))
    {
        connection.execute(QStringLiteral("DELETE FROM gagemaster"));
        addGage(QStringLiteral("A-7"), 0, path, memo);
        return openTable(QStringLiteral("gagemaster"));
    }

    QString picture, notAnImage;
    // Collects the messages the picture helpers would have shown; tests clear it before each case.
    test::FakePrompter prompter;
};

// Answers a dialog after typing into its text box.
DialogRunner typeAndAnswer(const QString &text, int answer, QString *title = nullptr, bool *readOnly = nullptr)
{
    // Captures by value, so the title and readOnly pointers must still be valid when the helper
    // calls the runner. The title is read before any typing, and text is only typed when the box
    // is editable, so a read-only memo keeps its stored text.
    return [=](QDialog &dialog) {
        if (title)
            *title = dialog.windowTitle();
        auto *box = dialog.findChild<QPlainTextEdit *>();
        if (readOnly)
            *readOnly = box->isReadOnly();
        if (!box->isReadOnly())
            box->setPlainText(text);
        return answer;
    };
}

TEST_F(DialogsFixture, MemoDialogSavesOnOkOnlyWhenEditable)
{
    auto gages = gageWithPicture({});
    MemoDialog dialog;
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Memo"));
    EXPECT_EQ(dialog.okButton()->text(), QStringLiteral("OK"));

    QString title;
    bool readOnly = false;
    // The false flag opens the memo read-only: even an accepted dialog saves nothing and returns
    // false, and the caption is "Memo " followed by the column name.
    EXPECT_FALSE(ShowMemoDialog(dialog, *gages, QStringLiteral("gagememo"), false,
                                typeAndAnswer("ignored", QDialog::Accepted, &title, &readOnly)));
    EXPECT_EQ(title, QStringLiteral("Memo gagememo"));
    EXPECT_TRUE(readOnly);

    // Rejecting an editable memo returns false and leaves the stored text alone.
    EXPECT_FALSE(ShowMemoDialog(dialog, *gages, QStringLiteral("gagememo"), true, typeAndAnswer("cancelled", QDialog::Rejected)));
    EXPECT_EQ(gages->text("gagememo"), QStringLiteral("line 1\r\nline 2"));

    EXPECT_TRUE(ShowMemoDialog(dialog, *gages, QStringLiteral("gagememo"), true,
                               typeAndAnswer("line 1\nline 2\nline 3", QDialog::Accepted)));
    EXPECT_EQ(openTable(QStringLiteral("gagemaster"))->text("gagememo"), QStringLiteral("line 1\r\nline 2\r\nline 3"));

    // The Calibration page's "Memo" button names the gage in the caption.
    EXPECT_TRUE(ShowMemoDialog(dialog, *gages, QStringLiteral("gagememo"), QStringLiteral("Memo A-7"), true,
                               typeAndAnswer("x", QDialog::Accepted, &title)));
    EXPECT_EQ(title, QStringLiteral("Memo A-7"));

    // Nothing to show: no dialog at all.
    bool ran = false;
    // Fails the test's final check if called: an unknown column or an empty table must return
    // false before any dialog is run.
    auto never = [&](QDialog &) { ran = true; return int(QDialog::Accepted); };
    EXPECT_FALSE(ShowMemoDialog(dialog, *gages, QStringLiteral("nosuchcolumn"), true, never));
    connection.execute(QStringLiteral("DELETE FROM gagemaster"));
    gages->reopen();
    EXPECT_FALSE(ShowMemoDialog(dialog, *gages, QStringLiteral("gagememo"), true, never));
    EXPECT_FALSE(ran);
}

TEST_F(DialogsFixture, BlankMemoReturnsTheTextOnOkOnly)
{
    BlankMemoDialog dialog;
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Memo"));
    // The text is an in/out argument that changes only when the dialog is accepted.
    QString text = QStringLiteral("a\r\nb");
    QString title;
    EXPECT_FALSE(EditInBlankMemo(dialog, QStringLiteral("Memo notes"), text, typeAndAnswer("z", QDialog::Rejected, &title)));
    EXPECT_EQ(title, QStringLiteral("Memo notes"));
    EXPECT_EQ(text, QStringLiteral("a\r\nb"));
    // Accepting converts LF breaks to CRLF, so "a\nb\nc" comes back as "a\r\nb\r\nc".
    EXPECT_TRUE(EditInBlankMemo(dialog, QStringLiteral("Memo notes"), text, typeAndAnswer("a\nb\nc", QDialog::Accepted)));
    EXPECT_EQ(text, QStringLiteral("a\r\nb\r\nc"));
    dialog.clearText();
    EXPECT_TRUE(dialog.text().isEmpty());
}

TEST_F(DialogsFixture, PictureViewerShowsTheFileOrSaysWhyNot)
{
    PictureViewer viewer;
    EXPECT_EQ(viewer.windowTitle(), QStringLiteral("Image"));
    EXPECT_EQ(viewer.okButton()->text(), QStringLiteral("OK"));
    PathSubstitution substitution;
    // Slot 0 maps the stored prefix S:\Gages onto the test directory; the rest of the stored
    // value, backslash included, is kept, which is why the missing-file message reads dir +
    // "\gone.png".
    substitution.substitutePaths = true;
    substitution.substituteFrom[0] = QStringLiteral("S:\\Gages");
    substitution.substituteTo[0] = dir.path();
    int shown = 0;
    auto runner = [&](QDialog &) { ++shown; return int(QDialog::Accepted); };

    struct {
        const char *name;
        QString stored;
        ShowPictureOutcome outcome;
        QString messageContent;  // empty: no message
    } cases[] = {
        {"substituted path to a picture", "S:\\Gages\\gage.png", ShowPictureOutcome::Shown, {}},
        {"missing file", "S:\\Gages\\gone.png", ShowPictureOutcome::NotFound, dir.path() + "\\gone.png"},
        {"not an image", notAnImage, ShowPictureOutcome::NotAnImage, notAnImage},
        {"empty value", "", ShowPictureOutcome::NotFound, ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        auto gages = gageWithPicture(c.stored);
        // The prompter and counter are shared by every case, so both are reset per case.
        prompter.dialogs.clear();
        shown = 0;
        EXPECT_EQ(ShowPicture(viewer, *gages, QStringLiteral("picturelink"), substitution, prompter, runner), c.outcome);
        // The caption always shows the stored value, not the substituted path, whatever the
        // outcome.
        EXPECT_EQ(viewer.windowTitle(), QStringLiteral("Picture ") + c.stored);
        // The runner is reached only when the picture loads; every failure is reported through the
        // prompter instead.
        EXPECT_EQ(shown, c.outcome == ShowPictureOutcome::Shown ? 1 : 0);
        if (c.outcome == ShowPictureOutcome::Shown) {
            EXPECT_EQ(viewer.imageView()->image().size(), QSize(40, 20));
            EXPECT_TRUE(prompter.dialogs.empty());
        } else {
            ASSERT_EQ(prompter.dialogs.size(), 1u);
            // An empty messageContent makes startsWith pass for any text, so the empty-value case
            // is held by the exact check below.
            EXPECT_TRUE(prompter.dialogs[0].content.startsWith(c.messageContent));
            if (c.outcome == ShowPictureOutcome::NotFound) {
                EXPECT_EQ(prompter.dialogs[0].instruction, QStringLiteral("File not found"));
                EXPECT_EQ(prompter.dialogs[0].content, c.messageContent);
            }
        }
    }
    auto gages = gageWithPicture(picture);
    // An empty column name means there is no picture to show, so the result is Nothing.
    EXPECT_EQ(ShowPicture(viewer, *gages, QString(), substitution, prompter, runner), ShowPictureOutcome::Nothing);
}

TEST_F(DialogsFixture, ScaledImageKeepsItsProportions)
{
    ScaledImage view;
    view.resize(200, 200);
    view.setImage(QImage(40, 20, QImage::Format_RGB32));
    // A 40x20 image in a 200x200 view scales by 5 to 200x100 and is centred vertically: (200 -
    // 100) / 2 = 50 from the top.
    EXPECT_EQ(view.imageRect(), QRect(0, 50, 200, 100));
}

TEST_F(DialogsFixture, EditGagePictureShowsTheFileOrTheNotFoundLabel)
{
    GagePictureBox box;
    box.resize(300, 200);
    // Showing the box matters because isVisible is false for every child of a hidden widget, which
    // would hide the label checks.
    box.show();
    PictureSettings settings;

    auto gages = gageWithPicture(picture);
    EXPECT_EQ(ShowEditGagePicture(box, *gages, settings, true), EditGagePictureOutcome::Shown);
    EXPECT_TRUE(box.hasPicture());
    EXPECT_FALSE(box.notFoundLabel()->isVisible());

    // UsePictures off: nothing changes, not even clearing.
    settings.usePictures = false;
    gages = gageWithPicture(QStringLiteral("/nowhere/x.png"));
    // With pictures turned off the call returns Off and keeps the picture already loaded, even
    // though the new link does not exist.
    EXPECT_EQ(ShowEditGagePicture(box, *gages, settings, true), EditGagePictureOutcome::Off);
    EXPECT_TRUE(box.hasPicture());
    settings.usePictures = true;

    // Passing false clears the box whatever the link holds.
    EXPECT_EQ(ShowEditGagePicture(box, *gages, settings, false), EditGagePictureOutcome::Cleared);
    EXPECT_FALSE(box.hasPicture());

    EXPECT_EQ(ShowEditGagePicture(box, *gages, settings, true), EditGagePictureOutcome::NotFound);
    EXPECT_TRUE(box.notFoundLabel()->isVisible());
    EXPECT_EQ(box.notFoundLabel()->text(), QStringLiteral("File not found\r\n/nowhere/x.png"));
    const QRect picture = box.imageView()->geometry();
    // The label starts 10 pixels right of the image's left edge, is 10 pixels narrower, and is
    // always 100 pixels tall.
    EXPECT_EQ(box.notFoundLabel()->geometry(), QRect(picture.left() + 10, picture.top(), picture.width() - 10, 100));

    gages = gageWithPicture(notAnImage);
    // A file that exists but does not decode hides the not-found label and leaves no picture.
    EXPECT_EQ(ShowEditGagePicture(box, *gages, settings, true), EditGagePictureOutcome::NotAnImage);
    EXPECT_FALSE(box.notFoundLabel()->isVisible());
    EXPECT_FALSE(box.hasPicture());

    gages = gageWithPicture({});
    EXPECT_EQ(ShowEditGagePicture(box, *gages, settings, true), EditGagePictureOutcome::Cleared);

    // Dropping picturelink makes the table lack the column, which is treated like an empty link.
    connection.execute(QStringLiteral("ALTER TABLE gagemaster DROP COLUMN picturelink"));
    gages = openTable(QStringLiteral("gagemaster"));
    EXPECT_EQ(ShowEditGagePicture(box, *gages, settings, true), EditGagePictureOutcome::Cleared);
}

TEST(FieldPopupMenu, ItemsFollowTheColumnAndTheMenuOpens)
{
    // Items are found by caption, so the captions here decide what the fitting code changes; the
    // separator has no caption.
    QMenu menu;
    QAction *deleteRow = menu.addAction(QStringLiteral("Delete Row"));
    QAction *editGrid = menu.addAction(QStringLiteral("Edit Grid"));
    QAction *run = menu.addAction(QStringLiteral("Run Hyperlink"));
    QAction *filename = menu.addAction(QStringLiteral("Get Filename"));
    menu.addSeparator();

    // Shows the fitted menu at the point; it is hidden again at once so the item checks run on a
    // closed menu.
    ShowFieldPopup(menu, QStringLiteral("certhyperlink"), PopupMenuKind::CalibrationHistory, false, QPoint(10, 10));
    EXPECT_TRUE(menu.isVisible());
    menu.hide();
    EXPECT_TRUE(run->isVisible());
    EXPECT_TRUE(filename->isVisible());
    // In a calibration history menu that is not being edited, Get Filename stays visible but
    // disabled, while Edit Grid is not touched.
    EXPECT_FALSE(filename->isEnabled());
    EXPECT_FALSE(deleteRow->isEnabled());
    EXPECT_TRUE(editGrid->isEnabled());

    // Refitting for editing enables Delete Row and Get Filename on the same menu.
    FitFieldPopup(menu, QStringLiteral("certhyperlink"), PopupMenuKind::CalibrationHistory, true);
    EXPECT_TRUE(deleteRow->isEnabled());
    EXPECT_TRUE(filename->isEnabled());

    FitFieldPopup(menu, QStringLiteral("calibratedby"), PopupMenuKind::CalibrationHistory, true);
    // A column without HYPERLINK or picture markers hides both file items.
    EXPECT_FALSE(run->isVisible());
    EXPECT_FALSE(filename->isVisible());
}

}  // namespace
