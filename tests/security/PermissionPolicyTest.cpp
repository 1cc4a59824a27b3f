// The order in which permissions are applied and what that means for the controls.
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>

#include "SecurityTestSupport.h"
#include "db/Schema.h"
#include "security/PermissionPolicy.h"
#include "security/ui/ControlEffects.h"

using namespace calvora;

namespace {

TEST(PermissionPolicy, AllDeniedInTableOrderThenTheHeldOnesGranted)
{
    PermissionPolicy policy;
    QStringList calls;
    // "Check In" is registered twice, so both of its callbacks are expected to run in each pass.
    for (const char *p : {"Settings", "Check In", "Edit Reports", "Check In"})
        policy.Register(QString::fromLatin1(p), [&calls, p](bool granted) {
            calls << QString::fromLatin1(p) + (granted ? QStringLiteral("+") : QStringLiteral("-"));
        });
    // Every registered callback is denied first, in permission table order ("Check In",
    // "Settings", "Edit Reports") rather than registration order; then the held ones are granted
    // in the same order, and the unknown "Bogus" is ignored.
    policy.Apply({QStringLiteral("Edit Reports"), QStringLiteral("Check In"), QStringLiteral("Bogus")});
    EXPECT_EQ(calls, (QStringList{QStringLiteral("Check In-"), QStringLiteral("Check In-"), QStringLiteral("Settings-"),
                                  QStringLiteral("Edit Reports-"), QStringLiteral("Check In+"), QStringLiteral("Check In+"),
                                  QStringLiteral("Edit Reports+")}));
    // applied() lists each granted permission once, in table order, without unknown names.
    EXPECT_EQ(policy.applied(), (QStringList{QStringLiteral("Check In"), QStringLiteral("Edit Reports")}));
    // Registering a name that is not a known permission throws.
    EXPECT_THROW(policy.Register(QStringLiteral("Fly"), [](bool) {}), std::invalid_argument);
}

// Both callbacks write one flag; since all denials run before any grant, holding either permission
// leaves it true.
TEST(PermissionPolicy, AControlGovernedByTwoPermissionsIsEnabledByEither)
{
    // "Add Item" of the gage field list: "Check In" and "Settings".
    PermissionPolicy policy;
    bool addItem = true;
    policy.Register(QStringLiteral("Check In"), [&](bool g) { addItem = g; });
    policy.Register(QStringLiteral("Settings"), [&](bool g) { addItem = g; });
    const struct {
        QStringList held;
        bool enabled;
    } cases[] = {
        {{}, false},
        {{QStringLiteral("Check In")}, true},
        {{QStringLiteral("Settings")}, true},
        {{QStringLiteral("Settings"), QStringLiteral("Check In")}, true},
        {{QStringLiteral("Calibrate")}, false},
    };
    for (const auto &c : cases) {
        policy.Apply(c.held);
        EXPECT_EQ(addItem, c.enabled) << c.held.join(',').toStdString();
    }
}

TEST(PermissionPolicy, DenialOnlyEffectsStayAfterALogin)
{
    // In-place editing of a grid is switched off by a denial and never back on.
    PermissionPolicy policy;
    bool inPlaceEditing = true;
    bool editGageButton = false;
    // A denial-only callback runs in the denial pass and is never undone by a later grant.
    policy.RegisterDenialOnly(QStringLiteral("Edit Gage"), [&] { inPlaceEditing = false; });
    policy.Register(QStringLiteral("Edit Gage"), [&](bool g) { editGageButton = g; });
    policy.Apply(PermissionNames());
    EXPECT_FALSE(inPlaceEditing);
    EXPECT_TRUE(editGageButton);
}

TEST(ControlEffects, WidgetsAndActionsFollowThePolicy)
{
    PermissionPolicy policy;
    QPushButton button;
    QAction settingsItem(QStringLiteral("Settings - Database"));
    QLineEdit editor;
    QTableView grid;
    QStandardItemModel model(2, 2);
    grid.setModel(&model);
    grid.setEditTriggers(QAbstractItemView::DoubleClicked);
    QTableView history;
    history.setEditTriggers(QAbstractItemView::DoubleClicked);
    QCheckBox box;
    // doomed is deleted right after registration, so both applications below must skip it.
    auto *doomed = new QPushButton;

    RegisterControl(policy, QStringLiteral("Calibrate"), &button, ControlEffect::Enable);
    RegisterAction(policy, QStringLiteral("Settings"), &settingsItem, ControlEffect::Show);
    RegisterControl(policy, QStringLiteral("Calibrate"), &editor, ControlEffect::ReadOnly);
    RegisterControl(policy, QStringLiteral("Edit Gage"), &grid, ControlEffect::ReadOnly);
    // The trailing true makes this read-only effect denial-only, so the history grid stays
    // non-editable even after a grant.
    RegisterControl(policy, QStringLiteral("Edit Calibration History"), &history, ControlEffect::ReadOnly, true);
    RegisterControl(policy, QStringLiteral("Administration"), &box, ControlEffect::Check);
    RegisterControl(policy, QStringLiteral("Administration"), doomed, ControlEffect::Enable);
    delete doomed;  // later applications skip it

    policy.Apply({});
    EXPECT_FALSE(button.isEnabled());
    EXPECT_FALSE(settingsItem.isVisible());
    EXPECT_TRUE(editor.isReadOnly());
    EXPECT_EQ(grid.editTriggers(), QAbstractItemView::NoEditTriggers);
    EXPECT_EQ(history.editTriggers(), QAbstractItemView::NoEditTriggers);
    EXPECT_FALSE(box.isChecked());

    policy.Apply(PermissionNames());
    EXPECT_TRUE(button.isEnabled());
    EXPECT_TRUE(settingsItem.isVisible());
    EXPECT_FALSE(editor.isReadOnly());
    // A grant restores the edit triggers the grid had when it was registered.
    EXPECT_EQ(grid.editTriggers(), QAbstractItemView::DoubleClicked);
    EXPECT_EQ(history.editTriggers(), QAbstractItemView::NoEditTriggers);  // denial only
    EXPECT_TRUE(box.isChecked());
}

using PolicyWithService = test::SecurityDb;

TEST_F(PolicyWithService, LoginAndLogoutApplyThePolicy)
{
    addUser(QStringLiteral("alice"), QStringLiteral("pw"), {QStringLiteral("Settings")});
    PermissionPolicy policy;
    QPushButton addItem;
    RegisterControl(policy, QStringLiteral("Check In"), &addItem, ControlEffect::Enable);
    RegisterControl(policy, QStringLiteral("Settings"), &addItem, ControlEffect::Enable);
    addItem.setEnabled(true);
    // ApplyOnEveryLogin applies the policy at once and again after each login and logout.
    ApplyOnEveryLogin(*session, policy);
    EXPECT_FALSE(addItem.isEnabled());  // applied at once: nobody logged in
    ASSERT_EQ(session->Login(QStringLiteral("alice"), QStringLiteral("pw")), LoginResult::Success);
    EXPECT_TRUE(addItem.isEnabled());
    session->Logout();
    EXPECT_FALSE(addItem.isEnabled());
    // After logout nothing is granted, so applied() is empty.
    EXPECT_TRUE(policy.applied().isEmpty());
}

}  // namespace
