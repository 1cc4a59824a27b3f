/*
 * Runs a modal report designer that places a data tree, the DesignerCanvas and a property table
 * side by side around one DesignerDocument. Each command is a QAction registered under an
 * untranslated key in actions_, and the menus, toolbars and enabling logic all find it again
 * through action(key). The document's changed, selectionChanged and fileStateChanged signals, and
 * the undo stack's index, drive the inspector refresh, the action states and the title. File
 * commands go through ctx_.prompter and ask to save unsaved changes first. RunReportDesigner opens
 * a template, runs the dialog and reports whether any save succeeded.
 */
#include "ReportDesigner.h"

#include <QAction>
#include <QComboBox>
#include <QFileInfo>
#include <QFontDatabase>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QSplitter>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "DesignerCanvas.h"
#include "PageSetupDialog.h"

namespace calvora::reports::designer {

namespace {

const QString kFilter = QStringLiteral("Report File (*.fr3)|*.fr3");
constexpr int kPropertyRole = Qt::UserRole;      // the property's enum value
constexpr int kIsBandRole = Qt::UserRole + 1;    // a band property (else an object's)
constexpr int kChoicesRole = Qt::UserRole + 2;   // QStringList of values to pick from
constexpr int kEditableRole = Qt::UserRole + 3;  // the choices may be typed over

// The data tree: fields drag out as "data set\nfield".
class DataTree : public QTreeWidget {
public:
    using QTreeWidget::QTreeWidget;

protected:
    QStringList mimeTypes() const override { return {QLatin1String(kFieldMimeType)}; }
    // Only field items have a parent, so picking a data set item gives no drag at all. Of a
    // multiple selection only the first item travels: field "Total" under set "Orders" becomes
    // "Orders\nTotal".
    QMimeData *mimeData(const QList<QTreeWidgetItem *> &items) const override
    {
        if (items.isEmpty() || !items.front()->parent())
            return nullptr;
        auto *data = new QMimeData;
        data->setData(QLatin1String(kFieldMimeType),
                      (items.front()->parent()->text(0) + u'\n' + items.front()->text(0)).toUtf8());
        return data;
    }
};

// Values with a fixed set of choices are picked from a list; the rest are typed.
class InspectorDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // A row with choices gets a combo box, which can be typed into when kEditableRole is set. Its
    // accessible name is the caption in column 0 of the same row.
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        const QStringList choices = index.data(kChoicesRole).toStringList();
        if (choices.isEmpty())
            return QStyledItemDelegate::createEditor(parent, option, index);
        auto *combo = new QComboBox(parent);
        combo->setEditable(index.data(kEditableRole).toBool());
        combo->addItems(choices);
        combo->setAccessibleName(index.sibling(index.row(), 0).data().toString());
        return combo;
    }
    // Qt::MatchFixedString compares without regard to case, so "arial" finds "Arial". When the
    // value is not in the list, an editable combo shows it as typed text, and a fixed one stays on
    // its first entry.
    void setEditorData(QWidget *editor, const QModelIndex &index) const override
    {
        if (auto *combo = qobject_cast<QComboBox *>(editor)) {
            const QString v = index.data().toString();
            const int i = combo->findText(v, Qt::MatchFixedString);
            if (i >= 0)
                combo->setCurrentIndex(i);
            else if (combo->isEditable())
                combo->setEditText(v);
            return;
        }
        QStyledItemDelegate::setEditorData(editor, index);
    }
    // Writes the combo's text into the cell, which raises cellChanged and so reaches
    // inspectorEdited.
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override
    {
        if (auto *combo = qobject_cast<QComboBox *>(editor)) {
            model->setData(index, combo->currentText());
            return;
        }
        QStyledItemDelegate::setModelData(editor, model, index);
    }
};

}  // namespace

// The order of these steps matters. The canvas must exist before buildActions, which reads its
// snap state. The actions must exist before buildLayout looks them up by key. The layout creates
// tree_, pageCombo_ and the inspector that fillDataTree, updateActions and refreshInspector then
// use.
ReportDesigner::ReportDesigner(const DesignerContext &context) : QDialog(context.parent), ctx_(context)
{
    setModal(true);
    setAccessibleName(tr("Report Designer"));
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    resize(1200, 820);
    canvas_ = new DesignerCanvas(&doc_, this);
    buildActions();
    buildLayout();
    fillDataTree();
    connect(&doc_, &DesignerDocument::selectionChanged, this, &ReportDesigner::refreshInspector);
    connect(&doc_, &DesignerDocument::changed, this, &ReportDesigner::refreshInspector);
    connect(&doc_, &DesignerDocument::changed, this, &ReportDesigner::updateActions);
    connect(&doc_, &DesignerDocument::selectionChanged, this, &ReportDesigner::updateActions);
    connect(&doc_, &DesignerDocument::fileStateChanged, this, &ReportDesigner::updateTitle);
    // A step is on the stack only after it has been carried out: follow the stack too.
    connect(doc_.undoStack(), &QUndoStack::indexChanged, this, &ReportDesigner::updateActions);
    connect(canvas_, &DesignerCanvas::statusMessage, this, &ReportDesigner::showStatus);
    updateTitle();
    updateActions();
    refreshInspector();
}

// Registers the action under the untranslated caption as its key and shows tr(caption), so lookups
// by key work in any language.
QAction *ReportDesigner::addAction(const char *caption, const QKeySequence &shortcut, std::function<void()> run)
{
    return addAction(QString::fromUtf8(caption), tr(caption), shortcut, std::move(run));
}

QAction *ReportDesigner::addAction(const QString &key, const QString &caption, const QKeySequence &shortcut,
                                   std::function<void()> run)
{
    // WidgetWithChildrenShortcut makes the shortcuts work while focus is anywhere inside the
    // dialog. QWidget::addAction makes them work even for actions that sit in no menu. The
    // callback is copied into the slot.
    auto *a = new QAction(caption, this);
    a->setData(key);
    a->setShortcut(shortcut);
    a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    connect(a, &QAction::triggered, this, [run] { run(); });
    QWidget::addAction(a);
    actions_ << a;
    return a;
}

// Linear search by key, returning nullptr when no action has it. updateActions and the menu code
// use the result without a check, so every key they name must be registered in buildActions.
QAction *ReportDesigner::action(const QString &caption) const
{
    for (QAction *a : actions_)
        if (a->data().toString() == caption)
            return a;
    return nullptr;
}

void ReportDesigner::buildActions()
{
    addAction(QT_TR_NOOP("New"), QKeySequence::New, [this] { newFile(); });
    addAction(QT_TR_NOOP("Open"), QKeySequence::Open, [this] { openFile(); });
    addAction(QT_TR_NOOP("Save"), QKeySequence::Save, [this] { saveFile(); });
    addAction(QT_TR_NOOP("Save As"), QKeySequence::SaveAs, [this] { saveFileAs(); });
    addAction(QT_TR_NOOP("Preview"), QKeySequence(Qt::CTRL | Qt::Key_P), [this] { preview(); });
    addAction(QT_TR_NOOP("Close"), QKeySequence(), [this] { reject(); });
    addAction(QT_TR_NOOP("Undo"), QKeySequence::Undo, [this] { doc_.undoStack()->undo(); });
    addAction(QT_TR_NOOP("Redo"), QKeySequence::Redo, [this] { doc_.undoStack()->redo(); });
    // Deletes the selected objects. Only when deleteSelection reports false and a band is selected
    // does the band go instead.
    addAction(QT_TR_NOOP("Delete"), QKeySequence(), [this] {
        if (!doc_.deleteSelection() && doc_.selectedBand() >= 0)
            doc_.deleteBand(doc_.selectedBand());
    });
    // The dialog starts from the current page's setup, and its values are applied only when it is
    // accepted.
    addAction(QT_TR_NOOP("Page Setup"), QKeySequence(), [this] {
        PageSetupDialog dialog(PageSetupOf(doc_.page()), this);
        if (dialog.exec() == QDialog::Accepted)
            applyPageSetup(dialog.setup());
    });
    // Band and object actions use the caption the document gives as both key and text, so the
    // menus find them by that same caption.
    for (BandType t : NewBandTypes())
        addAction(BandTypeCaption(t), BandTypeCaption(t), QKeySequence(), [this, t] { addBand(t); });
    addAction(QT_TR_NOOP("Delete Band"), QKeySequence(), [this] { doc_.deleteBand(doc_.selectedBand()); });
    addAction(QT_TR_NOOP("Move Band Up"), QKeySequence(), [this] { doc_.moveBand(doc_.selectedBand(), -1); });
    addAction(QT_TR_NOOP("Move Band Down"), QKeySequence(), [this] { doc_.moveBand(doc_.selectedBand(), 1); });
    for (ObjectKind k : NewObjectKinds())
        addAction(ObjectKindCaption(k), ObjectKindCaption(k), QKeySequence(), [this, k] { addObject(k); });
    const std::pair<const char *, Alignment> aligns[] = {
        {QT_TR_NOOP("Align Left Edges"), Alignment::Lefts},
        {QT_TR_NOOP("Align Right Edges"), Alignment::Rights},
        {QT_TR_NOOP("Align Top Edges"), Alignment::Tops},
        {QT_TR_NOOP("Align Bottom Edges"), Alignment::Bottoms},
        {QT_TR_NOOP("Center Horizontally"), Alignment::HorizontalCenters},
        {QT_TR_NOOP("Center Vertically"), Alignment::VerticalCenters},
        {QT_TR_NOOP("Same Width"), Alignment::SameWidth},
        {QT_TR_NOOP("Same Height"), Alignment::SameHeight},
    };
    for (const auto &[caption, how] : aligns)
        addAction(caption, QKeySequence(), [this, how = how] { doc_.alignSelection(how); });
    addAction(QT_TR_NOOP("Bring to Front"), QKeySequence(), [this] { doc_.bringSelectionToFront(true); });
    addAction(QT_TR_NOOP("Send to Back"), QKeySequence(), [this] { doc_.bringSelectionToFront(false); });
    addAction(QT_TR_NOOP("Zoom In"), QKeySequence::ZoomIn, [this] {
        // Each step multiplies by 1.25, so 100% becomes 125%, and Zoom Out from 100% gives 80%.
        // The combo shows the zoom read back from the canvas, rounded to a whole percent.
        canvas_->setZoom(canvas_->zoom() * 1.25);
        zoomCombo_->setCurrentText(QStringLiteral("%1%").arg(qRound(canvas_->zoom() * 100)));
    });
    addAction(QT_TR_NOOP("Zoom Out"), QKeySequence::ZoomOut, [this] {
        canvas_->setZoom(canvas_->zoom() / 1.25);
        zoomCombo_->setCurrentText(QStringLiteral("%1%").arg(qRound(canvas_->zoom() * 100)));
    });
    // The triggered callback does nothing: the state reaches the canvas through toggled, and the
    // initial check mirrors the canvas.
    QAction *snap = addAction(QT_TR_NOOP("Snap to Grid"), QKeySequence(), [] {});
    snap->setCheckable(true);
    snap->setChecked(canvas_->snapToGrid());
    connect(snap, &QAction::toggled, this, [this](bool on) { canvas_->setSnapToGrid(on); });
}

void ReportDesigner::buildLayout()
{
    auto *menus = new QMenuBar(this);
    menus->setAccessibleName(tr("Menu"));
    // An empty item becomes a separator. The accessible name drops a leading '&', so "&File" is
    // named "File".
    auto menu = [&](const QString &caption, const QStringList &items) {
        QMenu *m = menus->addMenu(caption);
        m->setAccessibleName(caption.mid(caption.startsWith(u'&') ? 1 : 0));
        for (const QString &item : items) {
            if (item.isEmpty())
                m->addSeparator();
            else
                m->addAction(action(item));
        }
        return m;
    };
    menu(tr("&File"), {QStringLiteral("New"), QStringLiteral("Open"), QStringLiteral("Save"),
                                   QStringLiteral("Save As"), {}, QStringLiteral("Page Setup"), QStringLiteral("Preview"),
                                   {}, QStringLiteral("Close")});
    menu(tr("&Edit"), {QStringLiteral("Undo"), QStringLiteral("Redo"), {}, QStringLiteral("Delete"), {},
                                   QStringLiteral("Bring to Front"), QStringLiteral("Send to Back")});
    QStringList bandItems;
    for (BandType t : NewBandTypes())
        bandItems << BandTypeCaption(t);
    // Created with no items so that the Add Band submenu comes first, followed by the band
    // commands.
    QMenu *bandMenu = menu(tr("&Band"), {});
    QMenu *addBandMenu = bandMenu->addMenu(tr("Add Band"));
    addBandMenu->setAccessibleName(tr("Add Band"));
    for (const QString &b : bandItems)
        addBandMenu->addAction(action(b));
    bandMenu->addAction(action(QStringLiteral("Delete Band")));
    bandMenu->addAction(action(QStringLiteral("Move Band Up")));
    bandMenu->addAction(action(QStringLiteral("Move Band Down")));
    QStringList objectItems;
    for (ObjectKind k : NewObjectKinds())
        objectItems << ObjectKindCaption(k);
    QMenu *objectMenu = menu(tr("&Object"), objectItems);
    objectMenu->addSeparator();
    QMenu *alignMenu = objectMenu->addMenu(tr("Align"));
    alignMenu->setAccessibleName(tr("Align"));
    // These keys must match the captions in the aligns table of buildActions, or action() returns
    // nullptr.
    for (const char *a : {"Align Left Edges", "Align Right Edges", "Align Top Edges", "Align Bottom Edges",
                          "Center Horizontally", "Center Vertically", "Same Width", "Same Height"})
        alignMenu->addAction(action(QLatin1String(a)));
    menu(tr("&View"), {QStringLiteral("Zoom In"), QStringLiteral("Zoom Out"), QStringLiteral("Snap to Grid")});

    // Two rows: files, editing and the page; then what goes on the page and the view.
    auto *fileTools = new QToolBar(this);
    fileTools->setAccessibleName(tr("File Tools"));
    // tools is the bar that tool() and the added widgets go to. The tool lambda captures it by
    // reference, so after the later switch to insertTools every call fills the second row.
    auto *tools = fileTools;
    auto *insertTools = new QToolBar(this);
    insertTools->setAccessibleName(tr("Insert Tools"));
    for (QToolBar *bar : {fileTools, insertTools}) {
        bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
        // When the bar is too narrow, Qt shows an overflow button under this object name; it gets
        // a readable name here if it already exists.
        if (auto *more = bar->findChild<QToolButton *>(QStringLiteral("qt_toolbar_ext_button")))
            more->setAccessibleName(tr("More Tools"));
    }
    auto tool = [&](const QString &caption) {
        tools->addAction(action(caption));
        if (QWidget *w = tools->widgetForAction(action(caption)))
            w->setAccessibleName(action(caption)->text());
    };
    for (const char *c : {"New", "Open", "Save", "Save As"})
        tool(QLatin1String(c));
    tools->addSeparator();
    tool(QStringLiteral("Undo"));
    tool(QStringLiteral("Redo"));
    tool(QStringLiteral("Delete"));
    tools->addSeparator();
    tool(QStringLiteral("Page Setup"));
    // Reuses the Add Band submenu, so the button and the menu trigger the same actions.
    auto *bandButton = new QToolButton(tools);
    bandButton->setText(tr("Add Band"));
    bandButton->setAccessibleName(tr("Add Band"));
    bandButton->setMenu(addBandMenu);
    bandButton->setPopupMode(QToolButton::InstantPopup);
    tools->addWidget(bandButton);
    tool(QStringLiteral("Preview"));
    tools = insertTools;
    for (const QString &o : objectItems)
        tool(o);
    auto *alignButton = new QToolButton(tools);
    alignButton->setText(tr("Align"));
    alignButton->setAccessibleName(tr("Align"));
    alignButton->setMenu(alignMenu);
    alignButton->setPopupMode(QToolButton::InstantPopup);
    tools->addWidget(alignButton);
    tools->addSeparator();
    tool(QStringLiteral("Zoom Out"));
    zoomCombo_ = new QComboBox(tools);
    zoomCombo_->setAccessibleName(tr("Zoom"));
    zoomCombo_->setEditable(true);
    zoomCombo_->addItems({QStringLiteral("50%"), QStringLiteral("75%"), QStringLiteral("100%"), QStringLiteral("150%"),
                          QStringLiteral("200%")});
    zoomCombo_->setCurrentText(QStringLiteral("100%"));
    // "150%" or "150" give zoom 1.5. Text that does not parse, or a value of zero or below, is
    // ignored. The combo is always rewritten to the canvas's actual zoom, so input such as "abc"
    // is replaced by the current percentage.
    connect(zoomCombo_, &QComboBox::textActivated, this, [this](const QString &text) {
        bool ok = false;
        const double z = QString(text).remove(u'%').trimmed().toDouble(&ok);
        if (ok && z > 0)
            canvas_->setZoom(z / 100);
        zoomCombo_->setCurrentText(QStringLiteral("%1%").arg(qRound(canvas_->zoom() * 100)));
    });
    tools->addWidget(zoomCombo_);
    tool(QStringLiteral("Zoom In"));
    tool(QStringLiteral("Snap to Grid"));
    tools->addSeparator();
    pageCombo_ = new QComboBox(tools);
    pageCombo_->setAccessibleName(tr("Page"));
    // The item data holds the report page's index in the template, which can differ from the combo
    // row.
    connect(pageCombo_, &QComboBox::activated, this,
            [this](int i) { doc_.setCurrentPage(pageCombo_->itemData(i).toInt()); });
    pageComboAction_ = tools->addWidget(pageCombo_);

    tree_ = new DataTree(this);
    tree_->setAccessibleName(tr("Data"));
    tree_->setHeaderLabel(tr("Data"));
    tree_->setDragEnabled(true);
    // The tree only gives drags; the canvas accepts drops of kFieldMimeType.
    tree_->setDragDropMode(QAbstractItemView::DragOnly);
    tree_->setToolTip(tr("Drag a field onto a band"));

    inspector_ = new QTableWidget(0, 2, this);
    inspector_->setAccessibleName(tr("Properties"));
    inspector_->setHorizontalHeaderLabels({tr("Property"), tr("Value")});
    inspector_->verticalHeader()->hide();
    inspector_->horizontalHeader()->setStretchLastSection(true);
    // Only the value column gets the combo box editor; column 0 is made read-only in
    // refreshInspector.
    inspector_->setItemDelegateForColumn(1, new InspectorDelegate(inspector_));
    inspector_->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                                | QAbstractItemView::SelectedClicked | QAbstractItemView::AnyKeyPressed);
    // cellChanged also fires when refreshInspector fills the table, and filling_ makes
    // inspectorEdited ignore those calls.
    connect(inspector_, &QTableWidget::cellChanged, this, &ReportDesigner::inspectorEdited);

    auto *split = new QSplitter(this);
    split->setAccessibleName(tr("Designer"));
    split->addWidget(tree_);
    split->addWidget(canvas_);
    split->addWidget(inspector_);
    // Only the canvas grows when the dialog is resized; the tree and the inspector keep their
    // widths.
    split->setStretchFactor(1, 1);
    split->setSizes({200, 720, 280});

    status_ = new QLabel(this);
    status_->setAccessibleName(tr("Status"));

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->setMenuBar(menus);
    layout->addWidget(fileTools);
    layout->addWidget(insertTools);
    layout->addWidget(split, 1);
    layout->addWidget(status_);
}

// Data set items can be neither selected nor dragged; only their fields can. The sets appear in
// the key order of ctx_.dataSets, and the tree opens fully when there are two sets or fewer.
void ReportDesigner::fillDataTree()
{
    tree_->clear();
    for (auto it = ctx_.dataSets.cbegin(); it != ctx_.dataSets.cend(); ++it) {
        auto *set = new QTreeWidgetItem(tree_, {it.key()});
        set->setFlags(Qt::ItemIsEnabled);
        for (const QString &field : it.value()) {
            auto *f = new QTreeWidgetItem(set, {field});
            f->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled);
        }
    }
    if (ctx_.dataSets.size() <= 2)
        tree_->expandAll();
}

// Used once before exec(). When the template fails to open, the user sees the error and gets an
// empty template, and the status line says the file was left as it is. Parts the document could
// not interpret are listed in the status line, joined by "; ".
void ReportDesigner::openInitial(const QString &path)
{
    if (!QFileInfo::exists(path)) {
        doc_.newTemplate(path);  // a missing template is not reported
        return;
    }
    QString error;
    if (!doc_.open(path, &error)) {
        ctx_.prompter->ShowMessageDialog(tr("Cannot open the report template"), error, 0);
        doc_.newTemplate();
        showStatus(tr("%1 was left as it is.").arg(path));
        return;
    }
    if (!doc_.report().unsupported.isEmpty())
        showStatus(tr("Kept unchanged: %1.").arg(doc_.report().unsupported.join(QStringLiteral("; "))));
}

// Returns true when it is fine to discard the current document. Yes returns whatever saveFile
// returns, so a cancelled or failed save keeps the document open. Any answer other than Yes or No
// counts as cancel.
bool ReportDesigner::confirmClose()
{
    if (!doc_.isModified())
        return true;
    const QString name = doc_.path().isEmpty() ? tr("The new report") : doc_.path();
    switch (ctx_.prompter->ShowMessageDialog(tr("Save changes to the report?"), name, 3)) {
    case DialogButton::Yes: return saveFile();
    case DialogButton::No: return true;
    default: return false;
    }
}

// Overridden so that Escape and the Close action both pass through the save prompt; declining the
// prompt keeps the dialog open.
void ReportDesigner::reject()
{
    if (confirmClose())
        QDialog::reject();
}

bool ReportDesigner::newFile()
{
    if (!confirmClose())
        return false;
    doc_.newTemplate();
    showStatus(QString());
    return true;
}

// An empty path means the file chooser was cancelled. On a successful open, the status shows any
// parts kept unchanged, or is cleared when there are none.
bool ReportDesigner::openFile()
{
    if (!confirmClose())
        return false;
    const QString path = ctx_.prompter->chooseOpenFile(tr("Open Report"), doc_.path(), kFilter);
    if (path.isEmpty())
        return false;
    QString error;
    if (!doc_.open(path, &error)) {
        ctx_.prompter->ShowMessageDialog(tr("Cannot open the report template"), error, 0);
        return false;
    }
    showStatus(doc_.report().unsupported.isEmpty()
                   ? QString()
                   : tr("Kept unchanged: %1.").arg(doc_.report().unsupported.join(QStringLiteral("; "))));
    return true;
}

// savedOnce_ is set by any successful save and stays set, even if later changes are discarded.
bool ReportDesigner::saveTo(const QString &path)
{
    QString error;
    if (!doc_.saveAs(path, &error)) {
        ctx_.prompter->ShowMessageDialog(tr("Cannot save the report template"), error, 0);
        return false;
    }
    savedOnce_ = true;
    showStatus(tr("Saved %1").arg(doc_.path()));
    return true;
}

bool ReportDesigner::saveFile()
{
    if (doc_.path().isEmpty())
        return saveFileAs();
    return saveTo(doc_.path());
}

// Adds ".fr3" only when the name has no suffix, so "invoice" becomes "invoice.fr3" while
// "invoice.txt" stays as typed.
bool ReportDesigner::saveFileAs()
{
    QString path = ctx_.prompter->chooseSaveFile(tr("Save Report As"), doc_.path(), kFilter);
    if (path.isEmpty())
        return false;
    if (QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(".fr3");
    return saveTo(path);
}

void ReportDesigner::preview()
{
    // Does nothing without a preview callback; updateActions disables the Preview action in that
    // case.
    if (ctx_.preview)
        ctx_.preview(doc_.report());
}

bool ReportDesigner::applyPageSetup(const PageSetup &setup)
{
    QString error;
    if (!doc_.setPageSetup(setup, &error)) {
        ctx_.prompter->ShowMessageDialog(tr("Cannot use this page setup"), error, 0);
        return false;
    }
    return true;
}

ObjectRef ReportDesigner::addObject(ObjectKind kind)
{
    // Into the selected band, the band of the selected object, or the first data band.
    int band = doc_.selectedBand();
    // Falls back to the band of the first selected object. Failing that, the loop walks the bands
    // in BandOrder, keeps the first one and stops at the first data band. With the order page
    // header, master data, page footer, the object goes on master data; with no data band, it goes
    // on the first band.
    if (band < 0 && !doc_.selection().isEmpty())
        band = doc_.selection().front().band;
    if (band < 0)
        for (int i : BandOrder(doc_.page()))
            if (band < 0 || IsDataBand(doc_.page().bands[size_t(i)].type)) {
                band = i;
                if (IsDataBand(doc_.page().bands[size_t(i)].type))
                    break;
            }
    if (band < 0) {
        showStatus(tr("Add a band first: objects stand on bands."));
        return {};
    }
    // Sizes are in page pixels: barcodes are 120 x 40, pictures 60 x 60, check boxes 16 x 16, and
    // every other kind 120 x 18.
    const double height = kind == ObjectKind::Barcode ? 40 : kind == ObjectKind::Picture ? 60 : 18;
    const double width = kind == ObjectKind::Picture ? 60 : kind == ObjectKind::CheckBox ? 16 : 120;
    ReportObject o = NewObject(kind, QRectF(0, 0, width, kind == ObjectKind::CheckBox ? 16 : height), doc_.defaultFont());
    // Beside the objects already there, so a new one is not hidden under another.
    double x = 0;
    // Only objects whose top is above 18 pixels count, as the top row. With objects spanning 0 to
    // 120 and 130 to 250, x becomes 254, and then snaps to the 1 mm grid. When the new width would
    // run past the printable width, the object starts at 0 instead.
    for (const ReportObject &other : doc_.band(band)->objects)
        if (other.kind != ObjectKind::Unknown && other.rect.top() < 18)
            x = std::max(x, other.rect.right() + 4);
    const double printable = doc_.page().printableRectPx().width();
    o.rect.moveLeft(x + width <= printable ? SnapToGrid(x, kPixelsPerMm) : 0);
    return doc_.addObject(band, std::move(o));
}

int ReportDesigner::addBand(BandType type)
{
    QString dataSet;
    // Only data bands get a data set, and only when the context offers any. A selected field gives
    // its parent set, a selected set gives itself, and with nothing selected the first key is
    // used.
    if (IsDataBand(type) && !ctx_.dataSets.isEmpty()) {
        // The data set of the tree's current item, else the first one offered.
        QTreeWidgetItem *item = tree_->currentItem();
        dataSet = item ? (item->parent() ? item->parent()->text(0) : item->text(0)) : ctx_.dataSets.firstKey();
    }
    return doc_.addBand(type, dataSet);
}

void ReportDesigner::refreshInspector()
{
    // filling_ stays raised while the table is rebuilt, so the cellChanged signals from setItem
    // are ignored. setRowCount(0) deletes every old item.
    filling_ = true;
    inspector_->setRowCount(0);
    auto addRow = [&](const QString &caption, const QString &value, int property, bool isBand, QStringList choices,
                      bool editable, bool readOnly) {
        const int row = inspector_->rowCount();
        inspector_->insertRow(row);
        auto *name = new QTableWidgetItem(caption);
        name->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        auto *v = new QTableWidgetItem(value);
        v->setData(kPropertyRole, property);
        v->setData(kIsBandRole, isBand);
        v->setData(kChoicesRole, choices);
        v->setData(kEditableRole, editable);
        if (readOnly)
            v->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        inspector_->setItem(row, 0, name);
        inspector_->setItem(row, 1, v);
    };
    QStringList bandNames;
    for (int i : BandOrder(doc_.page()))
        bandNames << doc_.page().bands[size_t(i)].name;
    // The empty string at the head of the data set, data field and child lists is what lets the
    // user clear those values. Band names follow BandOrder.
    const QStringList dataSets = ctx_.dataSets.keys();
    if (!doc_.selection().isEmpty()) {
        const ReportObject *o = doc_.object(doc_.selection().front());
        if (o) {
            for (ObjectProperty p : PropertiesOf(o->kind)) {
                QStringList choices = PropertyChoices(p);
                bool editable = false;
                if (p == ObjectProperty::Band)
                    choices = bandNames;
                else if (p == ObjectProperty::DataSet) {
                    choices = QStringList{QString()} + dataSets;
                    editable = true;
                } else if (p == ObjectProperty::DataField) {
                    // Fields come from the object's own data set; when that set is not in the
                    // context, the list holds only the empty entry.
                    choices = QStringList{QString()} + ctx_.dataSets.value(o->dataSet);
                    editable = true;
                } else if (p == ObjectProperty::FontName) {
                    choices = QFontDatabase::families();
                    editable = true;
                }
                // With several objects selected, the rows show the first object's values, and Name
                // is read-only. Every row of an object of Unknown kind is read-only.
                const bool readOnly = p == ObjectProperty::Name && doc_.selection().size() > 1;
                addRow(PropertyCaption(p), ObjectPropertyText(*o, p, doc_.page()), int(p), false, choices, editable,
                       readOnly || o->kind == ObjectKind::Unknown);
            }
        }
    } else if (const ReportBand *b = doc_.band(doc_.selectedBand())) {
        for (BandProperty p : PropertiesOf(b->type)) {
            QStringList choices = PropertyChoices(p);
            bool editable = false;
            if (p == BandProperty::DataSet) {
                choices = QStringList{QString()} + dataSets;
                editable = true;
            } else if (p == BandProperty::Child) {
                choices = QStringList{QString()} + bandNames;
            }
            // A band's Type is always read-only, and so is every row of a band of Unknown type.
            addRow(PropertyCaption(p), BandPropertyText(*b, p), int(p), true, choices, editable,
                   p == BandProperty::Type || b->type == BandType::Unknown);
        }
    }
    inspector_->resizeColumnToContents(0);
    filling_ = false;
}

void ReportDesigner::inspectorEdited(int row, int column)
{
    if (filling_ || column != 1)
        return;
    QTableWidgetItem *item = inspector_->item(row, 1);
    QTableWidgetItem *name = inspector_->item(row, 0);
    if (!item || !name)
        return;
    // Caption and value are copied now because the rebuild deletes the items. The later call finds
    // the row again by its caption.
    const QString caption = name->text(), value = item->text();
    // The document's change rebuilds the table; do that after the view has finished
    // with the edited cell.
    QMetaObject::invokeMethod(this, [this, caption, value] { setInspectorValue(caption, value); }, Qt::QueuedConnection);
}

bool ReportDesigner::setInspectorValue(const QString &caption, const QString &value)
{
    QString error;
    bool ok = false;
    bool found = false;
    // Stops at the first row with the caption. A row without ItemIsEditable gives an error instead
    // of a change, and kIsBandRole decides whether the value goes to the selected band or to the
    // selected objects.
    for (int row = 0; row < inspector_->rowCount() && !found; ++row) {
        QTableWidgetItem *item = inspector_->item(row, 1);
        if (!item || inspector_->item(row, 0)->text() != caption)
            continue;
        found = true;
        if (!(item->flags() & Qt::ItemIsEditable)) {
            error = tr("%1 cannot be changed here.").arg(caption);
            break;
        }
        const int property = item->data(kPropertyRole).toInt();
        if (item->data(kIsBandRole).toBool())
            ok = doc_.setBandProperty(doc_.selectedBand(), BandProperty(property), value, &error);
        else
            ok = doc_.setObjectProperty(ObjectProperty(property), value, &error);
    }
    if (!found)
        error = tr("The selection has no property %1.").arg(caption);
    // On success the status is cleared. The table is rebuilt either way, so a rejected value
    // reverts to what the document holds.
    showStatus(ok ? QString() : error);
    refreshInspector();
    return ok;
}

void ReportDesigner::updateTitle()
{
    const QString name = doc_.path().isEmpty() ? tr("Untitled") : QFileInfo(doc_.path()).fileName();
    // Qt replaces [*] with its modified marker whenever setWindowModified(true) is in effect.
    setWindowTitle(tr("Report Designer - %1[*]").arg(name));
    setWindowModified(doc_.isModified());
}

void ReportDesigner::updateActions()
{
    // Called after every document change, selection change and undo stack move, so these states
    // always follow the document. Align and size commands need at least two selected objects.
    action(QStringLiteral("Undo"))->setEnabled(doc_.undoStack()->canUndo());
    action(QStringLiteral("Redo"))->setEnabled(doc_.undoStack()->canRedo());
    action(QStringLiteral("Preview"))->setEnabled(bool(ctx_.preview));
    const bool objects = !doc_.selection().isEmpty();
    const bool band = doc_.selectedBand() >= 0;
    action(QStringLiteral("Delete"))->setEnabled(objects || band);
    for (const char *c : {"Delete Band", "Move Band Up", "Move Band Down"})
        action(QLatin1String(c))->setEnabled(band);
    for (const char *c : {"Bring to Front", "Send to Back"})
        action(QLatin1String(c))->setEnabled(objects);
    for (const char *c : {"Align Left Edges", "Align Right Edges", "Align Top Edges", "Align Bottom Edges",
                          "Center Horizontally", "Center Vertically", "Same Width", "Same Height"})
        action(QLatin1String(c))->setEnabled(doc_.selection().size() > 1);
    // The page chooser shows only when the template has more than one report page.
    const auto pages = doc_.reportPages();
    // The page list is rebuilt with its signals blocked, so clearing and refilling it emits
    // nothing. The current item is found by the page index held as item data.
    pageCombo_->blockSignals(true);
    pageCombo_->clear();
    for (int i : pages)
        pageCombo_->addItem(doc_.report().pages[size_t(i)].name, i);
    pageCombo_->setCurrentIndex(pageCombo_->findData(doc_.currentPage()));
    pageCombo_->blockSignals(false);
    pageComboAction_->setVisible(pages.size() > 1);
    // The modified state can change with an undo or redo step, so the title is refreshed here too.
    updateTitle();
}

void ReportDesigner::showStatus(const QString &text) { status_->setText(text); }

QString ReportDesigner::statusText() const { return status_->text(); }

bool RunReportDesigner(const QString &path, const DesignerContext &context)
{
    // exec() blocks until the dialog closes. The result is true when at least one save succeeded
    // during the session, whatever happened to later changes.
    ReportDesigner designer(context);
    designer.openInitial(path);
    designer.exec();
    return designer.savedOnce();
}

}  // namespace calvora::reports::designer
