/*
 * Runs the attach flow on a plain label: the chooser opens as a sheet, choosing an application
 * starts the task behind a progress sheet, and the label's text tells the outcome. The chooser
 * reports through the delegate methods, the task through a callback that ends the progress sheet.
 */
#include "chooserflow.h"

#include "attach/attachalert.h"
#include "attach/attachwindowcontroller.h"
#include "attach/progresssheetcontroller.h"
#include "observation/sheet.h"

ChooserFlow::ChooserFlow(const QUrl &frameworkURL, const QString &debuggerPath)
{
    setWindowTitle(QStringLiteral("Ocellan"));
    setAlignment(Qt::AlignCenter);
    setTextFormat(Qt::PlainText);
    resize(640, 480);
    m_task.setFrameworkURL(frameworkURL);
    m_task.setDebuggerPath(debuggerPath);
}

ChooserFlow::~ChooserFlow()
{
    // The chooser may already be gone through deleteLater(); the guarded pointer is then null and
    // the delete does nothing.
    delete m_chooser;
}

void ChooserFlow::showChooser()
{
    if (!m_chooser) {
        m_chooser = new PZAttachWindowController;
        m_chooser->setDelegate(this);
    }
    PZSheet::beginSheetModalForWindow(m_chooser, this, [](int) {});
}

void ChooserFlow::attachWindowControllerDidSelectApplication(
    PZAttachWindowController *controller, const PZRunningApplication &application)
{
    // The controller is still inside the call that led here, so its deletion waits for the event
    // loop.
    controller->deleteLater();
    auto *sheet = new PZProgressSheetController;
    m_progressSheet = sheet;
    sheet->setLabel(PZProgressSheetController::tr("Attaching to Application..."));
    sheet->setProgress(1);
    sheet->setCompleteProgress(10);
    // The block may outlive the task, which goes with this window, so it holds a guarded pointer.
    sheet->setCancelBlock([task = QPointer(&m_task)] {
        if (task)
            task->cancel();
    });
    PZSheet::beginSheetModalForWindow(sheet, this, [sheet](int) { sheet->deleteLater(); });
    setText(QStringLiteral("Attaching to %1").arg(application.displayName()));
    // The sheet is shown and remembered before the attach starts, so even a callback made at once
    // finds it to end.
    m_task.attachApplication(
        application, [this, application](bool successful, const platform::Error &error) {
            attachDidEnd(application, successful, error);
        });
}

void ChooserFlow::attachWindowControllerDidSelectCancel(PZAttachWindowController *controller)
{
    controller->deleteLater();
    setText(QStringLiteral("No application chosen"));
}

void ChooserFlow::attachDidEnd(
    const PZRunningApplication &application, bool successful, const platform::Error &error)
{
    if (m_progressSheet)
        PZSheet::endSheetWithReturnCode(m_progressSheet, 0);
    if (successful) {
        setText(QStringLiteral("Attached to %1").arg(application.displayName()));
        return;
    }
    setText(QStringLiteral("Not attached to %1").arg(application.displayName()));
    PZPresentAttachError(this, error);
}
