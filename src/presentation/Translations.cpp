/*
 * Holds the user-interface captions: a fixed table of keys with their English texts, a UiTexts set
 * that starts with those texts and can be overridden key by key, and the reading of language files
 * from the user data folder. ListLanguages offers the English entry plus the language files found
 * there, and SelectedLanguageEntry picks the configured one. LoadLanguage parses the chosen file
 * as an INI file, copies each known key of its language section over the English text and works
 * out the file's locale. Any failure leaves the English texts, with or without a warning.
 */
#include "presentation/Translations.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>

#include "settings/IniFile.h"

namespace calvora {

namespace {

// Every key with its English text, in the order a language file is read.
constexpr TextKey kTextKeys[] = {
    {"T_FILE", "File"},
    {"T_OVERDUE", "Overdue"},
    {"T_FIND_GAGE", "Find Gage"},
    {"T_EDIT_GAGE", "Edit Gage"},
    {"T_CALIBRATION", "Calibration"},
    {"T_CHECK_IN", "Check In"},
    {"T_SETTINGS_DATABASE", "Settings - Database"},
    {"T_SETTINGS_CALIBRATION", "Settings - Calibration"},
    {"T_SETTINGS_TABLES", "Settings - Reports"},
    {"T_SETTINGS_LABELS", "Settings - Labels"},
    {"T_CALVORA_HELP", "Calvora Help"},
    {"T_REPORT_HELP", "Report Help"},
    {"T_ABOUT", "About"},
    {"T_SECURITY", "Security"},
    {"T_EXIT", "Exit Calvora"},
    {"T_PREVIEW", "Preview"},
    {"T_PRINT", "Print"},
    {"T_CLEAR_FILTER", "Clear Filter"},
    {"T_CLEAR_GROUPS", "Clear Groups"},
    {"T_RECALIBRATE_GAGE", "Recalibrate Gage"},
    {"T_REFRESH_GRID", "Refresh Grid"},
    {"T_EDIT_GRID", "Edit Grid"},
    {"T_DELETE_ROW", "Delete Row"},
    {"T_SHOW_PICTURE", "Show Picture"},
    {"T_GENERATE_SERIAL_NUMBER", "Generate S/N"},
    {"T_COPY_TO_NEW_GAGE", "Copy to New Gage"},
    {"T_ADD_NEW_GAGE", "Add New Gage"},
    {"T_CANCEL_CHANGES", "Cancel Changes"},
    {"T_SAVE_CHANGES", "Save Changes"},
    {"T_FORWARD", "Forward"},
    {"T_BACK", "Back"},
    {"T_SINGLE", "Single"},
    {"T_HISTORY", "History"},
    {"T_SAVE_NEW_CALIBRATION", "Save New Calibration"},
    {"T_GAGES_CHECKED_OUT", "Gages Checked Out"},
    {"T_OVERDUE_FOR_CALIBRATION", "Overdue for Calibration"},
    {"T_PRINT_LABEL", "Print Label"},
    {"T_DISPLAYED_FIELDS_FOR_EDIT_GAGE_DATA", "Displayed Fields for Gage Data"},
    {"T_ADD_ITEM", "Add Item"},
    {"T_DELETE_ITEM", "Delete Item"},
    {"T_ORDER", "Order"},
    {"T_HEADING", "Heading"},
    {"T_FIELDNAME", "Fieldname"},
    {"T_LISTITEMS", "List Items"},
    {"T_SERIAL_NUMBER", "Serial Number"},
    {"T_PREFIX", "Prefix:"},
    {"T_NUM_DIGITS", "#Digits"},
    {"T_DATABASE_TYPE", "Database Type"},
    {"T_ACCESS_DATABASE_FILE", "Access Database File:"},
    {"T_SERIAL_NUMBER_SUFFIX", "Serial Number Suffix"},
    {"T_DRIVER", "Driver:"},
    {"T_INCREMENT_WHEN_COPY", "Increment when copy"},
    {"T_SAVE_AND_CLOSE", "Save and Close"},
    {"T_LOGON_WITH_WINDOWS_USER_NAME", "Log on with the system user name"},
    {"T_DISPLAYED_FIELDS_FOR_EDIT_CALIBRATION_DATA", "Displayed Fields for Edit Calibration Data"},
    {"T_DISPLAY_AS_OVERDUE_BEFORE", "Display as Overdue Before"},
    {"T_SN_DISPLAY", "S/N Display"},
    {"T_THEME", "Theme"},
    {"T_USER_DATA_PATH", "User Data Path"},
    {"T_DAY", "Day"},
    {"T_WEEK", "Week"},
    {"T_MONTH", "Month"},
    {"T_REPORT_FILES", "Report Files"},
    {"T_OVERDUE_REPORT", "Overdue Report"},
    {"T_GAGE_REPORT", "Gage Report"},
    {"T_CALIBRATION_REPORT", "Calibration Report"},
    {"T_CALIBRATION_HISTORY_REPORT", "Calibration History Report"},
    {"T_CHECK_OUT_REPORT", "Check-Out Report"},
    {"T_EDIT", "Edit"},
    {"T_ADD_OR_DELETE_FIELDS", "Add or Delete Fields"},
    {"T_TABLE", "Table"},
    {"T_GAGE_DATA_TABLE", "Gage Data Table"},
    {"T_CALIBRATION_DATA_TABLE", "Calibration Data Table"},
    {"T_FIELD_NAME", "Field Name:"},
    {"T_ADD_FIELD", "Add Field"},
    {"T_DELETE_FIELD", "Delete Field"},
    {"T_INTEGER", "Integer"},
    {"T_FIELD_TEXT", "Text(50)"},
    {"T_TEXT", "Text"},
    {"T_MEMO", "Memo"},
    {"T_CLEAN_DATABASE", "Clean Database"},
    {"T_SETTINGS_FOR_LABEL_PRINTER", "Settings for Label Printer"},
    {"T_CHOOSE_LABEL_PRINTER", "Choose Label Printer"},
    {"T_USE_LABEL_PRINTER", "Use Label Printer"},
    {"T_FIELD", "Field"},
    {"T_YEARLY_CALIBRATION_COLOR_SCHEME", "Yearly Calibration Color Scheme"},
    {"T_USE_COLOR_LABEL_SYSTEM", "Use Color Label System"},
    {"T_YEARLY_COLOR_SEQUENCE", "Yearly Color Sequence"},
    {"T_LABEL_LAYOUT", "Label Layout"},
    {"T_SECURITY_PAGE", "Sequrity Page"},
    {"T_LOGGED_IN_USER", "Logged in User"},
    {"T_CHANGE_PASSWORD", "Change Password"},
    {"T_ADMINISTRATION", "Administration"},
    {"T_USER_PERMISSIONS", "User Permissions:"},
    {"T_LOGOUT", "Logout"},
    {"T_LOGIN", "Login"},
    {"T_CHECK_OUT", "Check Out"},
    {"T_SETTINGS", "Settings"},
    {"T_DELETE_GAGE", "Delete Gage"},
    {"T_EDIT_CALIBRATION_HISTORY", "Edit Calibration History"},
    {"T_EDIT_REPORTS", "Edit Reports"},
    {"T_VIEW_AUDIT_TRAIL", "View Audit Trail"},
    {"T_SIGN_CALIBRATIONS", "Sign Calibrations"},
    {"T_OVERRIDE_STANDARDS", "Override Standards"},
};

// A language file is a short list of captions; anything far larger is not one, and is
// not read into memory.
constexpr qint64 kMaxLanguageFileBytes = 4 * 1024 * 1024;

// Built once on first use and then shared. It maps each key name to its position in kTextKeys,
// which is also the key's position in every UiTexts, because the constructor appends the texts in
// the same order.
const QHash<QString, int> &keyIndex()
{
    static const QHash<QString, int> index = [] {
        QHash<QString, int> h;
        for (int i = 0; i < int(std::size(kTextKeys)); ++i)
            h.insert(QString::fromLatin1(kTextKeys[i].key), i);
        return h;
    }();
    return index;
}

// The language names that the shipped and older language files are called by. Files
// named otherwise say their locale with the key "Locale".
struct NamedLocale {
    const char *name;
    const char *locale;
};
// Matched against the lower-cased base name, so "German" and "GERMAN" both give "de".
constexpr NamedLocale kNamedLocales[] = {
    {"german", "de"}, {"deutsch", "de"}, {"french", "fr"}, {"français", "fr"}, {"francais", "fr"},
};
constexpr auto kLocaleKey = "Locale";

// An empty name or the default entry means English, and no file is read.
bool isEnglishEntry(const QString &name)
{
    return name.isEmpty() || name == QLatin1String(kDefaultLanguageEntry);
}

}  // namespace

std::span<const TextKey> TextKeys()
{
    return kTextKeys;
}

QString LanguageLocale(const QString &fileName, const QString &localeKey)
{
    // A non-blank Locale value wins over the file name and is returned trimmed.
    if (!localeKey.trimmed().isEmpty())
        return localeKey.trimmed();
    // completeBaseName drops only the last suffix, so a file named "Deutsch" plus the language
    // suffix becomes "deutsch" and maps to "de"; an unlisted name gives an empty locale.
    const QString base = QFileInfo(fileName).completeBaseName().trimmed().toLower();
    for (const NamedLocale &n : kNamedLocales) {
        if (base == QString::fromUtf8(n.name))
            return QString::fromLatin1(n.locale);
    }
    return {};
}

UiTexts::UiTexts()
{
    texts_.reserve(std::size(kTextKeys));
    for (const TextKey &k : kTextKeys)
        texts_.push_back(QString::fromUtf8(k.english));
}

QString UiTexts::text(const char *key) const
{
    // An unknown key returns the key itself, so text("T_NOPE") gives "T_NOPE" and a missing
    // caption shows its key rather than nothing.
    const int i = keyIndex().value(QString::fromLatin1(key), -1);
    return i >= 0 ? texts_[size_t(i)] : QString::fromLatin1(key);
}

void UiTexts::setText(const char *key, const QString &text)
{
    // Unknown keys are ignored, so a language file can only replace existing captions, never add
    // new ones.
    const int i = keyIndex().value(QString::fromLatin1(key), -1);
    if (i >= 0)
        texts_[size_t(i)] = text;
}

bool UiTexts::isEnglish() const
{
    // The set is compared with a newly built English set instead of tracking a flag, so the answer
    // follows the current texts.
    return *this == UiTexts();
}

QStringList ListLanguages(const QString &userDataFolder)
{
    // The English entry always comes first, and it is the only entry when no folder is given.
    QStringList entries{QString::fromLatin1(kDefaultLanguageEntry)};
    if (userDataFolder.isEmpty())
        return entries;
    const QString pattern = QStringLiteral("*") + QLatin1String(kLanguageFileSuffix);
    // Lists readable files only, hidden ones included, by file name without the folder;
    // LoadLanguage later joins a name back onto the folder.
    entries << QDir(userDataFolder).entryList({pattern}, QDir::Files | QDir::Readable | QDir::Hidden);
    return entries;
}

QString SelectedLanguageEntry(const QStringList &entries, const QString &languageFile)
{
    // A setting that names a file no longer in the list falls back to English.
    return entries.contains(languageFile) ? languageFile : QString::fromLatin1(kDefaultLanguageEntry);
}

LanguageLoad LoadLanguage(const QString &name, const QString &userDataFolder)
{
    LanguageLoad out;
    if (isEnglishEntry(name))
        return out;
    // A name containing either kind of slash is used as a full path; otherwise it is appended
    // straight onto userDataFolder, which therefore must end with a separator.
    const bool fullPath = name.contains(u'/') || name.contains(u'\\');
    out.path = fullPath ? name : userDataFolder + name;
    const QFileInfo info(out.path);
    // From here on out.path is set even when nothing loads, so callers can name the file.
    if (!info.exists())
        return out;  // a deleted file leaves the English texts, without a message
    if (!info.isFile()) {
        out.warning = QStringLiteral("%1 is not a file.").arg(out.path);
        return out;
    }
    // The size is checked before the file is opened, so an oversized file is never read into
    // memory; the limit is 4 MiB.
    if (info.size() > kMaxLanguageFileBytes) {
        out.warning = QStringLiteral("%1 is too large to be a language file (%2 bytes).").arg(out.path).arg(info.size());
        return out;
    }
    QFile file(out.path);
    if (!file.open(QIODevice::ReadOnly)) {
        out.warning = QStringLiteral("%1 cannot be read: %2").arg(out.path, file.errorString());
        return out;
    }
    IniFile ini;
    // The whole file is handed to IniFile in one piece; decoding is left to its parser.
    ini.parse(file.readAll());
    const QString section = QString::fromLatin1(kLanguageSection);
    if (!ini.hasSection(section)) {
        // Nothing to read; most often the file was saved in an encoding that is neither
        // UTF-16 with a byte-order mark, UTF-8 nor Windows-1252, or is not a text file.
        out.warning = QStringLiteral("%1 has no [Language] section. It may be damaged or saved in another encoding "
                                     "(save it as UTF-16 with byte-order mark, or as UTF-8).")
                          .arg(out.path);
        return out;
    }
    // Only keys present in the section override their texts; absent keys keep their English text,
    // and names not in kTextKeys are never looked up.
    for (const TextKey &k : kTextKeys) {
        if (const auto value = ini.value(section, QString::fromLatin1(k.key)))
            out.texts.setText(k.key, *value);
    }
    // The locale comes from the section's Locale key when it has a non-blank value, else from the
    // file name.
    out.locale = LanguageLocale(out.path, ini.value(section, QString::fromLatin1(kLocaleKey)).value_or(QString()));
    return out;
}

}  // namespace calvora
