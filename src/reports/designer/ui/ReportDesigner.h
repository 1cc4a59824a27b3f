#pragma once
// The report designer window: a modal dialog over one template file.
//
// Left, the data tree (the data sets the program offers templates, with their fields;
// a field dragged onto a band becomes a text object showing it); in the middle the page;
// right, the inspector of the selected object or band. Menus and a tool bar carry the
// file commands, undo and redo, zoom, snap to grid, page setup, bands, objects,
// alignment and the preview. Every message and file choice goes through the Prompter.

#include <QDialog>
#include <QMap>
#include <QStringList>
#include <functional>

#include "reports/ReportModel.h"
#include "reports/designer/DesignerDocument.h"
#include "common/Prompter.h"

class QAction;
class QComboBox;
class QLabel;
class QTableWidget;
class QTreeWidget;

namespace calvora::reports::designer {

class DesignerCanvas;

struct DesignerContext {
    Prompter *prompter = nullptr;         // required: messages and file choosers
    // Data set name -> its field names, as the data tree lists them.
    QMap<QString, QStringList> dataSets;
    // Lays out the template over the program's data and shows it; without one the
    // Preview command is disabled.
    std::function<void(const ReportTemplate &)> preview;
    QWidget *parent = nullptr;
};

class ReportDesigner : public QDialog {
    Q_OBJECT
public:
    explicit ReportDesigner(const DesignerContext &context);

    // The file the designer starts on: read when it exists; a missing file starts an
    // empty template that Save writes under this name; a damaged one is reported and an
    // untitled template starts (Save then asks for a name: the damaged file stays).
    void openInitial(const QString &path);

    DesignerDocument *document() { return &doc_; }
    DesignerCanvas *canvas() { return canvas_; }
    QTreeWidget *dataTree() { return tree_; }
    QTableWidget *inspector() { return inspector_; }
    QAction *action(const QString &caption) const;  // by its English caption, e.g. "Save"
    QString statusText() const;
    bool savedOnce() const { return savedOnce_; }

    // The commands behind the menus, for the window and for tests.
    bool newFile();
    bool openFile();
    bool saveFile();
    bool saveFileAs();
    void preview();
    bool applyPageSetup(const PageSetup &setup);
    ObjectRef addObject(ObjectKind kind);
    int addBand(BandType type);
    // Sets a property of the selected objects (or of the selected band) from the
    // inspector's text; a refused value is reported in the status line.
    bool setInspectorValue(const QString &caption, const QString &value);
    // Asks about unsaved changes: true when the window may close (saved or discarded).
    bool confirmClose();

public slots:
    void reject() override;

private:
    void buildActions();
    void buildLayout();
    void fillDataTree();
    void refreshInspector();
    void inspectorEdited(int row, int column);
    void updateTitle();
    void updateActions();
    void showStatus(const QString &text);
    bool saveTo(const QString &path);
    // An action found by `key` (its English caption) and shown with `caption`; the first
    // form translates a caption marked with QT_TR_NOOP.
    QAction *addAction(const char *caption, const QKeySequence &shortcut, std::function<void()> run);
    QAction *addAction(const QString &key, const QString &caption, const QKeySequence &shortcut, std::function<void()> run);

    DesignerContext ctx_;
    DesignerDocument doc_;
    DesignerCanvas *canvas_ = nullptr;
    QTreeWidget *tree_ = nullptr;
    QTableWidget *inspector_ = nullptr;
    QLabel *status_ = nullptr;
    QComboBox *zoomCombo_ = nullptr;
    QComboBox *pageCombo_ = nullptr;
    QAction *pageComboAction_ = nullptr;
    QList<QAction *> actions_;
    bool filling_ = false;
    bool savedOnce_ = false;
};

// Opens the designer modally on `path` (already resolved to a full path) and returns when
// it closes; true when the template was saved at least once.
bool RunReportDesigner(const QString &path, const DesignerContext &context);

}  // namespace calvora::reports::designer
