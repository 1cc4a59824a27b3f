/*
 * Maps the Settings struct to and from the settings INI file in the user data folder. It also
 * interprets stored values: status icon texts, overdue options, path substitution, label key
 * suffixes and shortened report paths. ReadSettings fills a Settings from an IniFile and
 * normalises the database file name, report paths, overdue option, style and label printer.
 * SaveSettingsFile loads the existing file, lets writeSettings update it in place so unknown keys
 * stay, and saves it. It then reports in SaveOutcome what the caller must do next; tapeChanged and
 * iconListChanged decide which optional groups are written and are cleared only after a successful
 * save.
 */
#include "settings/Settings.h"


namespace calvora {

namespace {

const QString kSection = QString::fromLatin1(kSettingsSection);

bool isSeparator(QChar c)
{
    return c == u'/' || c == u'\\';
}

// Case-insensitive character match where '/' and '\' count as the same character:
// stored values may come from Windows installations.
bool sameChar(QChar a, QChar b)
{
    if (isSeparator(a) && isSeparator(b))
        return true;
    return a.toCaseFolded() == b.toCaseFolded();
}

// Only the first prefix.size() characters are compared with sameChar; a prefix longer than the
// text never matches.
bool samePrefix(const QString &text, const QString &prefix)
{
    if (prefix.size() > text.size())
        return false;
    for (qsizetype i = 0; i < prefix.size(); ++i)
        if (!sameChar(text[i], prefix[i]))
            return false;
    return true;
}

QString key(const char *name)
{
    return QString::fromLatin1(name);
}

} // namespace

QString SettingsFile(const QString &userDataFolder)
{
    return userDataFolder + QString::fromLatin1(kSettingsFileName);
}

namespace {

// Blanks and control characters (C0, DEL, C1) are cut from the ends of a piece.
bool isTrimmed(QChar c)
{
    // Example: a blank and a tab before "A" and a blank after it trim to "A". A C1 control such as
    // U+0085 is cut too, while characters inside the piece stay.
    return c.unicode() <= 0x20 || c.isSpace() || c.category() == QChar::Other_Control;
}

QString trimPiece(const QString &piece)
{
    qsizetype begin = 0, end = piece.size();
    while (begin < end && isTrimmed(piece[begin]))
        ++begin;
    while (end > begin && isTrimmed(piece[end - 1]))
        --end;
    return piece.mid(begin, end - begin);
}

} // namespace

QStringList SplitStatusText(const QString &text)
{
    // Only the first kStatusTextPieces pieces are kept; text after the comma that ends the last
    // kept piece is dropped.
    QStringList pieces = text.split(u',');
    if (pieces.size() > kStatusTextPieces)
        pieces.resize(kStatusTextPieces);
    for (QString &piece : pieces)
        piece = trimPiece(piece);
    return pieces;
}

QString StatusTextPiece(const QString &text, int index)
{
    const QStringList pieces = SplitStatusText(text);
    // An index outside the pieces gives an empty string.
    return index >= 0 && index < pieces.size() ? pieces[index] : QString();
}

StatusIconKey ParseStatusIconKey(const QString &text)
{
    StatusIconKey key;
    // Text that IsDefinedStatusText rejects gives a key with defined false and empty fields. Piece
    // 0, the number, is not stored, and value() gives an empty string for a missing piece.
    if (!IsDefinedStatusText(text))
        return key;
    const QStringList pieces = SplitStatusText(text);
    key.defined = true;
    key.description = pieces.value(1);
    key.iconFile = pieces.value(2);
    return key;
}

QString StatusIconKeyText(int number, const StatusIconKey &key)
{
    if (!key.defined)
        return QString();
    // Example: number 3 with description Lost and no icon file gives "3, Lost"; with icon file
    // lost.png it gives "3, Lost, lost.png". An undefined key gives an empty text, which is still
    // written as an empty value.
    QString text = QString::number(number) + QStringLiteral(", ") + key.description;
    if (!key.iconFile.isEmpty())
        text += QStringLiteral(", ") + key.iconFile;
    return text;
}

OverdueOption OverdueOptionFromValue(int overDueTime)
{
    // 0 and 1 both mean Day. Any other value, negatives included, gives None, and
    // overDueTimeToWrite then writes the stored number back.
    switch (overDueTime) {
    case 0:
    case 1:
        return OverdueOption::Day;
    case 2:
        return OverdueOption::Week;
    case 3:
        return OverdueOption::Month;
    default:
        return OverdueOption::None;
    }
}

QString SubstitutePath(const PathSubstitution &table, const QString &path)
{
    // Entries are tried in order, and the first non-empty From that prefixes path wins. Only that
    // prefix is replaced, matched without case and with either separator. Example: From C:\Gages
    // and To /srv/gages turn c:/gages/a.pdf into /srv/gages/a.pdf.
    if (!table.substitutePaths || path.isEmpty())
        return path;
    for (size_t n = 0; n < table.substituteFrom.size(); ++n) {
        const QString &from = table.substituteFrom[n];
        if (!from.isEmpty() && samePrefix(path, from))
            return table.substituteTo[n] + path.mid(from.size());
    }
    return path;
}

const std::array<QString, kLabelLineCount> &LabelLineSuffixes()
{
    // Index i of labelText and labelField is stored under LabelText or LabelField plus suffix i,
    // so index 4 uses LabelText11.
    static const std::array<QString, kLabelLineCount> suffixes{
        QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4"),
        QStringLiteral("11"), QStringLiteral("22"), QStringLiteral("33"), QStringLiteral("44")};
    return suffixes;
}

QString Settings::labelPrinter() const
{
    // Index 0 is the default entry, so index 0 and any index out of range give
    // kDefaultPrinterEntry.
    if (labelPrinterIndex > 0 && labelPrinterIndex < printerEntries.size())
        return printerEntries[labelPrinterIndex];
    return QString::fromLatin1(kDefaultPrinterEntry);
}

void Settings::selectLabelPrinter(const QString &name)
{
    // The default entry is put first when it is missing, so index 0 names it and an unknown name
    // falls back to it.
    if (printerEntries.isEmpty() || printerEntries.first() != QLatin1String(kDefaultPrinterEntry))
        printerEntries.prepend(QString::fromLatin1(kDefaultPrinterEntry));
    labelPrinterIndex = 0;
    for (qsizetype i = 0; i < printerEntries.size(); ++i) {
        if (printerEntries[i].compare(name, Qt::CaseInsensitive) == 0) {
            labelPrinterIndex = int(i);
            return;
        }
    }
}

QString ShortenReportPath(const QString &path, const QString &userDataFolder)
{
    // Example: with UserDataFolder /data/, both /data/r.rpt and \data\r.rpt give r.rpt.
    // /Data/r.rpt and /data/sub/r.rpt stay whole.
    qsizetype cut = -1;
    for (qsizetype i = path.size() - 1; i >= 0; --i) {
        if (isSeparator(path[i])) {
            cut = i;
            break;
        }
    }
    // A bare file name without a separator, or an empty UserDataFolder, keeps the path as it is.
    if (cut < 0 || userDataFolder.isEmpty())
        return path;
    // Folder part including its separator against UserDataFolder (which ends in one).
    // Folders are compared with case: on Linux file systems "/Data/" and "/data/" are two
    // folders, and shortening a report in the other one would make the setting name a
    // file in UserDataFolder that it never named. The two separators stay equal, as
    // stored values may come from Windows installations.
    const QString folder = path.left(cut + 1);
    if (folder.size() != userDataFolder.size())
        return path;
    for (qsizetype i = 0; i < folder.size(); ++i)
        if (folder[i] != userDataFolder[i] && !(isSeparator(folder[i]) && isSeparator(userDataFolder[i])))
            return path;
    return path.mid(cut + 1);
}

Settings ReadSettings(const IniFile &f, const QString &userDataFolder, const QStringList &printers)
{
    Settings s;
    auto str = [&](const char *k, const QString &def = {}) { return f.readString(kSection, key(k), def); };
    auto num = [&](const char *k, int def) { return f.readInteger(kSection, key(k), def); };
    auto flag = [&](const char *k, bool def) { return f.readBool(kSection, key(k), def); };

    s.prefixString = str("PrefixString");

    // An empty value means the default file. A value without any separator is a file name in
    // UserDataFolder.
    s.dataBase = str("DataBase");
    if (s.dataBase.isEmpty())
        s.dataBase = QString::fromLatin1(kDefaultDatabaseFile);
    if (!s.dataBase.contains(u'/') && !s.dataBase.contains(u'\\'))
        s.dataBase = userDataFolder + s.dataBase;

    s.dsnFile = str("DSNFile", QString::fromLatin1(kDefaultDsnFile));
    s.overDueReport = ShortenReportPath(str("OverDueReport"), userDataFolder);
    s.gageReport = ShortenReportPath(str("GageReport"), userDataFolder);
    s.checkOutReport = ShortenReportPath(str("CheckOutReport"), userDataFolder);
    s.calibrationReport = ShortenReportPath(str("CalibrationReport"), userDataFolder);
    s.calibrationHistoryReport = ShortenReportPath(str("CalibrationHistoryReport"), userDataFolder);

    // The raw number is kept beside the derived option, so a value outside 0..3 can be written
    // back unchanged.
    s.overDueTime = num("OverDueTime", 1);
    s.overdueOption = OverdueOptionFromValue(s.overDueTime);

    s.snItem1Field = str("SNItem1Field");
    s.snItem2Field = str("SNItem2Field");
    s.snDigits = num("SNDigits", 4);
    s.suffixDigits = num("SuffixDigits", 2);
    s.incrementSuffix = flag("IncrementSuffix", false);

    s.substitution.substitutePaths = flag("SubstitutePaths", false);
    // The four From/To pairs are read only when substitution is on; otherwise they keep their
    // Settings defaults.
    if (s.substitution.substitutePaths) {
        for (int n = 1; n <= 4; ++n) {
            s.substitution.substituteFrom[n - 1] =
                f.readString(kSection, QStringLiteral("SubstitutePathFrom%1").arg(n));
            s.substitution.substituteTo[n - 1] =
                f.readString(kSection, QStringLiteral("SubstitutePathTo%1").arg(n));
        }
    }

    // Any non-zero number selects Odbc; a missing value or text that is not a number gives Access.
    // The type at startup is kept so a later change can ask for a restart.
    s.databaseType = num("DatabaseType", 0) == 0 ? DatabaseType::Access : DatabaseType::Odbc;
    s.databaseTypeAtStartup = s.databaseType;
    s.usePictures = flag("UsePictures", true);
    s.autoLogin = flag("AutoLogin", false);

    const int style = num("Style", 0);
    // A Style outside 0..2 becomes -1, which SaveSettingsFile never applies as a theme.
    s.style = (style >= 0 && style <= 2) ? style : -1;

    s.printerEntries = printers;
    // printerEntries must be set first, because selectLabelPrinter searches them and may put the
    // default entry in front.
    s.selectLabelPrinter(str("LabelPrinter"));
    s.useLabelPrinter = flag("UseLabelPrinter", false);
    for (int i = 0; i < kLabelLineCount; ++i)
        s.labelText[i] = f.readString(kSection, QStringLiteral("LabelText") + LabelLineSuffixes()[i]);
    s.tapeWidthMM = num("TapeWidthMM", 0);
    s.tapeYOffset = num("TapeYOffset", 0);
    s.useColorLabels = flag("UseColorLabels", false);
    // Keys Year1Color to Year5Color, each defaulting to kDefaultYearColor when missing or not an
    // integer.
    for (int i = 0; i < 5; ++i)
        s.yearColor[i] = f.readColor(kSection, QStringLiteral("Year%1Color").arg(i + 1), kDefaultYearColor);
    s.startYearColor = str("StartYearColor", QStringLiteral("2011"));
    s.languageFile = str("LanguageFile");
    s.autoSave = flag("AutoSave", false);
    s.decisionRule = str("DecisionRule");
    s.askMovementNote = flag("AskMovementNote", false);

    const QString icons = QString::fromLatin1(kIconsSection);
    for (int i = 0; i < kIconCount; ++i)
        s.icons[i] = ParseStatusIconKey(f.readString(icons, QStringLiteral("ICON_%1").arg(i)));
    return s;
}

Settings ReadSettings(const QString &userDataFolder, const QStringList &printers)
{
    return ReadSettings(IniFile(SettingsFile(userDataFolder)), userDataFolder, printers);
}

// Label field names are read here, apart from ReadSettings; writeSettings writes labelField back
// next to labelText.
std::array<QString, kLabelLineCount> ReadLabelFields(const IniFile &file)
{
    std::array<QString, kLabelLineCount> out;
    for (int i = 0; i < kLabelLineCount; ++i)
        out[i] = file.readString(kSection, QStringLiteral("LabelField") + LabelLineSuffixes()[i]);
    return out;
}

std::array<QString, kLabelLineCount> ReadLabelFields(const QString &userDataFolder)
{
    return ReadLabelFields(IniFile(SettingsFile(userDataFolder)));
}

namespace {

int overDueTimeToWrite(const Settings &s)
{
    switch (s.overdueOption) {
    case OverdueOption::Day:
        return 1;
    case OverdueOption::Week:
        return 2;
    case OverdueOption::Month:
        return 3;
    case OverdueOption::None:
        break;
    }
    // No option selected: only possible when the file held a value outside 0..3.
    // Writing that value back keeps the file meaning what it meant before the save.
    return s.overDueTime;
}

// Keys match without case, so "Database" written here rewrites the "DataBase" line that
// ReadSettings reads. Keys that are read but not written here, such as UsePictures, DecisionRule
// and AskMovementNote, keep their lines in the file as they were.
void writeSettings(IniFile &f, const Settings &s)
{
    auto str = [&](const char *k, const QString &v) { f.writeString(kSection, key(k), v); };
    auto num = [&](const char *k, int v) { f.writeInteger(kSection, key(k), v); };
    auto flag = [&](const char *k, bool v) { f.writeBool(kSection, key(k), v); };

    str("PrefixString", s.prefixString);
    num("SNDigits", s.snDigits);
    num("SuffixDigits", s.suffixDigits);
    str("SNItem1Field", s.snItem1Field);
    str("SNItem2Field", s.snItem2Field);
    str("Database", s.dataBase);
    str("DSNFile", s.dsnFile);
    num("OverDueTime", overDueTimeToWrite(s));
    str("OverDueReport", s.overDueReport);
    str("GageReport", s.gageReport);
    str("CheckOutReport", s.checkOutReport);
    str("CalibrationReport", s.calibrationReport);
    str("CalibrationHistoryReport", s.calibrationHistoryReport);
    flag("IncrementSuffix", s.incrementSuffix);
    num("DatabaseType", s.databaseType == DatabaseType::Odbc ? 1 : 0);
    num("Style", s.style);
    flag("AutoLogin", s.autoLogin);
    str("LabelPrinter", s.labelPrinter());
    flag("UseLabelPrinter", s.useLabelPrinter);
    for (int i = 0; i < kLabelLineCount; ++i)
        f.writeString(kSection, QStringLiteral("LabelText") + LabelLineSuffixes()[i], s.labelText[i]);
    for (int i = 0; i < kLabelLineCount; ++i)
        f.writeString(kSection, QStringLiteral("LabelField") + LabelLineSuffixes()[i], s.labelField[i]);
    flag("UseColorLabels", s.useColorLabels);
    for (int i = 0; i < 5; ++i)
        f.writeColor(kSection, QStringLiteral("Year%1Color").arg(i + 1), s.yearColor[i]);
    str("StartYearColor", s.startYearColor);
    flag("AutoSave", s.autoSave);
    str("LanguageFile", s.languageFile);
    // Tape width and offset are written only once tapeChanged is set, so a file whose tape values
    // were never changed keeps what it had, or stays without them.
    if (s.tapeChanged) {
        num("TapeWidthMM", s.tapeWidthMM);
        num("TapeYOffset", s.tapeYOffset);
    }
}

} // namespace

SaveOutcome SaveSettingsFile(Settings &settings, const SaveContext &context)
{
    SaveOutcome out;
    out.scriptModified = context.defaultScriptModified;
    const QString path = SettingsFile(context.userDataFolder);

    IniFile file;
    // An existing but unreadable settings file stops the save before anything is written; a
    // missing file starts as an empty document.
    out.error = file.loadForUpdate(path);
    if (!out.error.isEmpty()) {
        out.result = false;
        return out;
    }
    writeSettings(file, settings);

    // Icons are rewritten only when the list changed; undefined icons are written as empty values.
    const bool writeIcons = settings.iconListChanged;
    if (writeIcons) {
        const QString icons = QString::fromLatin1(kIconsSection);
        for (int i = 0; i < kIconCount; ++i) {
            file.writeString(icons, QStringLiteral("ICON_%1").arg(i), StatusIconKeyText(i, settings.icons[i]));
        }
    }

    // The flags and notices below are set only after the file is on disk, so a failed save leaves
    // tapeChanged and iconListChanged set for the next attempt.
    out.error = file.save();
    if (!out.error.isEmpty()) {
        out.result = false;
        return out;
    }

    // The language is compared with the one in force rather than the one read, so switching back
    // to the running language reports no change.
    if (settings.languageFile != context.languageInForce) {
        out.languageChanged = true;
        out.language = settings.languageFile;
    }
    settings.tapeChanged = false;
    if (writeIcons) {
        settings.iconListChanged = false;
        out.iconsWritten = true;
    }
    // The type is compared with the one read at startup, so changing it and back within one run
    // shows no notice.
    if (settings.databaseType != settings.databaseTypeAtStartup) {
        out.showRestartNotice = true;
        out.noticeInstruction = QStringLiteral("Database Change");
        out.noticeContent = QStringLiteral(" Need to Restart Program");
    }
    if (settings.style >= 0 && settings.style <= 2 && settings.style != context.themeInForce) {
        out.applyTheme = true;
        out.themeIndex = settings.style;
    }
    if (context.defaultScriptModified) {
        // Compiled first: a script that does not compile is not written, so the file
        // keeps the last script that did; the editor keeps the text and its mark.
        if (context.compileDefaultScript)
            out.compileResult = context.compileDefaultScript(context.defaultScript);
        // When no compile callback is set, compileResult keeps its initial value from SaveOutcome.
        // A non-zero result returns false with the settings file already saved and scriptModified
        // still true.
        if (out.compileResult != 0) {
            out.result = false;
            return out;
        }
        // Written back in the encoding it was read in, so an editor that saved it as
        // Windows-1252 or UTF-16 still reads it correctly.
        const QString err = WriteTextFile(context.userDataFolder + QString::fromLatin1(kDefaultScriptFileName),
                                          context.defaultScript, context.defaultScriptEncoding);
        if (!err.isEmpty()) {
            out.result = false;
            out.error = err;
            return out;
        }
        // Only a written script clears scriptModified, which started as
        // context.defaultScriptModified.
        out.scriptSaved = true;
        out.scriptModified = false;
    }
    return out;
}

} // namespace calvora
