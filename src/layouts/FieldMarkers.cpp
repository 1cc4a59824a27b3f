/*
 * Reads the markers of a column name and derives from them what a double-click opens and how each
 * pop-up menu item changes. Nothing is cached, so each call upper-cases and tests the name again.
 */
#include "layouts/FieldMarkers.h"

namespace calvora::layouts {

FieldMarkers MarkersOf(const QString &columnName)
{
    const QString n = columnName.toUpper();
    FieldMarkers m;
    m.memo = n.contains(QLatin1String("MEMO"));
    m.hyperlink = n.contains(QLatin1String("HYPERLINK"));
    m.picture = n.contains(QLatin1String("PICTURE"));
    // Since PICTURELINK also contains PICTURE, such a column has both picture and pictureLink set.
    m.pictureLink = n == QLatin1String("PICTURELINK");
    m.status = n == QLatin1String("CHECKEDOUT");
    m.statusIcon = m.status || n.contains(QLatin1String("_ICON"));
    m.calibrationDate = n == QLatin1String("CALIBRATIONDATE");
    return m;
}

CellDoubleClickAction DoubleClickActionFor(const QString &columnName)
{
    const FieldMarkers m = MarkersOf(columnName);
    // Memo is tested first, so a name such as PICTUREMEMO opens the memo dialog.
    if (m.memo)
        return CellDoubleClickAction::Memo;
    if (m.picture)
        return CellDoubleClickAction::Picture;
    return CellDoubleClickAction::None;
}

PopupItemChange FitPopupItem(const QString &itemCaption, const QString &columnName, PopupMenuKind kind,
                             bool historyEditable)
{
    const QString caption = itemCaption.toUpper();
    // Menu captions may carry an accelerator ampersand; it is not part of the word.
    const QString c = QString(caption).remove(QLatin1Char('&'));
    const bool picture = c.contains(QLatin1String("PICTURE"));
    const bool hyperlink = c.contains(QLatin1String("HYPERLINK"));
    const bool memo = c.contains(QLatin1String("MEMO"));
    const bool filename = c.contains(QLatin1String("FILENAME"));
    const bool remove = c.contains(QLatin1String("DELETE"));

    PopupItemChange change;
    // visible stays unset for captions holding none of the four words, so such items keep their
    // state.
    if (picture || hyperlink || memo || filename) {
        const FieldMarkers m = MarkersOf(columnName);
        bool show = false;
        if (m.picture && (picture || filename))
            show = true;
        if (m.hyperlink && (hyperlink || filename))
            show = true;
        if (m.memo && memo)
            show = true;
        change.visible = show;
    }
    // Hyperlink items are enabled when the grid is editable but left unchanged otherwise; e.g.
    // Delete on a grid that cannot be edited gives enabled false.
    if (kind == PopupMenuKind::CalibrationHistory) {
        if (historyEditable) {
            if (remove || hyperlink || memo || filename)
                change.enabled = true;
        } else if (remove || memo || filename) {
            change.enabled = false;
        }
    }
    return change;
}

}  // namespace calvora::layouts
