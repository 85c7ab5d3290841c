#pragma once

#include "Controls.h"

#include <QFileDialog>

// The open-file dialog on Qt's own QFileDialog, which keeps no state of its own between runs.
class OpenDialog : public QFileDialog, public FileChooser
{
    Q_OBJECT

public:
    static const QString TextFiles;
    static const QString AllFiles;

    explicit OpenDialog(QWidget *parent = nullptr);

    std::optional<std::u16string> Execute() override;
};
