#include "host/MenuFileDialog.h"

#include <QDir>
#include <QFileDialog>

QString AskForMenuFile(QWidget* parent)
{
    // A save dialog that does not warn about existing files: one dialog both
    // picks an existing menu and names a new one.
    QFileDialog dialog(parent, QStringLiteral("Open or Create a Menu - Orvalle"));
    dialog.setObjectName(QString::fromUtf16(menuFileDialogName));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    dialog.setNameFilters(
        {QStringLiteral("Orvalle menus (*.orv *.json)"), QStringLiteral("All files (*)")});
    dialog.setDefaultSuffix(QStringLiteral("orv"));
    dialog.setLabelText(QFileDialog::Accept, QStringLiteral("&Open"));
    dialog.setDirectory(QDir::currentPath());
    if (dialog.exec() != QDialog::Accepted)
        return QString();
    return dialog.selectedFiles().value(0);
}
