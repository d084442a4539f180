#include "app/frameworksavepanel.h"

#include "app/frameworkinstaller.h"
#include "uikit/alert.h"

#include <QDir>
#include <QFileInfo>
#include <QPointer>

PZFrameworkSavePanel::PZFrameworkSavePanel(QWidget *parent, const QString &folder)
    : QFileDialog(parent, tr("Save Framework"), folder)
{
    setOption(QFileDialog::DontUseNativeDialog);
    setAcceptMode(QFileDialog::AcceptSave);
    setFileMode(QFileDialog::AnyFile);
    setNameFilter(tr("Frameworks (*.framework)"));
    setDefaultSuffix(QStringLiteral("framework"));
    selectFile(QString(PZFrameworkInstaller::frameworkName));
}

void PZFrameworkSavePanel::accept()
{
    const QStringList files = selectedFiles();
    const QFileInfo chosen(files.value(0));
    if (files.size() != 1 || !chosen.isDir() || chosen.suffix() != QLatin1StringView("framework")) {
        QFileDialog::accept();
        return;
    }
    PZAlert::Options options;
    options.message
        = tr("\u201c%1\u201d already exists. Do you want to replace it?").arg(chosen.fileName());
    options.informativeText
        = tr("A framework of that name is in \u201c%1\u201d. Replacing it puts this version's "
             "framework in its place.")
              .arg(QDir::toNativeSeparators(chosen.absolutePath()));
    options.otherButtonTitles = { tr("Replace") };
    options.cancelButtonTitle = tr("Cancel");
    options.onDismiss = [panel = QPointer(this)](int button) {
        if (panel && button == 0)
            panel->QDialog::accept();
    };
    PZAlert::showSheetModalForWindow(this, options);
}
