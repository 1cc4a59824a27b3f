#include "Application.h"

#include <QMessageBox>
#include <exception>

#include "db/DatabaseError.h"

namespace calvora {

Application::Application(int &argc, char **argv) : QApplication(argc, argv)
{
    setApplicationName(QStringLiteral("Calvora64"));
    setApplicationDisplayName(QStringLiteral("Calvora"));
    setOrganizationName(QStringLiteral("Norvane Software"));
}

bool Application::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const DatabaseError &e) {
        reportError(e.message());
    } catch (const std::exception &e) {
        reportError(QString::fromLocal8Bit(e.what()));
    } catch (...) {
        reportError(QStringLiteral("An unexpected error occurred."));
    }
    return false;
}

void Application::reportError(const QString &message)
{
    if (reporter_) {
        reporter_(message);
        return;
    }
    QMessageBox::critical(activeWindow(), applicationDisplayName(), message);
}

}  // namespace calvora
