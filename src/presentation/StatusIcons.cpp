/*
 * Builds and keeps the ten status entries. Each entry has a caption whose comma-separated pieces
 * are number, description and icon file, plus a 16 x 16 image and a check-out menu caption. Icons
 * are either drawn in code (badges for 0 to 3) or loaded from files and forced into 16 x 16 with
 * transparency. LoadStatusIcons resets a StatusIconList, applies the saved "Icons" keys and then
 * gives entries 0 to 3 that are still undefined their built-in defaults. The drop-down choices,
 * the check-out menu items and the report status table are all read back from that list, and its
 * setters emit entryChanged when they alter an entry.
 */
#include "presentation/StatusIcons.h"

#include <QDir>
#include <QFileInfo>
#include <QIcon>
#include <QImageReader>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include "db/Dataset.h"

namespace calvora {

namespace {

// Premultiplied ARGB filled with transparent, so anything left unpainted stays see-through; every
// icon in this file starts from it.
QImage emptyIcon()
{
    QImage image(kStatusIconSize, kStatusIconSize, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

// A round badge in `fill` with a white symbol, drawn by `symbol`.
template <typename Symbol>
QImage badge(const QColor &fill, Symbol symbol)
{
    QImage image = emptyIcon();
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(fill.darker(140), 1));
    p.setBrush(fill);
    // The circle starts half a pixel in and is 15 wide, so its 1-pixel outline, a darker shade of
    // the fill, stays inside the 16 x 16 image.
    p.drawEllipse(QRectF(0.5, 0.5, 15, 15));
    QPen white(Qt::white, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(white);
    p.setBrush(Qt::NoBrush);
    // The symbol starts with a white 2-pixel round-capped pen and no brush; a symbol may change
    // either, as the dial and the dots do.
    symbol(p);
    return image;
}

QImage drawnInto16(const QImage &source)
{
    // An image that is already 16 x 16 is only converted, not redrawn, so its pixels stay exact;
    // any other size is scaled with smoothing onto a transparent square, stretching it if its
    // aspect ratio differs.
    if (source.width() == kStatusIconSize && source.height() == kStatusIconSize)
        return source.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QImage image = emptyIcon();
    QPainter p(&image);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(QRect(0, 0, kStatusIconSize, kStatusIconSize), source);
    return image;
}

// Indexed by status 0 to 3; LoadStatusIcons builds the default captions from it, for example "2,
// Calibration".
const char *const kDefaultDescriptions[] = {"In", "Out", "Calibration", "Other"};

}  // namespace

QString IconsFolder(const QString &userDataFolder)
{
    QString folder = QDir(userDataFolder).filePath(QStringLiteral("icons"));
    return folder + QLatin1Char('/');
}

QImage BlankStatusIcon()
{
    return emptyIcon();
}

QImage BuiltInStatusIcon(int status)
{
    switch (status) {
    case 0:  // in: a tick
        return badge(QColor(0x2e, 0x9d, 0x3a), [](QPainter &p) {
            p.drawPolyline(QPolygonF({QPointF(4, 8.5), QPointF(7, 11.5), QPointF(12, 5)}));
        });
    case 1:  // out: an arrow leaving to the right
        return badge(QColor(0xe0, 0x7b, 0x10), [](QPainter &p) {
            p.drawLine(QPointF(3.5, 8), QPointF(12, 8));
            p.drawPolyline(QPolygonF({QPointF(8.5, 4.5), QPointF(12, 8), QPointF(8.5, 11.5)}));
        });
    case 2:  // calibration: a dial with its needle
        return badge(QColor(0x25, 0x6f, 0xc9), [](QPainter &p) {
            QPen thin = p.pen();
            thin.setWidthF(1.4);
            p.setPen(thin);
            // Arc angles are in sixteenths of a degree: the arc starts at 20 degrees and spans
            // 140, so the dial runs from 20 to 160 degrees across the top.
            p.drawArc(QRectF(3, 4, 10, 10), 20 * 16, 140 * 16);
            p.drawLine(QPointF(8, 10.5), QPointF(11, 6));
            p.setBrush(Qt::white);
            p.drawEllipse(QPointF(8, 10.5), 1.2, 1.2);
        });
    case 3:  // other: three dots
        return badge(QColor(0x7a, 0x7f, 0x87), [](QPainter &p) {
            p.setPen(Qt::NoPen);
            p.setBrush(Qt::white);
            for (double x : {4.5, 8.0, 11.5})
                p.drawEllipse(QPointF(x, 8), 1.4, 1.4);
        });
    default:
        return emptyIcon();
    }
}

QImage LoadStatusIconImage(const QString &path)
{
    const QFileInfo info(path);
    if (path.isEmpty() || !info.isFile())
        return QImage();
    QImageReader reader(path);
    // The format is taken from the file's contents, so a misnamed file still loads; the bmp check
    // below still goes by the suffix.
    reader.setDecideFormatFromContent(true);
    QImage source = reader.read();
    if (source.isNull())
        return QImage();
    if (info.suffix().compare(QLatin1String("bmp"), Qt::CaseInsensitive) == 0) {
        // Bitmaps mark their transparent pixels with fuchsia. The mask is applied before
        // any scaling, so that no blended fuchsia fringe is left.
        source = source.convertToFormat(QImage::Format_ARGB32);
        for (int y = 0; y < source.height(); ++y) {
            // Any ARGB32 pixel whose RGB is exactly FF00FF, whatever its alpha, becomes 0, which
            // is fully transparent.
            auto *line = reinterpret_cast<QRgb *>(source.scanLine(y));
            for (int x = 0; x < source.width(); ++x)
                if ((line[x] & 0x00FFFFFF) == 0x00FF00FF)
                    line[x] = 0;
        }
    }
    return drawnInto16(source);
}

// ---------------------------------------------------------------------------------------

StatusIconList::StatusIconList(QObject *parent) : QObject(parent)
{
    reset();
}

// Leaves every entry undefined (empty captions) while 0 to 3 keep their drawn images, then signals
// all ten entries.
void StatusIconList::reset()
{
    for (int i = 0; i < kStatusEntries; ++i) {
        captions_[i].clear();
        images_[i] = i <= 3 ? BuiltInStatusIcon(i) : BlankStatusIcon();
        menuCaptions_[i] = i == 0 ? QStringLiteral("In") : QString::number(i);
    }
    iconsChanged_ = false;
    for (int i = 0; i < kStatusEntries; ++i)
        emit entryChanged(i);
}

QString StatusIconList::caption(int entry) const
{
    return valid(entry) ? captions_[entry] : QString();
}

void StatusIconList::setCaption(int entry, const QString &caption)
{
    // Setting an unchanged caption emits no signal.
    if (!valid(entry) || captions_[entry] == caption)
        return;
    captions_[entry] = caption;
    emit entryChanged(entry);
}

bool StatusIconList::isDefined(int entry) const
{
    return IsDefinedStatusText(caption(entry));
}

QString StatusIconList::description(int entry) const
{
    return StatusTextPiece(caption(entry), 1);
}

QString StatusIconList::iconFile(int entry) const
{
    return StatusTextPiece(caption(entry), 2);
}

QImage StatusIconList::image(int entry) const
{
    return valid(entry) ? images_[entry] : QImage();
}

QString StatusIconList::checkOutCaption(int entry) const
{
    return valid(entry) ? menuCaptions_[entry] : QString();
}

void StatusIconList::setImage(int entry, const QImage &image)
{
    if (!valid(entry))
        return;
    images_[entry] = image;
    emit entryChanged(entry);
}

void StatusIconList::setCheckOutCaption(int entry, const QString &caption)
{
    if (!valid(entry))
        return;
    menuCaptions_[entry] = caption;
    emit entryChanged(entry);
}

bool StatusIconList::SetStatusIcon(int entry, const QString &description, const QString &path)
{
    if (!valid(entry))
        return false;
    QString text = description;
    // Commas are removed because the caption is split on them. For example, entry 4 with
    // description "Lab, A" and a file lab.png gives the caption "4, Lab A, lab.png" and the menu
    // caption "4, Lab A".
    text.remove(u',');
    // The blank path loads no file: the caption is emptied, which leaves the entry undefined, and
    // the image is blanked.
    if (path == QLatin1String(kBlankIconPath)) {
        captions_[entry].clear();
        images_[entry] = BlankStatusIcon();
    } else {
        const QImage picture = LoadStatusIconImage(path);
        // A failed load returns before anything is touched, so the entry and iconsChanged stay as
        // they were.
        if (picture.isNull())
            return false;
        captions_[entry] = QStringLiteral("%1, %2, %3").arg(entry).arg(text, QFileInfo(path).fileName());
        images_[entry] = picture;
    }
    // Entry 0's menu caption always stays "In".
    if (entry > 0)
        menuCaptions_[entry] = QStringLiteral("%1, %2").arg(entry).arg(text);
    iconsChanged_ = true;
    emit entryChanged(entry);
    return true;
}

std::array<StatusIconKey, kIconCount> StatusIconList::iconKeys() const
{
    std::array<StatusIconKey, kIconCount> keys;
    // Only the first min(kIconCount, kStatusEntries) entries are read; any further keys stay as
    // the array default-initialised them.
    for (int i = 0; i < kIconCount && i < kStatusEntries; ++i)
        keys[i] = ParseStatusIconKey(captions_[i]);
    return keys;
}

// ---------------------------------------------------------------------------------------

void LoadStatusIcons(StatusIconList &list, const std::array<StatusIconKey, kIconCount> &keys,
                     const QString &iconsFolder)
{
    // The reset comes first, so an entry left out of this load keeps nothing from an earlier one.
    list.reset();
    for (int i = 0; i < kStatusEntries && i < kIconCount; ++i) {
        const StatusIconKey &key = keys[i];
        // "#n" holds no comma, so the entry is undefined by the caption rule; entry 0 gets an
        // empty caption instead.
        const QString undefined = i > 0 ? QStringLiteral("#%1").arg(i) : QString();
        if (key.iconFile.isEmpty()) {
            list.setCaption(i, undefined);
            continue;
        }
        // A file that is gone or is no image leaves the entry undefined, without a message.
        if (!list.SetStatusIcon(i, key.description, QDir(iconsFolder).filePath(key.iconFile)))
            list.setCaption(i, QStringLiteral("#%1").arg(i));
    }
    // Every successful SetStatusIcon above set the mark; clearing it here means a plain load does
    // not count as a change.
    list.clearIconsChanged();
    // Entries 0 to 3 that are still undefined, including those whose file failed to load, get the
    // built-in icon and a caption such as "1, Out". Entry 0 keeps "In" as its menu caption.
    for (int i = 0; i <= 3; ++i) {
        if (list.isDefined(i))
            continue;
        const QString caption = QStringLiteral("%1, %2").arg(i).arg(QLatin1String(kDefaultDescriptions[i]));
        list.setImage(i, BuiltInStatusIcon(i));
        list.setCaption(i, caption);
        if (i > 0)
            list.setCheckOutCaption(i, caption);
    }
}

StatusChoices MakeStatusChoices(const StatusIconList &list)
{
    StatusChoices choices;
    // Only defined entries are included, so codes may be skipped; each choice carries its own
    // status code.
    for (int i = 0; i < kStatusEntries; ++i)
        if (list.isDefined(i))
            choices.push_back({i, list.description(i), QIcon(QPixmap::fromImage(list.image(i)))});
    return choices;
}

std::vector<CheckOutMenuItem> CheckOutMenuItems(const StatusIconList &list)
{
    std::vector<CheckOutMenuItem> items;
    // All ten entries are listed, defined or not, and each item's position equals its status code.
    for (int i = 0; i < kStatusEntries; ++i)
        items.push_back({i, list.checkOutCaption(i), list.image(i)});
    return items;
}

std::vector<FieldInfo> StatusTableFields()
{
    return {{QStringLiteral("id"), FieldType::Integer},
            {QStringLiteral("StatusNumber"), FieldType::Integer},
            {QStringLiteral("Description"), FieldType::Text, 70},
            {QStringLiteral("IconFile"), FieldType::Text, 100}};
}

void RebuildStatusTable(const StatusIconList &list, Dataset &statusTable)
{
    // A data set lacking StatusNumber is given the full field list before it is opened; one that
    // has the field keeps its own fields.
    if (!statusTable.hasField(QStringLiteral("StatusNumber")))
        statusTable.defineFields(StatusTableFields());
    if (!statusTable.isOpen())
        statusTable.open();
    // Any pending edit is dropped first, so the deletions below act on stored rows.
    statusTable.cancel();
    // Rows are removed one at a time from the front until none are left.
    while (!statusTable.isEmpty()) {
        statusTable.first();
        statusTable.remove();
    }
    for (int i = 0; i < kStatusEntries; ++i) {
        if (!list.isDefined(i))
            continue;
        // The pieces are number, description and icon file. StatusNumber comes from the loop
        // index, not from piece 0, and id is never set. A missing piece leaves its field empty,
        // and texts are cut to the field sizes 70 and 100.
        const QStringList pieces = SplitStatusText(list.caption(i));
        statusTable.append();
        statusTable.setValue(QStringLiteral("StatusNumber"), i);
        if (pieces.size() > 1)
            statusTable.setValue(QStringLiteral("Description"), pieces[1].left(70));
        if (pieces.size() > 2)
            statusTable.setValue(QStringLiteral("IconFile"), pieces[2].left(100));
        statusTable.post();
    }
}

}  // namespace calvora
