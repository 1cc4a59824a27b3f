#pragma once
// The report designer's document: one report template being edited, the file it came
// from, the selection, and every change as an undo step.
//
// Every edit goes through a member of DesignerDocument, which works out the new state of
// the page and pushes it onto the undo stack as one PageEditCommand (the page before and
// after, with the selection of each). The canvas, inspector and data tree only read the
// document and call these members, so the whole editing behaviour is testable without a
// window. Qt Core and Gui only.

#include <QList>
#include <QObject>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <QUndoCommand>
#include <QUndoStack>
#include <compare>
#include <optional>
#include <vector>

#include "NewObjects.h"
#include "ObjectProperties.h"
#include "PageSetup.h"
#include "reports/ReportModel.h"

namespace calvora::reports::designer {

// An object of the current page: its band's index in ReportPage::bands and its index in
// that band's objects.
struct ObjectRef {
    int band = -1;
    int object = -1;
    auto operator<=>(const ObjectRef &) const = default;
};

// ---- Where things stand on the page ---------------------------------------------------

// The nearest multiple of `grid`; `value` itself when the grid is 0 or less.
double SnapToGrid(double value, double grid);
QPointF SnapToGrid(const QPointF &point, double grid);

// The page's bands in the order they stand on the page (by top, ties in list order).
std::vector<int> BandOrder(const ReportPage &page);
// Gives the bands consecutive tops in `order`, a caption's room apart.
inline constexpr double kBandGap = 20.0;
void StackBands(ReportPage &page, const std::vector<int> &order);

enum class Alignment { Lefts, Rights, Tops, Bottoms, HorizontalCenters, VerticalCenters, SameWidth, SameHeight };

// ---- The document ---------------------------------------------------------------------

class DesignerDocument;

// One undo step: the page before and after the change, with the selections.
class PageEditCommand : public QUndoCommand {
public:
    // Merge keys: steps of the same key on the same selection fold into one (arrow keys).
    enum MergeKey { NoMerge = -1, KeyMove = 1, KeyResize = 2 };

    PageEditCommand(DesignerDocument *doc, int pageIndex, ReportPage after, QList<ObjectRef> selectionAfter,
                    int bandAfter, const QString &text, int mergeKey = NoMerge);
    void undo() override;
    void redo() override;
    int id() const override { return mergeKey_; }
    bool mergeWith(const QUndoCommand *other) override;

private:
    DesignerDocument *doc_;
    int pageIndex_;
    ReportPage before_, after_;
    QList<ObjectRef> selectionBefore_, selectionAfter_;
    int bandBefore_, bandAfter_;
    int mergeKey_;
};

class DesignerDocument : public QObject {
    Q_OBJECT
public:
    explicit DesignerDocument(QObject *parent = nullptr);

    // Files. newTemplate starts an empty template (one A4 page, 10 mm margins) that Save
    // writes to `path` (empty: Save asks for a name). open and saveAs change nothing on
    // failure and say why.
    void newTemplate(const QString &path = {});
    bool open(const QString &path, QString *error);
    bool save(QString *error);
    bool saveAs(const QString &path, QString *error);
    QString path() const { return path_; }
    bool isModified() const { return !undo_.isClean(); }

    const ReportTemplate &report() const { return report_; }
    // Indices of the pages that hold bands (dialog and data pages are only kept).
    std::vector<int> reportPages() const;
    int currentPage() const { return page_; }
    void setCurrentPage(int pageIndex);
    const ReportPage &page() const { return report_.pages[size_t(page_)]; }
    QUndoStack *undoStack() { return &undo_; }
    ReportFont defaultFont() const { return font_; }
    void setDefaultFont(const ReportFont &font) { font_ = font; }

    // Selection: objects of the current page, or one band (-1: none).
    QList<ObjectRef> selection() const { return selection_; }
    void setSelection(const QList<ObjectRef> &refs);
    int selectedBand() const { return band_; }
    void selectBand(int band);
    const ReportObject *object(ObjectRef ref) const;
    const ReportBand *band(int index) const;
    int bandNamed(const QString &name) const;
    // The band whose area holds the page point (y in printable-area pixels), or -1.
    int bandAt(double y) const;

    // Edits: each one undo step; false (and nothing pushed) when there is nothing to do.
    ObjectRef addObject(int band, ReportObject object);
    ObjectRef addDataField(int band, const QString &dataSet, const QString &field, const QPointF &pos);
    bool deleteSelection();
    // Moves the selected objects; with `toBand` set they change band, keeping their place
    // on the page.
    bool moveSelection(const QPointF &delta, int mergeKey = PageEditCommand::NoMerge, int toBand = -1);
    bool resizeSelection(const QSizeF &delta, int mergeKey = PageEditCommand::NoMerge);
    bool setObjectRect(ObjectRef ref, const QRectF &rect);
    bool alignSelection(Alignment how);
    bool bringSelectionToFront(bool front);
    // Sets the property on every selected object.
    bool setObjectProperty(ObjectProperty p, const QString &value, QString *error);

    int addBand(BandType type, const QString &dataSet = {});
    bool deleteBand(int band);
    bool moveBand(int band, int steps);  // within the page order; -1 up, +1 down
    bool setBandHeight(int band, double height);
    bool setBandProperty(int band, BandProperty p, const QString &value, QString *error);
    bool setPageSetup(const PageSetup &setup, QString *error);

signals:
    // The template changed (an edit, undo, redo, or another file).
    void changed();
    void selectionChanged();
    // Path or modified state changed (window title).
    void fileStateChanged();

private:
    friend class PageEditCommand;
    void applyPage(int pageIndex, const ReportPage &page, const QList<ObjectRef> &selection, int band);
    void push(ReportPage after, QList<ObjectRef> selection, int band, const QString &text,
              int mergeKey = PageEditCommand::NoMerge);
    void resetTo(ReportTemplate report, const QString &path);

    ReportTemplate report_;
    QString path_;
    int page_ = 0;
    QList<ObjectRef> selection_;
    int band_ = -1;
    ReportFont font_;
    QUndoStack undo_;
};

}  // namespace calvora::reports::designer
