/*
 * A top-level window that edits one script file at a time and runs it in a child process. The
 * buttons and F9 drive newScript, chooseAndOpen, save, saveAs and run; the ScriptProcess streams
 * its lines into the read-only output pane and reports the end through finished, which resets the
 * buttons and calls the setup's afterRun. file_ and the document's modified flag are the shared
 * state: New, Open and closing go through keepChanges first, and run saves before starting because
 * the runner reads the file, not the editor. A separate ScriptEngine only compiles, to mark the
 * error line before a run starts.
 */
#include "app/workbench/ScriptWorkbench.h"

#include <QCloseEvent>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSaveFile>
#include <QSplitter>
#include <QVBoxLayout>

#include "app/ScriptEngine.h"
#include "app/workbench/BasicHighlighter.h"
#include "app/workbench/ScriptEditor.h"
#include "app/workbench/ScriptProcess.h"
#include "common/Prompter.h"

namespace calvora {

namespace {

// Passed unchanged to the Prompter's open and save choosers, so both offer the same *.bas filter.
const QString kFilter = QStringLiteral("Script Files (*.bas)|*.bas");

QPushButton *button(const QString &caption, QWidget *parent, const char *objectName)
{
    // Object and accessible names let tests and screen readers find each button by a fixed name.
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(QLatin1String(objectName));
    b->setAccessibleName(caption);
    return b;
}

}  // namespace

// process_ has this window as its parent, so Qt deletes it with the window; engine_ is owned
// through the unique_ptr.
ScriptWorkbench::ScriptWorkbench(Setup setup, Prompter &prompter, QWidget *parent)
    : QWidget(parent, Qt::Window),
      setup_(std::move(setup)),
      prompter_(prompter),
      engine_(std::make_unique<ScriptEngine>(prompter)),
      process_(new ScriptProcess(this))
{
    setObjectName(QStringLiteral("scriptWorkbench"));
    setAccessibleName(tr("Scripts"));
    resize(820, 640);

    auto *newButton = button(tr("New"), this, "scriptNew");
    auto *openButton = button(tr("Open..."), this, "scriptOpen");
    auto *saveButton = button(tr("Save"), this, "scriptSave");
    auto *saveAsButton = button(tr("Save As..."), this, "scriptSaveAs");
    runButton_ = button(tr("Run"), this, "scriptRun");
    stopButton_ = button(tr("Stop"), this, "scriptStop");
    runButton_->setShortcut(QKeySequence(Qt::Key_F9));
    auto *buttons = new QHBoxLayout;
    for (QPushButton *b : {newButton, openButton, saveButton, saveAsButton})
        buttons->addWidget(b);
    buttons->addStretch();
    buttons->addWidget(runButton_);
    buttons->addWidget(stopButton_);

    editor_ = new ScriptEditor(this);
    editor_->setObjectName(QStringLiteral("scriptEditor"));
    editor_->setAccessibleName(tr("Script"));
    // The highlighter is given the engine's own function names, so its word list is the one the
    // compiler checks against.
    highlighter_ = new BasicHighlighter(editor_->document(), engine_->functionNames());
    output_ = new QPlainTextEdit(this);
    output_->setObjectName(QStringLiteral("scriptOutput"));
    output_->setAccessibleName(tr("Output"));
    output_->setReadOnly(true);
    // A script that prints in an endless loop must not fill the memory.
    output_->setMaximumBlockCount(20000);
    output_->setFont(editor_->font());
    status_ = new QLabel(this);
    status_->setObjectName(QStringLiteral("scriptStatus"));

    auto *split = new QSplitter(Qt::Vertical, this);
    split->addWidget(editor_);
    split->addWidget(output_);
    // Stretch factors 3 and 1 give the editor about three quarters of any extra height and the
    // output the rest.
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(buttons);
    layout->addWidget(split, 1);
    layout->addWidget(status_);

    connect(newButton, &QPushButton::clicked, this, [this] { newScript(); });
    connect(openButton, &QPushButton::clicked, this, [this] { chooseAndOpen(); });
    connect(saveButton, &QPushButton::clicked, this, [this] { save(); });
    connect(saveAsButton, &QPushButton::clicked, this, [this] { saveAs(); });
    connect(runButton_, &QPushButton::clicked, this, [this] { run(); });
    // Stop goes straight to the process; the window learns that the run ended only through the
    // finished signal.
    connect(stopButton_, &QPushButton::clicked, process_, &ScriptProcess::stop);
    connect(process_, &ScriptProcess::outputLine, this,
            [this](const QString &line, bool) { output_->appendPlainText(line); });
    connect(process_, &ScriptProcess::finished, this, &ScriptWorkbench::finished);
    // Keeps the title's trailing "*" in step with the modified flag, including when save or open
    // clears it.
    connect(editor_->document(), &QTextDocument::modificationChanged, this, [this] { updateTitle(); });
    // The window starts idle, with Run enabled and Stop disabled.
    showRunning(false);
    updateTitle();
}

ScriptWorkbench::~ScriptWorkbench() = default;

// A file chooser belongs to the main window; once it is closed this window is in front
// again, where the user was working.
void ScriptWorkbench::comeBack()
{
    raise();
    activateWindow();
}

bool ScriptWorkbench::running() const
{
    return process_->running();
}

void ScriptWorkbench::updateTitle()
{
    const QString name = file_.isEmpty() ? tr("Untitled") : QFileInfo(file_).fileName();
    // "Untitled" is used until the text has a file; a modified text adds "*", as in "Scripts -
    // test.bas*".
    setWindowTitle(tr("Scripts - %1%2").arg(name, editor_->document()->isModified() ? QStringLiteral("*") : QString()));
}

void ScriptWorkbench::showRunning(bool running)
{
    // Run and Stop are never enabled together. The idle status text is left to finished or run to
    // set.
    runButton_->setEnabled(!running);
    stopButton_->setEnabled(running);
    if (running)
        status_->setText(tr("Running..."));
}

// Unsaved changes are saved, dropped or kept open at the user's word; false: stay.
bool ScriptWorkbench::keepChanges()
{
    if (!editor_->document()->isModified())
        return true;
    const DialogButton answer = prompter_.ShowMessageDialog(
        tr("Save changes to the script?"),
        file_.isEmpty() ? tr("The new script has not been saved.") : file_, 3);
    // Cancel makes the caller stop and No drops the changes. Any other answer saves, and a failed
    // or cancelled save also keeps the user here.
    if (answer == DialogButton::Cancel)
        return false;
    return answer == DialogButton::No || save();
}

void ScriptWorkbench::newScript()
{
    if (!keepChanges())
        return;
    file_.clear();
    editor_->clear();
    // The flag is reset after clearing so that the new blank script counts as unchanged.
    editor_->document()->setModified(false);
    updateTitle();
}

void ScriptWorkbench::chooseAndOpen()
{
    if (!keepChanges())
        return;
    // The chooser starts in the data folder, where script files live.
    const QString path = prompter_.chooseOpenFile(tr("Open Script"), setup_.dataFolder, kFilter);
    // This runs whether or not a file was chosen, so a cancelled chooser also brings this window
    // back to the front.
    comeBack();
    if (!path.isEmpty())
        openFile(path);
}

bool ScriptWorkbench::openFile(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        prompter_.showMessage(tr("The script \"%1\" cannot be read: %2").arg(path, f.errorString()));
        return false;
    }
    // The file is read as UTF-8, the same encoding that save writes.
    editor_->setPlainText(QString::fromUtf8(f.readAll()));
    // Setting the text changes the document, so the flag is reset to mark the freshly loaded file
    // as unchanged.
    editor_->document()->setModified(false);
    // file_ changes only after a successful read; a failed open leaves the current script and its
    // name as they were.
    file_ = path;
    updateTitle();
    return true;
}

bool ScriptWorkbench::save()
{
    if (file_.isEmpty())
        return saveAs();
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // write leaves the old file intact.
    QSaveFile f(file_);
    // If any of the three steps fails, the error is reported with errorString and the modified
    // flag stays set.
    if (!f.open(QIODevice::WriteOnly) || f.write(editor_->toPlainText().toUtf8()) < 0 || !f.commit()) {
        prompter_.showMessage(tr("The script \"%1\" could not be saved: %2").arg(file_, f.errorString()));
        return false;
    }
    editor_->document()->setModified(false);
    updateTitle();
    return true;
}

bool ScriptWorkbench::saveAs()
{
    QString path = prompter_.chooseSaveFile(tr("Save Script"),
                                            file_.isEmpty() ? setup_.dataFolder : file_, kFilter);
    comeBack();
    if (path.isEmpty())
        return false;
    // A name without a suffix gets ".bas": "report" becomes "report.bas", while "report.txt" is
    // kept as typed.
    if (QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(".bas");
    file_ = path;
    // With file_ now set, save writes directly instead of coming back to saveAs.
    return save();
}

void ScriptWorkbench::run()
{
    // A second Run while a run is active does nothing; F9 also arrives here.
    if (running())
        return;
    // The runner reads the file: what is on screen is what runs.
    if ((file_.isEmpty() || editor_->document()->isModified()) && !save())
        return;
    const QString text = editor_->toPlainText();
    const ScriptCheck check = CheckScript(*engine_, text);
    if (!check.ok()) {
        // The compiler's message replaces the output and the error line is marked; no process is
        // started.
        output_->setPlainText(check.message);
        status_->setText(tr("The script does not compile."));
        editor_->markErrorLine(check.line);
        return;
    }
    editor_->markErrorLine(0);
    // The absolute path is the key, so one file reached through different relative paths is asked
    // about only once per window.
    const QString key = QFileInfo(file_).absoluteFilePath();
    // The question comes only for scripts that call a writing function, and only before the first
    // run of each file. A No leaves confirmed_ unchanged, so the user is asked again next time.
    if (ScriptCanChangeData(text) && !confirmed_.contains(key)) {
        if (prompter_.ShowMessageDialog(tr("This script can change gage records. Run it?"), file_, 2)
            != DialogButton::Yes)
            return;
        confirmed_.insert(key);
    }
    // The previous run's output stays until all checks pass and a new start is tried.
    output_->clear();
    QString error;
    // setup_.database is passed as given; PlanScriptRun makes each value a separate argument.
    if (!process_->start(PlanScriptRun(setup_.programFolder, setup_.database, setup_.dataFolder, file_), &error)) {
        output_->setPlainText(error);
        status_->clear();
        return;
    }
    // The buttons switch only after the process has started, so a start failure leaves Run
    // enabled.
    showRunning(true);
}

void ScriptWorkbench::finished(int exitCode, qint64 milliseconds, bool stopped)
{
    showRunning(false);
    if (stopped) {
        // A stopped run shows its time in both the output pane and the status line; a normal end
        // shows it in the status line only.
        output_->appendPlainText(StoppedText(milliseconds));
        status_->setText(StoppedText(milliseconds));
    } else {
        QString text = RunTimeText(milliseconds);
        if (exitCode != 0)
            text += tr(" (exit status %1)").arg(exitCode);
        status_->setText(text);
    }
    // afterRun is optional. It is called after every end, stopped or not, since a script may have
    // changed data either way.
    if (setup_.afterRun)
        setup_.afterRun();
}

void ScriptWorkbench::closeEvent(QCloseEvent *event)
{
    // A running script must be stopped before the window closes; any answer but Yes keeps both the
    // window and the run.
    if (running()) {
        if (prompter_.ShowMessageDialog(tr("A script is running. Stop it?"), file_, 2) != DialogButton::Yes) {
            event->ignore();
            return;
        }
        // The run is stopped before the unsaved-changes question is asked.
        process_->stop();
    }
    if (!keepChanges()) {
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
}

}  // namespace calvora
