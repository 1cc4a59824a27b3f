#pragma once
// The words inside a column name that decide its editor and what a double-click or a
// right-click on it does. Names are upper-cased before the test; "contains" means
// anywhere in the name.

#include <QString>
#include <optional>

namespace calvora::layouts {

struct FieldMarkers {
    bool memo = false;             // contains MEMO: pop-up memo editor, memo dialog
    bool hyperlink = false;        // contains HYPERLINK: a file opened with its program
    bool picture = false;          // contains PICTURE: an image file
    bool pictureLink = false;      // equals PICTURELINK: the Edit Gage page's picture
    bool status = false;           // equals CHECKEDOUT: the gage's whereabouts code
    bool statusIcon = false;       // contains _ICON or equals CHECKEDOUT: status icon column
    bool calibrationDate = false;  // equals CALIBRATIONDATE: the calibration's date item
};

FieldMarkers MarkersOf(const QString &columnName);

inline bool IsMemoField(const QString &name) { return MarkersOf(name).memo; }
inline bool IsHyperlinkField(const QString &name) { return MarkersOf(name).hyperlink; }
inline bool IsPictureField(const QString &name) { return MarkersOf(name).picture; }
inline bool IsPictureLinkField(const QString &name) { return MarkersOf(name).pictureLink; }
inline bool IsStatusField(const QString &name) { return MarkersOf(name).status; }
inline bool IsStatusIconColumn(const QString &name) { return MarkersOf(name).statusIcon; }
inline bool IsCalibrationDateField(const QString &name) { return MarkersOf(name).calibrationDate; }

// The gage editor opens its pop-up menu only on rows of hyperlink and picture columns.
inline bool OffersEditGagePopup(const QString &name)
{
    const FieldMarkers m = MarkersOf(name);
    return m.hyperlink || m.picture;
}

// What a double-click on a grid cell opens.
enum class CellDoubleClickAction { None, Memo, Picture };
CellDoubleClickAction DoubleClickActionFor(const QString &columnName);

// --- Fitting a pop-up menu to a column --------------------------------------------------

enum class PopupMenuKind {
    Plain,               // Find Gage, Overdue and Edit Gage pop-ups
    CalibrationHistory,  // its items are also enabled or disabled by the grid's edit state
};

// What ShowFieldPopup does to one menu item, by the item's caption: a change of
// visibility and of enabled state, or nothing (nullopt).
struct PopupItemChange {
    std::optional<bool> visible;
    std::optional<bool> enabled;
    bool operator==(const PopupItemChange &) const = default;
};

// Items whose caption holds PICTURE, HYPERLINK, MEMO or FILENAME are hidden, then shown
// again when the column carries the matching marker (a picture or hyperlink column also
// shows the FILENAME items). On the history pop-up, DELETE, HYPERLINK, MEMO and FILENAME
// items are enabled while the grid allows editing; otherwise the DELETE, MEMO and
// FILENAME items are disabled (HYPERLINK stays as it is).
PopupItemChange FitPopupItem(const QString &itemCaption, const QString &columnName, PopupMenuKind kind,
                             bool historyEditable = false);

}  // namespace calvora::layouts
