/*
 * Runs the File menu import: asks for a CSV file, reads it whole and hands it to ImportDialog with
 * a callback that imports it through ImportCsvTable on the connection. The dialog calls the
 * callback with its options; only an accepted dialog runs afterImport and shows a summary of the
 * dialog's result.
 */
#include "ImportCommands.h"

#include <QFile>
#include <QFileInfo>

#include "app/DataModule.h"
#include "app/ImportDialog.h"
#include "common/Prompter.h"
#include "db/DatabaseError.h"
#include "exchange/TableImport.h"
#include "ui/FileFilter.h"
#include "ui/grid/DataGrid.h"

namespace calvora {

ImportCommands::ImportCommands(DataModule &data, Prompter &prompter, QString startFolder, QWidget *dialogParent,
                               const DataGrid *captionGrid, std::function<void()> afterImport, QObject *parent)
    : QObject(parent), data_(data), prompter_(prompter), lastFolder_(std::move(startFolder)),
      dialogParent_(dialogParent), captionGrid_(captionGrid), afterImport_(std::move(afterImport))
{
}

void ImportCommands::importFile()
{
    // Without a connection the command returns without telling the user.
    if (!data_.isConnected())
        return;
    const QString path =
        prompter_.chooseOpenFile(tr("Import"), lastFolder_, QString::fromLatin1(kCsvFileFilter));
    if (path.isEmpty())
        return;
    lastFolder_ = QFileInfo(path).absolutePath();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        prompter_.ShowMessageDialog(tr("The file cannot be read"), file.errorString(), 0);
        return;
    }
    const QByteArray csv = file.readAll();
    GageConnection &connection = data_.connection();
    QHash<QString, QString> captions;
    // Maps each column caption that differs from its field name back to the field, so a CSV whose
    // headers are the grid's captions finds its columns.
    if (captionGrid_ && captionGrid_->dataset())
        for (const QString &field : captionGrid_->dataset()->fieldNames())
            if (captionGrid_->caption(field) != field)
                captions.insert(captionGrid_->caption(field), field);
    ImportDialog dialog(QFileInfo(path).fileName(), csv,
                        [&](TableImportOptions o) {
                            o.headerAliases = captions;
                            try {
                                // A database error becomes a result carrying the error text, so
                                // the dialog gets it as a result rather than as an exception.
                                return ImportCsvTable(connection, csv, o);
                            } catch (const DatabaseError &e) {
                                TableImportResult r;
                                r.error = tr("Database error: %1").arg(e.message());
                                return r;
                            }
                        },
                        dialogParent_);
    if (dialog.exec() != QDialog::Accepted)
        return;
    if (afterImport_)
        afterImport_();
    prompter_.showMessage(tr("Import finished: %1").arg(ImportSummary(dialog.result())));
}

}  // namespace calvora
