/*
 * Keeps a Qt save dialog from walking into a folder when the name chosen is an existing framework.
 * The constructor sets the dialog up and hooks the signals after which Qt retitles the accept
 * button. chosenFramework is the one test behind both the title and accept: with a result, the
 * button reads Save and accepting asks first; with an empty one, Qt's own behaviour stands.
 */
#include "app/frameworksavepanel.h"

#include "app/frameworkinstaller.h"
#include "platform/connectentry.h"
#include "uikit/alert.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QPointer>

PZFrameworkSavePanel::PZFrameworkSavePanel(QWidget *parent, const QString &folder)
    : QFileDialog(parent, tr("Save Framework"), folder)
{
    // The name field, file views and button box looked up in this class are child widgets of Qt's
    // own dialog, so the native one must stay off.
    setOption(QFileDialog::DontUseNativeDialog);
    setAcceptMode(QFileDialog::AcceptSave);
    setFileMode(QFileDialog::AnyFile);
    setNameFilter(tr("Frameworks (*.framework)"));
    // A name typed without a suffix gets this one: "Foo" is taken as "Foo.framework", which can
    // then meet the suffix test in chosenFramework.
    setDefaultSuffix(QStringLiteral("framework"));
    setLabelText(QFileDialog::Accept, saveTitle());
    // Qt titles the button each time the name field, the selection or the current item in the
    // file views changes. These connections are made after the panel's own, so they run after it.
    if (auto *name = findChild<QLineEdit *>(QStringLiteral("fileNameEdit")))
        platform::connectEntry("PZFrameworkSavePanel name", name, &QLineEdit::textChanged, this,
            &PZFrameworkSavePanel::keepSaveTitle);
    // Each selection once, where views share one.
    QList<QItemSelectionModel *> selections;
    const auto views = findChildren<QAbstractItemView *>();
    for (QAbstractItemView *view : views) {
        if (view->selectionModel() && !selections.contains(view->selectionModel()))
            selections.append(view->selectionModel());
    }
    for (QItemSelectionModel *selection : std::as_const(selections)) {
        platform::connectEntry("PZFrameworkSavePanel selection", selection,
            &QItemSelectionModel::selectionChanged, this, &PZFrameworkSavePanel::keepSaveTitle);
        platform::connectEntry("PZFrameworkSavePanel current", selection,
            &QItemSelectionModel::currentChanged, this, &PZFrameworkSavePanel::keepSaveTitle);
    }
    // The default name may already exist in the starting folder, so the title is settled once here
    // whatever signals this selection sends.
    selectFile(QString(PZFrameworkInstaller::frameworkName));
    keepSaveTitle();
}

QString PZFrameworkSavePanel::saveTitle()
{
    return tr("&Save");
}

QString PZFrameworkSavePanel::chosenFramework() const
{
    // Qt acts on the first of the names chosen, as it titles the button by it.
    const QFileInfo chosen(selectedFiles().value(0));
    // With nothing selected the path is empty, which is no folder. The suffix is the text after
    // the last dot, in exact case: "A.b.framework" passes, "A.Framework" does not.
    if (!chosen.isDir() || chosen.suffix() != QLatin1StringView("framework"))
        return {};
    return chosen.absoluteFilePath();
}

QAbstractButton *PZFrameworkSavePanel::acceptButton() const
{
    const auto *box = findChild<QDialogButtonBox *>();
    if (!box)
        return nullptr;
    const QList<QAbstractButton *> buttons = box->buttons();
    for (QAbstractButton *button : buttons) {
        if (box->buttonRole(button) == QDialogButtonBox::AcceptRole)
            return button;
    }
    return nullptr;
}

void PZFrameworkSavePanel::keepSaveTitle()
{
    QAbstractButton *button = acceptButton();
    // Other names keep the title Qt gave, so an ordinary folder can still read Open.
    if (button && !chosenFramework().isEmpty())
        button->setText(saveTitle());
}

void PZFrameworkSavePanel::accept()
{
    const QFileInfo chosen(chosenFramework());
    if (chosen.filePath().isEmpty()) {
        // Qt opens an ordinary folder here and accepts a new name.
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
    // The answer comes after accept has returned, when the panel may be gone, hence the guarded
    // pointer. Button 0 is Replace, the first of the other titles; after Cancel the panel stays
    // open.
    options.onDismiss = [panel = QPointer(this)](int button) {
        if (panel && button == 0)
            panel->QDialog::accept();
    };
    PZAlert::showSheetModalForWindow(this, options);
}
