/*
 * Converts between the XML stream and the XmlNode tree. ReadXmlNode builds a node recursively from
 * the reader's current start element and enforces depth and attribute-length limits. XmlText
 * serialises nodes back to text, and WriteXmlText replays such kept text into another writer, so
 * elements the reader leaves uninterpreted pass through a read and a write.
 */
#include "Fr3XmlTree.h"

#include "Fr3Names.h"

namespace calvora::reports {

namespace {

void writeNode(QXmlStreamWriter &w, const XmlNode &node)
{
    w.writeStartElement(node.name);
    w.writeAttributes(node.attributes);
    if (!node.text.isEmpty())
        w.writeCharacters(node.text);
    for (const XmlNode &c : node.children)
        writeNode(w, c);
    w.writeEndElement();
}

}  // namespace

bool ReadXmlNode(QXmlStreamReader &xml, XmlNode &node, int depth, QString &error)
{
    node.name = xml.name().toString();
    node.attributes = xml.attributes();
    for (const QXmlStreamAttribute &a : node.attributes) {
        const bool picture = a.name().compare(fr3::attr::kPicture, Qt::CaseInsensitive) == 0;
        // The attribute name is compared without regard to case, so Picture.Propdata gets the
        // larger limit in any spelling.
        const qsizetype limit = picture ? kMaxPictureAttributeLength : kMaxAttributeLength;
        if (a.value().size() > limit) {
            // The error names the element by its Name attribute, or as "<TfrxFoo>" when it has
            // none.
            const QString name = node.attributes.value(fr3::attr::kName).toString();
            error = QStringLiteral("%1: the attribute %2 is longer than %3 characters")
                        .arg(name.isEmpty() ? QStringLiteral("<%1>").arg(node.name) : name, a.name().toString())
                        .arg(limit);
            return false;
        }
    }
    while (!xml.atEnd()) {
        const auto token = xml.readNext();
        if (token == QXmlStreamReader::StartElement) {
            // The check comes before the recursive call, so a child one level deeper is refused
            // before any of it is read.
            if (depth >= kMaxXmlDepth) {
                error = QStringLiteral("elements nested too deeply");
                return false;
            }
            node.children.emplace_back();
            if (!ReadXmlNode(xml, node.children.back(), depth + 1, error))
                return false;
        } else if (token == QXmlStreamReader::EndElement) {
            return true;
        } else if (token == QXmlStreamReader::Characters && !xml.isWhitespace()) {
            // Whitespace-only chunks between children are dropped; other chunks are joined onto
            // the node's text.
            node.text += xml.text();
        }
    }
    // Input that ends without this element's end tag gives true only when the reader reports no
    // error.
    return !xml.hasError();
}

QString XmlText(const XmlNode &node)
{
    QString out;
    QXmlStreamWriter w(&out);
    writeNode(w, node);
    return out;
}

QString XmlText(const std::vector<const XmlNode *> &nodes)
{
    QString out;
    QXmlStreamWriter w(&out);
    for (const XmlNode *n : nodes)
        writeNode(w, *n);
    return out;
}

void WriteXmlText(QXmlStreamWriter &w, const QString &xml)
{
    if (xml.isEmpty())
        return;
    // Wrapping in <r> makes several top-level elements one well-formed document; the wrapper
    // itself is never written.
    QXmlStreamReader r(QStringLiteral("<r>") + xml + QStringLiteral("</r>"));
    int depth = 0;
    while (!r.atEnd()) {
        switch (r.readNext()) {
        case QXmlStreamReader::StartElement:
            // For "<a><b/></a>": <r> takes depth 0→1 unwritten, <a> 1→2 and <b> 2→3 are written;
            // </r> returns to 0 and is skipped.
            if (depth++ > 0) {
                w.writeStartElement(r.name().toString());
                w.writeAttributes(r.attributes());
            }
            break;
        case QXmlStreamReader::EndElement:
            if (--depth > 0)
                w.writeEndElement();
            break;
        case QXmlStreamReader::Characters:
            // Text lying directly inside the wrapper (depth 1) is dropped.
            if (depth > 1 && !r.isWhitespace())
                w.writeCharacters(r.text().toString());
            break;
        default:
            break;
        }
    }
}

}  // namespace calvora::reports
