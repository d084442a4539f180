#pragma once

#include <QFileDialog>

// The panel of "Save Framework…". A framework is a folder, which a save panel opens when its
// name is chosen: choosing a framework that is there already asks instead whether to replace
// it, and accepts the panel when the answer is Replace.
class PZFrameworkSavePanel : public QFileDialog
{
    Q_OBJECT

public:
    PZFrameworkSavePanel(QWidget *parent, const QString &folder);

    void accept() override;
};
