#pragma once
// The three colour themes of the main window: 0 "Blue", 1 "Silver", 2 "Black".

#include <QStringList>

class QWidget;

namespace calvora {

inline constexpr int kThemeCount = 3;

// The entries of the "Theme" drop-down, in index order: "Blue", "Silver", "Black".
QStringList ThemeNames();

// Gives `window` and every widget inside it the office look of theme `index` (Fusion
// style, a palette and a small style sheet for tool bars, tab bars, the status bar,
// group boxes, item views and the File menu's item list). Grids (table and tree views)
// get alternating rows in light blue and a sky-blue selection in the Blue theme, plain
// rows in Silver and Black; views created later pick this up when they are polished.
// Indexes outside 0..2 change nothing.
void ApplyTheme(QWidget *window, int index);

// The theme applied to `window` last, or -1 when none was.
int AppliedTheme(const QWidget *window);

// True when theme `index` is the one applied to `window`.
bool ThemeInForce(const QWidget *window, int index);

} // namespace calvora
