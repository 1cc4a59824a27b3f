#pragma once
// The XML of a ".fr3" file as a plain element tree. The reader takes the file apart into
// this tree first and then interprets the elements it knows; elements it does not know
// are kept as XML text and written back into the document unchanged.

#include <QString>
#include <QXmlStreamAttributes>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>
#include <vector>

namespace calvora::reports {

struct XmlNode {
    QString name;
    QXmlStreamAttributes attributes;
    QString text;  // character data that is not only white space
    std::vector<XmlNode> children;
};

// Limits that keep a hostile file from exhausting the stack or the layout.
inline constexpr int kMaxXmlDepth = 64;
// Longest attribute value read. A text of this size still lays out in well under a
// second; far longer ones (a megabyte memo) would keep the layout busy for minutes.
// Pictures are kept as hexadecimal text and may be larger.
inline constexpr qsizetype kMaxAttributeLength = 65536;
inline constexpr qsizetype kMaxPictureAttributeLength = 32 * 1024 * 1024;

// Reads the element the reader stands on (its start element just read) with everything
// inside it; false with `error` set when the element breaks a limit or the XML ends early.
bool ReadXmlNode(QXmlStreamReader &xml, XmlNode &node, int depth, QString &error);

// The element, or the elements, as XML text.
QString XmlText(const XmlNode &node);
QString XmlText(const std::vector<const XmlNode *> &nodes);

// Writes XML text kept from reading back into the document being written.
void WriteXmlText(QXmlStreamWriter &w, const QString &xml);

}  // namespace calvora::reports
