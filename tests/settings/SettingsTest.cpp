/*
 * Tests how ReadSettings fills a Settings value from the [Calvora] section of the settings file in
 * the user data folder. It also tests how ShortenReportPath and SubstitutePath rewrite paths, and
 * how SaveSettingsFile writes values back and reports what the caller must do next. The
 * SettingsFolder fixture writes a [Calvora] section and reads it back, so each reading test gives
 * its input as key lines. SaveSettingsFile takes the Settings plus the folder, a language and a
 * theme index to compare against, the script text, whether that script is modified and a compiler
 * callback. It returns a SaveOutcome with the result, the error and the follow-up flags.
 */
#include "settings/Settings.h"
#include "TestUtil.h"

#include <QDir>
#include <QTemporaryDir>

using namespace calvora;
using namespace testutil;

namespace {

// A user data folder in a temporary directory, with a settings file to fill.
class SettingsFolder : public testing::Test {
protected:
    QTemporaryDir tmp;
    // udf ends in a separator because paths such as the default database are formed by appending a
    // name to it, as in udf + "Gages.mdb".
    QString udf = tmp.path() + "/Norvane/Calvora/";

    // Creates the nested folder before any test writes the settings file into it.
    void SetUp() override { ASSERT_TRUE(QDir().mkpath(udf)); }

    // The given lines follow a [Calvora] header, so a test may add further sections after them, as
    // the [Icons] case does.
    Settings readWith(const QByteArray &calvoraSection, const QStringList &printers = {})
    {
        writeFile(SettingsFile(udf), "[Calvora]\n" + calvoraSection);
        return ReadSettings(udf, printers);
    }
    QByteArray written() const { return readFile(SettingsFile(udf)); }
};

// ---------------------------------------------------------------- reading

TEST_F(SettingsFolder, MissingFileGivesEveryDefault)
{
    // With no file every value takes its default. The database sits in the user data folder, and
    // the printer list starts with the fixed default entry ahead of the given printers.
    const Settings s = ReadSettings(udf, {"Office"});
    EXPECT_EQ(s.prefixString, "");
    EXPECT_EQ(s.dataBase, udf + "Gages.mdb");
    EXPECT_EQ(s.dsnFile, "gages.dsn");
    EXPECT_EQ(s.overDueReport + s.gageReport + s.checkOutReport + s.calibrationReport
                  + s.calibrationHistoryReport, "");
    EXPECT_EQ(s.overdueOption, OverdueOption::Day);
    EXPECT_EQ(s.snDigits, 4);
    EXPECT_EQ(s.suffixDigits, 2);
    EXPECT_FALSE(s.incrementSuffix);
    EXPECT_FALSE(s.substitution.substitutePaths);
    EXPECT_EQ(s.databaseType, DatabaseType::Access);
    EXPECT_TRUE(s.usePictures);
    EXPECT_FALSE(s.autoLogin);
    EXPECT_EQ(s.style, 0);
    EXPECT_EQ(s.printerEntries, (QStringList{"Default Windows Printer", "Office"}));
    EXPECT_EQ(s.labelPrinter(), "Default Windows Printer");
    EXPECT_FALSE(s.useLabelPrinter);
    EXPECT_EQ(s.tapeWidthMM, 0);
    EXPECT_EQ(s.tapeYOffset, 0);
    EXPECT_FALSE(s.useColorLabels);
    for (int c : s.yearColor)
        EXPECT_EQ(c, 12632256);
    EXPECT_EQ(s.startYearColor, "2011");
    EXPECT_EQ(s.languageFile, "");
    EXPECT_FALSE(s.autoSave);
}

struct DataBaseCase {
    const char *line; // settings line, or "" for no key
    const char *expected; // "@" stands for the user data folder
};

class DataBaseValue : public SettingsFolder, public testing::WithParamInterface<DataBaseCase> {};

TEST_P(DataBaseValue, IsMadeAbsoluteOnlyWithoutSeparator)
{
    // A value with no path separator is joined onto the user data folder. One holding '/' or '\'
    // is kept whole, so UNC and drive-letter paths survive. An empty value counts as absent, and
    // the key name matches in any case.
    const Settings s = readWith(QByteArray(GetParam().line) + "\n");
    EXPECT_EQ(s.dataBase, QString::fromUtf8(GetParam().expected).replace("@", udf));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DataBaseValue,
    testing::Values(DataBaseCase{"", "@Gages.mdb"}, DataBaseCase{"DataBase=", "@Gages.mdb"},
                    DataBaseCase{"DataBase=my.mdb", "@my.mdb"},
                    DataBaseCase{"database=my.db", "@my.db"},
                    DataBaseCase{"DataBase=/srv/calvora/gages.db", "/srv/calvora/gages.db"},
                    DataBaseCase{"DataBase=\\\\files\\gages\\Gages.mdb", "\\\\files\\gages\\Gages.mdb"},
                    DataBaseCase{"DataBase=C:\\Data\\Gages.mdb", "C:\\Data\\Gages.mdb"}));

TEST_F(SettingsFolder, ReportPathsInUserDataFolderAreShortenedOnlyInTheSameCase)
{
    QString upper = udf.toUpper();
    QString windowsStyle = udf;
    windowsStyle.replace('/', '\\');
    // Only overdue.fr3 and hist.fr3 lie directly in the folder with its exact case, and hist.fr3
    // is matched through backslashes. The upper-cased folder and the subfolder keep their full
    // paths.
    const Settings s = readWith(("OverDueReport=" + udf + "overdue.fr3\n"
                                 "GageReport=" + upper + "Gage.fr3\n"
                                 "CheckOutReport=" + udf + "sub/checkout.fr3\n"
                                 "CalibrationReport=/elsewhere/cal.fr3\n"
                                 "CalibrationHistoryReport=" + windowsStyle + "hist.fr3\n")
                                    .toUtf8());
    EXPECT_EQ(s.overDueReport, "overdue.fr3");
    EXPECT_EQ(s.gageReport, upper + "Gage.fr3") << "another folder on a case-sensitive file system";
    EXPECT_EQ(s.checkOutReport, udf + "sub/checkout.fr3");
    EXPECT_EQ(s.calibrationReport, "/elsewhere/cal.fr3");
    EXPECT_EQ(s.calibrationHistoryReport, "hist.fr3");
}

struct ShortenCase {
    const char *name;
    const char *path;
    const char *expected;  // nullptr: the path is kept whole
};

class ShortenReportPathCase : public testing::TestWithParam<ShortenCase> {};

TEST_P(ShortenReportPathCase, OnlyTheExactFolderInTheSameCase)
{
    // The folder is fixed here, so the case table needs no temporary directory.
    const QString udf = "/data/Norvane/Calvora/";
    const QString path = QString::fromUtf8(GetParam().path);
    const QString expected = GetParam().expected ? QString::fromUtf8(GetParam().expected) : path;
    EXPECT_EQ(ShortenReportPath(path, udf), expected);
}

// Shortening leaves just the file name with its case kept. The prefix must equal the folder
// exactly, using either separator, and the rest may hold no further separator.
INSTANTIATE_TEST_SUITE_P(
    Cases, ShortenReportPathCase,
    testing::Values(
        ShortenCase{"SameFolderSameCase", "/data/Norvane/Calvora/over.fr3", "over.fr3"},
        ShortenCase{"FileNameCaseKept", "/data/Norvane/Calvora/Over Due.FR3", "Over Due.FR3"},
        ShortenCase{"WindowsSeparators", "\\data\\Norvane\\Calvora\\over.fr3", "over.fr3"},
        // On a case-sensitive file system this is another folder: shortening would point
        // the setting at a different file.
        ShortenCase{"SameFolderOtherCase", "/data/norvane/Calvora/over.fr3", nullptr},
        ShortenCase{"SameFolderAllUpperCase", "/DATA/NORVANE/CALVORA/over.fr3", nullptr},
        ShortenCase{"OtherFolder", "/srv/reports/over.fr3", nullptr},
        ShortenCase{"SiblingWithLongerName", "/data/Norvane/Calvora2/over.fr3", nullptr},
        ShortenCase{"ParentFolder", "/data/Norvane/over.fr3", nullptr},
        ShortenCase{"SubFolder", "/data/Norvane/Calvora/sub/over.fr3", nullptr},
        ShortenCase{"NameOnly", "over.fr3", nullptr},
        ShortenCase{"Empty", "", nullptr}),
    [](const testing::TestParamInfo<ShortenCase> &info) { return std::string(info.param.name); });

struct IntSettingCase {
    const char *value;
    OverdueOption option;
};

class OverDueTimeValue : public SettingsFolder, public testing::WithParamInterface<IntSettingCase> {};

TEST_P(OverDueTimeValue, SelectsOption)
{
    EXPECT_EQ(readWith(QByteArray("OverDueTime=") + GetParam().value + "\n").overdueOption,
              GetParam().option)
        << GetParam().value;
}

// OverDueTime 0 and 1 both mean Day, 2 means Week and 3 means Month. Any other number selects
// None, while text or an empty value falls back to Day.
INSTANTIATE_TEST_SUITE_P(
    Cases, OverDueTimeValue,
    testing::Values(IntSettingCase{"0", OverdueOption::Day}, IntSettingCase{"1", OverdueOption::Day},
                    IntSettingCase{"2", OverdueOption::Week}, IntSettingCase{"3", OverdueOption::Month},
                    IntSettingCase{"7", OverdueOption::None}, IntSettingCase{"-1", OverdueOption::None},
                    IntSettingCase{"week", OverdueOption::Day}, IntSettingCase{"", OverdueOption::Day}));

TEST_F(SettingsFolder, DatabaseTypeStyleAndNumbers)
{
    struct Case {
        QByteArray lines;
        DatabaseType type;
        int style;
        int snDigits;
    };
    // DatabaseType 0 is Access, 1 or 2 is Odbc, and text falls back to Access. Style 5 becomes -1,
    // the value for no entry, and an SNDigits that is not a number leaves the default 4.
    const Case cases[] = {
        {"DatabaseType=0\nStyle=2\nSNDigits=6\n", DatabaseType::Access, 2, 6},
        {"DatabaseType=1\nStyle=1\n", DatabaseType::Odbc, 1, 4},
        {"DatabaseType=2\nStyle=5\nSNDigits=five\n", DatabaseType::Odbc, -1, 4},
        {"DatabaseType=odbc\nStyle=-1\n", DatabaseType::Access, -1, 4},
    };
    for (const Case &c : cases) {
        const Settings s = readWith(c.lines);
        EXPECT_EQ(s.databaseType, c.type) << c.lines.constData();
        // databaseTypeAtStartup records the type that was read, and the restart notice on save is
        // judged against it.
        EXPECT_EQ(s.databaseTypeAtStartup, c.type) << c.lines.constData();
        EXPECT_EQ(s.style, c.style) << c.lines.constData();
        EXPECT_EQ(s.snDigits, c.snDigits) << c.lines.constData();
    }
}

TEST_F(SettingsFolder, LabelPrinterIsMatchedIgnoringCaseElseDefaultEntry)
{
    const QStringList printers{"Office Laser", "Zebra GX420"};
    struct Case {
        const char *value;
        int index;
        const char *text;
    };
    // Index 0 is the default entry, so the first installed printer is 1. A name not in the list,
    // including an empty one, selects entry 0.
    const Case cases[] = {{"zebra gx420", 2, "Zebra GX420"},
                          {"Office Laser", 1, "Office Laser"},
                          {"Not Installed", 0, "Default Windows Printer"},
                          {"", 0, "Default Windows Printer"},
                          {"default windows printer", 0, "Default Windows Printer"}};
    for (const Case &c : cases) {
        const Settings s = readWith(QByteArray("LabelPrinter=") + c.value + "\n", printers);
        EXPECT_EQ(s.labelPrinterIndex, c.index) << c.value;
        EXPECT_EQ(s.labelPrinter(), c.text) << c.value;
    }
}

TEST_F(SettingsFolder, ColoursStartYearFlagsAndIcons)
{
    // Year colours accept decimal or $-prefixed hex, so $00FF00 reads as 0x00FF00, while "blue"
    // keeps the default. AutoSave=5 counts as on.
    const Settings s = readWith(
        "Year1Color=255\nYear3Color=$00FF00\nYear5Color=blue\nStartYearColor=2019\n"
        "UseColorLabels=1\nAutoSave=5\nUsePictures=0\nAutoLogin=1\nTapeWidthMM=24\nTapeYOffset=-3\n"
        "LabelText11=Cal:\nLabelField11=duedate\nLanguageFile=Deutsch.lang\n"
        "[Icons]\nICON_0=0, In, in.png\nICON_9=9\n");
    EXPECT_EQ(s.yearColor, (std::array<int, 5>{255, 12632256, 0x00FF00, 12632256, 12632256}));
    EXPECT_EQ(s.startYearColor, "2019");
    EXPECT_TRUE(s.useColorLabels);
    EXPECT_TRUE(s.autoSave);
    EXPECT_FALSE(s.usePictures);
    EXPECT_TRUE(s.autoLogin);
    EXPECT_EQ(s.tapeWidthMM, 24);
    EXPECT_EQ(s.tapeYOffset, -3);
    // LabelText11 is the fifth label text, index 4, after LabelText1 to LabelText4.
    EXPECT_EQ(s.labelText[4], "Cal:");
    EXPECT_EQ(s.languageFile, "Deutsch.lang");
    // ICON_0 parses as defined, with its comma-separated parts trimmed of spaces. A value without
    // a comma stays undefined, as does a key that was never given.
    EXPECT_EQ(s.icons[0], (StatusIconKey{true, "In", "in.png"}));
    EXPECT_FALSE(s.icons[9].defined);  // "9" holds no comma
    EXPECT_FALSE(s.icons[5].defined);
    // Label fields are read later, on their own.
    EXPECT_EQ(s.labelField[4], "");
    EXPECT_EQ(ReadLabelFields(udf)[4], "duedate");
}

TEST_F(SettingsFolder, SubstitutionPairsAreReadOnlyWhenSwitchedOn)
{
    const QByteArray pairs = "SubstitutePathFrom1=C:\\Pics\nSubstitutePathTo1=\\\\files\\pics\n"
                             "SubstitutePathFrom4=/old\nSubstitutePathTo4=/new\n";
    // With SubstitutePaths off the pairs are not read at all and stay empty, even though the file
    // holds them.
    const Settings on = readWith("SubstitutePaths=1\n" + pairs);
    EXPECT_TRUE(on.substitution.substitutePaths);
    EXPECT_EQ(on.substitution.substituteFrom[0], "C:\\Pics");
    EXPECT_EQ(on.substitution.substituteTo[0], "\\\\files\\pics");
    EXPECT_EQ(on.substitution.substituteTo[3], "/new");

    const Settings off = readWith("SubstitutePaths=0\n" + pairs);
    EXPECT_FALSE(off.substitution.substitutePaths);
    EXPECT_EQ(off.substitution.substituteFrom[0], "");
    EXPECT_EQ(off.substitution.substituteTo[3], "");
}

TEST(SettingsFixture, HandEditedFileFromWindows)
{
    // CRLF, Windows-1252, keys in odd case, values the program must reject or keep.
    const QString udf = "/home/u/.local/share/Norvane/Calvora/";
    // This overload reads an IniFile already opened on the fixture and takes the user data folder
    // separately.
    const Settings s = ReadSettings(IniFile(fixture("Calvora-handedited.ini")), udf, {"Zebra GX420"});
    EXPECT_EQ(s.prefixString, "GX-");
    EXPECT_EQ(s.dataBase, "\\\\files\\gages\\Gages.mdb");
    EXPECT_EQ(s.overdueOption, OverdueOption::None);
    EXPECT_EQ(s.style, -1);
    EXPECT_EQ(s.labelPrinter(), "Zebra GX420");
    EXPECT_EQ(s.databaseType, DatabaseType::Odbc);
    EXPECT_FALSE(s.usePictures);
    // The fixture's pair matches a lower-case path, since substitution ignores case.
    EXPECT_EQ(SubstitutePath(s.substitution, "c:\\pics\\a.jpg"), "\\\\files\\pics\\a.jpg");
    EXPECT_EQ(s.icons[2], (StatusIconKey{true, "Repair", ""}));
}

// ---------------------------------------------------------------- SubstitutePath

TEST(SubstitutePathRule, CaseTable)
{
    PathSubstitution t;
    t.substitutePaths = true;
    // Pairs are tried in order and the first whose From is a prefix of the path wins, so the
    // C:\Pics paths never reach pair 2 while C:\Other does. A pair with an empty From is skipped,
    // so /never is never used. Case is ignored and '/' in the input matches '\' in the stored
    // From, but the rest of the path keeps its own separators.
    t.substituteFrom = {"C:\\Pics", "C:\\", "", "/mnt/old"};
    t.substituteTo = {"\\\\files\\pics", "X:\\", "/never", "/srv/new"};
    struct Case {
        const char *in;
        const char *out;
    };
    const Case cases[] = {
        {"c:\\pics\\a.jpg", "\\\\files\\pics\\a.jpg"},   // case ignored
        {"C:\\Pics\\a.jpg", "\\\\files\\pics\\a.jpg"},
        {"D:\\old\\C:\\Pics\\a.jpg", "D:\\old\\C:\\Pics\\a.jpg"}, // prefix only
        {"C:\\Other\\b.jpg", "X:\\Other\\b.jpg"},         // pair 2 when pair 1 does not match
        {"C:/Pics/a.jpg", "\\\\files\\pics/a.jpg"},       // either separator as stored
        {"/mnt/old/x.png", "/srv/new/x.png"},             // empty pair 3 skipped, pair 4
        {"", ""},
        {"relative.jpg", "relative.jpg"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(SubstitutePath(t, c.in), c.out) << c.in;

    // With substitution switched off, every path comes back unchanged.
    t.substitutePaths = false;
    EXPECT_EQ(SubstitutePath(t, "c:\\pics\\a.jpg"), "c:\\pics\\a.jpg");
}

// ---------------------------------------------------------------- saving

const QStringList kWriteOrder{
    "PrefixString", "SNDigits", "SuffixDigits", "SNItem1Field", "SNItem2Field", "Database",
    "DSNFile", "OverDueTime", "OverDueReport", "GageReport", "CheckOutReport", "CalibrationReport",
    "CalibrationHistoryReport", "IncrementSuffix", "DatabaseType", "Style", "AutoLogin",
    "LabelPrinter", "UseLabelPrinter", "LabelText1", "LabelText2", "LabelText3", "LabelText4",
    "LabelText11", "LabelText22", "LabelText33", "LabelText44", "LabelField1", "LabelField2",
    "LabelField3", "LabelField4", "LabelField11", "LabelField22", "LabelField33", "LabelField44",
    "UseColorLabels", "Year1Color", "Year2Color", "Year3Color", "Year4Color", "Year5Color",
    "StartYearColor", "AutoSave", "LanguageFile"};

// kWriteOrder lists every key SaveSettingsFile writes to [Calvora], in the order written.
// SubstitutePaths, UsePictures and the tape width are set here yet must not appear, and without
// iconListChanged no [Icons] section is made.
TEST_F(SettingsFolder, SaveWritesKeysInOrderAndNeverTheHandEditedOnes)
{
    Settings s = ReadSettings(udf);
    s.substitution.substitutePaths = true;
    s.substitution.substituteFrom[0] = "/a";
    s.usePictures = false;
    s.tapeWidthMM = 12;
    // The options give the folder, an empty language, theme index 0, no script text, an unmodified
    // script and no compiler.
    const SaveOutcome out = SaveSettingsFile(s, {udf, "", 0, "", false, {}});
    ASSERT_TRUE(out.result) << out.error.toStdString();
    EXPECT_EQ(keysInOrder(written(), "Calvora"), kWriteOrder);
    EXPECT_FALSE(written().contains("[Icons]"));
}

TEST_F(SettingsFolder, SaveThenReadGivesTheSameValues)
{
    Settings s = ReadSettings(udf, {"Zebra"});
    s.prefixString = "GX-";
    s.dataBase = "/srv/db/gages.db";
    s.dsnFile = "/srv/db/gages.dsn";
    s.overdueOption = OverdueOption::Month;
    s.gageReport = "gage.fr3";
    s.snItem1Field = "gagesn";
    s.snDigits = 6;
    s.suffixDigits = 3;
    s.incrementSuffix = true;
    s.databaseType = DatabaseType::Odbc;
    s.style = 2;
    s.autoLogin = true;
    s.labelPrinterIndex = 1;
    s.useLabelPrinter = true;
    s.labelText[7] = "Right 4";
    s.labelField[0] = "gage_id";
    s.useColorLabels = true;
    s.yearColor[1] = 255;
    s.startYearColor = "2020";
    s.autoSave = true;
    s.languageFile = "Deutsch.lang";
    ASSERT_TRUE(SaveSettingsFile(s, {udf, "", 0, "", false, {}}).result);

    // The printer is stored by name. Rereading with the list {"zebra"} matches it ignoring case
    // and reports the list's own spelling.
    const Settings r = ReadSettings(udf, {"zebra"});
    EXPECT_EQ(r.prefixString, "GX-");
    EXPECT_EQ(r.dataBase, "/srv/db/gages.db");
    EXPECT_EQ(r.dsnFile, "/srv/db/gages.dsn");
    EXPECT_EQ(r.overdueOption, OverdueOption::Month);
    EXPECT_EQ(r.gageReport, "gage.fr3");
    EXPECT_EQ(r.snItem1Field, "gagesn");
    EXPECT_EQ(r.snDigits, 6);
    EXPECT_EQ(r.suffixDigits, 3);
    EXPECT_TRUE(r.incrementSuffix);
    EXPECT_EQ(r.databaseType, DatabaseType::Odbc);
    EXPECT_EQ(r.style, 2);
    EXPECT_TRUE(r.autoLogin);
    EXPECT_EQ(r.labelPrinter(), "zebra");
    EXPECT_TRUE(r.useLabelPrinter);
    EXPECT_EQ(r.labelText[7], "Right 4");
    // Label fields are checked through ReadLabelFields, since ReadSettings does not fill them.
    EXPECT_EQ(ReadLabelFields(udf)[0], "gage_id");
    EXPECT_TRUE(r.useColorLabels);
    EXPECT_EQ(r.yearColor[1], 255);
    EXPECT_EQ(r.startYearColor, "2020");
    EXPECT_TRUE(r.autoSave);
    EXPECT_EQ(r.languageFile, "Deutsch.lang");
}

TEST_F(SettingsFolder, SaveKeepsHandEditedContent)
{
    // Starts from the hand-edited fixture, so that comments, unknown keys, other sections and the
    // keys the program never writes can be checked after a save.
    writeFile(SettingsFile(udf), readFile(fixture("Calvora-handedited.ini")));
    Settings s = ReadSettings(udf);
    s.prefixString = "NEW-";
    ASSERT_TRUE(SaveSettingsFile(s, {udf, "", 0, "", false, {}}).result);
    const QByteArray bytes = written();
    const IniFile f(SettingsFile(udf));
    EXPECT_TRUE(bytes.startsWith("; Calvora settings - edited by hand on the file server\n"));
    EXPECT_TRUE(bytes.contains("; site-specific key another tool reads\nPlantCode=W7\n"));
    EXPECT_EQ(f.readString("Printers", "Zebra"), "USB001");
    EXPECT_EQ(f.readString("Calvora", "SubstitutePathFrom1"), "C:\\Pics");
    EXPECT_EQ(f.readString("Calvora", "UsePictures"), "0");
    EXPECT_EQ(f.readString("Calvora", "TapeYOffset"), "-3");
    EXPECT_EQ(f.readString("Icons", "ICON_2"), "2, Repair");
    // Rewritten keys keep their place; "DataBase" is now spelt "Database".
    const QStringList keys = keysInOrder(bytes, "Calvora");
    // Keys already in the file are rewritten in place, so the first three keys keep the fixture's
    // order.
    EXPECT_EQ(keys.mid(0, 3), (QStringList{"PrefixString", "Database", "SubstitutePaths"}));
    EXPECT_EQ(f.readString("Calvora", "PrefixString"), "NEW-");
    // A value outside 0..3 selected no option and is written back as it was.
    EXPECT_EQ(f.readString("Calvora", "OverDueTime"), "7");
    // Style -1 is also written back unchanged.
    EXPECT_EQ(f.readString("Calvora", "Style"), "-1");
}

// The tape keys belong to the Labels page now, but a file whose tape was set by hand
// keeps its own text until the page changes the tape.
TEST_F(SettingsFolder, TapeIsWrittenOnlyWhenMarkedAsChanged)
{
    // $18 is read as hex, which is 24.
    Settings s = readWith("TapeWidthMM=$18\n");
    ASSERT_EQ(s.tapeWidthMM, 24);
    s.tapeWidthMM = 12;
    ASSERT_TRUE(SaveSettingsFile(s, {udf, "", 0, "", false, {}}).result);
    // Without tapeChanged the save keeps the file's own $18 text and adds no TapeYOffset.
    EXPECT_EQ(IniFile(SettingsFile(udf)).readString("Calvora", "TapeWidthMM"), "$18") << "not marked";
    EXPECT_FALSE(written().contains("TapeYOffset"));

    s.tapeYOffset = -4;
    s.tapeChanged = true;
    ASSERT_TRUE(SaveSettingsFile(s, {udf, "", 0, "", false, {}}).result);
    // With tapeChanged set both tape keys are written, and the save resets the flag on the
    // Settings it was given.
    EXPECT_FALSE(s.tapeChanged) << "a save clears the mark";
    const Settings reread = ReadSettings(udf);
    EXPECT_EQ(reread.tapeWidthMM, 12);
    EXPECT_EQ(reread.tapeYOffset, -4);
}

TEST_F(SettingsFolder, OverDueTimeWrittenForEachOption)
{
    // Each option is written as its number. Day goes out as 1 even though the file held 0, which
    // also reads as Day.
    const std::pair<OverdueOption, const char *> cases[] = {
        {OverdueOption::Day, "1"}, {OverdueOption::Week, "2"}, {OverdueOption::Month, "3"}};
    for (const auto &[option, text] : cases) {
        Settings s = readWith("OverDueTime=0\n");
        s.overdueOption = option;
        ASSERT_TRUE(SaveSettingsFile(s, {udf, "", 0, "", false, {}}).result);
        EXPECT_EQ(IniFile(SettingsFile(udf)).readString("Calvora", "OverDueTime"), text);
    }
}

TEST_F(SettingsFolder, RestartNoticeOnlyWhenTypeDiffersFromStartup)
{
    // The notice compares databaseType with databaseTypeAtStartup, not with the value last saved.
    // Switching back before a restart therefore shows no notice, while the file still takes each
    // new value.
    Settings s = ReadSettings(udf); // Access at start-up
    s.databaseType = DatabaseType::Odbc;
    SaveOutcome out = SaveSettingsFile(s, {udf, "", 0, "", false, {}});
    EXPECT_TRUE(out.showRestartNotice);
    EXPECT_EQ(out.noticeInstruction, "Database Change");
    EXPECT_EQ(out.noticeContent, " Need to Restart Program");
    EXPECT_EQ(IniFile(SettingsFile(udf)).readString("Calvora", "DatabaseType"), "1");

    s.databaseType = DatabaseType::Access; // switched back before a restart
    out = SaveSettingsFile(s, {udf, "", 0, "", false, {}});
    EXPECT_FALSE(out.showRestartNotice);
    EXPECT_EQ(IniFile(SettingsFile(udf)).readString("Calvora", "DatabaseType"), "0");
}

TEST_F(SettingsFolder, IconsWrittenOnlyWhenChanged)
{
    Settings s = ReadSettings(udf);
    s.icons[5] = ParseStatusIconKey("5, Lost, lost.png");
    s.icons[6] = ParseStatusIconKey("no comma");
    SaveOutcome out = SaveSettingsFile(s, {udf, "", 0, "", false, {}});
    // Without iconListChanged no [Icons] section is written, whatever the icons hold.
    EXPECT_FALSE(out.iconsWritten);
    EXPECT_FALSE(IniFile(SettingsFile(udf)).hasSection("Icons"));

    s.iconListChanged = true;
    out = SaveSettingsFile(s, {udf, "", 0, "", false, {}});
    EXPECT_TRUE(out.iconsWritten);
    // A successful icon write clears iconListChanged, and all ten keys ICON_0 to ICON_9 are
    // written in order.
    EXPECT_FALSE(s.iconListChanged);
    const IniFile f(SettingsFile(udf));
    EXPECT_EQ(keysInOrder(written(), "Icons"),
              (QStringList{"ICON_0", "ICON_1", "ICON_2", "ICON_3", "ICON_4", "ICON_5", "ICON_6",
                           "ICON_7", "ICON_8", "ICON_9"}));
    EXPECT_EQ(f.readString("Icons", "ICON_5"), "5, Lost, lost.png");
    // The fallback "x" is not returned, so the undefined ICON_6 is written as a key with an empty
    // value.
    EXPECT_EQ(f.readString("Icons", "ICON_6", "x"), "");
}

TEST_F(SettingsFolder, ThemeAndLanguageActions)
{
    Settings s = ReadSettings(udf);
    s.style = 1;
    s.languageFile = "Deutsch.lang";
    // A theme is applied when style differs from the theme index passed in, here 1 against 0. The
    // language counts as changed when languageFile differs from the language passed in.
    SaveOutcome out = SaveSettingsFile(s, {udf, "Deutsch.lang", 0, "", false, {}});
    EXPECT_TRUE(out.applyTheme);
    EXPECT_EQ(out.themeIndex, 1);
    EXPECT_FALSE(out.languageChanged);

    out = SaveSettingsFile(s, {udf, "", 1, "", false, {}});
    EXPECT_FALSE(out.applyTheme);
    EXPECT_TRUE(out.languageChanged);
    EXPECT_EQ(out.language, "Deutsch.lang");

    s.style = -1; // no entry selected: nothing to apply
    // Style -1 selects no theme, so nothing is applied even though it differs from 1.
    EXPECT_FALSE(SaveSettingsFile(s, {udf, "", 1, "", false, {}}).applyTheme);
}

TEST_F(SettingsFolder, DefaultScriptWrittenOnlyWhenItCompiles)
{
    Settings s = ReadSettings(udf);
    QStringList compiled;
    // Builds a compiler callback that records each text it receives and returns a fixed result,
    // where 0 means success.
    auto compiler = [&](int result) {
        return [&compiled, result](const QString &text) {
            compiled << text;
            return result;
        };
    };

    // Not modified: no file, no compile.
    SaveOutcome out = SaveSettingsFile(s, {udf, "", 0, "x = 1", false, compiler(0)});
    EXPECT_TRUE(out.result);
    EXPECT_FALSE(QFile::exists(udf + "calscript.bas"));
    EXPECT_TRUE(compiled.isEmpty());

    // A modified script that compiles is written to calscript.bas, and the outcome marks it as no
    // longer modified.
    out = SaveSettingsFile(s, {udf, "", 0, "x = 2\n", true, compiler(0)});
    EXPECT_TRUE(out.result);
    EXPECT_TRUE(out.scriptSaved);
    EXPECT_FALSE(out.scriptModified);
    EXPECT_EQ(readFile(udf + "calscript.bas"), QByteArray("x = 2\n"));

    // Compile error on line 3: the file keeps the last good script, the save fails and
    // the editor stays modified; the other settings are written all the same.
    s.prefixString = "NEW-";
    out = SaveSettingsFile(s, {udf, "", 0, "x = 1\ny =\n", true, compiler(-3)});
    EXPECT_FALSE(out.result);
    // A compile failure leaves error empty; the failed result and compileResult carry it instead.
    EXPECT_TRUE(out.error.isEmpty());
    EXPECT_EQ(out.compileResult, -3);
    EXPECT_FALSE(out.scriptSaved);
    EXPECT_TRUE(out.scriptModified);
    EXPECT_EQ(readFile(udf + "calscript.bas"), QByteArray("x = 2\n"));
    // compiled holds only the two modified texts in call order, since the unmodified "x = 1" was
    // never passed to the compiler.
    EXPECT_EQ(compiled, (QStringList{"x = 2\n", "x = 1\ny =\n"}));
    EXPECT_EQ(ReadSettings(udf).prefixString, "NEW-");
}

TEST_F(SettingsFolder, UnwritableSettingsFileReportsErrorAndDoesNothingElse)
{
    writeFile(tmp.filePath("plainfile"), "x");
    const QString badFolder = tmp.filePath("plainfile") + "/";
    // ReadSettings still returns a Settings for a folder that is a plain file, so the failure only
    // shows at save time.
    Settings s = ReadSettings(badFolder);
    s.databaseType = DatabaseType::Odbc;
    s.iconListChanged = true;
    bool compiled = false;
    const SaveOutcome out = SaveSettingsFile(
        s, {badFolder, "other.lang", 2, "x", true, [&](const QString &) { compiled = true; return 0; }});
    // On a write failure every follow-up is withheld: no restart notice, no language or theme
    // action and no compile. The icon and script marks stay set for the next save.
    EXPECT_FALSE(out.result);
    EXPECT_FALSE(out.error.isEmpty());
    EXPECT_FALSE(out.showRestartNotice);
    EXPECT_FALSE(out.languageChanged);
    EXPECT_FALSE(out.applyTheme);
    EXPECT_FALSE(compiled);
    EXPECT_TRUE(s.iconListChanged); // still to be written next time
    EXPECT_TRUE(out.scriptModified);
}

TEST_F(SettingsFolder, UnreadableSettingsFileIsNotOverwritten)
{
    // A settings "file" that cannot be read (here a folder) must not be replaced by a
    // file holding only the program's keys.
    ASSERT_TRUE(QDir().mkpath(SettingsFile(udf)));
    Settings s = ReadSettings(udf);
    const SaveOutcome out = SaveSettingsFile(s, {udf, "", 0, "", false, {}});
    EXPECT_FALSE(out.result);
    EXPECT_FALSE(out.error.isEmpty());
    // The folder is still there, so the save neither removed nor replaced it.
    EXPECT_TRUE(QFileInfo(SettingsFile(udf)).isDir());
}

} // namespace
