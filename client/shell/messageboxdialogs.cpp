/*
 * Shows the client's message boxes and file dialogs, with every box titled "Tavrelo". confirm and
 * warn offer Yes and No with No as the default button and report true only for Yes. The file
 * dialogs come from newChineseSaveDialog and newChineseOpenDialog, and chosenFile runs them
 * modally and returns the first chosen path.
 */
#include "messageboxdialogs.h"

#include "chinesefiledialog.h"

#include <QFileDialog>
#include <QMessageBox>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

const QString Title = u"Tavrelo"_s;

}

void MessageBoxDialogs::inform(QWidget *parent, const QString &text)
{
    QMessageBox::information(parent, Title, text, QMessageBox::Ok);
}

bool MessageBoxDialogs::confirm(QWidget *parent, const QString &text)
{
    return QMessageBox::question(parent, Title, text, QMessageBox::Yes | QMessageBox::No, QMessageBox::No) ==
           QMessageBox::Yes;
}

bool MessageBoxDialogs::warn(QWidget *parent, const QString &text)
{
    return QMessageBox::warning(parent, Title, text, QMessageBox::Yes | QMessageBox::No, QMessageBox::No) ==
           QMessageBox::Yes;
}

namespace {

QString chosenFile(QFileDialog *made)
{
    // The dialog is deleted on every return path.
    const std::unique_ptr<QFileDialog> dialog(made);
    // A cancelled dialog or an empty selection gives an empty string, which means nothing was
    // chosen.
    if (dialog->exec() != QDialog::Accepted || dialog->selectedFiles().isEmpty())
        return {};
    return dialog->selectedFiles().constFirst();
}

} // namespace

QString MessageBoxDialogs::saveFileName(QWidget *parent, const QString &caption, const QString &suggestedName,
                                        const QString &filter)
{
    return chosenFile(newChineseSaveDialog(parent, caption, suggestedName, filter));
}

QString MessageBoxDialogs::openFileName(QWidget *parent, const QString &caption, const QString &folder,
                                        const QString &filter)
{
    return chosenFile(newChineseOpenDialog(parent, caption, folder, filter));
}
