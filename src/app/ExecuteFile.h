#pragma once
// The script function executefile(file$, param$): programs are started with the
// parameter, documents, folders and addresses are handed to the desktop, which opens
// them with the user's chosen application (as a double click would).

#include <QString>
#include <QUrl>
#include <functional>

namespace calvora {

enum class ExecuteKind {
    Program,   // an executable file, or a program name found on the search path
    Document,  // an existing file that is not executable, or a folder
    Address,   // a URL with a scheme: https://..., mailto:..., file:///...
    NotFound,  // none of these
};

struct ExecuteTarget {
    ExecuteKind kind = ExecuteKind::NotFound;
    QString program;  // Program: the file to start
    QUrl url;         // Document and Address: what the desktop opens
};

// What `file` names; relative paths are taken from the current folder.
ExecuteTarget ClassifyExecuteFile(const QString &file);

// Opens a URL with the desktop's handler. The program supplies QDesktopServices; without
// one (console runs) "xdg-open" is started.
using UrlOpener = std::function<bool(const QUrl &url)>;

// Starts or opens `file`; a program gets `parameter` as its one argument (no shell sees
// it), a document or address ignores it. True when the start or the hand-over succeeded.
bool ExecuteFile(const QString &file, const QString &parameter, const UrlOpener &openUrl = {});

}  // namespace calvora
