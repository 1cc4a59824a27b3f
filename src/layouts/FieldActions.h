#pragma once
// What the marker words make a column do, without widgets: opening a hyperlink's file,
// choosing a file name for a picture or hyperlink column, finding the picture a column
// names, writing a memo back. Messages go through the Prompter; starting a program goes
// through a FileOpener, so tests start nothing.

#include <QString>

#include "settings/Settings.h"

namespace calvora {
class Dataset;
class Prompter;
}

namespace calvora::layouts {

// Starts a file with the program the desktop associates with it.
class FileOpener {
public:
    virtual ~FileOpener() = default;
    // Returns false when the desktop could not start anything.
    virtual bool openFile(const QString &path) = 0;
};

// Settings the picture commands read: the process-wide picture switch and the path
// substitution table (both fixed at start-up).
struct PictureSettings {
    bool usePictures = true;
    PathSubstitution substitution;
};

// The file a stored path names on this system: the path itself when it exists, else the
// same path with '\' read as '/' when that exists (stored values may come from Windows);
// an empty string when neither exists.
QString ExistingFile(const QString &storedPath);

// The value of a column in the data set's current row as text; empty when the data set
// is closed, has no rows or lacks the column.
QString CurrentText(const Dataset &dataset, const QString &column);

enum class HyperlinkOutcome { Nothing, NotFound, Started, OpenerFailed };

// RunHyperlink: v = the column's value. Nothing happens for an empty v or a column whose
// name lacks HYPERLINK; a missing file shows "File not found" (kind 0) with v as content
// and starts nothing; otherwise v is started with its associated program.
HyperlinkOutcome RunHyperlink(const Dataset &dataset, const QString &column, Prompter &prompter,
                              FileOpener &opener);

// The filters of the two choosers, in the stored "Description|patterns" form.
QString PictureFileFilter();  // all picture formats together first, then each one
QString AnyFileFilter();      // no filter

enum class GetFilenameOutcome {
    Nothing,          // not a picture or hyperlink column, no row, or cancelled
    Stored,           // the chosen path was saved in the column
    PictureLinkSaved  // ... and the column is picturelink: the page's picture must follow
};

// "Get Filename": the picture chooser for a PICTURE column, else the file chooser for a
// HYPERLINK column; on OK the data set is put in edit state, the column set to the path
// and the row saved. Database errors of the save are thrown (DatabaseError) for the
// caller's error reporter; the row then stays in edit state with the path typed in.
GetFilenameOutcome GetFilename(Dataset &dataset, const QString &currentField, Prompter &prompter);

// The picture a column of the current row names.
struct PictureRequest {
    QString caption;  // "Picture " + the stored value
    QString stored;   // the value as stored
    QString path;     // after SubstitutePath
    QString file;     // the existing file (ExistingFile of path); empty when missing
};
// nullopt-like: an empty column name gives an empty request (do nothing).
PictureRequest ResolvePicture(const Dataset &dataset, const QString &column, const PathSubstitution &substitution);

// The first column, in data-set order, whose name holds PICTURE; empty when none.
QString FirstPictureColumn(const Dataset &dataset);

// Puts the data set in edit state, sets the column to `text` and saves the row (the
// memo dialog's OK). Throws DatabaseError as Dataset does.
void StoreText(Dataset &dataset, const QString &column, const QString &text);

}  // namespace calvora::layouts
