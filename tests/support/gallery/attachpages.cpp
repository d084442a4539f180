/*
 * Adds two gallery pages, the application chooser and the progress sheet, built from fixed data so
 * that no running process is consulted. The gallery is handed functions, and each one builds its
 * widget when called.
 */
#include "gallery.h"

#include "attach/attachwindowcontroller.h"
#include "attach/progresssheetcontroller.h"
#include "attach/runningapplication.h"
#include "attach/workspace.h"

namespace {

PZRunningApplication listed(qint64 pid, const char *identifier, const char *name, const char *icon)
{
    PZRunningApplication application;
    application.setProcessIdentifier(pid);
    application.setBundleIdentifier(QLatin1String(identifier));
    application.setLocalizedName(QLatin1String(name));
    application.setIconName(QLatin1String(icon));
    return application;
}

QWidget *chooserPage()
{
    auto *workspace = new PZWorkspace([] {
        // The entries vary on purpose: one has no icon, one an identifier without dots, and one
        // neither name nor icon.
        return QList<PZRunningApplication> {
            listed(2231, "org.example.Editor", "Text Editor", "accessories-text-editor"),
            listed(2405, "designer", "Qt Designer", "applications-development"),
            listed(2950, "ocellan-sample", "ocellan-sample", ""),
            listed(3120, "org.example.Calculator", "Calculator", "accessories-calculator"),
            listed(3377, "org.example.Tool", "", ""),
        };
    });
    workspace->refresh();
    auto *chooser = new PZAttachWindowController(workspace);
    // The controller needs the workspace when it is constructed, so ownership passes to it only
    // afterwards; the two are then deleted together.
    workspace->setParent(chooser);
    // Drops the window type so that the controller can sit inside a page.
    chooser->setWindowFlags(Qt::Widget);
    chooser->setFixedHeight(330);
    return chooser;
}

QWidget *progressPage()
{
    auto *sheet = new PZProgressSheetController;
    sheet->setWindowFlags(Qt::Widget);
    sheet->setLabel(PZProgressSheetController::tr("Attaching to Application..."));
    sheet->setProgress(1);
    sheet->setCompleteProgress(10);
    return sheet;
}

} // namespace

void addAttachPages(Gallery &gallery)
{
    gallery.addPage(QStringLiteral("Application chooser"), chooserPage);
    gallery.addPage(QStringLiteral("Progress sheet"), progressPage);
}
