#include "ImportCommands.h"

#include <QFile>
#include <QFileInfo>

#include "app/DataModule.h"
#include "app/ImportDialog.h"
#include "common/Prompter.h"
#include "db/DatabaseError.h"
#include "exchange/TableImport.h"
#include "ui/FileFilter.h"

namespace calvora {

ImportCommands::ImportCommands(DataModule &data, Prompter &prompter, QString startFolder, QWidget *dialogParent,
                               std::function<void()> afterImport, QObject *parent)
    : QObject(parent), data_(data), prompter_(prompter), lastFolder_(std::move(startFolder)),
      dialogParent_(dialogParent), afterImport_(std::move(afterImport))
{
}

void ImportCommands::importFile()
{
    if (!data_.isConnected())
        return;
    const QString path =
        prompter_.chooseOpenFile(QStringLiteral("Import"), lastFolder_, QString::fromLatin1(kCsvFileFilter));
    if (path.isEmpty())
        return;
    lastFolder_ = QFileInfo(path).absolutePath();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        prompter_.ShowMessageDialog(QStringLiteral("The file cannot be read"), file.errorString(), 0);
        return;
    }
    const QByteArray csv = file.readAll();
    GageConnection &connection = data_.connection();
    ImportDialog dialog(QFileInfo(path).fileName(), csv,
                        [&](const TableImportOptions &o) {
                            try {
                                return ImportCsvTable(connection, csv, o);
                            } catch (const DatabaseError &e) {
                                TableImportResult r;
                                r.error = QStringLiteral("Database error: ") + e.message();
                                return r;
                            }
                        },
                        dialogParent_);
    if (dialog.exec() != QDialog::Accepted)
        return;
    if (afterImport_)
        afterImport_();
    prompter_.showMessage(QStringLiteral("Import finished: ") + ImportSummary(dialog.result()));
}

}  // namespace calvora
