#pragma once

#include <QList>
#include <QPair>
#include <QString>

namespace calvora {

// A file DSN: an INI file whose section "ODBC" holds the connection keywords.
struct FileDsn {
    QString path;
    QString driver;                            // the "Driver" key, empty when missing
    QList<QPair<QString, QString>> keywords;   // every other key of [ODBC], in file order
    QString text;                              // the whole file, for diagnostics
};

// The file DSN named by the DSNFile setting: the value itself if that file exists, else
// the value inside the user data folder if that exists, else the user data folder's
// "gages.dsn" (which may not exist; the caller reports it).
QString ResolveFileDsn(const QString &setting, const QString &userDataFolder);

FileDsn ReadFileDsn(const QString &path);

// True when `dsn` came from a file DSN: a readable INI file with keys in its [ODBC]
// section (a missing file, a folder or any other file gives false).
bool IsFileDsn(const FileDsn &dsn);

// The text with every secret value (PWD, Password, and other keys naming a password,
// secret or token) replaced by "****": in INI lines ("PWD=...") up to the line end,
// in connection strings ("...;PWD={...};...") up to the next ';' or the closing brace.
// For every message that shows a DSN or a connection string.
QString MaskDsnSecrets(const QString &text);

// "DRIVER={name};KEY=VALUE;..." (no trailing ";") for SQLDriverConnect: unixODBC's wide-character connect
// does not read file DSNs, so the program reads the file and hands over its keywords.
// Values with blanks, ';', '{' or '}' go in braces; extraOptions (already formatted
// "K=V;K2=V2") are appended unless the DSN sets the same keyword itself.
QString OdbcDriverConnectString(const FileDsn &dsn, const QString &extraOptions = {});

}  // namespace calvora
