#pragma once

#include "attach/attachtask.h"
#include "attach/attachwindowcontrollerdelegate.h"

#include <QLabel>
#include <QPointer>

class PZAttachWindowController;
class PZProgressSheetController;

// The attach flow of the application shell in small: a window on which the chooser opens as a
// sheet, then the progress sheet while the task attaches, then the outcome.
class ChooserFlow : public QLabel, public PZAttachWindowControllerDelegate
{
public:
    explicit ChooserFlow(const QUrl &frameworkURL, const QString &debuggerPath);
    ~ChooserFlow() override;

    void showChooser();
    PZAttachWindowController *chooser() const { return m_chooser; }

    void attachWindowControllerDidSelectApplication(
        PZAttachWindowController *controller, const PZRunningApplication &application) override;
    void attachWindowControllerDidSelectCancel(PZAttachWindowController *controller) override;

private:
    void attachDidEnd(
        const PZRunningApplication &application, bool successful, const platform::Error &error);

    PZAttachTask m_task;
    QPointer<PZAttachWindowController> m_chooser;
    QPointer<PZProgressSheetController> m_progressSheet;
};
