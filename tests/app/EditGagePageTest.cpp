// The Edit Gage page in the main window: the editor on the gage the user came from,
// saving, the question on Back, new gages, serial numbers and copies.
#include <gtest/gtest.h>

#include <QSqlQuery>
#include <QToolButton>

#include "MainWindowFixture.h"
#include "db/Dataset.h"
#include "layouts/ui/GageEditor.h"
#include "ui/Ribbon.h"
#include "ui/grid/DataGrid.h"

using namespace calvora;
using namespace calvora::test;

namespace {

int rowOf(const layouts::GageEditor &editor, const QString &field)
{
    for (int r = 0; r < editor.rowCount(); ++r)
        if (editor.rows()[r].field.compare(field, Qt::CaseInsensitive) == 0)
            return r;
    return -1;
}

QString stored(MainWindow &w, const QString &sql)
{
    QSqlQuery q = w.data().connection().select(sql);
    return q.next() ? q.value(0).toString() : QStringLiteral("<none>");
}

}  // namespace

TEST_F(MainWindowTest, EditGagePageEditsSavesAsksAndAddsGages)
{
    writeSettings("PrefixString=P-\nSNDigits=3\n");
    auto w = makeWindow();
    ASSERT_TRUE(w->create());
    addGages(*w);
    auto *editor = w->findChild<layouts::GageEditor *>();
    ASSERT_NE(editor, nullptr);

    // From the Find Gage list, the editor shows its current gage.
    w->ribbon()->setCurrentPage(PageFindGage);
    ASSERT_TRUE(w->data().gageTable().locate(QStringLiteral("gagesn"), QStringLiteral("G-2")));
    button(*w, QStringLiteral("FindEditGage"))->click();
    ASSERT_EQ(w->pages().CurrentPage(), PageEditGage);
    const int description = rowOf(*editor, QStringLiteral("gagedescription"));
    ASSERT_GE(description, 0);
    EXPECT_EQ(editor->rowText(description), QStringLiteral("Micrometer"));

    // Save Changes writes the edit.
    ASSERT_TRUE(editor->setRowValue(description, QStringLiteral("Outside micrometer")));
    button(*w, QStringLiteral("SaveChanges"))->click();
    EXPECT_EQ(stored(*w, QStringLiteral("SELECT gagedescription FROM gagemaster WHERE gagesn = 'G-2'")),
              QStringLiteral("Outside micrometer"));

    // An edit and Forward: the question; "No" drops the edit.
    ASSERT_TRUE(editor->setRowValue(description, QStringLiteral("dropped")));
    button(*w, QStringLiteral("EditForward"))->click();
    ASSERT_FALSE(prompter.dialogs.empty());
    EXPECT_EQ(prompter.dialogs.back().instruction, QStringLiteral("Edit Gage changes have not been saved"));
    EXPECT_EQ(stored(*w, QStringLiteral("SELECT count(*) FROM gagemaster WHERE gagedescription = 'dropped'")),
              QStringLiteral("0"));

    // Add New Gage, a serial number from Generate S/N, Save: an active new gage.
    const int before = w->data().gageTable().recordCount();
    button(*w, QStringLiteral("AddNewGage"))->click();
    button(*w, QStringLiteral("GenerateSN"))->click();
    button(*w, QStringLiteral("SaveChanges"))->click();
    EXPECT_EQ(w->data().gageTable().recordCount(), before + 1);
    EXPECT_EQ(stored(*w, QStringLiteral("SELECT count(*) FROM gagemaster WHERE gagesn = 'P-001' AND active = 1")),
              QStringLiteral("1"));

    // Copy to New Gage: the copy and the message.
    ASSERT_TRUE(w->data().gageTable().locate(QStringLiteral("gagesn"), QStringLiteral("G-1")));
    button(*w, QStringLiteral("CopyToNewGage"))->click();
    EXPECT_EQ(prompter.dialogs.back().instruction, QStringLiteral("Gage data has been copied to this new gage"));
    EXPECT_EQ(w->data().gageTable().recordCount(), before + 2);
    EXPECT_EQ(stored(*w, QStringLiteral("SELECT count(*) FROM gagemaster WHERE gagedescription = 'Caliper'")),
              QStringLiteral("2"));
}
