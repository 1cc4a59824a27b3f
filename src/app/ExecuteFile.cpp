/*
 * Decides what a string names by checks in a fixed order: first a URL with a scheme, then an
 * existing path, then a bare program name on the search path. ExecuteFile then either starts a
 * program detached or hands the URL to an opener.
 */
#include "ExecuteFile.h"

#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

namespace calvora {

ExecuteTarget ClassifyExecuteFile(const QString &file)
{
    ExecuteTarget target;
    const QString text = file.trimmed();
    if (text.isEmpty())
        return target;
    // A scheme of two letters or more ("C:" is no scheme, and paths have none).
    static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]+:"));
    if (scheme.match(text).hasMatch()) {
        const QUrl url(text);
        // A string with a scheme that does not parse as a valid URL stays NotFound and is not
        // tried as a path.
        if (url.isValid()) {
            target.kind = ExecuteKind::Address;
            target.url = url;
        }
        return target;
    }
    const QFileInfo info(text);
    if (info.exists()) {
        if (info.isFile() && info.isExecutable()) {
            target.kind = ExecuteKind::Program;
            target.program = info.absoluteFilePath();
        } else {
            target.kind = ExecuteKind::Document;
            target.url = QUrl::fromLocalFile(info.absoluteFilePath());
        }
        return target;
    }
    // A name containing a slash that does not exist is not searched; a bare name is looked up on
    // the search path.
    if (!text.contains(QLatin1Char('/'))) {
        const QString found = QStandardPaths::findExecutable(text);
        if (!found.isEmpty()) {
            target.kind = ExecuteKind::Program;
            target.program = found;
        }
    }
    return target;
}

bool ExecuteFile(const QString &file, const QString &parameter, const UrlOpener &openUrl)
{
    const ExecuteTarget target = ClassifyExecuteFile(file);
    switch (target.kind) {
    case ExecuteKind::Program:
        // The parameter is always passed as exactly one argument, so an empty parameter still
        // arrives as one empty argument.
        return QProcess::startDetached(target.program, {parameter});
    case ExecuteKind::Document:
    case ExecuteKind::Address:
        if (openUrl)
            return openUrl(target.url);
        // The URL is handed to xdg-open as its single argument.
        return QProcess::startDetached(QStringLiteral("xdg-open"), {target.url.toString()});
    case ExecuteKind::NotFound:
        break;
    }
    return false;
}

}  // namespace calvora
