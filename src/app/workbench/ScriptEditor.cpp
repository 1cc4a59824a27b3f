/*
 * A plain-text editor with a line-number strip on its left and one marked error line. The strip is
 * a child widget that asks the editor for its width and its painting. The viewport margin reserves
 * its space, resizeEvent places it, and updateRequest scrolls or repaints it along with the text.
 * markErrorLine highlights a line and moves the cursor there; any text change clears the mark.
 */
#include "app/workbench/ScriptEditor.h"

#include <QPainter>
#include <QTextBlock>

namespace calvora {

namespace {

class LineNumberArea : public QWidget {
public:
    explicit LineNumberArea(ScriptEditor *editor) : QWidget(editor), editor_(editor) {}
    QSize sizeHint() const override { return {editor_->lineNumberAreaWidth(), 0}; }

protected:
    void paintEvent(QPaintEvent *event) override { editor_->paintLineNumbers(event); }

private:
    ScriptEditor *editor_;
};

}  // namespace

ScriptEditor::ScriptEditor(QWidget *parent) : QPlainTextEdit(parent), lineNumbers_(new LineNumberArea(this))
{
    setLineWrapMode(QPlainTextEdit::NoWrap);
    QFont font(QStringLiteral("monospace"));
    font.setStyleHint(QFont::TypeWriter);
    setFont(font);
    connect(this, &QPlainTextEdit::blockCountChanged, this, [this] { updateMargin(); });
    // A non-zero dy means the text scrolled, so the strip scrolls by the same pixels; otherwise
    // only the band being repainted is redrawn.
    connect(this, &QPlainTextEdit::updateRequest, this, [this](const QRect &rect, int dy) {
        if (dy)
            lineNumbers_->scroll(0, dy);
        else
            lineNumbers_->update(0, rect.y(), lineNumbers_->width(), rect.height());
    });
    // An edit makes the compiler's verdict stale.
    connect(this, &QPlainTextEdit::textChanged, this, [this] {
        // Moving the cursor in markErrorLine changes no text, so the mark survives its own
        // placement and clears only on a real edit.
        if (markedLine_)
            markErrorLine(0);
    });
    updateMargin();
}

int ScriptEditor::lineNumberAreaWidth() const
{
    int digits = 1;
    for (int n = qMax(1, blockCount()); n >= 10; n /= 10)
        ++digits;
    // The strip always has room for at least three digits plus 8 pixels; 1234 lines give 4 digits,
    // so the width is 8 + 4 × the width of '9'.
    return 8 + fontMetrics().horizontalAdvance(QLatin1Char('9')) * qMax(3, digits);
}

void ScriptEditor::updateMargin()
{
    setViewportMargins(lineNumberAreaWidth(), 0, 0, 0);
}

void ScriptEditor::resizeEvent(QResizeEvent *event)
{
    QPlainTextEdit::resizeEvent(event);
    const QRect r = contentsRect();
    // The strip covers the left edge of contentsRect, inside the margin that updateMargin
    // reserved.
    lineNumbers_->setGeometry(QRect(r.left(), r.top(), lineNumberAreaWidth(), r.height()));
}

void ScriptEditor::paintLineNumbers(QPaintEvent *event)
{
    QPainter painter(lineNumbers_);
    painter.fillRect(event->rect(), palette().alternateBase());
    QTextBlock block = firstVisibleBlock();
    int top = qRound(blockBoundingGeometry(block).translated(contentOffset()).top());
    // Walks the blocks from the first visible one, taking each top as the previous bottom, until
    // it passes the area to paint.
    while (block.isValid() && top <= event->rect().bottom()) {
        const int bottom = top + qRound(blockBoundingRect(block).height());
        if (block.isVisible() && bottom >= event->rect().top()) {
            // Block numbers start at 0, so adding 1 gives the 1-based numbers that markedLine_
            // uses.
            const int number = block.blockNumber() + 1;
            QFont f = font();
            f.setBold(number == markedLine_);
            painter.setFont(f);
            painter.setPen(number == markedLine_ ? QColor(Qt::red) : palette().color(QPalette::PlaceholderText));
            painter.drawText(0, top, lineNumbers_->width() - 4, fontMetrics().height(), Qt::AlignRight,
                             QString::number(number));
        }
        block = block.next();
        top = bottom;
    }
}

void ScriptEditor::markErrorLine(int line)
{
    markedLine_ = line;
    QList<QTextEdit::ExtraSelection> marks;
    const QTextBlock block = document()->findBlockByNumber(line - 1);
    if (line > 0 && block.isValid()) {
        QTextEdit::ExtraSelection mark;
        mark.format.setBackground(QColor(255, 205, 205));
        mark.format.setProperty(QTextFormat::FullWidthSelection, true);
        mark.cursor = QTextCursor(block);
        marks << mark;
        setTextCursor(QTextCursor(block));
        ensureCursorVisible();
    }
    setExtraSelections(marks);
    lineNumbers_->update();
}

}  // namespace calvora
