#pragma once
// The yearly colour labels in the main window: the Find Gage grid's "Label" column and
// the Calibration page's colour patch, both coloured by the scheme that the settings
// give (presentation/YearColors).

#include <QPointer>
#include <QVariant>
#include <memory>

#include "presentation/YearColors.h"

class QLabel;

namespace calvora {

class Clock;
class DataGrid;
class Dataset;
struct Settings;

inline constexpr auto kLabelColumnName = "FindGageLabelColor";

class ColourLabels {
public:
    explicit ColourLabels(const Clock &clock) : clock_(clock) {}

    // ApplyColourSettings over the settings' year colours and first year; an empty first
    // year becomes "2011" in `settings`, for the year box to show. The grid column, if
    // there is one, repaints with the new colours.
    void apply(Settings &settings);
    const YearColourScheme &scheme() const { return *scheme_; }

    // Adds the read-only "Label" column as the first column of `grid` (once), its text
    // and colour from the row's duedate and frequency columns.
    void addGridColumn(DataGrid &grid);
    bool hasGridColumn() const { return grid_ != nullptr; }
    // Moves the column back to the front (after a grid layout was restored).
    void placeColumnFirst();

    // "Use Color Label System" on or off: the grid column and the Calibration page's
    // patch appear and go together, at start-up and at once when the setting changes.
    void setShown(bool shown, DataGrid &grid, QLabel &patch);
    bool isShown() const { return shown_; }

    // ShowColourLabel: colours `patch` and sets its month text for a gage due on
    // `dueDate` with interval `frequency`; a gage due in a year before the cycle starts
    // leaves the patch as it is.
    void showOnPatch(QLabel &patch, const QVariant &dueDate, const QVariant &frequency) const;
    // The same for the current gage of `gages`; no gage counts as not due.
    void showGageOnPatch(QLabel &patch, const Dataset &gages) const;

private:
    const Clock &clock_;
    // Shared with the grid column, which may outlive this object while the window goes.
    std::shared_ptr<YearColourScheme> scheme_ = std::make_shared<YearColourScheme>();
    QPointer<DataGrid> grid_;
    bool shown_ = false;
};

// The look of a colour patch: its colour, with the month text in black or white.
void PaintColourPatch(QLabel &patch, const QColor &colour, const QString &month);

}  // namespace calvora
