/*
 * Builds a dialog that deletes itself on close and turns its finished signal into one callback, so
 * the caller gets the answer after open() has already returned.
 */
#include "mvvm/operations/sheet/firmware_file_dialog.h"

#include "engine/firmware_upload.h"
#include "feedback/dialogs.h"
#include "i18n/tr.h"

#include <QFileDialog>

void FirmwareFileDialog::open(std::function<void(const QString &path)> chosen)
{
    auto *dialog = new QFileDialog(Dialogs::parentWindow());
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setFileMode(QFileDialog::ExistingFile);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setNameFilter(nameFilter());
    dialog->setWindowTitle(Tr::t(QStringLiteral("上传")));
    QObject::connect(dialog, &QFileDialog::finished, dialog, [dialog, chosen = std::move(chosen)](int result) {
        // finished also fires on a cancel, when selectedFiles() may still name an entry, so the
        // result code is tested as well as the list.
        const QStringList files = dialog->selectedFiles();
        chosen(result == QDialog::Accepted && !files.isEmpty() ? files.first() : QString());
    });
    dialog->open();
}

QString FirmwareFileDialog::nameFilter()
{
    return Tr::t(QStringLiteral("固件文件")) + QStringLiteral(" (*.") + QString(FirmwareUpload::kExtension) +
           QLatin1Char(')');
}
