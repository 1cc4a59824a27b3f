#pragma once
// The workbench's text editor: line numbers in a margin, and the line where the
// compiler stopped marked until the text changes.

#include <QPlainTextEdit>

namespace calvora {

class ScriptEditor : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit ScriptEditor(QWidget *parent = nullptr);

    // Marks the 1-based `line` and puts the cursor on it; 0 clears the mark.
    void markErrorLine(int line);
    int markedLine() const { return markedLine_; }

    int lineNumberAreaWidth() const;
    void paintLineNumbers(QPaintEvent *event);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void updateMargin();

    QWidget *lineNumbers_;
    int markedLine_ = 0;
};

}  // namespace calvora
