#pragma once
// The File menu: the full-window view behind the ribbon's File button, with its item
// list on the left and a stack of pages on the right. The view is only the shell: the
// settings pages are built elsewhere and put in with setPage; a click on a command item
// (help, about, exit) is a signal that the main window handles.

#include <QString>
#include <QStringList>
#include <QWidget>
#include <array>

class QListWidget;
class QListWidgetItem;
class QPushButton;
class QStackedWidget;

namespace calvora {

class FileMenuView : public QWidget {
    Q_OBJECT
public:
    // The items of the list, top to bottom; Blank is the hidden empty page.
    enum Item {
        SettingsDatabase,
        SettingsCalibration,
        SettingsReports,
        SettingsTables,
        SettingsStatus,
        SettingsLabels,
        SettingsOther,
        OutOfTolerance,
        AuditTrail,  // who changed which record when: the audit trail's view
        CalvoraHelp,
        ReportHelp,
        About,
        Security,
        ImportData,  // "Import…": a CSV file into the database
        Scripts,
        ExitCalvora,
        Blank,
        ItemCount
    };
    Q_ENUM(Item)

    explicit FileMenuView(QWidget *parent = nullptr);
    ~FileMenuView() override;

    // The captions of the items, in Item order (Blank included).
    static QStringList itemCaptions();

    // Shows `content` as the page of a settings item, under the item's caption as its
    // title, with a "Save and Close" button under it when `saveAndClose`. The view takes
    // ownership. Until then the item shows an empty page.
    void setPage(Item item, QWidget *content, bool saveAndClose);
    // The security page's widget, shown as it is (the view takes ownership).
    void setSecurityPage(QWidget *page);

    // Does what a click on item `item` does: a page item shows its page, the other items
    // emit their signal. Out-of-range values are ignored.
    void showItem(int item);
    // The item whose page is shown.
    int currentItem() const;

    // "Save and Close" of a page; null for pages without one.
    QPushButton *saveAndCloseButton(Item page) const;
    // The list entry of an item (hide the seven settings items, etc.).
    QListWidgetItem *listItem(Item item) const;
    QListWidget *itemList() const;

signals:
    void saveAndCloseRequested();
    void calvoraHelpRequested();
    void reportHelpRequested();
    void aboutRequested();
    void scriptsRequested();
    // "Out of Tolerance": the register of gages found out of tolerance.
    void outOfToleranceRequested();
    void auditTrailRequested();
    void exitRequested();
    void importRequested();
    // A page was shown (page items and Blank).
    void pageShown(int item);

private:
    QWidget *placeholderPage(const QString &title);
    void replacePage(Item item, QWidget *page);

    QListWidget *items_ = nullptr;
    QStackedWidget *pages_ = nullptr;
    std::array<QWidget *, ItemCount> pageOf_{};  // null for items without a page
    std::array<QPushButton *, ItemCount> saveButtons_{};
    int current_ = SettingsDatabase;
};

} // namespace calvora
