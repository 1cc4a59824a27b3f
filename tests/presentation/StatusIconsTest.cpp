/*
 * Checks how status icon entries are built from stored ICON_<n> keys and an icons folder.
 * IconFolder gives each test a fresh temporary folder of known files. The keys go through
 * ParseStatusIconKey into LoadStatusIcons, and the tests then read back captions, check-out menu
 * captions and 16 x 16 images. Further tests cover LoadStatusIconImage alone, edits through
 * SetStatusIcon, a save and reload through the settings file, and the choices, menu items and
 * report table derived from one StatusIconList.
 */
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTemporaryDir>

#include "IconFiles.h"
#include "settings/IniFile.h"
#include "settings/Settings.h"
#include "db/Dataset.h"
#include "presentation/StatusIcons.h"

using namespace calvora;

namespace {

// The image an entry is expected to end with: its built-in default, the blank icon, or a picture
// read from the folder.
enum class Picture { BuiltIn, Blank, FromFile };

// The icons folder holds lost.png (green, 16 x 16), big.png (red, 32 x 32), junk.png (a
// text file) and sub/ (a folder). gone.png does not exist.
struct LoadCase {
    // Becomes the test name suffix through the lambda in INSTANTIATE_TEST_SUITE_P, so it must be
    // unique and a valid identifier.
    const char *name;
    // Index into the key array; only this entry gets a key, and every other entry keeps its
    // default.
    int entry;
    const char *stored;       // the ICON_<entry> value
    const char *caption;      // the entry's caption after loading
    const char *menuCaption;  // its check-out menu item ("In" for 0)
    Picture picture;
};

// Entries 0 to 3 fall back to built-in defaults (In, Out, Calibration, Other), while 4, 6, 7 and 8
// fall back to "#n" with the blank icon. A key is used only when its icon file loads. The number
// written in the key is ignored: "3, Scrap, lost.png" stored for entry 9 gives the caption "9,
// Scrap, lost.png".
const LoadCase kLoadCases[] = {
    {"NoKeyGivesTheDefaultOfEntry0", 0, "", "0, In", "In", Picture::BuiltIn},
    {"NoKeyGivesTheDefaultOfEntry3", 3, "", "3, Other", "3, Other", Picture::BuiltIn},
    {"NoKeyLeavesEntry4Undefined", 4, "", "#4", "4", Picture::Blank},
    {"IconFilePresentDefinesTheEntry", 5, "5, Lost, lost.png", "5, Lost, lost.png", "5, Lost", Picture::FromFile},
    {"EntryZeroTakesAFileToo", 0, "0, Here, lost.png", "0, Here, lost.png", "In", Picture::FromFile},
    {"DescriptionWithoutIconFileComesBackAsTheDefault", 2, "2, Repair", "2, Calibration", "2, Calibration",
     Picture::BuiltIn},
    {"DescriptionWithoutIconFileLeaves6Undefined", 6, "6, Spare", "#6", "6", Picture::Blank},
    {"NoCommaIsUndefined", 8, "8 lost.png", "#8", "8", Picture::Blank},
    {"MissingIconFileIsSkipped", 6, "6, Gone, gone.png", "#6", "6", Picture::Blank},
    {"MissingIconFileOfEntry1GivesTheDefault", 1, "1, Away, gone.png", "1, Out", "1, Out", Picture::BuiltIn},
    {"FileThatIsNoImageIsSkipped", 7, "7, Junk, junk.png", "#7", "7", Picture::Blank},
    {"FolderInsteadOfFileIsSkipped", 7, "7, Sub, sub", "#7", "7", Picture::Blank},
    {"ExtraCommasAreIgnored", 5, "5, Lost, lost.png, spare, , more", "5, Lost, lost.png", "5, Lost",
     Picture::FromFile},
    {"BlanksAndControlCharactersAreTrimmed", 5, "\t5 ,\x01 Lost \x7f,  lost.png\r", "5, Lost, lost.png", "5, Lost",
     Picture::FromFile},
    {"NumberPieceIsNotRead", 9, "3, Scrap, lost.png", "9, Scrap, lost.png", "9, Scrap", Picture::FromFile},
    {"EmptyDescriptionWithIcon", 9, "9,,lost.png", "9, , lost.png", "9, ", Picture::FromFile},
    {"LargeIconIsDrawnInto16", 4, "4, Big, big.png", "4, Big, big.png", "4, Big", Picture::FromFile},
};

// SetUp rebuilds the folder for every test, and dir deletes it afterwards, so no test sees another
// test's files.
class IconFolder : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The trailing slash lets file names be appended directly.
        folder = dir.path() + QStringLiteral("/icons/");
        // mkpath also creates icons/ itself, which the files below need.
        ASSERT_TRUE(QDir().mkpath(folder + QStringLiteral("sub")));
        ASSERT_TRUE(test::writeIcon(folder, QStringLiteral("lost.png"), 16, Qt::green));
        ASSERT_TRUE(test::writeIcon(folder, QStringLiteral("big.png"), 32, Qt::red));
        // A .png name with text inside, so an image must be recognised by its content and not by
        // its extension.
        ASSERT_TRUE(test::writeText(folder, QStringLiteral("junk.png"), "not an image\n"));
    }

    QTemporaryDir dir;
    QString folder;
};

class LoadingIcons : public IconFolder, public ::testing::WithParamInterface<LoadCase> {};

TEST_P(LoadingIcons, FollowTheStoredKeyAndTheIconsFolder)
{
    const LoadCase &c = GetParam();
    // Default keys for every entry except c.entry, so each row tests a single stored value.
    std::array<StatusIconKey, kIconCount> keys;
    keys[size_t(c.entry)] = ParseStatusIconKey(QString::fromLatin1(c.stored));
    StatusIconList list;
    LoadStatusIcons(list, keys, folder);

    EXPECT_EQ(list.caption(c.entry), QString::fromLatin1(c.caption));
    EXPECT_EQ(list.checkOutCaption(c.entry), QString::fromLatin1(c.menuCaption));
    const QImage image = list.image(c.entry);
    // A 32 x 32 file still comes out at 16 x 16, as the LargeIconIsDrawnInto16 row requires.
    ASSERT_EQ(image.size(), QSize(16, 16));
    switch (c.picture) {
    case Picture::BuiltIn: EXPECT_EQ(image, BuiltInStatusIcon(c.entry)); break;
    case Picture::Blank: EXPECT_EQ(image, BlankStatusIcon()); break;
    case Picture::FromFile:
        EXPECT_NE(image, BlankStatusIcon());
        // The written files are solid colour, so an opaque centre pixel shows the picture was
        // really drawn.
        EXPECT_EQ(qAlpha(image.pixel(8, 8)), 255);
        break;
    }
    // Loading alone must not mark the list as changed; only an edit such as SetStatusIcon does.
    EXPECT_FALSE(list.iconsChanged());
}

INSTANTIATE_TEST_SUITE_P(StatusIcons, LoadingIcons, ::testing::ValuesIn(kLoadCases),
                         [](const auto &info) { return std::string(info.param.name); });

// The upper-case extension of half.BMP still gets the bitmap treatment. At 16 pixels wide, x = 2
// must be transparent and x = 13 pure blue.
TEST_F(IconFolder, BitmapFuchsiaIsTransparentAndLargeBitmapsAreScaled)
{
    ASSERT_TRUE(test::writeFuchsiaBitmap(folder, QStringLiteral("half.BMP"), 32));
    const QImage scaled = LoadStatusIconImage(folder + QStringLiteral("half.BMP"));
    ASSERT_EQ(scaled.size(), QSize(16, 16));
    EXPECT_EQ(qAlpha(scaled.pixel(2, 8)), 0);
    EXPECT_EQ(scaled.pixelColor(13, 8).toRgb(), QColor(0, 0, 255));

    // At exactly 16 x 16 the bitmap is used as it is, fuchsia made transparent.
    ASSERT_TRUE(test::writeFuchsiaBitmap(folder, QStringLiteral("small.bmp"), 16));
    // Here the split falls between x = 7 (transparent) and x = 8 (blue).
    const QImage exact = LoadStatusIconImage(folder + QStringLiteral("small.bmp"));
    EXPECT_EQ(qAlpha(exact.pixel(7, 3)), 0);
    EXPECT_EQ(exact.pixelColor(8, 3).toRgb(), QColor(0, 0, 255));

    // Fuchsia in other formats is an ordinary colour.
    ASSERT_TRUE(test::writeIcon(folder, QStringLiteral("pink.png"), 16, QColor(255, 0, 255)));
    // The same fuchsia in a PNG stays fully opaque.
    EXPECT_EQ(qAlpha(LoadStatusIconImage(folder + QStringLiteral("pink.png")).pixel(3, 3)), 255);
}

TEST_F(IconFolder, UnreadableFilesGiveNoImage)
{
    ASSERT_TRUE(test::writeText(folder, QStringLiteral("empty.bmp"), ""));
    // A PNG signature cut off after two zero bytes. The explicit length of 10 keeps the embedded
    // zeros.
    ASSERT_TRUE(test::writeText(folder, QStringLiteral("cut.png"), QByteArray("\x89PNG\r\n\x1a\n\0\0", 10)));
    // The empty name resolves to the folder path itself, which must also give a null image.
    for (const char *name : {"empty.bmp", "cut.png", "junk.png", "gone.png", "sub", ""})
        EXPECT_TRUE(LoadStatusIconImage(folder + QString::fromLatin1(name)).isNull()) << name;
}

TEST_F(IconFolder, SetStatusIconAndRemove)
{
    StatusIconList list;
    // Empty keys, so every entry starts at its default.
    LoadStatusIcons(list, {}, folder);
    QSignalSpy changes(&list, &StatusIconList::entryChanged);

    // Commas would split the description: they are dropped.
    EXPECT_TRUE(list.SetStatusIcon(4, QStringLiteral("Re,pair"), folder + QStringLiteral("lost.png")));
    EXPECT_EQ(list.caption(4), QStringLiteral("4, Repair, lost.png"));
    EXPECT_EQ(list.checkOutCaption(4), QStringLiteral("4, Repair"));
    EXPECT_TRUE(list.iconsChanged());
    EXPECT_EQ(changes.count(), 1);

    // A file that is no image changes nothing.
    list.clearIconsChanged();
    EXPECT_FALSE(list.SetStatusIcon(4, QStringLiteral("X"), folder + QStringLiteral("junk.png")));
    // Entry 11 lies beyond the ten entries that the menu test below expects, so it is refused.
    EXPECT_FALSE(list.SetStatusIcon(11, QStringLiteral("X"), folder + QStringLiteral("lost.png")));
    EXPECT_EQ(list.caption(4), QStringLiteral("4, Repair, lost.png"));
    EXPECT_FALSE(list.iconsChanged());

    // "blank" with no description gives an empty caption, the blank image and the menu caption "1,
    // ".
    EXPECT_TRUE(list.SetStatusIcon(1, QString(), QStringLiteral("blank")));
    EXPECT_EQ(list.caption(1), QString());
    EXPECT_EQ(list.checkOutCaption(1), QStringLiteral("1, "));
    EXPECT_EQ(list.image(1), BlankStatusIcon());
    EXPECT_TRUE(list.iconsChanged());
}

// Removing a default entry writes an empty key, and an empty key gives the default back when read
// again. Entry 1 therefore returns as "1, Out" after the restart.
TEST_F(IconFolder, RemovedDefaultComesBackAfterSaveAndRestart)
{
    const QString udf = dir.path() + QStringLiteral("/");
    Settings settings = ReadSettings(udf);
    StatusIconList list;
    LoadStatusIcons(list, settings.icons, IconsFolder(udf));
    ASSERT_TRUE(list.SetStatusIcon(5, QStringLiteral("Lost"), folder + QStringLiteral("lost.png")));
    list.SetStatusIcon(1, QString(), QStringLiteral("blank"));
    list.setCaption(1, QStringLiteral("#1"));

    settings.icons = list.iconKeys();
    // Passing iconsChanged on is what makes the save write the Icons section, which iconsWritten
    // confirms.
    settings.iconListChanged = list.iconsChanged();
    ASSERT_TRUE(SaveSettingsFile(settings, {udf, "", 0, "", false, {}}).iconsWritten);
    const IniFile file(SettingsFile(udf));
    EXPECT_EQ(file.readString(QStringLiteral("Icons"), QStringLiteral("ICON_0")), QStringLiteral("0, In"));
    EXPECT_EQ(file.readString(QStringLiteral("Icons"), QStringLiteral("ICON_1")), QString());
    // Entry 4 was never set, so nothing is stored for it.
    EXPECT_EQ(file.readString(QStringLiteral("Icons"), QStringLiteral("ICON_4")), QString());
    EXPECT_EQ(file.readString(QStringLiteral("Icons"), QStringLiteral("ICON_5")), QStringLiteral("5, Lost, lost.png"));

    StatusIconList next;
    LoadStatusIcons(next, ReadSettings(udf).icons, IconsFolder(udf));
    EXPECT_EQ(next.caption(1), QStringLiteral("1, Out"));
    EXPECT_EQ(next.caption(5), QStringLiteral("5, Lost, lost.png"));
    EXPECT_EQ(next.checkOutCaption(5), QStringLiteral("5, Lost"));
}

// "7, Spare" has no icon file, so entry 7 stays undefined like 4, 6, 8 and 9. Only 0, 1, 2, 3 and
// 5 appear as choices or table rows.
TEST_F(IconFolder, ChoicesMenuItemsAndStatusTableShowTheDefinedEntries)
{
    std::array<StatusIconKey, kIconCount> keys;
    keys[5] = ParseStatusIconKey(QStringLiteral("5, Lost, lost.png"));
    keys[7] = ParseStatusIconKey(QStringLiteral("7, Spare"));
    StatusIconList list;
    LoadStatusIcons(list, keys, folder);

    const StatusChoices choices = MakeStatusChoices(list);
    QStringList shown;
    for (const StatusChoice &c : choices) {
        shown << QStringLiteral("%1 %2").arg(c.value).arg(c.description);
        EXPECT_FALSE(c.icon.isNull());
    }
    EXPECT_EQ(shown, (QStringList{"0 In", "1 Out", "2 Calibration", "3 Other", "5 Lost"}));

    const std::vector<CheckOutMenuItem> items = CheckOutMenuItems(list);
    // The menu always has one item per entry. An undefined entry shows only its number, and entry
    // 0 shows "In".
    ASSERT_EQ(items.size(), 10u);
    QStringList captions;
    for (const CheckOutMenuItem &item : items)
        captions << QStringLiteral("%1:%2").arg(item.status).arg(item.caption);
    EXPECT_EQ(captions, (QStringList{"0:In", "1:1, Out", "2:2, Calibration", "3:3, Other", "4:4", "5:5, Lost", "6:6",
                                     "7:7", "8:8", "9:9"}));

    // The data module's placeholder fields are replaced by the report's fields.
    Dataset table;
    table.defineFields({{QStringLiteral("status"), FieldType::Integer}});
    table.open();
    // Running twice and still finding 5 rows shows the old rows are replaced, not appended to.
    for (int pass = 0; pass < 2; ++pass) {  // rebuilding replaces the rows
        RebuildStatusTable(list, table);
        ASSERT_EQ(table.recordCount(), 5);
    }
    // The "status" field defined above is gone, replaced by the report's four fields.
    EXPECT_EQ(table.fieldNames(), (QStringList{"id", "StatusNumber", "Description", "IconFile"}));
    table.last();
    EXPECT_EQ(table.value(QStringLiteral("StatusNumber")).toInt(), 5);
    EXPECT_EQ(table.value(QStringLiteral("Description")).toString(), QStringLiteral("Lost"));
    EXPECT_EQ(table.value(QStringLiteral("IconFile")).toString(), QStringLiteral("lost.png"));
    // The id field is left null.
    EXPECT_TRUE(table.value(QStringLiteral("id")).isNull());
    table.first();
    EXPECT_EQ(table.value(QStringLiteral("Description")).toString(), QStringLiteral("In"));
    // Entry 0 uses a built-in picture, so its IconFile is null.
    EXPECT_TRUE(table.value(QStringLiteral("IconFile")).isNull());
}

}  // namespace
