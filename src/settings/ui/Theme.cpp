#include "settings/ui/Theme.h"

#include <QApplication>
#include <QColor>
#include <QPalette>
#include <QStyle>
#include <QStyleFactory>
#include <QWidget>

namespace calvora {

namespace {

constexpr char kThemeProperty[] = "calvoraTheme";

// Everything that differs between the themes. Colours are "#rrggbb".
struct ThemeColors {
    // palette
    const char *window, *windowText, *base, *alternateBase, *text, *button, *buttonText;
    const char *highlight, *highlightedText, *light, *mid, *dark, *shadow, *link;
    const char *toolTipBase, *toolTipText, *placeholder, *disabledText;
    // ribbon-like tool bars and tab bars
    const char *barTop, *barBottom, *barBorder, *barText;
    const char *buttonHover, *buttonHoverBorder, *buttonPressed;
    const char *tabTop, *tabBottom, *tabSelected, *tabSelectedText;
    // status bar, group boxes, item views
    const char *statusTop, *statusBottom, *statusText;
    const char *groupBorder, *groupTitle;
    const char *headerTop, *headerBottom, *headerText, *gridLine;
    // File menu item list
    const char *menuBackground, *menuText, *menuHover, *menuSelected, *menuSelectedText, *menuTitle;
    bool alternatingRows;
};

// 0 Blue: light office blue with navy captions; light-blue alternate rows (226, 239, 252)
// and a sky-blue selection.
constexpr ThemeColors kBlue{
    "#e3ebf6", "#1e395b", "#ffffff", "#e2effc", "#1b1b1b", "#edf3fb", "#1e395b",
    "#8ccbf2", "#0b2545", "#ffffff", "#a9bfd8", "#7f98b7", "#4d6585", "#1f5fae",
    "#fdfdea", "#1b1b1b", "#8a9bb0", "#8f9bab",
    "#f6f9fe", "#d4e3f5", "#99b7dc", "#15428b",
    "#fde9a8", "#e5c365", "#fbd47a",
    "#eef4fc", "#d7e5f6", "#ffffff", "#15428b",
    "#dae6f5", "#bcd1ec", "#15428b",
    "#a7c0e0", "#15428b",
    "#f7faff", "#dde8f6", "#15428b", "#cddcee",
    "#2b579a", "#ffffff", "#3e6db5", "#f3f7fd", "#15428b", "#15428b",
    true};

// 1 Silver: neutral light grey with blue-grey accents, plain rows.
constexpr ThemeColors kSilver{
    "#eef0f2", "#2b2b2b", "#ffffff", "#f6f7f8", "#1b1b1b", "#f7f8f9", "#2b2b2b",
    "#c5d6ea", "#121212", "#ffffff", "#b9bec5", "#8f959d", "#5f656d", "#2a5d9f",
    "#fdfdea", "#1b1b1b", "#8e9298", "#9a9ea4",
    "#fbfcfc", "#e1e4e8", "#b4b9c0", "#333333",
    "#fde9a8", "#e5c365", "#fbd47a",
    "#f6f7f9", "#e3e6ea", "#ffffff", "#333333",
    "#eceef1", "#d6dade", "#333333",
    "#c3c8ce", "#3b4a5e",
    "#fcfcfd", "#e8eaed", "#333333", "#dcdfe3",
    "#6d7682", "#ffffff", "#848d99", "#f5f6f8", "#2b2b2b", "#3b4a5e",
    false};

// 2 Black: a dark theme with light text and a muted blue selection, plain rows.
constexpr ThemeColors kBlack{
    "#2d2f33", "#e8e8e8", "#1f2023", "#27292c", "#e6e6e6", "#3a3d42", "#ededed",
    "#3f6fa8", "#ffffff", "#4f5358", "#4a4d52", "#1a1b1d", "#000000", "#8ab8f0",
    "#3a3d42", "#eeeeee", "#8a8d92", "#7a7d82",
    "#46494e", "#303337", "#1c1d20", "#f0f0f0",
    "#5a5e64", "#767a80", "#3f6fa8",
    "#3d4045", "#32353a", "#4a4e54", "#ffffff",
    "#3a3d42", "#2a2c30", "#dadada",
    "#55585e", "#f0f0f0",
    "#3c3f44", "#33363b", "#e8e8e8", "#3e4146",
    "#1f2023", "#e0e0e0", "#3a3d42", "#3f6fa8", "#ffffff", "#f0f0f0",
    false};

const ThemeColors &colorsOf(int index)
{
    switch (index) {
    case 1:
        return kSilver;
    case 2:
        return kBlack;
    default:
        return kBlue;
    }
}

QPalette paletteOf(const ThemeColors &c)
{
    QPalette p;
    const auto set = [&p](QPalette::ColorRole role, const char *color) { p.setColor(role, QColor(color)); };
    set(QPalette::Window, c.window);
    set(QPalette::WindowText, c.windowText);
    set(QPalette::Base, c.base);
    set(QPalette::AlternateBase, c.alternateBase);
    set(QPalette::Text, c.text);
    set(QPalette::Button, c.button);
    set(QPalette::ButtonText, c.buttonText);
    set(QPalette::BrightText, "#ffffff");  // text on dark bars (e.g. the grids' group-by box)
    set(QPalette::Highlight, c.highlight);
    set(QPalette::HighlightedText, c.highlightedText);
    set(QPalette::Light, c.light);
    set(QPalette::Midlight, c.light);
    set(QPalette::Mid, c.mid);
    set(QPalette::Dark, c.dark);
    set(QPalette::Shadow, c.shadow);
    set(QPalette::Link, c.link);
    set(QPalette::LinkVisited, c.link);
    set(QPalette::ToolTipBase, c.toolTipBase);
    set(QPalette::ToolTipText, c.toolTipText);
    set(QPalette::PlaceholderText, c.placeholder);
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        p.setColor(QPalette::Disabled, role, QColor(c.disabledText));
    p.setColor(QPalette::Disabled, QPalette::Base, QColor(c.window));
    p.setColor(QPalette::Disabled, QPalette::Highlight, QColor(c.mid));
    return p;
}

QString styleSheetOf(const ThemeColors &c)
{
    // Named tokens, replaced below, keep the sheet readable.
    QString css = QStringLiteral(R"(
QToolBar {
    background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 @barTop, stop:1 @barBottom);
    border: none; border-bottom: 1px solid @barBorder; spacing: 3px; padding: 2px;
}
QToolBar QToolButton { color: @barText; border: 1px solid transparent; border-radius: 3px; padding: 3px; }
QToolBar QToolButton:hover { background: @buttonHover; border-color: @buttonHoverBorder; }
QToolBar QToolButton:pressed, QToolBar QToolButton:checked { background: @buttonPressed; border-color: @buttonHoverBorder; }
QTabBar::tab {
    color: @barText; padding: 5px 14px; margin-right: 1px;
    background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 @tabTop, stop:1 @tabBottom);
    border: 1px solid @barBorder; border-bottom: none;
    border-top-left-radius: 3px; border-top-right-radius: 3px;
}
QTabBar::tab:selected { background: @tabSelected; color: @tabSelectedText; }
QTabBar::tab:!selected { margin-top: 2px; }
QTabBar::tab:hover:!selected { background: @buttonHover; }
QStatusBar {
    background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 @statusTop, stop:1 @statusBottom);
    color: @statusText; border-top: 1px solid @barBorder;
}
QStatusBar QLabel { color: @statusText; }
QGroupBox {
    border: 1px solid @groupBorder; border-radius: 4px; margin-top: 1.3ex; padding: 8px 6px 6px 6px;
}
QGroupBox::title {
    subcontrol-origin: margin; subcontrol-position: top left; left: 8px; padding: 0 4px;
    color: @groupTitle; font-weight: bold;
}
QTableView, QTreeView {
    gridline-color: @gridLine; selection-background-color: @highlight;
    selection-color: @highlightedText; alternate-background-color: @alternateBase;
    qproperty-alternatingRowColors: @alternating;
}
QHeaderView::section {
    color: @headerText; padding: 3px 6px;
    background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 @headerTop, stop:1 @headerBottom);
    border: none; border-right: 1px solid @gridLine; border-bottom: 1px solid @gridLine;
}
QListWidget#fileMenuItems {
    background: @menuBackground; color: @menuText; border: none; outline: 0; padding-top: 6px;
}
QListWidget#fileMenuItems::item { padding: 7px 16px; border: none; }
QListWidget#fileMenuItems::item:hover { background: @menuHover; }
QListWidget#fileMenuItems::item:selected { background: @menuSelected; color: @menuSelectedText; font-weight: bold; }
QLabel#fileMenuPageTitle { color: @menuTitle; font-size: 16pt; padding: 2px 0 6px 0; }
)");
    const std::pair<const char *, const char *> tokens[] = {
        {"@barTop", c.barTop}, {"@barBottom", c.barBottom}, {"@barBorder", c.barBorder},
        {"@barText", c.barText}, {"@buttonHoverBorder", c.buttonHoverBorder},
        {"@buttonHover", c.buttonHover}, {"@buttonPressed", c.buttonPressed},
        {"@tabTop", c.tabTop}, {"@tabBottom", c.tabBottom}, {"@tabSelectedText", c.tabSelectedText},
        {"@tabSelected", c.tabSelected}, {"@statusTop", c.statusTop},
        {"@statusBottom", c.statusBottom}, {"@statusText", c.statusText},
        {"@groupBorder", c.groupBorder}, {"@groupTitle", c.groupTitle},
        {"@gridLine", c.gridLine}, {"@highlightedText", c.highlightedText},
        {"@highlight", c.highlight}, {"@alternateBase", c.alternateBase},
        {"@alternating", c.alternatingRows ? "true" : "false"},
        {"@headerTop", c.headerTop}, {"@headerBottom", c.headerBottom}, {"@headerText", c.headerText},
        {"@menuBackground", c.menuBackground}, {"@menuText", c.menuText}, {"@menuHover", c.menuHover},
        {"@menuSelectedText", c.menuSelectedText}, {"@menuSelected", c.menuSelected},
        {"@menuTitle", c.menuTitle},
    };
    // Longer tokens that share a prefix with shorter ones come first in the table.
    for (const auto &[token, value] : tokens)
        css.replace(QLatin1String(token), QLatin1String(value));
    return css;
}

} // namespace

QStringList ThemeNames()
{
    return {QStringLiteral("Blue"), QStringLiteral("Silver"), QStringLiteral("Black")};
}

void ApplyTheme(QWidget *window, int index)
{
    if (!window || index < 0 || index >= kThemeCount)
        return;
    // Fusion draws every control from the palette, so the three palettes look the same
    // on every desktop. The style is application-wide; it is set once.
    if (qApp && qApp->style() && qApp->style()->name().compare(QLatin1String("fusion"), Qt::CaseInsensitive) != 0) {
        if (QStyle *fusion = QStyleFactory::create(QStringLiteral("Fusion")))
            QApplication::setStyle(fusion);
    }
    const ThemeColors &colors = colorsOf(index);
    // Dialogs opened over the window take its look as well.
    window->setAttribute(Qt::WA_WindowPropagation, true);
    const QPalette palette = paletteOf(colors);
    // Widgets under a style sheet take the application palette, not their parent's, so
    // the palette goes to the application as well as to the window; it is in place before
    // the new style sheet re-polishes the children. The window's own palette follows the
    // sheet: changing the sheet restores the palette the window had when the old sheet was
    // applied, which would undo a palette set before it.
    QApplication::setPalette(palette);
    window->setStyleSheet(styleSheetOf(colors));
    window->setPalette(palette);
    window->setProperty(kThemeProperty, index);
}

int AppliedTheme(const QWidget *window)
{
    if (!window)
        return -1;
    const QVariant v = window->property(kThemeProperty);
    return v.isValid() ? v.toInt() : -1;
}

bool ThemeInForce(const QWidget *window, int index)
{
    return index >= 0 && AppliedTheme(window) == index;
}

} // namespace calvora
