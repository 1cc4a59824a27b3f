/*
 * Installs a Qt message handler that drops warnings about the platform session. Critical and fatal
 * messages, and all other messages, go on to the handler that was installed before.
 */
#include "console/QuietQtMessages.h"

#include <QByteArrayView>
#include <QString>
#include <QtGlobal>

namespace calvora::console {

namespace {

// Filled by QuietQtPlatformNoise; while it is null, filterMessage drops every message.
QtMessageHandler previousHandler = nullptr;

bool isPlatformNoise(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    // Critical and fatal messages are never filtered, whatever their category.
    if (type == QtCriticalMsg || type == QtFatalMsg)
        return false;
    // A null category counts as empty text, so only categories starting with "qt.qpa." match.
    if (QByteArrayView(context.category ? context.category : "").startsWith("qt.qpa."))
        return true;
    return message.startsWith(QLatin1String("QStandardPaths: XDG_RUNTIME_DIR"))
        || message.startsWith(QLatin1String("QStandardPaths: runtime directory"))
        || message.startsWith(QLatin1String("This plugin does not support"));
}

void filterMessage(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (isPlatformNoise(type, context, message))
        return;
    if (previousHandler)
        previousHandler(type, context, message);
}

}  // namespace

void QuietQtPlatformNoise()
{
    previousHandler = qInstallMessageHandler(filterMessage);
}

}  // namespace calvora::console
