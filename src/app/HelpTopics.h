#pragma once
// Where the user manual is and which of its sections belongs to what the window shows.
// No widgets: the help items, F1 and the tests share these answers.

#include <QString>
#include <QUrl>

namespace calvora {

// The manual's section id for a ribbon page (PageOverdue ... PageCheckIn); empty for
// numbers that are no page, which opens the manual at its top.
QString HelpSectionOfPage(int page);

// The manual's section id for a File menu item (FileMenuView::Item); empty for the items
// without a section of their own.
QString HelpSectionOfFileMenuItem(int item);

// The manual's section id for a dialog or window of the program, by its class name
// (QMetaObject::className, "calvora::ScanDialog"); empty for the others, whose help is
// that of what they were opened from.
QString HelpSectionOfWindow(const QString &className);

// The manual's first page for a program in `programFolder`: the installed one
// (../share/doc/calvora/manual/index.html) before the build tree's (../manual/index.html).
// Empty when neither exists or `programFolder` is empty.
QString FindManual(const QString &programFolder);

// The manual's page `manualIndex` opened at `section` (no fragment for an empty one).
QUrl ManualUrl(const QString &manualIndex, const QString &section);

}  // namespace calvora
