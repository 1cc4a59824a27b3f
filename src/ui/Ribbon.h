#pragma once

#include <QIcon>
#include <QString>
#include <QWidget>
#include <vector>

class QHBoxLayout;
class QLabel;
class QMenu;
class QRadioButton;
class QStackedWidget;
class QTabBar;
class QToolButton;

namespace calvora {

// One captioned group of buttons on a ribbon page.
class RibbonGroup : public QWidget {
    Q_OBJECT
public:
    explicit RibbonGroup(const QString &caption, QWidget *parent = nullptr);
    // A large button (icon over text). With a menu, the button (a SplitButton) gets a
    // drop-down arrow beside it while a click still runs its own command.
    QToolButton *addButton(const QString &text, const QIcon &icon, QMenu *menu = nullptr);
    // A small label (e.g. the navigation label).
    QLabel *addLabel(const QString &text);
    // A radio button; the radio buttons of one group exclude each other.
    QRadioButton *addRadioButton(const QString &text);
    // Any other control (a drop-down list), placed after the buttons.
    void addWidget(QWidget *widget);
    QString caption() const;

private:
    QHBoxLayout *buttons_;
    QLabel *caption_;
};

// The main window's ribbon: a File button, a quick-access button and a caption above a
// row of tabs; each tab shows a page of button groups. The tab index is the page index
// the rest of the program uses.
class Ribbon : public QWidget {
    Q_OBJECT
public:
    explicit Ribbon(QWidget *parent = nullptr);

    void setCaption(const QString &caption);
    int addPage(const QString &caption);
    RibbonGroup *addGroup(int page, const QString &caption);
    // Hides a whole group (e.g. a toolbar the settings switch off).
    void setGroupVisible(RibbonGroup *group, bool visible);

    int currentPage() const;
    void setCurrentPage(int page);
    int pageCount() const;
    QString pageCaption(int page) const;
    void setPageCaption(int page, const QString &caption);

    QToolButton *fileButton() const { return fileButton_; }
    QToolButton *quickAccessButton() const { return quickAccess_; }

signals:
    void currentPageChanged(int page);
    void fileButtonClicked();

private:
    QToolButton *fileButton_;
    QToolButton *quickAccess_;
    QLabel *caption_;
    QTabBar *tabs_;
    QStackedWidget *pages_;
};

}  // namespace calvora
