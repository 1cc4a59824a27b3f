// The settings page's schema commands in the main window: a column added from the page
// reaches the data sets, the field-name choices and the gage editor, and goes again
// when deleted; Clean Database with compaction leaves the program unconnected.
#include <gtest/gtest.h>

#include <QPushButton>

#include "MainWindowFixture.h"
#include "db/Dataset.h"
#include "layouts/ui/GageEditor.h"
#include "settings/ui/FileMenuView.h"
#include "app/settings/SettingsPages.h"
#include "app/settings/TablesSettingsPage.h"

using namespace calvora;
using namespace calvora::test;

namespace {

bool editorShows(MainWindow &w, const QString &field)
{
    auto *editor = w.findChild<layouts::GageEditor *>();
    if (!editor)
        return false;
    for (const auto &row : editor->rows())
        if (row.field.compare(field, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

}  // namespace

TEST_F(MainWindowTest, FieldAddedFromTheSettingsPageReachesTheGageEditorAndGoesAgain)
{
    auto w = makeWindow();
    ASSERT_TRUE(w->create());
    addGages(*w);
    prompter.dialogs.clear();
    TablesSettingsPage *menu = &w->settingsPages()->tables();
    const QString field = QStringLiteral("torque_limit");

    // A layout row that names the column before it exists is not shown.
    Dataset &layout = w->data().gageFieldLayout();
    layout.append();
    layout.setValue(QStringLiteral("Order"), 99);
    layout.setValue(QStringLiteral("Heading"), QStringLiteral("Torque limit"));
    layout.setValue(QStringLiteral("FieldName"), field);
    layout.post();
    EXPECT_FALSE(editorShows(*w, field));

    menu->setTableChoice(TablesSettingsPage::TableChoice::GageData);
    menu->setFieldNameText(field);
    menu->setFieldTypeOption(TablesSettingsPage::TypeDecimal);
    menu->addFieldButton()->click();
    ASSERT_EQ(prompter.dialogs.size(), 1u);
    EXPECT_EQ(prompter.dialogs[0].instruction, QStringLiteral("New Field Created"));
    EXPECT_EQ(prompter.dialogs[0].content, QStringLiteral("\"torque_limit\", type = DECIMAL(18,6)"));
    EXPECT_TRUE(w->data().gageTable().fieldNames().contains(field));
    EXPECT_TRUE(editorShows(*w, field));
    // The gages keep their rows; the new column can take a value.
    EXPECT_EQ(w->data().gageTable().recordCount(), 4);
    w->data().gageTable().first();
    w->data().gageTable().edit();
    w->data().gageTable().setValue(field, 12.5);
    w->data().gageTable().post();

    menu->deleteFieldButton()->click();
    ASSERT_EQ(prompter.dialogs.size(), 2u);
    EXPECT_EQ(prompter.dialogs[1].instruction, QStringLiteral("Deleted Field"));
    EXPECT_EQ(prompter.dialogs[1].content, QStringLiteral("\"torque_limit\" in gagemaster"));
    EXPECT_FALSE(w->data().gageTable().fieldNames().contains(field));
    EXPECT_FALSE(editorShows(*w, field));
    // Both gage lists read the table again: a row posted from either names no dropped column.
    for (Dataset *ds : {&w->data().gageTable(), &w->data().OverdueTable()}) {
        if (ds->isEmpty())
            continue;
        ds->first();
        ds->edit();
        ds->setValue(QStringLiteral("gagedescription"), QStringLiteral("after the drop"));
        EXPECT_NO_THROW(ds->post());
    }

    // On the calibration table the history's query takes the new column.
    menu->setTableChoice(TablesSettingsPage::TableChoice::CalibrationData);
    menu->setFieldNameText(QStringLiteral("ambient_temp"));
    menu->addFieldButton()->click();
    ASSERT_EQ(prompter.dialogs.size(), 3u);
    EXPECT_EQ(prompter.dialogs[2].instruction, QStringLiteral("New Field Created"));
    EXPECT_TRUE(w->data().CalibrationHeaderQuery().fieldNames().contains(QStringLiteral("ambient_temp")));
    menu->deleteFieldButton()->click();
    ASSERT_EQ(prompter.dialogs.size(), 4u);
    EXPECT_EQ(prompter.dialogs[3].content, QStringLiteral("\"ambient_temp\" in CalibrationHeader"));
    EXPECT_FALSE(w->data().CalibrationHeaderQuery().fieldNames().contains(QStringLiteral("ambient_temp")));
    prompter.dialogs.clear();

    // A refused name: the message, nothing else.
    menu->setFieldNameText(QStringLiteral("torque limit"));
    menu->addFieldButton()->click();
    ASSERT_EQ(prompter.dialogs.size(), 1u);
    EXPECT_EQ(prompter.dialogs[0].instruction, QStringLiteral("Invalid field name"));
}

TEST_F(MainWindowTest, CleanDatabaseThenCompactionLeavesTheProgramUnconnected)
{
    auto w = makeWindow();
    ASSERT_TRUE(w->create());
    addGages(*w);
    w->data().connection().execute(QStringLiteral("INSERT INTO calibrationheader (gage_id) VALUES (4242)"));
    prompter.dialogs.clear();
    prompter.buttons = {DialogButton::Yes, DialogButton::Ok, DialogButton::Yes, DialogButton::Ok};
    w->openFileMenu();
    w->settingsPages()->tables().cleanDatabaseButton()->click();

    QStringList shown;
    for (const auto &d : prompter.dialogs)
        shown << d.instruction;
    EXPECT_EQ(shown, (QStringList{QStringLiteral("Clean Database. Continue?"), QStringLiteral("1 dead links removed"),
                                  QStringLiteral("Do you want to Compact Database?"),
                                  QStringLiteral("Database compacted")}))
        << prompter.dialogs.back().content.toStdString();
    EXPECT_FALSE(w->isFileMenuOpen());
    EXPECT_FALSE(w->data().isConnected());

    // Unconnected, the commands say so instead of failing.
    prompter.dialogs.clear();
    w->settingsPages()->tables().setFieldNameText(QStringLiteral("x1"));
    w->settingsPages()->tables().addFieldButton()->click();
    ASSERT_EQ(prompter.dialogs.size(), 1u);
    EXPECT_EQ(prompter.dialogs[0].instruction, QStringLiteral("No database connected"));
}
