#pragma once
// Colours a script as it is typed: the language's keywords, the names of the built-in
// and gage functions, quoted texts, numbers and REM remarks.

#include <QRegularExpression>
#include <QSyntaxHighlighter>

namespace calvora {

class BasicHighlighter : public QSyntaxHighlighter {
    Q_OBJECT
public:
    // `functionNames` as the script calls them ("getfield$", "setfield").
    BasicHighlighter(QTextDocument *document, const QStringList &functionNames);

    // The keywords the highlighter knows, upper case.
    static QStringList keywords();

protected:
    void highlightBlock(const QString &text) override;

private:
    QRegularExpression words_;
    QSet<QString> keywords_;
    QSet<QString> functions_;
};

}  // namespace calvora
