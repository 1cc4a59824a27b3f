/*
 * Wires the Edit Gage page's buttons, gage editor, test point list, decision-rule controls and
 * pop-up menus to a GageEditing object and to GageTraceCommands. GageEditing gets the gage table,
 * the Prompter and this object. The short methods near the end act on the page and on the Find
 * Gage, Overdue and Check-In lists: stepping and refreshing grids, inserting a row, committing or
 * cancelling typed input. Most commands do nothing while the DataModule is disconnected. A null
 * gage id (empty table or a row being inserted) stands for "no stored gage" throughout. The test
 * point list follows the stored test points unless typed names are pending.
 */
#include "EditGageCommands.h"

#include <QAction>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QMenu>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QToolButton>

#include "app/settings/DatabaseSettingsPage.h"
#include "app/DataModule.h"
#include "app/PageController.h"
#include "app/controllers/GageTraceCommands.h"
#include "app/controllers/TestPointLimitColumns.h"
#include "app/pages/EditGagePage.h"
#include "audit/AuditQuery.h"
#include "calibration/TestPointLimits.h"
#include "db/DatabaseError.h"
#include "gages/GageCopy.h"
#include "gages/GageDeletion.h"
#include "gages/SerialNumbers.h"
#include "gages/TestPointList.h"
#include "layouts/FieldActions.h"
#include "layouts/ui/FieldPopup.h"
#include "layouts/ui/GageEditor.h"
#include "layouts/ui/PictureViews.h"
#include "settings/Settings.h"
#include "ui/PopupMenu.h"
#include "common/Prompter.h"
#include "ui/grid/DataGrid.h"

namespace calvora {

EditGageCommands::EditGageCommands(DataModule &data, PageController &pages, Prompter &prompter, EditGagePage &page,
                                   DataGrid &findGageGrid, DataGrid &overdueGrid, DataGrid &checkInGrid,
                                   const Settings &settings, const DatabaseSettingsPage &serialNumberRules, Buttons buttons,
                                   QObject *parent)
    : QObject(parent), data_(data), pages_(pages), prompter_(prompter), page_(page), findGageGrid_(findGageGrid),
      overdueGrid_(overdueGrid), checkInGrid_(checkInGrid), settings_(settings), serialNumberRules_(serialNumberRules), buttons_(buttons),
      editing_(std::make_unique<GageEditing>(data.gageTable(), *this, prompter))
{
    // The auto-save choice is read once, at construction.
    editing_->setAutoSave(settings_.autoSave);
    trace_ = std::make_unique<GageTraceCommands>(data_.connection(), prompter_, *page_.trace());
    // The previous page is read when a button is clicked, not when the commands are built.
    auto previous = [this] { return pages_.PreviousPage(); };
    connect(buttons_.saveChanges, &QToolButton::clicked, this, [this, previous] {
        if (data_.isConnected())
            editing_->save(previous());
    });
    connect(buttons_.cancelChanges, &QToolButton::clicked, this, [this] {
        if (data_.isConnected())
            editing_->cancel();
    });
    connect(buttons_.addNewGage, &QToolButton::clicked, this, [this] {
        if (data_.isConnected())
            editing_->addNewGage();
    });
    connect(buttons_.back, &QToolButton::clicked, this, [this, previous] {
        if (data_.isConnected())
            editing_->step(-1, previous());
    });
    connect(buttons_.forward, &QToolButton::clicked, this, [this, previous] {
        if (data_.isConnected())
            editing_->step(+1, previous());
    });
    connect(buttons_.generateSerialNumber, &QToolButton::clicked, this, [this] { generateSerialNumber(); });
    connect(buttons_.copyToNewGage, &QToolButton::clicked, this, [this] { copyToNewGage(); });
    // Cancel and Save start enabled.
    for (QToolButton *b : {buttons_.cancelChanges, buttons_.saveChanges})
        b->setEnabled(true);

    // The editor and the test point list mark the gage as changed.
    connect(page_.editor(), &layouts::GageEditor::valueEdited, this,
            [this](const QString &field) { editing_->editorValueChanged(field); });
    connect(page_.testPointView(), &QTableView::clicked, this, [this] { editing_->testPointGridClicked(); });
    TestPointList *points = page_.testPoints();
    editing_->setTestPoints(points, &data_.TestPointsTable(), &data_.connection());
    connect(points, &TestPointList::edited, this, [this] { editing_->testPointsEdited(); });
    // An added point whose editor closes without a name is not kept.
    connect(page_.testPointView()->itemDelegate(), &QAbstractItemDelegate::closeEditor, this,
            [points] { points->dropUnnamed(); }, Qt::QueuedConnection);
    // The limits columns, stored as typed; a refused value is said.
    points->setColumns(new TestPointLimitColumns(data_.connection(), points));
    connect(points, &TestPointList::valueRefused, this,
            [this](const QString &message) { prompter_.ShowMessageDialog(message, QString(), 0); });
    // The name column is 120 pixels and every other test point column 80.
    page_.testPointView()->setColumnWidth(0, 120);
    for (int c = 1; c < points->columnCount(); ++c)
        page_.testPointView()->setColumnWidth(c, 80);
    // Either control stores the rule at once; `showDecisionRule` blocks these signals, so showing
    // a gage's rule does not write it back.
    connect(page_.decisionRule(), &QComboBox::currentIndexChanged, this, [this] { storeDecisionRule(); });
    connect(page_.guardFactor(), &QDoubleSpinBox::valueChanged, this, [this] { storeDecisionRule(); });
    // The list follows the stored test points of the gage on the page.
    connect(&data_.TestPointsTable(), &Dataset::rowsReset, this, [this] { followStoredTestPoints(); });
    // Switching tabs refreshes the change list; `showChanges` does nothing unless the changes are
    // shown.
    connect(page_.tabs(), &QTabWidget::currentChanged, this, [this] { showChanges(); });

    testPointPopup_ = new QMenu(page_.testPointView());
    testPointAddRow_ = testPointPopup_->addAction(QStringLiteral("Add Row"), this, [this] { addTestPoint(); });
    testPointAddRow_->setObjectName(QStringLiteral("TestPointAddRow"));
    testPointDeleteRow_ = testPointPopup_->addAction(QStringLiteral("Delete Row"), this, [this] { deleteTestPoint(); });
    testPointDeleteRow_->setObjectName(QStringLiteral("TestPointDeleteRow"));
    page_.testPointView()->setContextMenuPolicy(Qt::CustomContextMenu);
    // A right-click on a cell makes it current first, so "Delete Row" acts on the clicked row. A
    // click outside any cell keeps the current row.
    connect(page_.testPointView(), &QWidget::customContextMenuRequested, this, [this](const QPoint &pos) {
        QTableView *view = page_.testPointView();
        const QModelIndex at = view->indexAt(pos);
        if (at.isValid())
            view->setCurrentIndex(at);
        ShowPopupMenu(*testPointPopup_, view->viewport()->mapToGlobal(pos));
    });

    // The editor's pop-up on picture and hyperlink rows.
    buildEditorPopup();
}

EditGageCommands::~EditGageCommands() = default;

// The navigation label names the list the page was reached from. From Overdue or Check-In, the
// gage table is first moved to that list's current gage, so the picture and trace show the same
// gage.
void EditGageCommands::showPage()
{
    const int current = pages_.CurrentPage();
    buttons_.navigationLabel->setText(current == PageOverdue   ? QStringLiteral("Overdue")
                                      : current == PageCheckIn ? QStringLiteral("Check-In")
                                                               : QStringLiteral("Gages"));
    if (current == PageOverdue || current == PageCheckIn)
        locateInGageTable(current);
    showEditGagePicture();
    // The gage may have moved since it was last shown here.
    const Dataset &gages = data_.gageTable();
    // An empty table or a row being inserted has no stored id, so the trace is shown for a null
    // gage.
    trace_->show(gages.isEmpty() || gages.state() == Dataset::State::Insert ? QVariant()
                                                                             : gages.value(QStringLiteral("gage_id")));
}

bool EditGageCommands::hasGage(const QString &instruction)
{
    const Dataset &gages = data_.gageTable();
    // A new gage still being inserted counts as a gage even if the table holds no stored row.
    if (!gages.isEmpty() || gages.state() == Dataset::State::Insert)
        return true;
    prompter_.ShowMessageDialog(instruction, QStringLiteral("Click \"Add New Gage\" first."), 0);
    return false;
}

void EditGageCommands::generateSerialNumber()
{
    if (!data_.isConnected() || !hasGage(QStringLiteral("There is no gage to number")))
        return;
    bool hasRow = false;
    // `hasRow` is true when the editor has a GAGESN row, matched without regard to case.
    for (const auto &row : page_.editor()->rows())
        hasRow = hasRow || row.field.compare(QLatin1String("GAGESN"), Qt::CaseInsensitive) == 0;
    GenerateSerialNumber(data_.gageTable(), data_.connection(), settings_.prefixString,
                         serialNumberRules_.serialNumberDigits(), hasRow, prompter_);
}

void EditGageCommands::copyToNewGage()
{
    if (!data_.isConnected())
        return;
    // The copy takes the stored test points: names typed but not saved are settled first.
    if (page_.testPoints()->hasPendingChanges())
        editing_->resolveUnsaved(QStringLiteral("Edit Gage changes have not been saved"),
                                 QStringLiteral("Save Changes?"), pages_.PreviousPage());
    // The callback gets the new gage's id. Each of the three lists is refreshed and moved to that
    // gage, and the stored test points are reopened.
    CopyToNewGage(data_.gageTable(), data_.TestPointsTable(), data_.connection(),
                  {serialNumberRules_.incrementSuffix(), serialNumberRules_.suffixDigits()}, prompter_, [this](const QVariant &id) {
                      for (int page : {PageFindGage, PageOverdue, PageCheckIn}) {
                          pages_.RefreshGrid(page, false);
                          // A grid without a dataset is only refreshed.
                          Dataset *ds = gridOf(page)->dataset();
                          if (ds)
                              ds->locate(QStringLiteral("gage_id"), id);
                      }
                      data_.TestPointsTable().reopen();
                  });
}

void EditGageCommands::addTestPoint()
{
    if (!data_.isConnected() || !hasGage(QStringLiteral("There is no gage to add a test point to")))
        return;
    TestPointList *points = page_.testPoints();
    // A list that cannot be edited gets no new row.
    if (!points->isEditable())
        return;
    QTableView *view = page_.testPointView();
    // The new row's name cell opens for typing at once; if it closes empty, the queued
    // `dropUnnamed` removes the row.
    const QModelIndex added = points->index(points->add(), 0);
    view->setCurrentIndex(added);
    view->edit(added);
}

void EditGageCommands::deleteTestPoint()
{
    if (!data_.isConnected())
        return;
    TestPointList *points = page_.testPoints();
    const int row = page_.testPointView()->currentIndex().row();
    // No current row (-1) or a row past the list's count does nothing.
    if (row < 0 || row >= points->count())
        return;
    // A row that was never stored is removed from the list only, without a question or a database
    // change.
    if (!points->isStored(row)) {
        points->removeRow(row);
        return;
    }
    // A stored point goes at once, with its results, after the question.
    if (!DeleteTestPoint(data_.connection(), points->id(row), prompter_))
        return;
    points->removeRow(row);
    // Reopened so the stored table matches the deletion.
    data_.TestPointsTable().reopen();
}

void EditGageCommands::followStoredTestPoints()
{
    // While GageEditing is saving, resets of the test point table do not reload the list.
    if (editing_->isSaving())
        return;
    TestPointList *points = page_.testPoints();
    const Dataset &gages = data_.gageTable();
    const QVariant gage = gages.isEmpty() || gages.state() == Dataset::State::Insert
                              ? QVariant()
                              : gages.value(QStringLiteral("gage_id"));
    // Names typed for this gage (or for the new gage that has just been stored) are kept
    // until the save or Cancel Changes.
    if (points->hasPendingChanges() && (points->gageId().isNull() || points->gageId() == gage))
        return;
    points->load(data_.TestPointsTable(), gage);
    showDecisionRule(gage);
    trace_->show(gage);
    showChanges();
}

void EditGageCommands::showChanges()
{
    if (!page_.changesShown() || !data_.isConnected())
        return;
    const Dataset &gages = data_.gageTable();
    const QVariant gage = gages.isEmpty() || gages.state() == Dataset::State::Insert
                              ? QVariant()
                              : gages.value(QStringLiteral("gage_id"));
    // A read error is shown as a message, and the list is left with no rows.
    std::vector<AuditEntry> entries;
    if (!gage.isNull()) {
        try {
            entries = ReadGageAuditEntries(data_.connection(), gage.toLongLong());
        } catch (const DatabaseError &e) {
            prompter_.showMessage(e.message());
        }
    }
    QTableWidget *list = page_.changeList();
    // `setItem` replaces and deletes any earlier item, so the table is rebuilt from the entries
    // each time.
    list->setRowCount(int(entries.size()));
    // Null old values, new values and reasons show as empty cells.
    auto text = [](const QVariant &v) { return v.isNull() ? QString() : v.toString(); };
    for (int row = 0; row < int(entries.size()); ++row) {
        const AuditEntry &e = entries[size_t(row)];
        const QStringList cells{e.changedAt, e.userName, e.tableName, e.action, e.fieldName,
                                text(e.oldValue), text(e.newValue), text(e.reason)};
        for (int column = 0; column < cells.size(); ++column)
            list->setItem(row, column, new QTableWidgetItem(cells[column]));
    }
    list->resizeColumnsToContents();
    // Scrolls to the last entry in the order `ReadGageAuditEntries` returned.
    if (!entries.empty())
        list->scrollToBottom();
}

void EditGageCommands::showDecisionRule(const QVariant &gage)
{
    // A default-constructed rule is shown when there is no stored gage or the read fails.
    DecisionRule rule;
    if (gage.isValid() && !gage.isNull()) {
        try {
            // The settings' rule code is the fallback for gages without their own rule, and
            // DecisionRule{} when that code does not parse.
            rule = ReadGageRule(data_.connection(), gage,
                                DecisionRule::fromCode(settings_.decisionRule).value_or(DecisionRule{}));
        } catch (const DatabaseError &) {
        }
    }
    // Blocked so that showing the rule does not call `storeDecisionRule` and write it straight
    // back.
    const QSignalBlocker blockRule(page_.decisionRule());
    const QSignalBlocker blockFactor(page_.guardFactor());
    // Index 1 means guard band and 0 means simple acceptance; `storeDecisionRule` uses the same
    // mapping.
    page_.decisionRule()->setCurrentIndex(rule.kind == DecisionRule::Kind::GuardBand ? 1 : 0);
    page_.guardFactor()->setValue(rule.factor);
    page_.guardFactor()->setEnabled(rule.kind == DecisionRule::Kind::GuardBand);
    // The rule can only be chosen for a stored gage.
    page_.decisionRule()->setEnabled(gage.isValid() && !gage.isNull());
}

void EditGageCommands::storeDecisionRule()
{
    // The gage id comes from the test point list. For a null id (a new gage) only the factor box's
    // enabled state follows the choice.
    const QVariant gage = page_.testPoints()->gageId();
    const bool guard = page_.decisionRule()->currentIndex() == 1;
    page_.guardFactor()->setEnabled(guard);
    if (gage.isNull() || !data_.isConnected())
        return;
    const DecisionRule rule{guard ? DecisionRule::Kind::GuardBand : DecisionRule::Kind::SimpleAcceptance,
                            page_.guardFactor()->value()};
    try {
        // On a write error the message is shown and the controls keep the user's choice.
        WriteGageRule(data_.connection(), gage, rule);
    } catch (const DatabaseError &e) {
        prompter_.ShowMessageDialog(QStringLiteral("The decision rule was not stored"), e.message(), 0);
    }
}

void EditGageCommands::buildEditorPopup()
{
    editorPopup_ = new QMenu(page_.editor());
    editorPopup_->addAction(QStringLiteral("Get Filename"), this, [this] {
        // A read-only editor ignores "Get Filename". The picture is redrawn only when the outcome
        // says a picture link was saved.
        if (page_.editor()->isReadOnly())
            return;
        const layouts::GetFilenameOutcome outcome =
            layouts::GetFilename(data_.gageTable(), editorField_, prompter_);
        if (outcome == layouts::GetFilenameOutcome::PictureLinkSaved)
            showEditGagePicture();
    })->setObjectName(QStringLiteral("EditGagePopupGetFilename"));
    editorPopup_->addAction(QStringLiteral("Run Hyperlink"), this, [this] {
        layouts::DesktopFileOpener opener;
        layouts::RunHyperlink(data_.gageTable(), editorField_, prompter_, opener);
    })->setObjectName(QStringLiteral("EditGagePopupRunHyperlink"));
    editorPopup_->addAction(QStringLiteral("Show Picture"), this, [this] {
        // The picture viewer is created on the first "Show Picture" and reused after that.
        if (!pictureViewer_)
            pictureViewer_ = std::make_unique<layouts::PictureViewer>();
        layouts::ShowPicture(*pictureViewer_, data_.gageTable(), editorField_, settings_.substitution, prompter_);
    })->setObjectName(QStringLiteral("EditGagePopupShowPicture"));
    connect(page_.editor(), &layouts::GageEditor::fieldPopupRequested, this,
            [this](const QString &field, const QPoint &globalPos) {
                if (!data_.isConnected())
                    return;
                // The field is remembered because the menu actions run later and read
                // `editorField_`.
                editorField_ = field;
                layouts::ShowFieldPopup(*editorPopup_, field, layouts::PopupMenuKind::Plain, false, globalPos);
            });
}

void EditGageCommands::showPicture()
{
    showEditGagePicture();
}

void EditGageCommands::commitEditorInput()
{
    page_.editor()->commitEdit();
    // A test point name still being typed counts as typed.
    QTableView *points = page_.testPointView();
    // An open name editor is first committed to the model and then closed. Closing it also
    // triggers the queued `dropUnnamed`.
    if (QWidget *open = points->indexWidget(points->currentIndex())) {
        emit points->itemDelegate()->commitData(open);
        emit points->itemDelegate()->closeEditor(open, QAbstractItemDelegate::NoHint);
    }
}

void EditGageCommands::cancelEditorInput()
{
    page_.editor()->cancelEdit();
    QTableView *points = page_.testPointView();
    // Closed with RevertModelCache and no commit, so the typed text is discarded.
    if (QWidget *open = points->indexWidget(points->currentIndex()))
        emit points->itemDelegate()->closeEditor(open, QAbstractItemDelegate::RevertModelCache);
}

void EditGageCommands::reloadFindGageRows()
{
    // The Find Gage grid follows the gage table's row signals, so the posted row is
    // already what it shows.
}

void EditGageCommands::refreshGrid(int page)
{
    // The list keeps its current gage, so the page stays on the gage just saved.
    pages_.RefreshGrid(page, false);
}

// A grid without a dataset is left as it is; otherwise only the saved gage's row is re-read and
// then selected.
void EditGageCommands::refreshGageInList(int page, const QVariant &gageId)
{
    DataGrid *grid = gridOf(page);
    if (Dataset *list = grid->dataset()) {
        list->refreshRow(gageId);
        grid->selectCurrentRow();
    }
}

void EditGageCommands::clearFreeMemo() {}

// Any page other than Overdue and Check-In maps to the Find Gage grid.
DataGrid *EditGageCommands::gridOf(int page) const
{
    switch (page) {
    case PageOverdue: return &overdueGrid_;
    case PageCheckIn: return &checkInGrid_;
    default: return &findGageGrid_;
    }
}

bool EditGageCommands::stepGrid(int page, int delta)
{
    DataGrid *grid = gridOf(page);
    // Returns whatever the grid reports for the step.
    return grid->stepCurrentRow(delta);
}

void EditGageCommands::locateInGageTable(int page)
{
    Dataset *list = gridOf(page)->dataset();
    // An empty list, or a grid without a dataset, leaves the gage table where it is.
    if (list && !list->isEmpty())
        data_.gageTable().locate(QStringLiteral("gage_id"), list->value(QStringLiteral("gage_id")));
}

void EditGageCommands::insertGageRow()
{
    // The test point list is cleared so the new row starts with no points.
    data_.gageTable().append();
    page_.testPoints()->clear();
}

void EditGageCommands::showEditGagePicture()
{
    layouts::PictureSettings picture;
    picture.usePictures = settings_.usePictures;
    picture.substitution = settings_.substitution;
    // Every command that shows the picture runs with the Edit Gage page in front.
    layouts::ShowEditGagePicture(*page_.picture(), data_.gageTable(), picture, true);
}

}  // namespace calvora
