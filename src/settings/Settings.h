#pragma once
// The installation's settings ("Calvora.ini" in the user data folder): the model that
// the settings pages edit, reading it at start-up and SaveSettingsFile.

#include "settings/DatabaseType.h"
#include "settings/IniFile.h"
#include "settings/TextFile.h"

#include <QString>
#include <QStringList>
#include <array>
#include <functional>

namespace calvora {

inline constexpr auto kSettingsFileName = "Calvora.ini";
inline constexpr auto kSettingsSection = "Calvora";
inline constexpr auto kIconsSection = "Icons";
inline constexpr auto kDefaultDatabaseFile = "Gages.mdb";
inline constexpr auto kDefaultDsnFile = "gages.dsn";
inline constexpr auto kDefaultPrinterEntry = "Default Windows Printer";
inline constexpr auto kDefaultScriptFileName = "calscript.bas";
inline constexpr int kDefaultYearColor = 12632256; // silver: red, green, blue 192
inline constexpr int kIconCount = 10;
inline constexpr int kLabelLineCount = 8;

// SettingsFile: UserDataFolder + "Calvora.ini".
QString SettingsFile(const QString &userDataFolder);

// The "Display as Overdue Before" option that OverDueTime selects.
enum class OverdueOption { None, Day, Week, Month };
OverdueOption OverdueOptionFromValue(int overDueTime); // 0/1 Day, 2 Week, 3 Month, else None


// Path substitution table: filled once at start-up, never changed afterwards.
struct PathSubstitution {
    bool substitutePaths = false;
    std::array<QString, 4> substituteFrom; // entries 1..4 are indexes 0..3
    std::array<QString, 4> substituteTo;
};

// Rewrites a stored picture path: the first pair n (1..4) whose non-empty "from"
// prefix begins the path (case-insensitive, '/' and '\' treated as the same
// character) replaces that prefix with its "to" text. Unchanged when substitution is
// off, the path is empty or no pair matches.
QString SubstitutePath(const PathSubstitution &table, const QString &path);

// The status texts ("Icons" section, status list captions) are comma-separated pieces:
// "<number>, <description>[, <icon file>]". Splitting trims blanks and control
// characters from both ends of each piece and keeps at most kStatusTextPieces pieces
// (anything after the tenth is dropped). A text without a comma is one piece.
inline constexpr int kStatusTextPieces = 10;
QStringList SplitStatusText(const QString &text);
// Piece `index` of a status text, empty when the text has fewer pieces.
QString StatusTextPiece(const QString &text, int index);
// A status text names a defined entry only when it holds a comma.
inline bool IsDefinedStatusText(const QString &text) { return text.contains(u','); }

// One "ICON_<n>" key of the "Icons" section: the description and icon file of status n.
// A stored text without a comma leaves the entry undefined and is written back empty.
struct StatusIconKey {
    bool defined = false;
    QString description;  // piece 1
    QString iconFile;     // piece 2: a file name in the icons folder, empty for none

    bool operator==(const StatusIconKey &) const = default;
};
StatusIconKey ParseStatusIconKey(const QString &text);
// The stored text of status `number`: "n, description" plus ", icon file" when there is
// one; empty for an undefined entry.
QString StatusIconKeyText(int number, const StatusIconKey &key);

// Key suffixes of the label lines, in file order: 1, 2, 3, 4, 11, 22, 33, 44.
const std::array<QString, kLabelLineCount> &LabelLineSuffixes();

// Every value of the settings file as the settings pages hold it.
struct Settings {
    QString prefixString;
    QString dataBase;             // full path after reading (see ReadSettings)
    QString dsnFile = kDefaultDsnFile;
    QString overDueReport;
    QString gageReport;
    QString checkOutReport;
    QString calibrationReport;
    QString calibrationHistoryReport;
    int overDueTime = 1;          // value as read; kept to write back when no option is selected
    OverdueOption overdueOption = OverdueOption::Day;
    QString snItem1Field;
    QString snItem2Field;
    int snDigits = 4;
    int suffixDigits = 2;
    bool incrementSuffix = false;
    PathSubstitution substitution;
    DatabaseType databaseType = DatabaseType::Access;
    DatabaseType databaseTypeAtStartup = DatabaseType::Access; // for the restart notice
    bool usePictures = true;
    bool autoLogin = false;
    int style = 0;                // theme drop-down index 0 Blue, 1 Silver, 2 Black; -1 none
    QStringList printerEntries;   // "Default Windows Printer" followed by the system's printers
    int labelPrinterIndex = 0;    // selected entry of printerEntries
    bool useLabelPrinter = false;
    std::array<QString, kLabelLineCount> labelText;
    std::array<QString, kLabelLineCount> labelField;
    int tapeWidthMM = 0;          // 0 or less: the printer paper's width
    int tapeYOffset = 0;          // printer dots
    bool tapeChanged = false;     // set when the Labels page changed the tape, cleared by a save
    bool useColorLabels = false;
    std::array<int, 5> yearColor{kDefaultYearColor, kDefaultYearColor, kDefaultYearColor,
                                 kDefaultYearColor, kDefaultYearColor};
    QString startYearColor = QStringLiteral("2011");
    QString languageFile;
    bool autoSave = false;
    // Edited by hand: the decision rule of gages without one of their own, "simple"
    // (the default) or "guard:r" (a guard band of r × U).
    QString decisionRule;
    // Edited by hand: the Check Out drop-down and the scan dialog ask for a note (job,
    // location, person) that the movement log keeps with each check-out. Off by default.
    bool askMovementNote = false;

    // Section "Icons": ICON_0..ICON_9, one per status code 0 to 9.
    std::array<StatusIconKey, kIconCount> icons;
    bool iconListChanged = false; // set when the status icon list changed, cleared by a save

    // The text of the selected label printer entry ("Default Windows Printer" for 0).
    QString labelPrinter() const;
    // Selects the printer entry equal to `name` (case-insensitive), else entry 0.
    void selectLabelPrinter(const QString &name);
};

// Reads the settings file in the order of the settings table with its defaults and
// the reading rules: an empty DataBase becomes "Gages.mdb" and a name without a
// directory separator gets `userDataFolder` in front; report paths in
// `userDataFolder` are shortened to their file name; the substitution pairs are read
// only when SubstitutePaths is on; `printers` are the system's printer names.
// The LabelField keys are not read here (ReadLabelFields, after the grids exist).
Settings ReadSettings(const IniFile &file, const QString &userDataFolder,
                      const QStringList &printers = {});
Settings ReadSettings(const QString &userDataFolder, const QStringList &printers = {});

// The eight LabelField keys, read again from the file when the label printer is used.
std::array<QString, kLabelLineCount> ReadLabelFields(const IniFile &file);
std::array<QString, kLabelLineCount> ReadLabelFields(const QString &userDataFolder);

// A report path whose folder is `userDataFolder` is reduced to its file name; anything
// else is returned unchanged. Folder names are compared with case (file names on Linux
// are case-sensitive); '/' and '\' count as the same separator.
QString ShortenReportPath(const QString &path, const QString &userDataFolder);

// What the caller of SaveSettingsFile supplies besides the model.
struct SaveContext {
    QString userDataFolder;
    QString languageInForce;          // language file currently applied
    int themeInForce = 0;             // theme index whose look is applied now
    QString defaultScript;            // text of the default calibration script editor
    bool defaultScriptModified = false;
    // Compiles the default calibration script; 0 on success, else minus the line.
    std::function<int(const QString &)> compileDefaultScript;
    TextEncoding defaultScriptEncoding = TextEncoding::Utf8;  // the one the script file was read in
};

// What the caller has to do after SaveSettingsFile.
struct SaveOutcome {
    bool result = true;               // false: settings file not written or script failed
    QString error;                    // the settings file (or script file) could not be written
    bool languageChanged = false;     // load and apply `language`
    QString language;
    bool iconsWritten = false;        // run ApplyFieldLayouts
    bool showRestartNotice = false;   // ShowMessageDialog kind 0 with the two texts below
    QString noticeInstruction;        // "Database Change"
    QString noticeContent;            // " Need to Restart Program"
    bool applyTheme = false;          // ApplyTheme(themeIndex)
    int themeIndex = -1;
    bool scriptSaved = false;         // calscript.bas was written
    int compileResult = 0;            // not 0: the script did not compile and was not written
    bool scriptModified = false;      // new state of the editor's modified mark
};

// Writes the settings to the settings file in the fixed order, the "Icons" section
// when the icon list changed, then reports what the caller must do. The file is
// written as a whole through a temporary file; on failure it keeps its old content
// and `error` says why. A modified default calibration script is compiled first and
// written to calscript.bas only when it compiles; otherwise the file keeps the last
// good script, the result is false and the editor stays modified. The keys that only
// hand-editing sets (SubstitutePaths and its pairs, UsePictures) are never written;
// TapeWidthMM and TapeYOffset are written only when `tapeChanged` is set, so a file
// whose tape was set by hand keeps it as it is.
SaveOutcome SaveSettingsFile(Settings &settings, const SaveContext &context);

} // namespace calvora
