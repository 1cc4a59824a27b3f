#include "audit/AuditContext.h"

#include <QCoreApplication>
#include <QSysInfo>
#include <pwd.h>
#include <unistd.h>

namespace calvora {

QString SystemUserName()
{
    // The password database first: $USER may be missing (services, containers) or set
    // by the caller to anything.
    if (const passwd *pw = getpwuid(geteuid()); pw && pw->pw_name)
        return QString::fromLocal8Bit(pw->pw_name);
    return qEnvironmentVariable("USER");
}

AuditContext AuditContext::ofThisProcess()
{
    return {SystemUserName(), QSysInfo::machineHostName(), QCoreApplication::applicationName()};
}

}  // namespace calvora
