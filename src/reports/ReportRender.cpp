/*
 * Draws a laid-out report onto a QPainter and turns it into PDF, printed pages, one PNG per page,
 * HTML, CSV or plain text per page. All painting goes through RenderPage and drawItem in
 * 96-per-inch pixel coordinates, and paintPages and ExportPng scale these to the device's
 * resolution. HTML writes text, lines and plain rectangles as positioned divs and paints every
 * other item through drawItem into an embedded PNG. CSV and page text read only text items,
 * putting them in rows by their tops.
 */
#include "ReportRender.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QDir>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPainterPath>
#include <QPdfWriter>
#include <QPrinter>
#include <QSaveFile>
#include <map>

#include "Barcode.h"
#include "presentation/OutputFile.h"

namespace calvora::reports {

// Heights of zero or below from the file are drawn at 1 pixel. The colour is not part of the
// QFont, so callers set the pen from ReportFont::color.
QFont ReportQFont(const ReportFont &f)
{
    QFont font(f.family);
    font.setPixelSize(std::max(1, f.pixelHeight));
    font.setBold(f.bold);
    font.setItalic(f.italic);
    font.setUnderline(f.underline);
    font.setStrikeOut(f.strikeOut);
    return font;
}

// Builds the Qt alignment flags from the object's horizontal and vertical alignment, with Block
// mapped to justified text, and adds word wrap when the object asks for it.
int textFlags(const ReportObject &o)
{
    int flags = 0;
    switch (o.hAlign) {
    case HAlign::Left: flags |= Qt::AlignLeft; break;
    case HAlign::Right: flags |= Qt::AlignRight; break;
    case HAlign::Center: flags |= Qt::AlignHCenter; break;
    case HAlign::Block: flags |= Qt::AlignJustify; break;
    }
    switch (o.vAlign) {
    case VAlign::Top: flags |= Qt::AlignTop; break;
    case VAlign::Bottom: flags |= Qt::AlignBottom; break;
    case VAlign::Center: flags |= Qt::AlignVCenter; break;
    }
    if (o.wordWrap)
        flags |= Qt::TextWordWrap;
    return flags;
}

namespace {

// An invalid colour draws black. A width below 0.1, zero included, is raised to 0.1 px rather than
// falling through to Qt's zero-width cosmetic pen.
QPen framePen(const ReportFrame &f)
{
    QPen pen(f.color.isValid() ? f.color : QColor(Qt::black));
    pen.setWidthF(std::max(0.1, f.width));
    return pen;
}

// Each bit of sides draws one edge of r: sides 5 (Left | Top) draws the left and top edges only.
void drawFrame(QPainter &p, const QRectF &r, const ReportFrame &f)
{
    if (!f.sides)
        return;
    p.setPen(framePen(f));
    if (f.sides & ReportFrame::Left)
        p.drawLine(r.topLeft(), r.bottomLeft());
    if (f.sides & ReportFrame::Right)
        p.drawLine(r.topRight(), r.bottomRight());
    if (f.sides & ReportFrame::Top)
        p.drawLine(r.topLeft(), r.topRight());
    if (f.sides & ReportFrame::Bottom)
        p.drawLine(r.bottomLeft(), r.bottomRight());
}

// Unstretched, the image keeps its own size at r's top-left. Stretched, it fills r, or with
// keepAspectRatio it is scaled to fit: a 200×100 image in a 100×100 box becomes 100×50 at the top.
// center then moves the result to r's centre. The clip keeps oversized images inside r.
void drawPicture(QPainter &p, const QRectF &r, const QImage &img, const ReportObject &o)
{
    if (img.isNull())
        return;
    QRectF target(r.topLeft(), img.size());
    if (o.stretched) {
        target = r;
        if (o.keepAspectRatio) {
            QSizeF s = QSizeF(img.size()).scaled(r.size(), Qt::KeepAspectRatio);
            target = QRectF(r.topLeft(), s);
        }
    }
    if (o.center)
        target.moveCenter(r.center());
    p.save();
    p.setClipRect(r);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(target, img);
    p.restore();
}

// Draws one item at its laid-out rectangle. Fills go first and frames last, so the frame lies over
// the content.
void drawItem(QPainter &p, const LaidOutItem &item)
{
    const ReportObject &o = *item.object;
    const QRectF r = item.rect;
    switch (o.kind) {
    case ObjectKind::Text:
        if (o.fill.isValid())
            p.fillRect(r, o.fill);
        if (!item.text.isEmpty()) {
            p.setFont(ReportQFont(o.font));
            p.setPen(o.font.color);
            // Text is inset by kTextGapX and kTextGapY on each side.
            p.drawText(r.adjusted(kTextGapX, kTextGapY, -kTextGapX, -kTextGapY), textFlags(o), item.text);
        }
        drawFrame(p, r, o.frame);
        break;
    case ObjectKind::Line: {
        p.setPen(framePen(o.frame));
        // A diagonal runs from top-left to bottom-right. Otherwise the line is horizontal along
        // the top when the rectangle is at least as wide as it is tall, and vertical along the
        // left edge when it is not.
        if (o.diagonal)
            p.drawLine(r.topLeft(), r.bottomRight());
        else if (r.width() >= r.height())
            p.drawLine(r.topLeft(), r.topRight());
        else
            p.drawLine(r.topLeft(), r.bottomLeft());
        break;
    }
    case ObjectKind::Shape: {
        p.setPen(framePen(o.frame));
        p.setBrush(o.fill.isValid() ? QBrush(o.fill) : Qt::NoBrush);
        if (o.shape == ShapeKind::Ellipse)
            p.drawEllipse(r);
        else if (o.shape == ShapeKind::RoundRectangle)
            p.drawRoundedRect(r, std::min(r.width(), r.height()) / 8, std::min(r.width(), r.height()) / 8);
        else
            p.drawRect(r);
        // The brush is reset because the check box below draws its box with drawRect and would
        // otherwise be filled with this shape's colour.
        p.setBrush(Qt::NoBrush);
        break;
    }
    case ObjectKind::Picture:
        if (o.fill.isValid())
            p.fillRect(r, o.fill);
        drawPicture(p, r, item.image, o);
        drawFrame(p, r, o.frame);
        break;
    case ObjectKind::CheckBox: {
        if (o.fill.isValid())
            p.fillRect(r, o.fill);
        // The box side is 80% of the shorter side, centred in r. The pen width is a tenth of the
        // side (at least 1), and the tick is drawn inside the box inset by a fifth of the side. A
        // 20×20 item gives a 16 px box, a 1.6 px pen and a 3.2 px inset.
        const double side = std::min(r.width(), r.height()) * 0.8;
        QRectF box(0, 0, side, side);
        box.moveCenter(r.center());
        QPen pen(o.font.color.isValid() ? o.font.color : QColor(Qt::black));
        pen.setWidthF(std::max(1.0, side / 10));
        p.setPen(pen);
        p.drawRect(box);
        if (item.checked) {
            const QRectF in = box.adjusted(side / 5, side / 5, -side / 5, -side / 5);
            QPainterPath tick;
            tick.moveTo(in.left(), in.center().y());
            tick.lineTo(in.left() + in.width() * 0.4, in.bottom());
            tick.lineTo(in.right(), in.top());
            p.drawPath(tick);
        }
        drawFrame(p, r, o.frame);
        break;
    }
    case ObjectKind::Barcode:
        if (o.fill.isValid())
            p.fillRect(r, o.fill);
        // An empty value never reaches DrawBarcode. It gets the crossed box just as a rejected
        // value does.
        if (item.text.isEmpty() || !DrawBarcode(p, r, o.barcodeType, item.text, o.showText, o.font.color)) {
            // A value the symbology cannot take: a crossed box instead of a wrong symbol.
            p.setPen(QPen(Qt::gray, 1, Qt::DashLine));
            p.drawRect(r);
            p.drawLine(r.topLeft(), r.bottomRight());
            p.drawLine(r.topRight(), r.bottomLeft());
        }
        drawFrame(p, r, o.frame);
        break;
    case ObjectKind::Unknown:
        break;
    }
}

// QPageSize always gets the shorter side as its width, and the orientation comes from the page's
// own proportions. A page of 1122.5×793.7 px gives 297×210 mm, which becomes A4-sized paper in
// landscape. Zero margins make the painter's origin the paper corner, where item rectangles are
// measured from.
QPageLayout layoutOf(const LaidOutPage &page)
{
    const double w = page.sizePx.width() / kPixelsPerMm, h = page.sizePx.height() / kPixelsPerMm;
    const QPageSize size(QSizeF(std::min(w, h), std::max(w, h)), QPageSize::Millimeter);
    return QPageLayout(size, w > h ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF(0, 0, 0, 0));
}

// The first page's layout is set before painting begins. Every later page sets its layout before
// newPage, so pages may differ in size and orientation.
template <typename Device>
bool paintPages(const PreparedReport &report, Device &device, QString *error)
{
    if (report.pages.empty()) {
        if (error)
            *error = QStringLiteral("The report has no pages");
        return false;
    }
    device.setPageLayout(layoutOf(report.pages.front()));
    QPainter painter;
    if (!painter.begin(&device)) {
        if (error)
            *error = QStringLiteral("Cannot start drawing on the output");
        return false;
    }
    for (size_t i = 0; i < report.pages.size(); ++i) {
        if (i > 0) {
            device.setPageLayout(layoutOf(report.pages[i]));
            device.newPage();
        }
        painter.save();
        // Scales 96-per-inch pixels to the device: the PDF's 1200 dpi gives 12.5. save and restore
        // keep the scale from compounding page after page. The result is whether painter.end()
        // succeeded.
        const double scale = device.resolution() / kPixelsPerInch;
        painter.scale(scale, scale);
        RenderPage(painter, report, int(i));
        painter.restore();
    }
    return painter.end();
}

QString htmlEscape(const QString &s)
{
    // Line breaks become <br> and carriage returns are dropped, so CRLF yields a single break.
    return s.toHtmlEscaped().replace(u'\n', QLatin1String("<br>")).remove(u'\r');
}

QString css(const QColor &c)
{
    // An invalid colour means transparent in the model, so it maps to the CSS keyword.
    return c.isValid() ? c.name() : QStringLiteral("transparent");
}

// Paints the item alone at twice its pixel size on a transparent background, moved so its
// rectangle's corner is the origin. A 50×20 item gives a 100×40 PNG, returned as base64 text for a
// data URL.
QString itemPng(const LaidOutItem &item)
{
    const double scale = 2;
    QImage img(std::max(1, int(item.rect.width() * scale)), std::max(1, int(item.rect.height() * scale)),
               QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.scale(scale, scale);
    p.translate(-item.rect.topLeft());
    drawItem(p, item);
    p.end();
    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "PNG");
    return QString::fromLatin1(bytes.toBase64());
}

bool writeFile(const QString &path, const QByteArray &bytes, QString *error)
{
    // With QSaveFile, an existing file is only replaced on commit. A short write counts as a
    // failure.
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit()) {
        if (error)
            *error = QStringLiteral("Cannot write %1: %2").arg(path, f.errorString());
        return false;
    }
    return true;
}

// The separator is a semicolon. A field holding a semicolon, a quote or a line break is quoted,
// with inner quotes doubled: a"b becomes "a""b". CRLF is first reduced to LF.
QString csvField(const QString &text)
{
    QString t = text;
    t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    if (t.contains(u';') || t.contains(u'"') || t.contains(u'\n'))
        return u'"' + t.replace(u'"', QLatin1String("\"\"")) + u'"';
    return t;
}

}  // namespace

void RenderPage(QPainter &painter, const PreparedReport &report, int page)
{
    // A page index out of range draws nothing. Items without an object are skipped.
    if (page < 0 || page >= int(report.pages.size()))
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    for (const LaidOutItem &item : report.pages[size_t(page)].items)
        if (item.object)
            drawItem(painter, item);
    painter.restore();
}

bool ExportPdf(const PreparedReport &report, const QString &path, QString *error)
{
    // The empty case is checked here, so WritePdfFile is not called for a report with no pages.
    if (report.pages.empty()) {
        if (error)
            *error = QStringLiteral("The report has no pages");
        return false;
    }
    return WritePdfFile(
        path,
        [&report](QPdfWriter &writer, QString *paintError) {
            // At 1200 dpi, paintPages scales each pixel by 12.5.
            writer.setResolution(1200);
            writer.setCreator(QStringLiteral("Calvora"));
            return paintPages(report, writer, paintError);
        },
        error);
}

bool PrintReport(const PreparedReport &report, QPrinter &printer, QString *error)
{
    // Full-page mode puts the painter's origin at the paper corner, matching the zero-margin
    // layouts and the item rectangles.
    printer.setFullPage(true);
    return paintPages(report, printer, error);
}

bool ExportPng(const PreparedReport &report, const QString &path, int dpi, QStringList *written, QString *error)
{
    if (report.pages.empty()) {
        if (error)
            *error = QStringLiteral("The report has no pages");
        return false;
    }
    const QFileInfo info(path);
    const QString base = info.dir().filePath(info.completeBaseName());
    // dpi is held to 24–1200 for the scale: 300 dpi gives 3.125, so an A4 page 793.7 px wide
    // becomes 2480 px.
    const double scale = std::clamp(dpi, 24, 1200) / kPixelsPerInch;
    // The pages replace the files of an earlier export only when all of them were written.
    OutputFileSet files;
    QStringList names;
    for (size_t i = 0; i < report.pages.size(); ++i) {
        const LaidOutPage &pg = report.pages[i];
        QImage img(int(pg.sizePx.width() * scale), int(pg.sizePx.height() * scale), QImage::Format_RGB32);
        // Only an image that could be created is painted on.
        if (!img.isNull()) {
            img.fill(Qt::white);
            // Dots per metre is dpi / 0.0254: 300 dpi gives 11811.
            img.setDotsPerMeterX(int(dpi / 0.0254));
            img.setDotsPerMeterY(int(dpi / 0.0254));
            QPainter p(&img);
            p.scale(scale, scale);
            RenderPage(p, report, int(i));
            p.end();
        }
        // One page is written to path itself. Several pages go to numbered files beside it:
        // out.png with three pages gives out-1.png to out-3.png.
        const QString file = report.pages.size() == 1 ? path : QStringLiteral("%1-%2.png").arg(base).arg(i + 1);
        if (!files.addImage(file, img, "PNG", error))
            return false;
        names.append(file);
    }
    if (!files.commit(error))
        return false;
    if (written)
        written->append(names);
    return true;
}

bool ExportHtml(const PreparedReport &report, const QString &path, QString *error)
{
    QString html = QStringLiteral("<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>Report</title>\n"
                                  "<style>.page{position:relative;background:#fff;margin:10px auto;box-shadow:0 0 4px #888;overflow:hidden}"
                                  ".page div,.page img{position:absolute;box-sizing:border-box;overflow:hidden}"
                                  "body{background:#ddd}</style></head><body>\n");
    // Each page becomes a relatively positioned div of its pixel size, and each item an absolutely
    // positioned box given to one decimal, with width and height at least 1 px.
    for (const LaidOutPage &page : report.pages) {
        html += QStringLiteral("<div class=\"page\" style=\"width:%1px;height:%2px\">\n")
                    .arg(qRound(page.sizePx.width()))
                    .arg(qRound(page.sizePx.height()));
        for (const LaidOutItem &item : page.items) {
            const ReportObject &o = *item.object;
            const QRectF r = item.rect;
            const QString box = QStringLiteral("left:%1px;top:%2px;width:%3px;height:%4px;")
                                    .arg(r.left(), 0, 'f', 1)
                                    .arg(r.top(), 0, 'f', 1)
                                    .arg(std::max(1.0, r.width()), 0, 'f', 1)
                                    .arg(std::max(1.0, r.height()), 0, 'f', 1);
            QString frame;
            // One CSS border value from the frame's width and colour serves frame edges, lines and
            // rectangle borders.
            const QString line = QStringLiteral("%1px solid %2").arg(o.frame.width).arg(css(o.frame.color));
            if (o.frame.sides & ReportFrame::Left) frame += QStringLiteral("border-left:%1;").arg(line);
            if (o.frame.sides & ReportFrame::Right) frame += QStringLiteral("border-right:%1;").arg(line);
            if (o.frame.sides & ReportFrame::Top) frame += QStringLiteral("border-top:%1;").arg(line);
            if (o.frame.sides & ReportFrame::Bottom) frame += QStringLiteral("border-bottom:%1;").arg(line);
            if (o.kind == ObjectKind::Text) {
                // Indexed by int(o.hAlign), so the order must follow HAlign: Left, Right, Center,
                // Block.
                const char *align[] = {"left", "right", "center", "justify"};
                html += QStringLiteral("<div style=\"%1%2padding:%3px %4px;font:%5%6%7px '%8';color:%9;background:%10;"
                                       "text-align:%11;white-space:%12\">%13</div>\n")
                            .arg(box, frame)
                            .arg(kTextGapY)
                            .arg(kTextGapX)
                            .arg(o.font.italic ? QStringLiteral("italic ") : QString(),
                                 o.font.bold ? QStringLiteral("bold ") : QString())
                            .arg(o.font.pixelHeight)
                            .arg(o.font.family.toHtmlEscaped(), css(o.font.color), css(o.fill),
                                 QLatin1String(align[int(o.hAlign)]),
                                 o.wordWrap ? QStringLiteral("pre-wrap") : QStringLiteral("pre"), htmlEscape(item.text));
            } else if (o.kind == ObjectKind::Line) {
                // A zero-height div with a top border when the rectangle is at least as wide as it
                // is tall, otherwise a zero-width div with a left border.
                html += QStringLiteral("<div style=\"%1%2\"></div>\n")
                            .arg(box, r.width() >= r.height() ? QStringLiteral("height:0;border-top:%1;").arg(line)
                                                              : QStringLiteral("width:0;border-left:%1;").arg(line));
            } else if (o.kind == ObjectKind::Shape && o.shape == ShapeKind::Rectangle) {
                html += QStringLiteral("<div style=\"%1border:%2;background:%3\"></div>\n").arg(box, line, css(o.fill));
            } else {
                // Pictures, check boxes, barcodes, ellipses and rounded rectangles become PNG
                // images. The item's text (barcode data, for example) is the alt text.
                html += QStringLiteral("<img style=\"%1\" src=\"data:image/png;base64,%2\" alt=\"%3\">\n")
                            .arg(box, itemPng(item), item.text.toHtmlEscaped());
            }
        }
        html += QStringLiteral("</div>\n");
    }
    html += QStringLiteral("</body></html>\n");
    return writeFile(path, html.toUtf8(), error);
}

// For each page, text items outside the page header and footer are grouped by bandRun, and each
// printing of a band becomes one CSV line ending in CRLF. Lines follow ascending bandRun within a
// page.
QString ReportCsvText(const PreparedReport &report)
{
    QString out;
    for (const LaidOutPage &page : report.pages) {
        std::map<int, std::vector<const LaidOutItem *>> runs;
        for (const LaidOutItem &item : page.items)
            if (item.object && item.object->kind == ObjectKind::Text && item.band != BandType::PageHeader
                && item.band != BandType::PageFooter)
                runs[item.bandRun].push_back(&item);
        for (auto &[run, items] : runs) {
            // Items whose tops round to the same pixel are ordered by left, others by top. Tops of
            // 9.8 and 10.2 both round to 10, so those two are ordered left to right.
            std::stable_sort(items.begin(), items.end(), [](auto *a, auto *b) {
                return qRound(a->rect.top()) != qRound(b->rect.top()) ? a->rect.top() < b->rect.top()
                                                                       : a->rect.left() < b->rect.left();
            });
            QStringList fields;
            for (const LaidOutItem *i : items)
                fields.append(csvField(i->text));
            out += fields.join(u';') + QLatin1String("\r\n");
        }
    }
    return out;
}

bool ExportCsv(const PreparedReport &report, const QString &path, QString *error)
{
    return writeFile(path, ReportCsvText(report).toUtf8(), error);
}

// Non-empty text items are ordered the same way as in the CSV. An item whose rounded top matches
// the previous one is joined with a space, otherwise a new line is started.
QString PageText(const PreparedReport &report, int page)
{
    if (page < 0 || page >= int(report.pages.size()))
        return QString();
    std::vector<const LaidOutItem *> items;
    for (const LaidOutItem &i : report.pages[size_t(page)].items)
        if (!i.text.isEmpty() && i.object && i.object->kind == ObjectKind::Text)
            items.push_back(&i);
    std::stable_sort(items.begin(), items.end(), [](auto *a, auto *b) {
        return qRound(a->rect.top()) != qRound(b->rect.top()) ? a->rect.top() < b->rect.top()
                                                               : a->rect.left() < b->rect.left();
    });
    QString out;
    double lastTop = -1e9;
    for (const LaidOutItem *i : items) {
        if (!out.isEmpty())
            out += qRound(i->rect.top()) != qRound(lastTop) ? u'\n' : u' ';
        out += i->text;
        lastTop = i->rect.top();
    }
    return out;
}

}  // namespace calvora::reports
