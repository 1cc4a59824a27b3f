/*
 * Implements a three-tab administration dialog over SecurityService. The tabs cover users (full
 * name, enabled flag and direct permissions), groups (description and permissions), and which
 * groups a user belongs to. reload() fills the lists, and selection changes call showUser,
 * showGroup or showMembership, each of which reads a fresh copy of the records to fill its panel.
 * Every button action runs its service call through attempt(), which shows a SecurityError or
 * DatabaseError and reloads in both outcomes, so the widgets follow the database after each
 * change. The actions then select again the name they worked on. Passwords come from a replaceable
 * prompt function.
 */
#include "security/ui/SecurityAdminDialog.h"

#include "ui/TitleRoom.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QVBoxLayout>

#include "common/Prompter.h"
#include "db/DatabaseError.h"
#include "db/Schema.h"
#include "security/SecurityService.h"
#include "security/ui/UserPasswordDialog.h"

namespace calvora {

namespace {

// The record of that name in a fresh read of the list; an empty record when there is none
// or the read fails. The panels then show nothing rather than a message of their own:
// reload(), which fills the lists they are chosen from, reports a list that cannot be read.
template <typename Record, typename Read, typename NameOf>
Record recordNamed(const QString &name, Read read, NameOf nameOf)
{
    // Default-constructed, so an empty name, no match or a read that throws all give the same
    // blank record.
    Record record;
    if (name.isEmpty())
        return record;
    try {
        // Each call reads the whole list again. The loop does not stop at the first hit, so if two
        // records share the name, the last one wins.
        for (const Record &r : read())
            if (nameOf(r) == name)
                record = r;
    } catch (const std::exception &) {
    }
    return record;
}

UserRecord userNamed(SecurityService &security, const QString &name)
{
    // Users are matched by login name, which is the text shown in the users list and in the
    // membership combo box.
    return recordNamed<UserRecord>(name, [&] { return security.Users(); }, [](const UserRecord &u) { return u.loginName; });
}

QGroupBox *permissionBoxes(QWidget *parent, std::array<QCheckBox *, kPermissionCount> &boxes)
{
    auto *group = new QGroupBox(QStringLiteral("Permissions"), parent);
    auto *grid = new QGridLayout(group);
    // Makes one check box per permission name, laid out in columns of five: index 7 lands in row
    // 2, column 1. The array is filled by index, so its order matches PermissionNames() for
    // ticked() and tick().
    const QStringList &names = PermissionNames();
    for (int i = 0; i < names.size(); ++i) {
        boxes[i] = new QCheckBox(names[i], group);
        grid->addWidget(boxes[i], i % 5, i / 5);
    }
    return group;
}

QStringList ticked(const std::array<QCheckBox *, kPermissionCount> &boxes)
{
    // Returns the names of the checked boxes in PermissionNames() order; this list is what
    // SaveUser and UpdateGroup receive.
    QStringList out;
    for (int i = 0; i < PermissionNames().size(); ++i)
        if (boxes[i]->isChecked())
            out << PermissionNames()[i];
    return out;
}

void tick(const std::array<QCheckBox *, kPermissionCount> &boxes, const QStringList &permissions, bool enabled)
{
    // Checks exactly the boxes whose names appear in permissions and unchecks the rest. It enables
    // or disables all of them together; the show methods pass false when nothing is selected.
    for (int i = 0; i < PermissionNames().size(); ++i) {
        boxes[i]->setChecked(permissions.contains(PermissionNames()[i]));
        boxes[i]->setEnabled(enabled);
    }
}

QPushButton *button(const QString &caption, QWidget *parent, QLayout *layout)
{
    auto *b = new QPushButton(caption, parent);
    // Not auto-default, so pressing Enter in a field does not press these buttons.
    b->setAutoDefault(false);
    layout->addWidget(b);
    return b;
}

}  // namespace

SecurityAdminDialog::SecurityAdminDialog(SecurityService &security, Prompter &prompter, QWidget *parent)
    : QDialog(parent), security_(security), prompter_(prompter)
{
    setWindowTitle(QStringLiteral("Security Settings"));
    MakeRoomForTitle(*this);
    // The default prompt builds a fresh UserPasswordDialog for each call, with no introduction
    // text and parented to this dialog; setPasswordPrompt replaces it.
    passwordPrompt_ = [this](const QString &title, bool askUserName) {
        UserPasswordDialog dialog(title, QString(), askUserName, this);
        return dialog.run();
    };
    tabs_ = new QTabWidget(this);

    // Users
    auto *usersPage = new QWidget(tabs_);
    usersList_ = new QListWidget(usersPage);
    fullName_ = new QLineEdit(usersPage);
    fullName_->setMaxLength(100);
    enabled_ = new QCheckBox(QStringLiteral("Enabled"), usersPage);
    auto *userForm = new QFormLayout;
    userForm->addRow(QStringLiteral("Full name:"), fullName_);
    // The empty label puts the check box in the field column, under the full name.
    userForm->addRow(QString(), enabled_);
    auto *userButtons = new QHBoxLayout;
    connect(button(QStringLiteral("Add User..."), usersPage, userButtons), &QPushButton::clicked, this, [this] { addUser(); });
    connect(button(QStringLiteral("Save"), usersPage, userButtons), &QPushButton::clicked, this, [this] { saveUser(); });
    connect(button(QStringLiteral("Reset Password..."), usersPage, userButtons), &QPushButton::clicked, this,
            [this] { resetPassword(); });
    connect(button(QStringLiteral("Delete User"), usersPage, userButtons), &QPushButton::clicked, this,
            [this] { deleteUser(); });
    auto *userRight = new QVBoxLayout;
    userRight->addLayout(userForm);
    // Fills userPermissions_. This must happen before reload() at the end runs showUser, which
    // dereferences every box.
    userRight->addWidget(permissionBoxes(usersPage, userPermissions_));
    userRight->addStretch();
    userRight->addLayout(userButtons);
    auto *usersLayout = new QHBoxLayout(usersPage);
    usersLayout->addWidget(usersList_, 1);
    usersLayout->addLayout(userRight, 2);
    tabs_->addTab(usersPage, QStringLiteral("Users"));

    // Groups
    auto *groupsPage = new QWidget(tabs_);
    groupsList_ = new QListWidget(groupsPage);
    description_ = new QLineEdit(groupsPage);
    description_->setMaxLength(255);
    auto *groupForm = new QFormLayout;
    groupForm->addRow(QStringLiteral("Description:"), description_);
    auto *groupButtons = new QHBoxLayout;
    connect(button(QStringLiteral("Add Group..."), groupsPage, groupButtons), &QPushButton::clicked, this,
            [this] { addGroup(); });
    connect(button(QStringLiteral("Save"), groupsPage, groupButtons), &QPushButton::clicked, this, [this] { saveGroup(); });
    connect(button(QStringLiteral("Delete Group"), groupsPage, groupButtons), &QPushButton::clicked, this,
            [this] { deleteGroup(); });
    auto *groupRight = new QVBoxLayout;
    groupRight->addLayout(groupForm);
    groupRight->addWidget(permissionBoxes(groupsPage, groupPermissions_));
    groupRight->addStretch();
    groupRight->addLayout(groupButtons);
    auto *groupsLayout = new QHBoxLayout(groupsPage);
    groupsLayout->addWidget(groupsList_, 1);
    groupsLayout->addLayout(groupRight, 2);
    // Tab order is Users 0, Groups 1, Membership 2; addGroup relies on index 1.
    tabs_->addTab(groupsPage, QStringLiteral("Groups"));

    // Membership
    auto *memberPage = new QWidget(tabs_);
    memberUser_ = new QComboBox(memberPage);
    memberGroups_ = new QListWidget(memberPage);
    auto *memberLayout = new QVBoxLayout(memberPage);
    auto *memberForm = new QFormLayout;
    memberForm->addRow(QStringLiteral("User:"), memberUser_);
    memberLayout->addLayout(memberForm);
    memberLayout->addWidget(new QLabel(QStringLiteral("Member of:"), memberPage));
    memberLayout->addWidget(memberGroups_);
    auto *memberButtons = new QHBoxLayout;
    memberButtons->addStretch();
    connect(button(QStringLiteral("Save"), memberPage, memberButtons), &QPushButton::clicked, this,
            [this] { saveMembership(); });
    memberLayout->addLayout(memberButtons);
    tabs_->addTab(memberPage, QStringLiteral("Membership"));

    auto *close = new QDialogButtonBox(QDialogButtonBox::Close, this);
    // Close only rejects the dialog. Each action has already saved its own change, so closing
    // commits nothing.
    connect(close, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(tabs_);
    layout->addWidget(close);

    // Selection changes refresh the matching panel; reload() blocks these signals while it refills
    // the lists.
    connect(usersList_, &QListWidget::currentRowChanged, this, [this] { showUser(); });
    connect(groupsList_, &QListWidget::currentRowChanged, this, [this] { showGroup(); });
    connect(memberUser_, &QComboBox::currentIndexChanged, this, [this] { showMembership(); });
    resize(620, 420);
    // Fills all lists and panels. If the read fails, a message is shown and the lists stay empty.
    reload();
}

bool SecurityAdminDialog::reload()
{
    // Remembers the current names so the same user, group and membership user can be selected
    // again once the lists are rebuilt.
    const QString user = selectedUser();
    const QString group = selectedGroup();
    const QString memberUser = memberUser_->currentText();
    std::vector<UserRecord> users;
    std::vector<GroupRecord> groups;
    // Both lists are read before any widget is touched, so a failed read leaves the current
    // contents as they were.
    try {
        users = security_.Users();
        groups = security_.Groups();
    } catch (const SecurityError &e) {
        prompter_.ShowMessageDialog(QStringLiteral("Security Settings"), e.message(), 0);
        return false;
    } catch (const DatabaseError &e) {
        prompter_.ShowMessageDialog(QStringLiteral("Security Settings"), e.message(), 0);
        return false;
    }
    {
        // Blocks selection signals during the rebuild so the show methods do not run against
        // cleared or half-filled lists.
        const QSignalBlocker b1(usersList_), b2(groupsList_), b3(memberUser_);
        usersList_->clear();
        memberUser_->clear();
        for (const UserRecord &u : users) {
            usersList_->addItem(u.loginName);
            memberUser_->addItem(u.loginName);
        }
        groupsList_->clear();
        memberGroups_->clear();
        for (const GroupRecord &g : groups) {
            groupsList_->addItem(g.name);
            // Membership items are checkable and start unchecked; showMembership ticks them for
            // the chosen user.
            auto *item = new QListWidgetItem(g.name, memberGroups_);
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            item->setCheckState(Qt::Unchecked);
        }
    }
    // Falls back to the first row when the previous user is gone, for example just after it was
    // deleted. An empty list leaves no selection.
    if (!selectUser(user) && usersList_->count() > 0)
        usersList_->setCurrentRow(0);
    if (!selectGroup(group) && groupsList_->count() > 0)
        groupsList_->setCurrentRow(0);
    const int memberIndex = memberUser_->findText(memberUser);
    // Uses the old user's index, else 0, else -1 for an empty list. This runs after selectUser, so
    // the membership tab keeps the user it showed before rather than following the users list.
    memberUser_->setCurrentIndex(memberIndex >= 0 ? memberIndex : (memberUser_->count() > 0 ? 0 : -1));
    // These explicit calls also cover empty lists, where no selection change fires. Without them
    // the panels would keep stale values instead of being blanked and disabled.
    showUser();
    showGroup();
    showMembership();
    return true;
}

bool SecurityAdminDialog::selectUser(const QString &name)
{
    // Uses an exact, case-sensitive match, and also moves the membership combo to the same user
    // when that user is present. Returns false when the name is not listed, which reload() uses to
    // choose a fallback row.
    const auto items = usersList_->findItems(name, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (items.isEmpty())
        return false;
    usersList_->setCurrentItem(items.front());
    const int index = memberUser_->findText(name, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (index >= 0)
        memberUser_->setCurrentIndex(index);
    return true;
}

bool SecurityAdminDialog::selectGroup(const QString &name)
{
    const auto items = groupsList_->findItems(name, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (items.isEmpty())
        return false;
    groupsList_->setCurrentItem(items.front());
    return true;
}

QString SecurityAdminDialog::selectedUser() const
{
    // Empty when nothing is selected; the action methods treat that as nothing to do.
    return usersList_->currentItem() ? usersList_->currentItem()->text() : QString();
}

QString SecurityAdminDialog::selectedGroup() const
{
    return groupsList_->currentItem() ? groupsList_->currentItem()->text() : QString();
}

void SecurityAdminDialog::showUser()
{
    const QString name = selectedUser();
    // Reads the user list again rather than using the list widget's text, so the panel shows the
    // stored values.
    const UserRecord record = userNamed(security_, name);
    fullName_->setText(record.fullName);
    // With no selection, the fields are blanked from the default record and disabled.
    fullName_->setEnabled(!name.isEmpty());
    enabled_->setChecked(record.enabled);
    enabled_->setEnabled(!name.isEmpty());
    tick(userPermissions_, record.directPermissions, !name.isEmpty());
}

void SecurityAdminDialog::showGroup()
{
    const QString name = selectedGroup();
    const GroupRecord record = recordNamed<GroupRecord>(
        name, [this] { return security_.Groups(); }, [](const GroupRecord &g) { return g.name; });
    description_->setText(record.description);
    description_->setEnabled(!name.isEmpty());
    tick(groupPermissions_, record.permissions, !name.isEmpty());
}

void SecurityAdminDialog::showMembership()
{
    const QString name = memberUser_->currentText();
    // Groups missing from the user's list are unticked. With no user the list is empty, so every
    // item is unticked and the list is disabled.
    const QStringList groups = userNamed(security_, name).groups;
    for (int i = 0; i < memberGroups_->count(); ++i) {
        QListWidgetItem *item = memberGroups_->item(i);
        item->setCheckState(groups.contains(item->text()) ? Qt::Checked : Qt::Unchecked);
    }
    memberGroups_->setEnabled(!name.isEmpty());
}

// A SecurityError or DatabaseError from change is shown under a title that tells a refused change
// from an unsaved one. reload() runs on success and failure alike, so unsaved edits in the panels
// are replaced by database values. Other exception types pass through without a reload.
bool SecurityAdminDialog::attempt(const std::function<void()> &change)
{
    try {
        change();
    } catch (const SecurityError &e) {
        prompter_.ShowMessageDialog(QStringLiteral("Change Refused"), e.message(), 0);
        reload();
        return false;
    } catch (const DatabaseError &e) {
        prompter_.ShowMessageDialog(QStringLiteral("Change Not Saved"), e.message(), 0);
        reload();
        return false;
    }
    reload();
    return true;
}

bool SecurityAdminDialog::addUser()
{
    const auto entry = passwordPrompt_(QStringLiteral("Add User"), true);
    if (!entry)
        return false;
    // Mismatched entries are reported without calling the service.
    if (entry->password != entry->confirmation) {
        prompter_.showMessage(ChangePasswordMessage(ChangePasswordResult::Mismatch));
        return false;
    }
    const bool ok = attempt([&] {
        NewUser user;
        // The name is trimmed here and again for selectUser, so the selection looks for the same
        // text that was sent.
        user.loginName = entry->user.trimmed();
        user.password = entry->password;
        security_.AddUser(user);
    });
    // reload() has already run inside attempt; this step only moves the users list to the new
    // user.
    if (ok)
        selectUser(entry->user.trimmed());
    return ok;
}

bool SecurityAdminDialog::saveUser()
{
    const QString name = selectedUser();
    if (name.isEmpty())
        return false;
    // The panel values are read when the change runs, before attempt's reload replaces them.
    const bool ok = attempt([&] { security_.SaveUser(name, fullName_->text(), enabled_->isChecked(), ticked(userPermissions_)); });
    // Selects the user again even after a failure, which also puts the membership combo on that
    // user.
    selectUser(name);
    return ok;
}

bool SecurityAdminDialog::resetPassword()
{
    const QString name = selectedUser();
    if (name.isEmpty())
        return false;
    // The title names the target user, so no user-name field is asked for.
    const auto entry = passwordPrompt_(QStringLiteral("Reset Password - ") + name, false);
    if (!entry)
        return false;
    if (entry->password != entry->confirmation) {
        prompter_.showMessage(ChangePasswordMessage(ChangePasswordResult::Mismatch));
        return false;
    }
    const bool ok = attempt([&] { security_.ResetPassword(name, entry->password); });
    selectUser(name);
    return ok;
}

bool SecurityAdminDialog::deleteUser()
{
    const QString name = selectedUser();
    if (name.isEmpty())
        return false;
    // Only an explicit Yes continues; any other answer returns false with nothing changed.
    if (prompter_.ShowMessageDialog(QStringLiteral("Delete User"), QStringLiteral("Delete the user \"%1\"?").arg(name), 2)
        != DialogButton::Yes)
        return false;
    // After a successful deletion, reload() cannot find the old name and selects the first user.
    return attempt([&] { security_.DeleteUser(name); });
}

bool SecurityAdminDialog::addGroup()
{
    // A cancelled prompt gives nullopt; otherwise the name is trimmed before it goes to the
    // service.
    const auto name = prompter_.inputText(QStringLiteral("Add Group"), QStringLiteral("Group name:"));
    if (!name)
        return false;
    const QString group = name->trimmed();
    // A new group starts with an empty description and no permissions.
    const bool ok = attempt([&] { security_.AddGroup(group, QString(), {}); });
    if (ok) {
        selectGroup(group);
        // Index 1 is the Groups tab, the second one the constructor adds.
        tabs_->setCurrentIndex(1);
    }
    return ok;
}

bool SecurityAdminDialog::saveGroup()
{
    const QString name = selectedGroup();
    if (name.isEmpty())
        return false;
    // The description and ticks are read when the change runs, before reload() overwrites them.
    const bool ok = attempt([&] { security_.UpdateGroup(name, description_->text(), ticked(groupPermissions_)); });
    selectGroup(name);
    return ok;
}

bool SecurityAdminDialog::deleteGroup()
{
    const QString name = selectedGroup();
    if (name.isEmpty())
        return false;
    if (prompter_.ShowMessageDialog(QStringLiteral("Delete Group"), QStringLiteral("Delete the group \"%1\"?").arg(name), 2)
        != DialogButton::Yes)
        return false;
    return attempt([&] { security_.DeleteGroup(name); });
}

bool SecurityAdminDialog::saveMembership()
{
    const QString name = memberUser_->currentText();
    if (name.isEmpty())
        return false;
    QStringList groups;
    // Collects every ticked group in list order; the service receives the whole set for the user.
    for (int i = 0; i < memberGroups_->count(); ++i)
        if (memberGroups_->item(i)->checkState() == Qt::Checked)
            groups << memberGroups_->item(i)->text();
    const bool ok = attempt([&] { security_.SetUserGroups(name, groups); });
    // Puts the combo back on the same user after attempt's reload, if the user still exists.
    const int index = memberUser_->findText(name, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (index >= 0)
        memberUser_->setCurrentIndex(index);
    return ok;
}

}  // namespace calvora
