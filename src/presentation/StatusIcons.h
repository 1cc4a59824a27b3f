#pragma once
// The status list: captions and 16 x 16 icons for the whereabouts codes 0 to 9, read from
// the "Icons" section of the settings file and the icons folder of the user data folder.
// It feeds the status drop-downs and icon columns (StatusChoices), the numbered items of
// the "Check Out" drop-down menu, the report data set "Status Table" and the
// "Settings - Status" page. Qt Gui only, no widgets.

#include <QImage>
#include <QObject>
#include <QString>
#include <array>
#include <optional>
#include <vector>

#include "common/StatusChoice.h"
#include "db/FieldType.h"
#include "settings/Settings.h"

namespace calvora {

class Dataset;

inline constexpr int kStatusEntries = 10;   // codes 0 to 9
inline constexpr int kStatusIconSize = 16;
// The path SetStatusIcon takes to remove an entry's icon.
inline constexpr auto kBlankIconPath = "blank";

// The folder of the icon files: UserDataFolder + "icons/".
QString IconsFolder(const QString &userDataFolder);

// The four built-in status icons (0 in, 1 out, 2 calibration, 3 other) and the blank
// (fully transparent) icon, each 16 x 16.
QImage BuiltInStatusIcon(int status);
QImage BlankStatusIcon();

// An icon file as a 16 x 16 image with transparency. A ".bmp" file (any case) is a
// bitmap whose fuchsia (FF00FF) pixels are transparent, kept as it is at exactly
// 16 x 16; every other size and format is drawn into 16 x 16. A missing file or one
// that is not an image gives a null image.
QImage LoadStatusIconImage(const QString &path);

// The ten status entries and the status image list. An entry is defined when its
// caption holds a comma: "n, description" or "n, description, icon file".
class StatusIconList : public QObject {
    Q_OBJECT
public:
    // Starts with empty captions, the built-in images for 0 to 3, blank ones for 4 to 9,
    // and the check-out menu captions "In", "1" to "9".
    explicit StatusIconList(QObject *parent = nullptr);

    QString caption(int entry) const;
    void setCaption(int entry, const QString &caption);
    bool isDefined(int entry) const;
    QString description(int entry) const;  // piece 1 of the caption
    QString iconFile(int entry) const;     // piece 2 of the caption
    // Image `entry` of the status image list (the entry's picture).
    QImage image(int entry) const;
    // The caption of the check-out menu item for `entry` ("In" for 0).
    QString checkOutCaption(int entry) const;

    // Gives entry `entry` an icon file: caption "n, description, file name", the file's
    // picture as image n, menu item n "n, description". With the path "blank" the caption
    // is emptied, the image blanked and menu item n reads "n, ". Commas are removed from
    // the description (they would split it). Returns false and changes nothing when the
    // path is not "blank" and does not load as an image, or `entry` is out of range.
    bool SetStatusIcon(int entry, const QString &description, const QString &path);

    // Set whenever an entry's icon is set or removed; the settings save writes the
    // "Icons" section only while it is set.
    bool iconsChanged() const { return iconsChanged_; }
    void clearIconsChanged() { iconsChanged_ = false; }

    // The "Icons" keys for the settings save, from the captions.
    std::array<StatusIconKey, kIconCount> iconKeys() const;

    // Back to the start state (used by LoadStatusIcons).
    void reset();

    // Used by LoadStatusIcons for the defaults of entries 0 to 3.
    void setImage(int entry, const QImage &image);
    void setCheckOutCaption(int entry, const QString &caption);

signals:
    // Caption, image or menu caption of an entry changed.
    void entryChanged(int entry);

private:
    static bool valid(int entry) { return entry >= 0 && entry < kStatusEntries; }

    std::array<QString, kStatusEntries> captions_;
    std::array<QImage, kStatusEntries> images_;
    std::array<QString, kStatusEntries> menuCaptions_;
    bool iconsChanged_ = false;
};

// Fills the list from the "Icons" keys and the icons folder: an entry with an icon file
// that exists and is an image gets it (SetStatusIcon); any other entry is undefined
// ("#n", entry 0 empty) until entries 0 to 3 without a comma get their defaults
// "0, In", "1, Out", "2, Calibration", "3, Other" with the built-in icons. Missing or
// unreadable files are skipped without a message. Clears the icons-changed mark.
void LoadStatusIcons(StatusIconList &list, const std::array<StatusIconKey, kIconCount> &keys,
                     const QString &iconsFolder);

// The defined entries, in code order, for the status drop-downs and icon columns.
StatusChoices MakeStatusChoices(const StatusIconList &list);

// One item of the "Check Out" drop-down menu: tag = status code, caption, image.
struct CheckOutMenuItem {
    int status = 0;
    QString caption;
    QImage image;
};
// "In" (0) first, then the numbered items 1 to 9.
std::vector<CheckOutMenuItem> CheckOutMenuItems(const StatusIconList &list);

// The report data set "Status Table": fields id (left empty), StatusNumber, Description
// (70), IconFile (100).
std::vector<FieldInfo> StatusTableFields();
// Empties the status table and appends one row per defined entry. A data set without
// the StatusNumber field is first given the fields above (an in-memory data set).
void RebuildStatusTable(const StatusIconList &list, Dataset &statusTable);

// The icon chooser the "Settings - Status" page asks for an entry's icon file.
struct IconChoice {
    QString path;         // full path of the chosen file in the icons folder
    QString description;  // the "Description:" text
};
class IconChooser {
public:
    virtual ~IconChooser() = default;
    // Shows the chooser for entry `entry`; nullopt on "Cancel" or "OK" without a file.
    virtual std::optional<IconChoice> chooseIcon(int entry) = 0;
};

}  // namespace calvora
