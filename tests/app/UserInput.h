#pragma once
// Drives widgets the way a user does: mouse clicks, typing and right-click menus on what
// is visible, never by calling slots. Each helper fails the test (and returns false or
// nullptr) when the control it needs is not there for a user: hidden, disabled or
// missing.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDialog>
#include <QHeaderView>
#include <QMenu>
#include <QTabBar>
#include <QTest>
#include <QTimer>
#include <functional>

namespace calvora::test::input {

// Lets queued work (deferred editors, single-shot timers) run.
inline void settle()
{
    for (int i = 0; i < 3; ++i)
        QApplication::processEvents();
}

inline bool usable(const QWidget *w)
{
    return w && w->isVisible() && w->isEnabled();
}

inline bool click(QAbstractButton *button, Qt::KeyboardModifiers modifiers = {})
{
    EXPECT_TRUE(usable(button)) << (button ? button->text().toStdString() : std::string("no button"));
    if (!usable(button))
        return false;
    QTest::mouseClick(button, Qt::LeftButton, modifiers, button->rect().center());
    settle();
    return true;
}

// The tab of the ribbon (or any tab bar) whose caption is `caption`.
inline bool clickTab(QWidget *window, const QString &caption)
{
    for (QTabBar *bar : window->findChildren<QTabBar *>()) {
        if (!bar->isVisible())
            continue;
        for (int i = 0; i < bar->count(); ++i)
            if (bar->tabText(i) == caption) {
                QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(i).center());
                settle();
                return true;
            }
    }
    ADD_FAILURE() << "no visible tab " << caption.toStdString();
    return false;
}

// The first row whose cell in `column` shows `text`.
inline QModelIndex findCell(QAbstractItemView *view, int column, const QString &text)
{
    QAbstractItemModel *m = view->model();
    for (int r = 0; r < m->rowCount(); ++r) {
        const QModelIndex i = m->index(r, column);
        if (i.data(Qt::DisplayRole).toString() == text)
            return i;
    }
    return {};
}

// The column whose heading reads `caption`, -1 when none.
inline int columnOf(QAbstractItemView *view, const QString &caption)
{
    QAbstractItemModel *m = view->model();
    for (int c = 0; c < m->columnCount(); ++c)
        if (m->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString() == caption)
            return c;
    return -1;
}

inline QPoint cellCentre(QAbstractItemView *view, const QModelIndex &index)
{
    view->scrollTo(index);
    return view->visualRect(index).center();
}

inline bool clickCell(QAbstractItemView *view, const QModelIndex &index, Qt::KeyboardModifiers modifiers = {})
{
    EXPECT_TRUE(index.isValid() && usable(view));
    if (!index.isValid() || !usable(view))
        return false;
    QTest::mouseClick(view->viewport(), Qt::LeftButton, modifiers, cellCentre(view, index));
    settle();
    return true;
}

inline bool doubleClickCell(QAbstractItemView *view, const QModelIndex &index)
{
    EXPECT_TRUE(index.isValid() && usable(view));
    if (!index.isValid() || !usable(view))
        return false;
    const QPoint at = cellCentre(view, index);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, at);
    settle();
    return true;
}

// A right click: the button goes down and up, and the window system then sends the
// context-menu event, as X11 does.
inline void rightClick(QWidget *widget, const QPoint &at)
{
    QTest::mousePress(widget, Qt::RightButton, {}, at);
    QTest::mouseRelease(widget, Qt::RightButton, {}, at);
    QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, at, widget->mapToGlobal(at));
    QApplication::sendEvent(widget, &menuEvent);
    settle();
}

// The pop-up menu open now, or nullptr.
inline QMenu *openMenu()
{
    return qobject_cast<QMenu *>(QApplication::activePopupWidget());
}

// Clicks the item `caption` of the open pop-up menu.
inline bool chooseMenuItem(const QString &caption)
{
    QMenu *menu = openMenu();
    EXPECT_NE(menu, nullptr) << "no pop-up menu is open for " << caption.toStdString();
    if (!menu)
        return false;
    for (QAction *a : menu->actions())
        if (a->text() == caption && a->isVisible()) {
            EXPECT_TRUE(a->isEnabled()) << caption.toStdString();
            QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(a).center());
            settle();
            return true;
        }
    ADD_FAILURE() << "no item " << caption.toStdString();
    menu->close();
    return false;
}

// The widget an item view opened to edit its current cell, nullptr when none.
inline QWidget *openEditor(QAbstractItemView *view)
{
    return view->indexWidget(view->currentIndex());
}

// Types into the cell editor open in `view` and presses Enter.
inline bool typeIntoEditor(QAbstractItemView *view, const QString &text)
{
    QWidget *editor = openEditor(view);
    EXPECT_NE(editor, nullptr) << "no cell editor is open for " << text.toStdString();
    if (!editor)
        return false;
    QWidget *target = editor->focusProxy() ? editor->focusProxy() : editor;
    QTest::keyClick(target, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(target, Qt::Key_Delete);
    QTest::keyClicks(target, text);
    QTest::keyClick(target, Qt::Key_Return);
    settle();
    return true;
}

// Runs `answer` on the next modal dialog as soon as it is shown (dialogs block the test's
// own code while they run).
inline void whenDialogShows(std::function<void(QDialog *)> answer)
{
    auto poll = std::make_shared<std::function<void(int)>>();
    *poll = [answer, poll](int triesLeft) {
        if (auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget())) {
            answer(dialog);
            return;
        }
        if (triesLeft > 0)
            QTimer::singleShot(20, [poll, triesLeft] { (*poll)(triesLeft - 1); });
    };
    QTimer::singleShot(0, [poll] { (*poll)(200); });
}

// The button of a dialog whose caption is `caption`.
inline QAbstractButton *dialogButton(QDialog *dialog, const QString &caption)
{
    for (QAbstractButton *b : dialog->findChildren<QAbstractButton *>())
        if (b->text().remove(QLatin1Char('&')) == caption && b->isVisible())
            return b;
    return nullptr;
}

}  // namespace calvora::test::input

// Failed checks show texts as text.
inline void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}
