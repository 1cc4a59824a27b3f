#pragma once

#include <QString>

namespace calvora {

// Who writes, where and with what: the columns every audit entry of a program run shares.
struct AuditContext {
    QString userName;     // the login name; for console tools the system user or --user
    QString workstation;  // the computer's host name
    QString program;      // the program's name, e.g. "Calvora64", "calvora-admin"

    // The system user running the program on this computer, with the application's name.
    static AuditContext ofThisProcess();
};

// The login name of the process owner (what a console tool records without --user).
QString SystemUserName();

}  // namespace calvora
