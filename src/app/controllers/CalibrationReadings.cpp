/*
 * Drives the readings grid on the Calibration page. `fill` loads each test point's limits and the
 * gage's decision rule into the TestPointGrid, then `layOutColumns` arranges the columns according
 * to whether any point has limits. Each edited result runs `readingsChanged`, which shows the
 * grid's warnings and writes the proposed verdict into the editor's result item. It remembers the
 * last proposal in `lastProposed_`, so a result the technician typed is not overwritten. Before a
 * save, `overrideReason` compares the recorded result with the proposal and asks for a reason when
 * they differ.
 */
#include "CalibrationReadings.h"

#include <QHeaderView>
#include <QLabel>
#include <QTableView>

#include "app/pages/CalibrationPage.h"
#include "calibration/TestPointGrid.h"
#include "calibration/TestPointLimits.h"
#include "common/Prompter.h"
#include "db/Dataset.h"
#include "layouts/ui/CalibrationEditor.h"

namespace calvora {

namespace {
// Tag of the editor item that holds the calibration result; both `readingsChanged` and
// `overrideReason` read it.
const QString kResultTag = QStringLiteral("calibrationresult");
}  // namespace

CalibrationReadings::CalibrationReadings(CalibrationPage &page, Prompter &prompter, QObject *parent)
    : QObject(parent), page_(page), prompter_(prompter)
{
    TestPointGrid *grid = page_.testPoints();
    // Every result typed into the grid re-runs the warning and verdict logic; a refused reading
    // only shows its message.
    connect(grid, &TestPointGrid::resultEdited, this, [this] { readingsChanged(); });
    connect(grid, &TestPointGrid::readingRefused, this,
            [this](const QString &message) { prompter_.ShowMessageDialog(message, QString(), 0); });
}

const DecisionRule &CalibrationReadings::rule() const
{
    return page_.testPoints()->rule();
}

void CalibrationReadings::fill(GageConnection &connection, const Dataset &testPoints, const QVariant &gageId)
{
    std::map<qlonglong, PointLimits> limits;
    // Without a valid, non-null gage id the grid gets no limits and the default rule.
    DecisionRule rule = defaultRule_;
    if (gageId.isValid() && !gageId.isNull()) {
        limits = ReadPointLimits(connection, gageId);
        rule = ReadGageRule(connection, gageId, defaultRule_);
    }
    TestPointGrid *grid = page_.testPoints();
    grid->fill(testPoints, limits, rule);
    bool withLimits = false;
    // One point with limits is enough to show the limit columns for every point.
    for (int p = 0; p < grid->pointCount(); ++p)
        withLimits = withLimits || grid->hasLimits(p);
    layOutColumns(withLimits);
    // Cleared so the first proposal for the newly filled grid is compared against nothing rather
    // than the previous gage's proposal.
    lastProposed_.clear();
    page_.readingWarnings()->hide();
}

void CalibrationReadings::layOutColumns(bool withLimits)
{
    QTableView *view = page_.testPointView();
    QHeaderView *header = view->horizontalHeader();
    // Every column from NominalColumn to the last follows the limits switch; the id column's
    // visibility is set again at the end.
    for (int c = TestPointGrid::NominalColumn; c < TestPointGrid::ColumnCount; ++c)
        view->setColumnHidden(c, !withLimits);
    // With limits the stored result comes last, after the readings it is made of.
    const int resultAt = header->visualIndex(TestPointGrid::ResultColumn);
    // `moveSection` works on visual positions, so each column's current visual index is looked up
    // first. With limits, result goes second to last and id last; with ColumnCount 8 that is
    // visual 6 and 7. Without limits, both return to their own index.
    const int wanted = withLimits ? TestPointGrid::ColumnCount - 2 : TestPointGrid::ResultColumn;
    if (resultAt != wanted)
        header->moveSection(resultAt, wanted);
    const int idAt = header->visualIndex(TestPointGrid::IdColumn);
    const int idWanted = withLimits ? TestPointGrid::ColumnCount - 1 : TestPointGrid::IdColumn;
    if (idAt != idWanted)
        header->moveSection(idAt, idWanted);
    // The viewport can be zero wide before the view is shown; the floor of 1 keeps every computed
    // width positive.
    const int width = qMax(1, view->viewport()->width());
    if (!withLimits) {
        // Without limits, name and result split the viewport: a width of 601 gives 300 each.
        view->setColumnWidth(TestPointGrid::NameColumn, qMax(1, width / 2));
        view->setColumnWidth(TestPointGrid::ResultColumn, qMax(1, width / 2));
    } else {
        view->resizeColumnsToContents();
        // With limits, columns fit their contents, but name, as-found, as-left and result never go
        // below 80 pixels.
        view->setColumnWidth(TestPointGrid::NameColumn, qMax(view->columnWidth(TestPointGrid::NameColumn), 80));
        for (int c : {int(TestPointGrid::AsFoundColumn), int(TestPointGrid::AsLeftColumn), int(TestPointGrid::ResultColumn)})
            view->setColumnWidth(c, qMax(view->columnWidth(c), 80));
    }
    // Without limits the id column stays visible but only one pixel wide.
    view->setColumnWidth(TestPointGrid::IdColumn, 1);
    // Beside the readings the key column would only take room.
    view->setColumnHidden(TestPointGrid::IdColumn, withLimits);
}

void CalibrationReadings::readingsChanged()
{
    TestPointGrid *grid = page_.testPoints();
    const QStringList warnings = grid->warnings();
    page_.readingWarnings()->setText(warnings.join(QLatin1Char('\n')));
    page_.readingWarnings()->setVisible(!warnings.isEmpty());
    const QString proposed = CalibrationVerdictText(grid->proposedVerdict());
    // Nothing changes when the grid proposes no verdict or the same verdict as last time, so
    // repeated edits do not rewrite the editor.
    if (proposed.isEmpty() || proposed == lastProposed_)
        return;
    // The proposal follows the readings unless the technician typed a result of their own.
    layouts::CalibrationEditor *editor = page_.editor();
    const QString current = editor->value(kResultTag);
    // The editor follows only while it is empty or still holds the last proposal. If the last
    // proposal was "Pass" and the editor shows "Pass", a new "Fail" replaces it; a result typed by
    // hand stays.
    if (current.isEmpty() || current == lastProposed_)
        editor->setValue(kResultTag, proposed);
    // Updated even when the editor kept the typed result, so later proposals are compared with
    // this one.
    lastProposed_ = proposed;
}

std::optional<QString> CalibrationReadings::overrideReason()
{
    const QString proposed = CalibrationVerdictText(page_.testPoints()->proposedVerdict());
    const QString recorded = page_.editor()->value(kResultTag).trimmed();
    // An empty string means no reason is needed. That covers no verdict proposed, no result
    // recorded, or the recorded result (trimmed) equal to the proposal.
    if (proposed.isEmpty() || recorded.isEmpty() || recorded == proposed)
        return QString();
    const std::optional<QString> reason = prompter_.inputText(
        QStringLiteral("Result differs from the readings"),
        QStringLiteral("The readings give \"%1\"; the result is \"%2\". Why?").arg(proposed, recorded));
    if (!reason)
        return std::nullopt;
    // A blank reason is treated like a cancel, after a message saying why nothing was saved.
    if (reason->trimmed().isEmpty()) {
        prompter_.ShowMessageDialog(QStringLiteral("The calibration was not saved"),
                                    QStringLiteral("A result other than \"%1\" needs a reason.").arg(proposed), 0);
        return std::nullopt;
    }
    return reason->trimmed();
}

}  // namespace calvora
