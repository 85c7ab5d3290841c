#include "OpenDialog.h"

#include <QDir>
#include <QFileSystemModel>

const QString OpenDialog::TextFiles = QStringLiteral("Pliki textowe (*.txt)");
const QString OpenDialog::AllFiles = QStringLiteral("Wszystkie pliki (*.*)");

OpenDialog::OpenDialog(QWidget *parent)
    : QFileDialog(parent)
{
    setObjectName(QStringLiteral("od1"));
    setOption(QFileDialog::DontUseNativeDialog);
    setFileMode(QFileDialog::ExistingFile);
    setAcceptMode(QFileDialog::AcceptOpen);
    setNameFilters({TextFiles, AllFiles});
    selectNameFilter(TextFiles);
    setDefaultSuffix(QStringLiteral("txt"));
    setSizeGripEnabled(true);
    // "*.*" means every file where this list comes from; here it would match only names
    // with a dot, so that entry lifts the pattern altogether.
    connect(this, &QFileDialog::filterSelected, this, [this](const QString &filter) {
        if (filter != AllFiles)
            return;
        if (auto model = findChild<QFileSystemModel *>())
            model->setNameFilters({});
    });
}

std::optional<std::u16string> OpenDialog::Execute()
{
    const QString workingDirectory = QDir::currentPath();
    const bool accepted = exec() == QDialog::Accepted;
    QDir::setCurrent(workingDirectory);
    if (!accepted || selectedFiles().isEmpty())
        return std::nullopt;
    return selectedFiles().constFirst().toStdU16String();
}
