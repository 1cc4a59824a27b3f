#include "Application.h"

#include <QMessageBox>
#include <exception>

#include "common/OperationStopped.h"
#include "db/DatabaseError.h"
#include "ui/TitleRoom.h"

namespace calvora {

Application::Application(int &argc, char **argv) : QApplication(argc, argv)
{
    // No display name: Qt would append it to every window title, and each window's
    // caption must be exactly its own text.
    setApplicationName(QStringLiteral("Calvora64"));
    // Lets the desktop match the windows to the installed calvora.desktop entry.
    setDesktopFileName(QStringLiteral("calvora"));
    setOrganizationName(QStringLiteral("Norvane Software"));
}

bool Application::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const OperationStopped &) {
        // The user was asked and chose to stop: nothing more to say.
    } catch (const DatabaseError &e) {
        reportError(e.message());
    } catch (const std::exception &e) {
        reportError(QString::fromLocal8Bit(e.what()));
    } catch (...) {
        reportError(tr("An unexpected error occurred."));
    }
    return false;
}

std::unique_ptr<QLockFile> MarkProgramRunning(const QString &runtimeFolder)
{
    if (runtimeFolder.isEmpty())
        return nullptr;
    auto marker = std::make_unique<QLockFile>(runtimeFolder + QStringLiteral("/CalvoraMutex.lock"));
    marker->setStaleLockTime(0);
    marker->tryLock(0);
    return marker;
}

void ReportProgramError(const QString &message)
{
    if (auto *app = qobject_cast<Application *>(QCoreApplication::instance()))
        app->reportError(message);
}

void Application::reportError(const QString &message)
{
    if (reporter_) {
        reporter_(message);
        return;
    }
    QMessageBox box(QMessageBox::Critical, QStringLiteral("Calvora"), message, QMessageBox::Ok, activeWindow());
    MakeRoomForTitle(box);
    box.exec();
}

}  // namespace calvora
