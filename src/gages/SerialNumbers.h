#pragma once

#include <QString>
#include <optional>

namespace calvora {

class Dataset;
class GageConnection;
class Prompter;

// Digits only, and at least one of them.
bool IsDecimalNumber(const QString &text);

// `number` in decimal, zeros in front up to `digits` characters; a longer number is
// never cut.
QString ZeroPadded(qint64 number, int digits);

// The text after a running number or suffix M: M + 1, padded. An empty M counts as 0.
// Throws DatabaseError when M is too large for a 32-bit number, as converting it fails.
QString NextNumberText(const QString &highest, int digits);

// The next free serial number for `prefix`: the prefix and the highest running number
// of `digits` characters in use under it, plus one. A running number that is not all
// digits is reported ("Bad Serial Number in ...", naming the gage where one is found)
// and gives nullopt.
std::optional<QString> NextSerialNumber(GageConnection &connection, const QString &prefix, int digits,
                                        Prompter &prompter);

// "Generate S/N" on the gage table's current row: finds the next serial number, asks
// before replacing one the gage has, and writes it at once (with the row's other pending
// edits). `editorHasSerialNumberRow` tells whether the gage editor shows gagesn; without
// that row nothing is written and the user is told. Returns true when it wrote.
bool GenerateSerialNumber(Dataset &gages, GageConnection &connection, const QString &prefix, int digits,
                          bool editorHasSerialNumberRow, Prompter &prompter);

}  // namespace calvora
