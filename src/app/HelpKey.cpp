/*
 * Filters events for the whole application for as long as it exists. Each key press on any widget
 * that matches the help shortcut becomes a call to onHelp_ with that widget's top-level window.
 */
#include "HelpKey.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

namespace calvora {

HelpKey::HelpKey(std::function<void(QWidget *window)> onHelp, QObject *parent)
    : QObject(parent), onHelp_(std::move(onHelp))
{
    qApp->installEventFilter(this);
}

HelpKey::~HelpKey()
{
    if (qApp)
        qApp->removeEventFilter(this);
}

bool HelpKey::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType())
        return false;
    if (!static_cast<QKeyEvent *>(event)->matches(QKeySequence::HelpContents))
        return false;
    onHelp_(static_cast<QWidget *>(watched)->window());
    return true;
}

}  // namespace calvora
