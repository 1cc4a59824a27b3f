// Feeds arbitrary bytes to the INI reader and checks the writer's promises: nothing
// crashes, and a value written into any document reads back unchanged.

#include "settings/IniFile.h"

#include <cstdint>
#include <cstdlib>

using calvora::IniFile;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    IniFile f;
    f.parse(bytes);

    for (const QString &section : f.sections())
        for (const QString &key : f.keys(section)) {
            (void)f.readInteger(section, key, 0);
            (void)f.readBool(section, key, false);
        }

    // The last bytes double as a value to write; fromUtf8 gives valid UTF-16.
    const QString value = QString::fromUtf8(bytes.right(24)).remove(u'\n').remove(u'\r').remove(QChar(0x2028)).remove(QChar(0x2029));
    f.writeString(QStringLiteral("Calvora"), QStringLiteral("DataBase"), value);
    f.writeInteger(QStringLiteral("Icons"), QStringLiteral("ICON_1"), 42);

    IniFile back;
    back.parse(f.toBytes());
    if (back.readString(QStringLiteral("calvora"), QStringLiteral("database"), QStringLiteral("<missing>")) != value)
        std::abort();
    if (back.readInteger(QStringLiteral("ICONS"), QStringLiteral("icon_1"), 0) != 42)
        std::abort();
    return 0;
}
