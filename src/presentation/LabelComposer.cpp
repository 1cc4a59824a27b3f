/*
 * Builds the text printed on a label and the serial-number display from gage and calibration
 * values. A field choice carries a "g_" or "c_" prefix that LabelFieldValue turns into a call of
 * the FieldValue callback, which DatasetFieldValue builds over two data sets. ComposeLabelLines
 * looks up every non-empty field before joining any text, so a DatabaseError from an unknown
 * column leaves the caller with no lines. SelectLabelFields maps stored choices onto the available
 * entries without regard to case.
 */
#include "presentation/LabelComposer.h"

#include "db/Dataset.h"

namespace calvora::labels {

QString LabelFieldValue(const QString &choice, const FieldValue &value)
{
    // Example: "g_gagesn" asks value('g', "gagesn"); the prefix is matched with its case, so
    // "G_gagesn" gives empty text.
    if (choice.startsWith(QLatin1String("g_")))
        return value('g', choice.mid(2));
    if (choice.startsWith(QLatin1String("c_")))
        return value('c', choice.mid(2));
    return QString();
}

QString LabelFixedText(const QString &text)
{
    QString out = text;
    // Example: "Cal&Date" becomes "Cal Date".
    out.replace(QLatin1Char('&'), QLatin1Char(' '));
    return out;
}

LabelLines ComposeLabelLines(const LabelContent &content, const FieldValue &value)
{
    // The eight field values first, as the program looks them up before composing:
    // a missing column stops the label before anything is printed.
    std::array<QString, 8> values;
    for (int i = 0; i < 8; ++i)
        if (!content.fields[i].isEmpty())
            values[i] = LabelFieldValue(content.fields[i], value);
    LabelLines lines;
    for (int k = 0; k < kLabelLines; ++k)
        lines[k] = LabelFixedText(content.texts[k]) + values[k] + LabelFixedText(content.texts[k + 4])
                   + values[k + 4];
    return lines;
}

FieldValue DatasetFieldValue(const Dataset *gage, const Dataset *calibration)
{
    return [gage, calibration](char table, const QString &column) -> QString {
        // Any table letter other than 'g' reads the calibration.
        const Dataset *ds = table == 'g' ? gage : calibration;
        // A missing or closed data set gives empty text instead of a lookup.
        if (!ds || !ds->isOpen())
            return QString();
        return ds->text(column);  // throws DatabaseError for an unknown column
    };
}

std::array<QString, 8> SelectLabelFields(const std::array<QString, 8> &stored, const QStringList &choices,
                                         QStringList *unmatched)
{
    std::array<QString, 8> out;
    for (int i = 0; i < 8; ++i) {
        if (stored[i].isEmpty())
            continue;
        // The first case-insensitive match wins and gives its own spelling: stored "G_GAGESN"
        // becomes the entry "g_gagesn".
        for (const QString &choice : choices)
            if (choice.compare(stored[i], Qt::CaseInsensitive) == 0) {
                out[i] = choice;
                break;
            }
        // Empty stored choices are never listed as unmatched.
        if (out[i].isEmpty() && unmatched)
            unmatched->append(stored[i]);
    }
    return out;
}

QString SerialNumberText(const std::function<QString(const QString &)> &gageValue, const QString &item1Field,
                         const QString &item2Field)
{
    // Example: gagesn "A12", item1 value "X7", item2 value "3" gives "X7-3"; with an empty item1
    // value, "A12-3".
    QString s = gageValue(QStringLiteral("gagesn"));
    if (!item1Field.isEmpty()) {
        const QString v = gageValue(item1Field);
        if (!v.isEmpty())
            s = v;
    }
    if (!item2Field.isEmpty()) {
        const QString v = gageValue(item2Field);
        if (!v.isEmpty())
            s += QLatin1Char('-') + v;
    }
    return s;
}

}  // namespace calvora::labels
