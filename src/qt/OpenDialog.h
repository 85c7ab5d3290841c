#pragma once

#include "Controls.h"

#include <QFileDialog>

// The open-file dialog: text files first, then all files; only existing files; "txt" added
// to a name typed without an extension; the working directory as it was afterwards.
class OpenDialog : public QFileDialog, public FileChooser
{
    Q_OBJECT

public:
    static const QString TextFiles;
    static const QString AllFiles;

    explicit OpenDialog(QWidget *parent = nullptr);

    std::optional<std::u16string> Execute() override;
};
