/*
 * Colours one line of script at a time, scanning left to right for quoted text, numbers, names and
 * REM. The constructor fills the keyword set from the parser's names and the function set from the
 * caller's names in lower case. No block state is kept, so each line is coloured on its own.
 */
#include "app/workbench/BasicHighlighter.h"

#include <QTextCharFormat>

#include "script/BasicParser.h"

namespace calvora {

namespace {

QTextCharFormat charFormat(const QColor &colour, bool bold = false, bool italic = false)
{
    QTextCharFormat f;
    f.setForeground(colour);
    if (bold)
        f.setFontWeight(QFont::Bold);
    f.setFontItalic(italic);
    return f;
}

}  // namespace

QStringList BasicHighlighter::keywords()
{
    QStringList names;
    for (const std::u16string &name : script::KeywordNames())
        names << QString::fromStdU16String(name);
    return names;
}

BasicHighlighter::BasicHighlighter(QTextDocument *document, const QStringList &functionNames)
    : QSyntaxHighlighter(document), words_(QStringLiteral(R"([A-Za-z_][A-Za-z0-9_]*[$#%]?)"))
{
    for (const QString &k : keywords())
        keywords_.insert(k);
    // Names are stored in lower case and looked up in lower case, so "GetField$" and "getfield$"
    // colour alike.
    for (const QString &f : functionNames)
        functions_.insert(f.toLower());
}

void BasicHighlighter::highlightBlock(const QString &text)
{
    // The formats are built on the first call and shared by every highlighter.
    static const QTextCharFormat keyword = charFormat(QColor(0, 0, 160), true);
    static const QTextCharFormat function = charFormat(QColor(0, 110, 110));
    static const QTextCharFormat quoted = charFormat(QColor(160, 60, 0));
    static const QTextCharFormat number = charFormat(QColor(120, 0, 120));
    static const QTextCharFormat remark = charFormat(QColor(0, 120, 0), false, true);

    int i = 0;
    while (i < text.size()) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('"')) {
            int end = text.indexOf(QLatin1Char('"'), i + 1);
            // A quote without a closing one colours to the end of the line.
            end = end < 0 ? int(text.size()) : end + 1;
            setFormat(i, end - i, quoted);
            i = end;
        } else if (c.isDigit()) {
            int end = i;
            // Dots count with the digits, so "1.2.3" is coloured as one number; a name such as x1
            // never reaches here, because the whole name is taken at once.
            while (end < text.size() && (text.at(end).isDigit() || text.at(end) == QLatin1Char('.')))
                ++end;
            setFormat(i, end - i, number);
            i = end;
        } else if (c.isLetter() || c == QLatin1Char('_')) {
            const QRegularExpressionMatch m = words_.match(text, i, QRegularExpression::NormalMatch,
                                                           QRegularExpression::AnchorAtOffsetMatchOption);
            const QString word = m.captured();
            const QString upper = word.toUpper();
            // Only the whole word REM starts a remark; REMARK is an ordinary word.
            if (upper == QLatin1String("REM")) {
                setFormat(i, int(text.size()) - i, remark);
                return;
            }
            if (keywords_.contains(upper))
                setFormat(i, int(word.size()), keyword);
            else if (functions_.contains(word.toLower()))
                setFormat(i, int(word.size()), function);
            // A letter outside A-Z, such as é, gives an empty match; stepping by at least 1 keeps
            // the loop moving.
            i += int(qMax<qsizetype>(1, word.size()));
        } else {
            ++i;
        }
    }
}

}  // namespace calvora
