#pragma once
// The "..." button beside a file name edit of the settings pages, which lets the user
// choose the file.

class QLineEdit;
class QPushButton;
class QString;
class QWidget;

namespace calvora {

class Prompter;

// A click asks `prompter` (may be null: the button does nothing) for a file, starting
// at the edit's text; a chosen file replaces the text, a cancelled choice keeps it.
// `filter` is in the stored form of FileFilter.h.
QPushButton *MakeBrowseButton(QWidget *parent, Prompter *prompter, QLineEdit *edit, const QString &caption,
                              const QString &filter);

}  // namespace calvora
