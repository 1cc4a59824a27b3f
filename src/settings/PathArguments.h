#pragma once
// File names given on the command line.
//
// Qt turns file names into text and back as UTF-8, so a name holding other bytes (a
// Latin-1 "Prüfmittel.mdb" made on an older system) names no file once it is a QString,
// and the tools said "does not exist". Shrinkwell keeps such names as bytes; the Qt
// tools reach the same file through /proc/self/fd instead: its folder (or, when the
// file's own name is not UTF-8, the file itself) is opened once and named by its
// descriptor, which the kernel resolves like the original name. Files made beside it
// (a database's journal and lock) land in the real folder.

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace calvora {

// The text to use as a path for the command-line argument `bytes`: the argument itself
// when it is UTF-8, else a /proc/self/fd path to the same file or folder. When neither
// works (a file still to be made whose own name is not UTF-8, or whose folder is
// missing) the result is empty and *error says why.
QString PathArgument(const QByteArray &bytes, QString *error = nullptr);

// Every argument after the program name, each as PathArgument gives it. An argument
// that is not UTF-8 and reaches nothing sets *error (the first such) instead of being
// turned into another name: a tool must not make a file under a name nobody gave.
QStringList PathArguments(int argc, char **argv, QString *error);

}  // namespace calvora
