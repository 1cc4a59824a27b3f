/*
 * Keeps one colour scheme behind a shared pointer and uses it in two places. One is an unbound
 * "Label" column added once to a grid, whose cells are computed per row from the grid's data set.
 * The other is a QLabel patch painted from a single gage's due date and frequency. apply
 * overwrites the scheme in place, so the column's lambda sees the new colours and only needs a
 * repaint. setShown adds the column the first time it is shown and keeps the column and the patch
 * visible or hidden together.
 */
#include "ColourLabels.h"

#include "db/Dataset.h"

#include <QBrush>
#include <QCoreApplication>
#include <QLabel>

#include "settings/Settings.h"
#include "db/DatasetModel.h"
#include "common/Clock.h"
#include "ui/grid/DataGrid.h"

namespace calvora {

void ColourLabels::apply(Settings &settings)
{
    *scheme_ = ApplyColourSettings(settings.startYearColor, settings.yearColor);
    if (grid_ && grid_->datasetModel())
        grid_->datasetModel()->unboundDataChanged();
}

void ColourLabels::addGridColumn(DataGrid &grid)
{
    DatasetModel *model = grid.datasetModel();
    // Only the first grid with an open data set gets the column. A call without a model or data
    // set returns before grid_ is set, so a later call can still add it.
    if (grid_ || !model || !model->dataset())
        return;
    grid_ = &grid;
    // Through the QPointer the lambda returns an empty value once the data set is destroyed,
    // instead of touching it.
    const QPointer<Dataset> dataset = model->dataset();
    model->addUnboundColumn(QString::fromLatin1(kLabelColumnName), QCoreApplication::translate("ColourLabels", "Label"),
                            [scheme = scheme_, &clock = clock_, dataset](int row, int role) -> QVariant {
                                if (!dataset)
                                    return {};
                                if (role == Qt::TextAlignmentRole)
                                    return int(Qt::AlignCenter);
                                // Only the display, colour and raw-value roles compute a label;
                                // any other role, such as edit or tooltip, gets an empty value.
                                if (role != Qt::DisplayRole && role != Qt::BackgroundRole && role != Qt::ForegroundRole
                                    && role != DatasetModel::RawValueRole)
                                    return {};
                                // A grid without these columns is not provided for: its
                                // labels read as having no due date.
                                const int due = dataset->fieldIndex(QStringLiteral("duedate"));
                                const int frequency = dataset->fieldIndex(QStringLiteral("frequency"));
                                const QVariant d = due >= 0 ? dataset->valueAt(row, due) : QVariant();
                                const QVariant f = frequency >= 0 ? dataset->valueAt(row, frequency) : QVariant();
                                const ColourLabel label = LabelColour(*scheme, d, f, clock);
                                switch (role) {
                                case Qt::BackgroundRole:
                                    return label.colour.isValid() ? QVariant(QBrush(label.colour)) : QVariant();
                                case Qt::ForegroundRole:
                                    return label.colour.isValid() ? QVariant(QBrush(LabelTextColour(label.colour)))
                                                                  : QVariant();
                                default:
                                    // The display and raw-value roles both give the month text.
                                    return label.monthText;
                                }
                            });
    grid.setColumnWidth(QString::fromLatin1(kLabelColumnName), 56);
    placeColumnFirst();
}

void ColourLabels::placeColumnFirst()
{
    if (!grid_)
        return;
    // The column is moved to index 0 on every call, not only when it is first added.
    grid_->moveColumn(QString::fromLatin1(kLabelColumnName), 0);
    // A layout stored while the labels were off has the column hidden.
    grid_->setColumnVisible(QString::fromLatin1(kLabelColumnName), shown_);
}

void ColourLabels::setShown(bool shown, DataGrid &grid, QLabel &patch)
{
    shown_ = shown;
    // After the first successful add, addGridColumn returns at once, so showing again does not add
    // a second column.
    if (shown)
        addGridColumn(grid);  // once; the data set must be open
    // When hiding before any column was added, grid_ is null and only the patch is hidden.
    if (grid_)
        grid_->setColumnVisible(QString::fromLatin1(kLabelColumnName), shown);
    patch.setVisible(shown);
}

void ColourLabels::showOnPatch(QLabel &patch, const QVariant &dueDate, const QVariant &frequency) const
{
    // The patch takes today's date as a value, while the grid column passes the clock itself to
    // LabelColour.
    const std::optional<ColourLabel> label = PatchColourLabel(*scheme_, dueDate, frequency, clock_.today());
    if (label)
        PaintColourPatch(patch, label->colour, label->monthText);
}

void ColourLabels::showGageOnPatch(QLabel &patch, const Dataset &gages) const
{
    const auto valueOf = [&gages](const char *field) {
        const QString name = QString::fromLatin1(field);
        // No current row, or no such field, gives an invalid QVariant for that value.
        return gages.isEmpty() || !gages.hasField(name) ? QVariant() : gages.value(name);
    };
    showOnPatch(patch, valueOf("duedate"), valueOf("frequency"));
}

void PaintColourPatch(QLabel &patch, const QColor &colour, const QString &month)
{
    patch.setText(month);
    patch.setStyleSheet(QStringLiteral("QLabel { background-color: %1; color: %2; border: 1px solid #808080; "
                                       "border-radius: 3px; font-weight: bold; }")
                            .arg(colour.name(), LabelTextColour(colour).name()));
    // The colour is also kept on the widget as a dynamic property, beside the style sheet.
    patch.setProperty("labelColour", colour);
    // The accessible name carries the month text, so the label is announced the way it is shown.
    patch.setAccessibleName(QCoreApplication::translate("ColourLabels", "Label %1").arg(month));
}

}  // namespace calvora
