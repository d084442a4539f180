#pragma once

#include <QFileDialog>

class QAbstractButton;

// The panel of "Save Framework…". A framework is a folder, which a save panel opens when its
// name is chosen: choosing a framework that is there already asks instead whether to replace
// it, and accepts the panel when the answer is Replace. While a framework is the chosen name
// the accept button reads Save, where Qt would title it Open as for any folder.
class PZFrameworkSavePanel : public QFileDialog
{
    Q_OBJECT

public:
    PZFrameworkSavePanel(QWidget *parent, const QString &folder);

    void accept() override;

private:
    static QString saveTitle();
    // The framework that is there already under the chosen name; empty when the name chooses
    // anything else.
    QString chosenFramework() const;
    QAbstractButton *acceptButton() const;
    // Titles the accept button Save again where Qt retitled it for a chosen framework.
    void keepSaveTitle();
};
