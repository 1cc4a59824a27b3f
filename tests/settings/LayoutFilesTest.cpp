/*
 * Checks the per-user layout files. LayoutFilePath turns a grid number and a user name into a file
 * name in the user data folder. LoadWindowSize and LoadSplitters read and clamp the keys in the
 * [Splitter] section of grid file 1, and SaveWindowLayout writes them back. SaveWindowLayout and
 * StoreGridLayout share that file with the grid blob that RestoreGridLayout returns. Saves report
 * success as an empty QString and failure as a message, while loads fall back to defaults or to
 * nullopt when a key is absent or unreadable.
 */
#include "settings/LayoutFiles.h"
#include "TestUtil.h"

#include <QTemporaryDir>

using namespace calvora;
using namespace testutil;

namespace {

// Gives each test an empty temporary folder. udf ends in a separator because LayoutFilePath
// appends the file name straight onto the folder, as the "/d/" cases show.
class LayoutFolder : public testing::Test {
protected:
    // tmp must be declared before udf, since members are initialised in declaration order and udf
    // reads tmp.path().
    QTemporaryDir tmp;
    QString udf = tmp.path() + "/";

    void writeSplitter(const QString &user, const QByteArray &lines)
    {
        // Window size and splitter keys live in the [Splitter] section of grid file 1, so a test
        // can hand-write them there without touching the other grids.
        writeFile(LayoutFilePath(udf, 1, user), "[Splitter]\n" + lines);
    }
};

TEST(LayoutFileName, NumberThenUserName)
{
    EXPECT_EQ(LayoutFilePath("/d/", 1, ""), "/d/CalvoraGrid1.ini");
    EXPECT_EQ(LayoutFilePath("/d/", 4, "anna"), "/d/CalvoraGrid4anna.ini");
    // Spaces and non-ASCII letters stay in the file name unchanged.
    EXPECT_EQ(LayoutFilePath("/d/", 2, "J. Müller"), "/d/CalvoraGrid2J. Müller.ini");
    // A separator in a user name must not lead into another folder, and two names
    // must never share a file.
    EXPECT_EQ(LayoutFilePath("/d/", 1, "../x"), "/d/CalvoraGrid1..%2Fx.ini");
    EXPECT_EQ(LayoutFilePath("/d/", 1, "a\\b"), "/d/CalvoraGrid1a%5Cb.ini");
    // These two names can only differ if '%' is escaped as well; otherwise "a/b" would encode to
    // the same file name as "a%2Fb".
    EXPECT_NE(LayoutFilePath("/d/", 1, "a/b"), LayoutFilePath("/d/", 1, "a%2Fb"));
}

TEST_F(LayoutFolder, MissingFileGivesDefaultsAndNoLayout)
{
    // With no file the window is 676 by 626 and not maximized.
    const WindowSize size = LoadWindowSize(udf, "anna");
    EXPECT_FALSE(size.maximized);
    EXPECT_EQ(size.width, 676);
    EXPECT_EQ(size.height, 626);
    // Nothing chosen yet: the window fits the Calibration splitters and the caption
    // widths to the pages.
    const SplitterPositions sp = LoadSplitters(udf, "anna");
    EXPECT_EQ(sp.calDataSplitter, std::nullopt);
    EXPECT_EQ(sp.calHistorySplitter, std::nullopt);
    // editGageSplitter alone falls back to a fixed 300 rather than to nullopt.
    EXPECT_EQ(sp.editGageSplitter, 300);
    EXPECT_EQ(sp.editGageCaptionWidth, std::nullopt);
    EXPECT_EQ(sp.calDataCaptionWidth, std::nullopt);
    // Grid numbers 1 to 4 are checked, and none has a stored layout yet.
    for (int n = 1; n <= 4; ++n)
        EXPECT_FALSE(RestoreGridLayout(udf, "anna", n).has_value());
}

TEST_F(LayoutFolder, WindowSizeIsClamped)
{
    struct Case {
        QByteArray lines;
        bool maximized;
        int width, height;
    };
    // The minimum size is 500 by 480: 300x200 grows to it and 500x480 stays. A negative width is
    // also raised to 500, while a height that is not a number falls back to the 626 default. Key
    // names match in any case, as windowmax=1 shows, and the sizes are only checked when the
    // window is not maximized.
    const Case cases[] = {
        {"WindowWidth=300\nWindowHeight=200\n", false, 500, 480},
        {"WindowWidth=500\nWindowHeight=480\n", false, 500, 480},
        {"WindowWidth=1024\nWindowHeight=768\n", false, 1024, 768},
        {"WindowWidth=-5\nWindowHeight=wide\n", false, 500, 626},
        {"windowmax=1\nWindowWidth=300\nWindowHeight=200\n", true, 676, 626}, // sizes unused
        {"WindowMax=0\nWindowWidth=800\n", false, 800, 626},
    };
    // Each case overwrites the same file, so no key carries over from the case before.
    for (const Case &c : cases) {
        writeSplitter("", c.lines);
        const WindowSize s = LoadWindowSize(udf, "");
        EXPECT_EQ(s.maximized, c.maximized) << c.lines.constData();
        if (!c.maximized) {
            EXPECT_EQ(s.width, c.width) << c.lines.constData();
            EXPECT_EQ(s.height, c.height) << c.lines.constData();
        }
    }
}

// A hand-edited or damaged layout file must not make a window larger than the screen
// (a 100,000 pixel wide window takes gigabytes and keeps writing itself back).
TEST_F(LayoutFolder, StoredSizesAndPositionsAreCutToTheScreen)
{
    struct Case {
        const char *name;
        QByteArray lines;
        QSize screen;
        int width, height;
        // Absent from the file: not set, so the window fits them itself.
        std::optional<int> calDataSplitter, editGageCaptionWidth;
    };
    // Window sizes are cut to the screen's width and height, and both splitter positions to the
    // screen width, so 100000 and 50000 both become 1920. Negative positions become 0. A screen
    // smaller than the 500x480 minimum wins over the minimum, so 800x700 becomes 480x400. An
    // invalid QSize means no screen is known, and then nothing is cut.
    const Case cases[] = {
        {"huge values", "WindowWidth=100000\nWindowHeight=90000\nCalDataSplitter=100000\nEditGageCaptionWidth=50000\n",
         QSize(1920, 1050), 1920, 1050, 1920, 1920},
        {"fitting values stay", "WindowWidth=1024\nWindowHeight=768\nCalDataSplitter=400\nEditGageCaptionWidth=90\n",
         QSize(1920, 1050), 1024, 768, 400, 90},
        {"negative positions", "CalDataSplitter=-20\nEditGageCaptionWidth=-1\n", QSize(1920, 1050), 676, 626, 0, 0},
        {"screen below the minimum", "WindowWidth=800\nWindowHeight=700\n", QSize(480, 400), 480, 400, std::nullopt, std::nullopt},
        {"no screen known", "WindowWidth=100000\n", QSize(), 100000, 626, std::nullopt, std::nullopt},
    };
    for (const Case &c : cases) {
        writeSplitter("", c.lines);
        const WindowSize s = LoadWindowSize(udf, "", c.screen);
        EXPECT_EQ(s.width, c.width) << c.name;
        EXPECT_EQ(s.height, c.height) << c.name;
        const SplitterPositions p = LoadSplitters(udf, "", c.screen);
        EXPECT_EQ(p.calDataSplitter, c.calDataSplitter) << c.name;
        EXPECT_EQ(p.editGageCaptionWidth, c.editGageCaptionWidth) << c.name;
    }
}

TEST_F(LayoutFolder, EachUserKeepsOwnWindowSplittersAndGrids)
{
    // Each user has a file of their own. bob gets no calDataSplitter although anna has one, and
    // the empty user name maps to plain CalvoraGrid3.ini.
    WindowLayout anna;
    anna.windowWidth = 900;
    anna.calDataSplitter = 111;
    WindowLayout bob;
    bob.windowMax = true;
    bob.editGageCaptionWidth = 99;
    ASSERT_EQ(SaveWindowLayout(udf, "anna", anna), QString());
    ASSERT_EQ(SaveWindowLayout(udf, "bob", bob), QString());
    ASSERT_EQ(StoreGridLayout(udf, "anna", 3, "anna-history"), QString());
    ASSERT_EQ(StoreGridLayout(udf, "", 3, "nobody-history"), QString());

    EXPECT_EQ(LoadWindowSize(udf, "anna").width, 900);
    EXPECT_FALSE(LoadWindowSize(udf, "anna").maximized);
    EXPECT_EQ(LoadSplitters(udf, "anna").calDataSplitter, 111);
    EXPECT_TRUE(LoadWindowSize(udf, "bob").maximized);
    EXPECT_EQ(LoadSplitters(udf, "bob").editGageCaptionWidth, 99);
    EXPECT_EQ(LoadSplitters(udf, "bob").calDataSplitter, std::nullopt);
    EXPECT_EQ(RestoreGridLayout(udf, "anna", 3), QByteArray("anna-history"));
    EXPECT_EQ(RestoreGridLayout(udf, "", 3), QByteArray("nobody-history"));
    EXPECT_FALSE(RestoreGridLayout(udf, "bob", 3).has_value());
    EXPECT_TRUE(QFile::exists(udf + "CalvoraGrid3.ini"));
}

TEST_F(LayoutFolder, ChosenWidthsAreKeptAndUnchosenOnesLeaveNoKey)
{
    // A value that is not a number counts as unchosen, the same as an absent key.
    writeSplitter("", "CalDataSplitter=310\nCalHistorySplitter=wide\nEditGageCaptionWidth=120\nCalDataCaptionWidth=90\n");
    SplitterPositions sp = LoadSplitters(udf, "");
    EXPECT_EQ(sp.calDataSplitter, 310);
    EXPECT_EQ(sp.calHistorySplitter, std::nullopt);  // not a number: not chosen
    EXPECT_EQ(sp.editGageCaptionWidth, 120);
    EXPECT_EQ(sp.calDataCaptionWidth, 90);

    // Saving a layout whose caption width is fitted again removes the stale key.
    WindowLayout l;
    // Only the fields set on the WindowLayout are written, so the rewrite drops both
    // CalDataCaptionWidth and the unreadable CalHistorySplitter from the old file.
    l.calDataSplitter = 310;
    l.editGageCaptionWidth = 120;
    ASSERT_EQ(SaveWindowLayout(udf, "", l), QString());
    const QByteArray bytes = readFile(LayoutFilePath(udf, 1, ""));
    EXPECT_FALSE(bytes.contains("CalDataCaptionWidth")) << bytes.constData();
    EXPECT_FALSE(bytes.contains("CalHistorySplitter")) << bytes.constData();
    sp = LoadSplitters(udf, "");
    EXPECT_EQ(sp.calDataSplitter, 310);
    EXPECT_EQ(sp.editGageCaptionWidth, 120);
    EXPECT_EQ(sp.calDataCaptionWidth, std::nullopt);
}

TEST_F(LayoutFolder, GridBlobAndSplitterShareFileOneWithoutLoss)
{
    QByteArray blob;
    // Uses all 256 byte values, including the characters that end a line or start a key or a
    // section in an ini file.
    for (int i = 0; i < 256; ++i)
        blob += char(i); // newlines, '=', '[' and NUL included
    ASSERT_EQ(StoreGridLayout(udf, "anna", 1, blob), QString());
    WindowLayout l;
    l.windowHeight = 700;
    ASSERT_EQ(SaveWindowLayout(udf, "anna", l), QString());
    EXPECT_EQ(RestoreGridLayout(udf, "anna", 1), blob);
    EXPECT_EQ(LoadWindowSize(udf, "anna").height, 700);

    // Every value in the file is a single line.
    const QByteArray bytes = readFile(LayoutFilePath(udf, 1, "anna"));
    // Each line is empty, a section header or a key=value pair, which shows the blob was stored on
    // a single line.
    for (const QByteArray &line : bytes.split('\n'))
        EXPECT_TRUE(line.isEmpty() || line.startsWith('[') || line.contains('=')) << line.constData();
}

TEST_F(LayoutFolder, DamagedLayoutIsIgnored)
{
    // A Data value that is not base64 yields no layout. Grid numbers 0 and 5 lie outside 1 to 4
    // and yield none either.
    writeFile(LayoutFilePath(udf, 2, "anna"), "[Layout]\nData=%%% not base64 %%%\n");
    EXPECT_FALSE(RestoreGridLayout(udf, "anna", 2).has_value());
    EXPECT_FALSE(RestoreGridLayout(udf, "anna", 0).has_value());
    EXPECT_FALSE(RestoreGridLayout(udf, "anna", 5).has_value());
}

TEST_F(LayoutFolder, UnwritableLayoutFileReportsError)
{
    // Using a plain file as the folder makes every write fail, and both calls must then return a
    // non-empty message.
    writeFile(udf + "plainfile", "x");
    EXPECT_FALSE(SaveWindowLayout(udf + "plainfile/", "anna", {}).isEmpty());
    EXPECT_FALSE(StoreGridLayout(udf + "plainfile/", "anna", 2, "x").isEmpty());
}

} // namespace
