/*
 * Reads and writes the per-user layout files through IniFile. Section Splitter of file 1 holds the
 * window size and splitter positions, and section Layout of each file 1..4 holds a grid's column
 * layout as base64 text. ReadWindowLayout is the only reader of the Splitter section;
 * LoadWindowSize and LoadSplitters fit its result to the available screen. Each save first loads
 * the existing file with loadForUpdate and rewrites only its own keys, so the window values and a
 * grid layout in the same file leave each other in place.
 */
#include "settings/LayoutFiles.h"

#include "settings/IniFile.h"

#include <algorithm>

namespace calvora {

namespace {

const QString kSplitter = QStringLiteral("Splitter");
const QString kLayout = QStringLiteral("Layout");
const QString kLayoutData = QStringLiteral("Data");

// Example: a/b becomes a%2Fb, and a tab becomes %09. '%' itself becomes %25, so a name that
// literally holds %2F gets a file different from a/b. Characters from 0x80 up are kept as they
// are.
QString fileNamePart(const QString &userName)
{
    QString out;
    for (QChar c : userName) {
        if (c == u'/' || c == u'\\' || c == u'%' || c.unicode() < 0x20 || c.unicode() == 0x7F)
            out += QStringLiteral("%%1").arg(int(c.unicode()), 2, 16, QLatin1Char('0')).toUpper();
        else
            out += c;
    }
    return out;
}

} // namespace

QString LayoutFilePath(const QString &userDataFolder, int n, const QString &userName)
{
    // userDataFolder is joined without a separator, so it must already end in one. Example: folder
    // /srv/cal/, n 2 and user ops give /srv/cal/CalvoraGrid2ops.ini.
    return userDataFolder + QStringLiteral("CalvoraGrid") + QString::number(n)
        + fileNamePart(userName) + QStringLiteral(".ini");
}

WindowLayout ReadWindowLayout(const QString &userDataFolder, const QString &userName)
{
    const IniFile f(LayoutFilePath(userDataFolder, 1, userName));
    // d only supplies the defaults for the plain bool and int fields. The optional fields come
    // from chosen and stay empty when the key is missing or not an integer; they get no default.
    WindowLayout d;
    WindowLayout l;
    // A missing key or one that is not a number: not set.
    auto chosen = [&f](const char *key) -> std::optional<int> {
        const std::optional<QString> text = f.value(kSplitter, QString::fromLatin1(key));
        return text ? IniFile::parseInteger(*text) : std::nullopt;
    };
    // WindowMax and the sizes are read with readBool and readInteger, so text that is not a number
    // gives the WindowLayout default.
    l.windowMax = f.readBool(kSplitter, QStringLiteral("WindowMax"), d.windowMax);
    l.windowWidth = f.readInteger(kSplitter, QStringLiteral("WindowWidth"), d.windowWidth);
    l.windowHeight = f.readInteger(kSplitter, QStringLiteral("WindowHeight"), d.windowHeight);
    l.calDataSplitter = chosen("CalDataSplitter");
    l.calHistorySplitter = chosen("CalHistorySplitter");
    l.editGageSplitter = f.readInteger(kSplitter, QStringLiteral("EditGageSplitter"), d.editGageSplitter);
    l.editGageCaptionWidth = chosen("EditGageCaptionWidth");
    l.calDataCaptionWidth = chosen("CalDataCaptionWidth");
    return l;
}

WindowSize LoadWindowSize(const QString &userDataFolder, const QString &userName, const QSize &available)
{
    const WindowLayout l = ReadWindowLayout(userDataFolder, userName);
    WindowSize s;
    s.maximized = l.windowMax;
    if (!s.maximized) {
        // Example: a stored 300 x 2000 on a 1920 x 1040 area gives 500 (raised to the minimum) x
        // 1040 (cut to the screen). A maximized window keeps the WindowSize defaults for width and
        // height.
        s.width = std::max(l.windowWidth, kMinWindowWidth);
        s.height = std::max(l.windowHeight, kMinWindowHeight);
        // The screen wins over the minimum on a screen smaller than that.
        if (available.width() > 0)
            s.width = std::min(s.width, available.width());
        if (available.height() > 0)
            s.height = std::min(s.height, available.height());
    }
    return s;
}

SplitterPositions LoadSplitters(const QString &userDataFolder, const QString &userName, const QSize &available)
{
    const WindowLayout l = ReadWindowLayout(userDataFolder, userName);
    // One bound, the larger screen side, is used for every value. Example: 1920 x 1080 clamps a
    // stored 5000 to 1920 and -10 to 0. A default QSize is -1 x -1, so most is -1 and values stay
    // as stored.
    const int most = std::max(available.width(), available.height());
    const auto fit = [most](int v) { return most > 0 ? std::clamp(v, 0, most) : v; };
    // Values the user never set stay unset, so the window fits them itself.
    const auto fitSet = [&fit](const std::optional<int> &v) { return v ? std::optional<int>(fit(*v)) : v; };
    return {fitSet(l.calDataSplitter), fitSet(l.calHistorySplitter), fit(l.editGageSplitter),
            fitSet(l.editGageCaptionWidth), fitSet(l.calDataCaptionWidth)};
}

QString SaveWindowLayout(const QString &userDataFolder, const QString &userName,
                         const WindowLayout &l)
{
    IniFile f;
    // loadForUpdate stops here when the file exists but cannot be read, so the grid layout kept in
    // the same file is not replaced by an empty document.
    if (QString err = f.loadForUpdate(LayoutFilePath(userDataFolder, 1, userName)); !err.isEmpty())
        return err;
    f.writeInteger(kSplitter, QStringLiteral("WindowWidth"), l.windowWidth);
    f.writeInteger(kSplitter, QStringLiteral("WindowHeight"), l.windowHeight);
    f.writeBool(kSplitter, QStringLiteral("WindowMax"), l.windowMax);
    // An absent value removes its key instead of writing a number, so the window fits that
    // splitter itself on the next start.
    auto chosen = [&f](const char *key, const std::optional<int> &value) {
        if (value)
            f.writeInteger(kSplitter, QString::fromLatin1(key), *value);
        else
            f.removeKey(kSplitter, QString::fromLatin1(key));
    };
    chosen("CalDataSplitter", l.calDataSplitter);
    chosen("CalHistorySplitter", l.calHistorySplitter);
    f.writeInteger(kSplitter, QStringLiteral("EditGageSplitter"), l.editGageSplitter);
    chosen("EditGageCaptionWidth", l.editGageCaptionWidth);
    chosen("CalDataCaptionWidth", l.calDataCaptionWidth);
    return f.save();
}

QString StoreGridLayout(const QString &userDataFolder, const QString &userName, int n,
                        const QByteArray &layout)
{
    // An n outside 1..kLayoutFileCount is rejected before any file name is formed.
    if (n < 1 || n > kLayoutFileCount)
        return QStringLiteral("There is no grid layout file %1").arg(n);
    IniFile f;
    if (QString err = f.loadForUpdate(LayoutFilePath(userDataFolder, n, userName)); !err.isEmpty())
        return err;
    // Base64 keeps the blob to one line of plain ASCII, which fits IniFile's single-line values.
    f.writeString(kLayout, kLayoutData, QString::fromLatin1(layout.toBase64()));
    return f.save();
}

std::optional<QByteArray> RestoreGridLayout(const QString &userDataFolder,
                                            const QString &userName, int n)
{
    if (n < 1 || n > kLayoutFileCount)
        return std::nullopt;
    const IniFile f(LayoutFilePath(userDataFolder, n, userName));
    const auto text = f.value(kLayout, kLayoutData);
    if (!text)
        return std::nullopt;
    // AbortOnBase64DecodingErrors turns damaged text into nullopt instead of partly decoded bytes.
    // toLatin1 maps characters outside Latin-1 to '?', which then fails decoding.
    auto decoded = QByteArray::fromBase64Encoding(text->toLatin1(),
                                                  QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return std::nullopt;
    return *decoded;
}

} // namespace calvora
