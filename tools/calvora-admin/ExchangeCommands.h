#pragma once

#include <QString>
#include <QStringList>

namespace calvora::admin {

// calvora-admin export DBFILE --table T [--filter EXPR] --out FILE.csv|.xlsx [--no-bom]
int ExportCommand(const QString &database, const QStringList &options);
// calvora-admin import DBFILE --table T --in FILE.csv [--key C1,C2] [--dry-run] [--skip-bad]
int ImportCommand(const QString &database, const QStringList &options);
// calvora-admin import-access SOURCE.mdb|.accdb TARGET.mdb [--tables T1,T2] [--dry-run]
int ImportAccessCommand(const QString &source, const QStringList &options);

}  // namespace calvora::admin
