#pragma once
// The File menu's "Scripts" window: open, edit and save the data folder's script files,
// run one against the open database and see what it prints, stop a run that takes too
// long. The window stays live while a script runs: the run is a child process.

#include <QWidget>
#include <QSet>
#include <functional>
#include <memory>

#include "app/workbench/ScriptRun.h"

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace calvora {

class BasicHighlighter;
class Prompter;
class ScriptEditor;
class ScriptEngine;
class ScriptProcess;

class ScriptWorkbench : public QWidget {
    Q_OBJECT
public:
    struct Setup {
        QString programFolder;  // where the script runner is
        QString database;       // the open database: its file, or its file DSN
        QString dataFolder;     // the user data folder, where script files live
        std::function<void()> afterRun;  // the window reads its lists again
    };

    ScriptWorkbench(Setup setup, Prompter &prompter, QWidget *parent = nullptr);
    ~ScriptWorkbench() override;

    // Opens `path` in the editor (a file chosen by the user, or by a test).
    bool openFile(const QString &path);
    QString fileName() const { return file_; }
    ScriptEditor *editor() const { return editor_; }
    QPlainTextEdit *output() const { return output_; }
    bool running() const;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void newScript();
    void chooseAndOpen();
    bool save();
    bool saveAs();
    void run();
    void finished(int exitCode, qint64 milliseconds, bool stopped);
    void showRunning(bool running);
    void updateTitle();
    void comeBack();
    bool keepChanges();

    Setup setup_;
    Prompter &prompter_;
    std::unique_ptr<ScriptEngine> engine_;  // compiles, to mark the error line
    ScriptProcess *process_;
    ScriptEditor *editor_;
    BasicHighlighter *highlighter_;
    QPlainTextEdit *output_;
    QLabel *status_;
    QPushButton *runButton_;
    QPushButton *stopButton_;
    QString file_;
    QSet<QString> confirmed_;  // files the user agreed may change gage records
};

}  // namespace calvora
