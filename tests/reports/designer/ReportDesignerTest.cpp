// The designer window driven offscreen the way a user drives it: the data tree, the
// canvas (mouse and keys), the inspector and the file commands, with every question
// answered by a FakePrompter.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QMouseEvent>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

#include "FakePrompter.h"
#include "reports/Fr3Format.h"
#include "reports/designer/ui/DesignerCanvas.h"
#include "reports/designer/ui/ReportDesigner.h"

using namespace calvora;
using namespace calvora::reports;
using namespace calvora::reports::designer;

namespace {

// This template is smaller than the document tests' one: a page header with a title memo, and a
// master band whose gauge view the reader keeps without understanding.
const char kGageReport[] = R"(<?xml version="1.0" encoding="utf-8"?>
<TfrxReport Version="4.9.32" ScriptLanguage="PascalScript">
  <TfrxReportPage Name="Page1" PaperWidth="210" PaperHeight="297" PaperSize="9" LeftMargin="10" RightMargin="10" TopMargin="10" BottomMargin="10">
    <TfrxPageHeader Name="PageHeader1" Height="30" Left="0" Top="20" Width="718">
      <TfrxMemoView Name="Title" Left="0" Top="0" Width="300" Height="24" Font.Height="-19" Font.Name="Arial" Font.Style="1" Text="Gages"/>
    </TfrxPageHeader>
    <TfrxMasterData Name="MasterData1" Height="24" Left="0" Top="80" Width="718" DataSetName="Master Table">
      <TfrxMemoView Name="GageSn" Left="0" Top="0" Width="100" Height="18" Font.Height="-13" Font.Name="Arial" Text="[Master Table.&#34;gagesn&#34;]"/>
      <TfrxGaugeView Name="Gauge1" Left="300" Top="0" Width="40" Height="18" Kind="round"/>
    </TfrxMasterData>
  </TfrxReportPage>
</TfrxReport>
)";

QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Every test gets the template on disk at gage and a context holding a FakePrompter, two data sets
// for the data tree and a preview callback that records each template. A designer is built per
// test with open.
class ReportDesignerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        gage = dir.filePath(QStringLiteral("Gage.fr3"));
        QFile f(gage);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(kGageReport);
        // The prompter answers every question the designer asks. Tests queue answers in buttons
        // and files, and read what was asked from dialogs.
        ctx.prompter = &prompter;
        // Master Table has three fields and Overdue one. gagelocation appears only under Master
        // Table, which the data tree check relies on.
        ctx.dataSets = {{QStringLiteral("Master Table"),
                         {QStringLiteral("gagesn"), QStringLiteral("gagelocation"), QStringLiteral("duedate")}},
                        {QStringLiteral("Overdue"), {QStringLiteral("gagesn")}}};
        // Preview hands the template to this callback, which keeps a copy for the test to inspect.
        ctx.preview = [this](const ReportTemplate &t) { previewed.push_back(t); };
    }
    std::unique_ptr<ReportDesigner> open(const QString &path)
    {
        // openInitial opens the given path. A missing file gives an empty template without a
        // prompt, and a damaged one gives a dialog.
        auto d = std::make_unique<ReportDesigner>(ctx);
        d->openInitial(path);
        d->show();
        return d;
    }
    // A mouse press, move and release on the canvas, in scene coordinates.
    static void drag(DesignerCanvas *canvas, const QPointF &from, const QPointF &to)
    {
        QWidget *vp = canvas->viewport();
        const QPoint a = canvas->mapFromScene(from), b = canvas->mapFromScene(to);
        QMouseEvent press(QEvent::MouseButtonPress, a, vp->mapToGlobal(a), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(vp, &press);
        QMouseEvent move(QEvent::MouseMove, b, vp->mapToGlobal(b), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(vp, &move);
        QMouseEvent release(QEvent::MouseButtonRelease, b, vp->mapToGlobal(b), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(vp, &release);
    }

    QTemporaryDir dir;
    QString gage;
    test::FakePrompter prompter;
    DesignerContext ctx;
    std::vector<ReportTemplate> previewed;
};

// The new user's trial: the gagelocation field from the data tree onto the master band,
// moved with the mouse and the arrow keys, its font changed in the inspector, saved,
// previewed, and there again when the file is opened anew.
TEST_F(ReportDesignerTest, FieldFromTheDataTreeIsPlacedMovedRestyledSavedAndReopened)
{
    auto d = open(gage);
    EXPECT_TRUE(prompter.dialogs.empty());
    DesignerDocument *doc = d->document();
    const int master = doc->bandNamed(QStringLiteral("MasterData1"));
    // The data tree lists the data sets with their fields.
    const auto found = d->dataTree()->findItems(QStringLiteral("gagelocation"), Qt::MatchRecursive);
    ASSERT_EQ(found.size(), 1);
    EXPECT_EQ(found.front()->parent()->text(0), "Master Table");

    // The drop point is two pixels below the master band's top, so it lands inside that band.
    ASSERT_TRUE(d->canvas()->dropField(QStringLiteral("Master Table"), QStringLiteral("gagelocation"),
                                       QPointF(150, doc->band(master)->top + 2)));
    ASSERT_EQ(doc->selection().size(), 1);
    const ObjectRef ref = doc->selection().front();
    EXPECT_EQ(ref.band, master);
    const QRectF dropped = doc->object(ref)->rect;

    // Drag it 40 pixels right (snapped to the 1 mm grid), then two arrow-key steps.
    const QPointF grab = d->canvas()->toScene(dropped.center() + QPointF(0, doc->band(master)->top));
    drag(d->canvas(), grab, grab + QPointF(40, 0));
    const QRectF dragged = doc->object(ref)->rect;
    // The horizontal offset must be close to 40 pixels snapped to the millimetre grid, and the
    // drag must not move the field vertically.
    EXPECT_NEAR(dragged.left() - dropped.left(), SnapToGrid(40, kPixelsPerMm), 1.5);
    EXPECT_EQ(dragged.top(), dropped.top());
    d->canvas()->setFocus();
    QTest::keyClick(d->canvas(), Qt::Key_Right);
    QTest::keyClick(d->canvas(), Qt::Key_Right);
    // Each arrow key moves one pixel without grid snapping: two presses give 2 pixels.
    EXPECT_EQ(doc->object(ref)->rect, dragged.translated(2, 0));

    EXPECT_TRUE(d->setInspectorValue(QStringLiteral("Font Name"), QStringLiteral("Liberation Serif")));
    EXPECT_TRUE(d->setInspectorValue(QStringLiteral("Font Size"), QStringLiteral("12")));
    EXPECT_TRUE(d->setInspectorValue(QStringLiteral("Bold"), QStringLiteral("True")));
    // A refused value returns false and the reason appears in the status bar.
    EXPECT_FALSE(d->setInspectorValue(QStringLiteral("Font Size"), QStringLiteral("huge")));
    EXPECT_EQ(d->statusText(), "Font Size must be a number from 1 to 500.");
    // Taken after the refused edit, which must not have changed the rect.
    const QRectF finalRect = doc->object(ref)->rect;

    // Save writes to the opened file without any dialog.
    d->action(QStringLiteral("Save"))->trigger();
    EXPECT_TRUE(prompter.dialogs.empty());
    EXPECT_FALSE(doc->isModified());
    d->action(QStringLiteral("Preview"))->trigger();
    ASSERT_EQ(previewed.size(), 1u);
    // The new field is the last object in the master band, after the memo and the gauge.
    EXPECT_EQ(previewed[0].pages[0].bands[size_t(master)].objects.back().text, "[Master Table.\"gagelocation\"]");

    const QByteArray saved = readFile(gage);
    EXPECT_TRUE(saved.contains("DataField=\"gagelocation\"")) << saved.constData();
    EXPECT_TRUE(saved.contains("Font.Name=\"Liberation Serif\""));
    // Font heights are written negated, as the template's own -13 shows, and 12 points is 16
    // pixels.
    EXPECT_TRUE(saved.contains("Font.Height=\"-16\""));
    EXPECT_TRUE(saved.contains("<TfrxGaugeView Name=\"Gauge1\""));  // not understood, kept
    // The designer is unmodified after saving, so closing asks nothing.
    d->close();

    auto again = open(gage);
    // ref still fits because band and object order survive the round trip.
    const ReportObject *o = again->document()->object(ref);
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(o->text, "[Master Table.\"gagelocation\"]");
    EXPECT_EQ(o->font.family, "Liberation Serif");
    EXPECT_EQ(o->font.pixelHeight, 16);
    EXPECT_TRUE(o->font.bold);
    // The file keeps five decimals of a pixel.
    EXPECT_NEAR(o->rect.left(), finalRect.left(), 1e-4);
    EXPECT_NEAR(o->rect.top(), finalRect.top(), 1e-4);
    // Sizes come back exactly; only the position is compared with a tolerance.
    EXPECT_EQ(o->rect.size(), finalRect.size());
}

// Sizes dragged with the mouse land on the grid: a band's lower edge and an object's
// resize handle, each one undo step.
TEST_F(ReportDesignerTest, DraggedBandEdgeAndResizeHandleSnapToTheGrid)
{
    auto d = open(gage);
    DesignerDocument *doc = d->document();
    const int master = doc->bandNamed(QStringLiteral("MasterData1"));
    // The lower edge of the master band, measured from the printable area's top. The grab is 500
    // pixels in, to the right of both objects in the band, so it hits the edge and not an object.
    const QRectF printable = doc->page().printableRectPx();
    const double bottom = printable.top() + doc->band(master)->top + doc->band(master)->height;
    drag(d->canvas(), QPointF(printable.left() + 500, bottom), QPointF(printable.left() + 500, bottom + 21));
    const double mm = kPixelsPerMm;
    // 24 + 21 = 45 pixels, snapped to the millimetre grid; the remainder check confirms a whole
    // number of millimetres.
    EXPECT_NEAR(doc->band(master)->height, SnapToGrid(24 + 21, mm), 1.0);
    EXPECT_NEAR(std::remainder(doc->band(master)->height, mm), 0, 1e-6);
    // One drag makes one undo step.
    EXPECT_EQ(doc->undoStack()->count(), 1);

    // Grabbing the bottom-right corner of the selected memo resizes it. Its top-left stays put and
    // its width becomes a whole number of millimetres near 100 + 33.
    doc->setSelection({ObjectRef{master, 0}});
    const QRectF r = doc->object(ObjectRef{master, 0})->rect;
    const QPointF corner = d->canvas()->toScene(r.bottomRight() + QPointF(0, doc->band(master)->top));
    drag(d->canvas(), corner, corner + QPointF(33, 4));
    const QRectF resized = doc->object(ObjectRef{master, 0})->rect;
    EXPECT_EQ(resized.topLeft(), r.topLeft());
    EXPECT_NEAR(std::remainder(resized.width(), mm), 0, 1e-6);
    EXPECT_NEAR(resized.width(), r.width() + 33, mm / 2 + 1);
    EXPECT_EQ(doc->undoStack()->count(), 2);
}

TEST_F(ReportDesignerTest, MissingFileOpensAnEmptyTemplateSilentlyAndSaveWritesThatName)
{
    const QString wanted = dir.filePath(QStringLiteral("Labels.fr3"));
    auto d = open(wanted);
    EXPECT_TRUE(prompter.dialogs.empty());
    EXPECT_FALSE(QFile::exists(wanted));
    // "[*]" is where Qt shows the window-modified mark.
    EXPECT_EQ(d->windowTitle(), "Report Designer - Labels.fr3[*]");
    // A label-sized page with a master band and a text in the designer's font.
    ASSERT_TRUE(d->applyPageSetup(PageSetup{kCustomPaper, 62, 29, true, 2, 2, 2, 2}));
    ASSERT_GE(d->addBand(BandType::MasterData), 0);
    // The new master band is bound to the first data set in the context.
    EXPECT_EQ(d->document()->band(0)->dataSet, "Master Table");
    const ObjectRef text = d->addObject(ObjectKind::Text);
    ASSERT_NE(d->document()->object(text), nullptr);
    // The text takes the designer's default family.
    EXPECT_EQ(d->document()->object(text)->font.family, DefaultFontFamily());
    EXPECT_TRUE(d->saveFile());
    EXPECT_TRUE(prompter.dialogs.empty());
    const TemplateLoadResult r = LoadReportTemplate(wanted);
    ASSERT_TRUE(r.ok()) << r.error.toStdString();
    EXPECT_EQ(r.report->pages[0].paperWidthMm, 62);
    EXPECT_EQ(r.report->pages[0].paperSize, kCustomPaper);
    // The default 10-point size is written and read back as 13 pixels.
    EXPECT_EQ(r.report->pages[0].bands[0].objects[0].font.pixelHeight, 13);
    EXPECT_TRUE(d->savedOnce());
}

TEST_F(ReportDesignerTest, DamagedTemplateIsReportedAndNeverOverwritten)
{
    // Only the first 400 bytes are kept, cut inside the XML.
    const QByteArray damaged = QByteArray(kGageReport).left(400);
    {
        QFile f(gage);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(damaged);
    }
    auto d = open(gage);
    ASSERT_EQ(prompter.dialogs.size(), 1u);
    EXPECT_EQ(prompter.dialogs[0].instruction, "Cannot open the report template");
    EXPECT_TRUE(prompter.dialogs[0].content.contains(QLatin1String("is not a valid report template")));
    EXPECT_EQ(prompter.dialogs[0].kind, 0);
    // The path is cleared, so a later save cannot overwrite the damaged file.
    EXPECT_TRUE(d->document()->path().isEmpty());
    d->addBand(BandType::MasterData);
    EXPECT_FALSE(d->saveFile());  // asks for a name; the user cancels
    EXPECT_EQ(readFile(gage), damaged);
}

TEST_F(ReportDesignerTest, OpeningADamagedFileFromTheMenuKeepsTheCurrentTemplate)
{
    const QString bad = dir.filePath(QStringLiteral("Bad.fr3"));
    {
        QFile f(bad);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("<TfrxReport><TfrxReportPage");
    }
    auto d = open(gage);
    // The queued path answers the open dialog.
    prompter.files.push_back(bad);
    EXPECT_FALSE(d->openFile());
    ASSERT_EQ(prompter.dialogs.size(), 1u);
    EXPECT_EQ(prompter.dialogs[0].instruction, "Cannot open the report template");
    // The first template stays open under its old path.
    EXPECT_EQ(d->document()->path(), QFileInfo(gage).absoluteFilePath());
    EXPECT_GE(d->document()->bandNamed(QStringLiteral("MasterData1")), 0);
}

struct CloseCase {
    const char *name;
    DialogButton answer;
    bool closes;
    bool saved;
};

class ClosingWithChanges : public ReportDesignerTest, public ::testing::WithParamInterface<CloseCase> {};

TEST_P(ClosingWithChanges, AsksAndDoesWhatTheAnswerSays)
{
    auto d = open(gage);
    const QByteArray before = readFile(gage);
    d->addBand(BandType::PageFooter);
    // The queued button is the answer to the save question.
    prompter.buttons.push_back(GetParam().answer);
    // reject() is the dialog's close path and must ask first when there are changes.
    d->reject();
    ASSERT_EQ(prompter.dialogs.size(), 1u);
    EXPECT_EQ(prompter.dialogs[0].instruction, "Save changes to the report?");
    EXPECT_EQ(prompter.dialogs[0].content, QFileInfo(gage).absoluteFilePath());
    EXPECT_EQ(prompter.dialogs[0].kind, 3);
    // Still visible means the window stayed open.
    EXPECT_EQ(d->isVisible(), !GetParam().closes);
    // The file's bytes tell whether a save happened.
    EXPECT_EQ(readFile(gage) != before, GetParam().saved);
}

INSTANTIATE_TEST_SUITE_P(Designer, ClosingWithChanges,
                         ::testing::Values(CloseCase{"YesSavesAndCloses", DialogButton::Yes, true, true},
                                           CloseCase{"NoDiscardsAndCloses", DialogButton::No, true, false},
                                           CloseCase{"CancelStays", DialogButton::Cancel, false, false}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(ReportDesignerTest, ClosingUnchangedAsksNothing)
{
    auto d = open(gage);
    d->reject();
    EXPECT_TRUE(prompter.dialogs.empty());
    EXPECT_FALSE(d->isVisible());
}

TEST_F(ReportDesignerTest, SaveWhereNothingCanBeWrittenShowsTheErrorAndKeepsTheOldFile)
{
    auto d = open(gage);
    const QByteArray before = readFile(gage);
    d->addBand(BandType::PageFooter);
    // The answer for the save-as dialog is a path beneath an existing file.
    prompter.files.push_back(gage + QStringLiteral("/Copy.fr3"));  // a "folder" that is a file
    EXPECT_FALSE(d->saveFileAs());
    ASSERT_EQ(prompter.dialogs.size(), 1u);
    EXPECT_EQ(prompter.dialogs[0].instruction, "Cannot save the report template");
    EXPECT_TRUE(prompter.dialogs[0].content.startsWith(QLatin1String("Cannot write the report template")));
    EXPECT_TRUE(d->document()->isModified());
    EXPECT_EQ(readFile(gage), before);
    // No temporary file is left beside the template.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("Gage.fr3")});
}

TEST_F(ReportDesignerTest, UndoAndRedoFollowTheDocumentAndPreviewNeedsACallback)
{
    auto d = open(gage);
    EXPECT_FALSE(d->action(QStringLiteral("Undo"))->isEnabled());
    d->addBand(BandType::ReportSummary);
    EXPECT_TRUE(d->action(QStringLiteral("Undo"))->isEnabled());
    EXPECT_EQ(d->windowTitle(), "Report Designer - Gage.fr3[*]");
    EXPECT_TRUE(d->isWindowModified());
    // Undoing back to the opened state clears the window's modified mark.
    d->action(QStringLiteral("Undo"))->trigger();
    EXPECT_FALSE(d->isWindowModified());
    EXPECT_TRUE(d->action(QStringLiteral("Redo"))->isEnabled());
    EXPECT_TRUE(d->action(QStringLiteral("Preview"))->isEnabled());

    // The second designer gets a context without a preview callback.
    ctx.preview = nullptr;
    auto noPreview = open(gage);
    EXPECT_FALSE(noPreview->action(QStringLiteral("Preview"))->isEnabled());
}

// Screen readers and the window tests find every control by its caption.
TEST_F(ReportDesignerTest, EveryControlHasItsCaptionAsAccessibleName)
{
    auto d = open(gage);
    // Hidden buttons are skipped, and '&' mnemonic markers are stripped from the caption before
    // comparing. Buttons without text must still have a name.
    for (QAbstractButton *b : d->findChildren<QAbstractButton *>()) {
        if (!b->isVisible())
            continue;
        const QString caption = b->text().remove(u'&');
        EXPECT_FALSE(b->accessibleName().isEmpty()) << b->metaObject()->className() << " " << b->objectName().toStdString();
        if (!caption.isEmpty()) {
            EXPECT_EQ(b->accessibleName(), caption);
        }
    }
    for (QWidget *w : d->findChildren<QWidget *>()) {
        // These controls have no caption of their own, so only a non-empty name is required.
        if (qobject_cast<QComboBox *>(w) || qobject_cast<QTreeWidget *>(w) || qobject_cast<QTableWidget *>(w)
            || qobject_cast<QGraphicsView *>(w)) {
            EXPECT_FALSE(w->accessibleName().isEmpty()) << w->metaObject()->className();
        }
    }
}

}  // namespace
