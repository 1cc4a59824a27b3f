#pragma once
// The main window shown offscreen at a common laptop size, with the starter report
// templates and a presenter that keeps what reports would show, for tests that drive
// it through input events only.

#include <QFile>
#include <QSqlQuery>
#include <QTreeView>

#include "MainWindowFixture.h"
#include "RecordingPresenter.h"
#include "UserInput.h"
#include "app/pages/EditGagePage.h"
#include "layouts/ui/GageEditor.h"
#include "ui/grid/DataGrid.h"

namespace calvora::test {

using namespace input;

class JourneyTest : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        reportPresenter = &presenter;
        for (const char *name : {"GageReport.fr3", "CalibrationReport.fr3"})
            QFile::copy(QStringLiteral(CALVORA_STARTER_REPORTS "/") + QLatin1String(name), udf + QLatin1String(name));
        writeSettings("GageReport=GageReport.fr3\nCalibrationReport=CalibrationReport.fr3\n");
    }

    // The window as the program shows it, at a common laptop size.
    std::unique_ptr<MainWindow> startWindow()
    {
        auto w = makeWindow();
        if (!w->create())
            return nullptr;
        w->resize(1366, 768);
        w->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(w.get()));
        settle();
        return w;
    }

    QString stored(MainWindow &w, const QString &sql, const QVariantList &params = {})
    {
        QSqlQuery q = w.data().connection().select(sql, params);
        return q.next() ? q.value(0).toString() : QStringLiteral("<none>");
    }

    QStringList storedList(MainWindow &w, const QString &sql, const QVariantList &params = {})
    {
        QSqlQuery q = w.data().connection().select(sql, params);
        QStringList values;
        while (q.next())
            values << q.value(0).toString();
        return values;
    }

    // What the window shows as the current gage: the serial number in the editor on the
    // Edit Gage page.
    static QString shownSerial(MainWindow &w)
    {
        auto *editor = w.findChild<EditGagePage *>()->editor();
        const QModelIndex serial = findCell(editor->view(), 0, QStringLiteral("Serial Number"));
        return serial.isValid() ? serial.siblingAtColumn(1).data().toString() : QString();
    }

    // Opens the editor of the row captioned `caption` in a property editor and types.
    static bool typeIntoRow(QTreeView *view, const QString &caption, const QString &text)
    {
        const QModelIndex row = findCell(view, 0, caption);
        if (!clickCell(view, row.siblingAtColumn(1)))
            return false;
        // A click on the cell already current opens no editor; a double click does.
        if (!openEditor(view))
            doubleClickCell(view, row.siblingAtColumn(1));
        return typeIntoEditor(view, text);
    }

    // The grid's row showing `text` in the column headed `heading`.
    static QModelIndex gridRow(DataGrid *grid, const QString &heading, const QString &text)
    {
        const int column = columnOf(grid->view(), heading);
        return column < 0 ? QModelIndex() : findCell(grid->view(), column, text);
    }

    static QStringList rowTexts(QAbstractItemView *view, int column, int firstRow = 0)
    {
        QStringList texts;
        for (int r = firstRow; r < view->model()->rowCount(); ++r)
            texts << view->model()->index(r, column).data().toString();
        return texts;
    }

    RecordingPresenter presenter;
};


}  // namespace calvora::test
