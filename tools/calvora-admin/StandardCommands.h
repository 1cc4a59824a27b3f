#pragma once

#include <QStringList>

namespace calvora::admin {

// calvora-admin standard mark|unmark DBFILE|DSNFILE --gage SERIAL [--suffix S]
// Marks a gage as a reference standard, or unmarks it.
int StandardCommand(const QStringList &args);

}  // namespace calvora::admin
