#include "db/FileDsn.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringList>

#include "settings/IniFile.h"

namespace calvora {

QString ResolveFileDsn(const QString &setting, const QString &userDataFolder)
{
    if (!setting.isEmpty() && QFileInfo(setting).isFile())
        return setting;
    if (!setting.isEmpty() && QFileInfo(userDataFolder + setting).isFile())
        return userDataFolder + setting;
    return userDataFolder + QStringLiteral("gages.dsn");
}

FileDsn ReadFileDsn(const QString &path)
{
    FileDsn dsn;
    dsn.path = path;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return dsn;
    const QByteArray bytes = file.readAll();
    dsn.text = IniFile::decode(bytes);
    IniFile ini;
    ini.parse(bytes);
    const QString section = QStringLiteral("ODBC");
    for (const QString &key : ini.keys(section)) {
        const QString value = ini.readString(section, key);
        if (key.compare(QLatin1String("Driver"), Qt::CaseInsensitive) == 0)
            dsn.driver = value;
        else
            dsn.keywords.append({key, value});
    }
    return dsn;
}

bool IsFileDsn(const FileDsn &dsn)
{
    return !dsn.driver.isEmpty() || !dsn.keywords.isEmpty();
}

QString MaskDsnSecrets(const QString &text)
{
    // A key that names a secret: PWD, Password, SSLPassword, Passwd, Pass, ClientSecret, Token...
    static const QString key = QStringLiteral(R"((?:[A-Za-z_.-]*(?:pwd|passw|secret|token)[A-Za-z_.-]*|pass))");
    // "KEY = value" as a whole INI line: the value runs to the end of the line.
    static const QRegularExpression iniLine(QStringLiteral(R"((?im)^([ \t]*%1[ \t]*=)[^\r\n]*)").arg(key));
    // "KEY=value" inside a connection string: up to ';', or a braced value with "}}" inside.
    static const QRegularExpression option(
        QStringLiteral(R"((?i)(^|[;\s{])(%1[ \t]*=[ \t]*)(\{(?:[^}]|\}\})*\}?|[^;\r\n]*))").arg(key));
    QString masked = text;
    masked.replace(iniLine, QStringLiteral("\\1****"));
    masked.replace(option, QStringLiteral("\\1\\2****"));
    return masked;
}

static QString quoteValue(const QString &value)
{
    static const QString special = QStringLiteral(" ;{}=");
    bool needsBraces = false;
    for (QChar c : value)
        needsBraces = needsBraces || special.contains(c);
    if (!needsBraces)
        return value;
    QString escaped = value;
    escaped.replace(QLatin1Char('}'), QStringLiteral("}}"));
    return QLatin1Char('{') + escaped + QLatin1Char('}');
}

QString OdbcDriverConnectString(const FileDsn &dsn, const QString &extraOptions)
{
    QStringList parts;
    QString driver = dsn.driver;
    driver.replace(QLatin1Char('}'), QStringLiteral("}}"));
    parts << QStringLiteral("DRIVER={%1}").arg(driver);
    QStringList seen;
    for (const auto &[key, value] : dsn.keywords) {
        parts << key + QLatin1Char('=') + quoteValue(value);
        seen << key.toUpper();
    }
    // Extra options are already in connection-string form; split only at top-level ';'.
    QString current;
    int depth = 0;
    auto flush = [&] {
        const QString option = current.trimmed();
        current.clear();
        if (option.isEmpty()) return;
        const QString key = option.section(QLatin1Char('='), 0, 0).trimmed().toUpper();
        if (!seen.contains(key)) parts << option;
    };
    for (QChar c : extraOptions) {
        if (c == QLatin1Char('{')) ++depth;
        if (c == QLatin1Char('}')) depth = qMax(0, depth - 1);
        if (c == QLatin1Char(';') && depth == 0) flush();
        else current += c;
    }
    flush();
    // No trailing ';': MariaDB Connector/ODBC refuses a wide connection string ending in one.
    return parts.join(QLatin1Char(';'));
}

}  // namespace calvora
