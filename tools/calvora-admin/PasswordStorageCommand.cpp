/*
 * Implements the passwords command, which reads a DBFILE and an optional --storage value,
 * optionally writes that storage setting, then reads it back and prints what it means. Argument
 * problems go through usage, which prints the reason with the command's help. The database is a
 * file DSN when the path ends in .dsn (in any case) and an embedded file otherwise. Failures to
 * connect or database errors print to standard error and return 1.
 */
#include "PasswordStorageCommand.h"

#include <cstdio>

#include "AdminHelp.h"
#include "console/ConsoleOptions.h"
#include "db/DatabaseError.h"
#include "db/GageConnection.h"
#include "security/PasswordStorage.h"

namespace calvora::admin {

namespace {

void err(const QString &text)
{
    std::fputs(qPrintable(text + QLatin1Char('\n')), stderr);
}

int usage(const QString &why)
{
    err(QStringLiteral("calvora-admin: ") + why);
    return console::UsageError(CommandHelp("passwords"));
}

// Any value other than Argon2id gets the legacy text.
QString describe(PasswordStorage storage)
{
    return storage == PasswordStorage::Argon2id
               ? QStringLiteral("argon2id: new and changed passwords are stored as salted Argon2id hashes; "
                                "older installations cannot log in")
               : QStringLiteral("legacy: passwords are stored in the form older installations read");
}

}  // namespace

int PasswordsCommand(const QStringList &args)
{
    QString path;
    std::optional<PasswordStorage> wanted;
    // Options and the path may come in any order; a second --storage replaces the first.
    for (int i = 0; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--storage")) {
            if (i + 1 >= args.size())
                return usage(QStringLiteral("--storage needs a value"));
            // An empty result means the name is not argon2id or legacy.
            wanted = PasswordStorageFromName(args[++i]);
            if (!wanted)
                return usage(QStringLiteral("--storage: \"%1\" is not argon2id or legacy").arg(args[i]));
        } else if (args[i].startsWith(QLatin1String("--"))) {
            return usage(QStringLiteral("unknown option ") + args[i]);
        } else if (path.isEmpty()) {
            path = args[i];
        } else {
            return usage(QStringLiteral("name one DBFILE"));
        }
    }
    if (path.isEmpty())
        return usage(QStringLiteral("name the DBFILE"));
    GageConnection c;
    // The false flag opens an existing embedded file without creating one.
    const ConnectResult r = path.endsWith(QLatin1String(".dsn"), Qt::CaseInsensitive) ? c.openFileDsn(path)
                                                                                       : c.openEmbedded(path, false);
    if (!r.ok()) {
        // Only the first line of the content is printed, trimmed.
        err(r.instruction + QStringLiteral(": ") + r.content.section(QLatin1Char('\n'), 0, 0).trimmed());
        return 1;
    }
    try {
        if (wanted)
            WritePasswordStorage(c, *wanted);
        // The setting is read back after any write, so the printed text shows what the database
        // now holds, not just what was asked for.
        std::fputs(qPrintable(describe(ReadPasswordStorage(c)) + QLatin1Char('\n')), stdout);
    } catch (const DatabaseError &e) {
        err(QStringLiteral("Database error: ") + e.message());
        return 1;
    }
    return 0;
}

}  // namespace calvora::admin
