#pragma once

#include "app/frameworkinstaller.h"
#include "attach/attachwindowcontrollerdelegate.h"
#include "attach/runningapplication.h"
#include "objectmodel/responder.h"
#include "platform/error.h"
#include "platform/timer.h"

#include <QObject>
#include <QPointer>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

class PZAboutWindowController;
class PZAttachTask;
class PZAttachWindowController;
class PZInterfaceServer;
class PZMainWindowController;
class PZProgressSheetController;
class QMessageBox;
class QWidget;

// The spine of the application: creates and keeps the main and about window controllers,
// restores their windows as they were when the application last quit, answers a new launch
// (Reopen/Activate) by showing the main window when none is visible, and carries the
// application's own menu commands. After a caught failure (platform::hasCaughtFailure()) every
// one of its commands is disabled; quitting and closing a window are the application's and the
// window's, and stay enabled. Closing the last window keeps the application running. A quit,
// from the menu, Quit's shortcut in any of the application's windows or a termination signal,
// is never refused, whatever sheet is up.
//
// It also installs the companion framework (asking at start-up when it is missing or of another
// version) and attaches to running applications: the chooser, then the progress sheet while the
// one attach task runs, then the target's connection selected in the main window. One attach
// at a time: a request while the chooser, the progress sheet or the task is busy beeps and
// brings the main window to the front.
class PZAppDelegate : public QObject,
                      public platform::Responder,
                      public PZAttachWindowControllerDelegate
{
    Q_OBJECT

public:
    explicit PZAppDelegate(QObject *parent = nullptr);
    ~PZAppDelegate() override;

    // Names the application (name, organisation, version, desktop-file id, icon) before its
    // first window.
    static void setUpApplication();

    PZMainWindowController *mainWindowController() const { return m_mainWindowController.get(); }
    PZAboutWindowController *aboutWindowController() const { return m_aboutWindowController.get(); }
    PZMainWindowController *createMainWindowController();
    PZAboutWindowController *createAboutWindowController();

    // Restores the windows and shows the main window.
    void applicationDidFinishLaunching();
    // Shows the main window when no window of the application is visible.
    void applicationShouldHandleReopen();
    // Writes each window's visibility and geometry to the defaults; done when a quit is asked
    // for, before the windows close.
    void saveWindowState();

    // Shows the main window and brings it to the front, with the activation token if one is set.
    void showMainWindow();
    // The token another program handed over with its request: the window system lets the
    // window that the request brings to the front take the focus. Used at most once.
    void setActivationToken(const QString &token) { m_activationToken = token; }
    void showAbout();

    // Where feedback, the web site and the social-media account page are; empty when not
    // configured (their commands hidden).
    static QUrl feedbackAddress();
    static QUrl websiteAddress();
    static QUrl socialMediaAddress();

    bool validateAction(const QString &action, QObject *item) const override;

    // The companion framework.
    PZFrameworkInstaller *frameworkInstaller() const { return m_frameworkInstaller.get(); }
    // Offers to install the framework when the default destination lacks this version of it.
    void checkFramework();
    // Installs to the default destination at once, without a question.
    void installFramework();
    // Copies the framework to a place the user chooses.
    void saveFramework();

    // Attaching.
    PZAttachWindowController *attachWindowController() const;
    PZProgressSheetController *progressSheetController() const;
    PZAttachTask *task() const { return m_task.get(); }
    // From the chooser's warning to the end of the progress sheet.
    bool isAttaching() const;
    // The attach command: the warning, then the chooser.
    void selectAttach();
    // Attaches with a progress sheet, then selects the target's connection.
    void attachToApplication(const PZRunningApplication &application, bool selectionMode);
    // Selects the ready connection of the application; answers whether there was one.
    bool connectToApplication(const QString &bundleIdentifier, bool selectionMode);
    // The frontmost application (the owner of the active window): its connection selected, or
    // attached when it has none; the chooser when there is no frontmost application. inject
    // brings Ocellan to the front; injectAndSelect leaves the target in front, in selection
    // mode.
    void inject();
    void injectAndSelect();
    // Where the frontmost application's process id comes from; the X11 active window unless
    // replaced.
    void setFrontmostProcessSource(std::function<std::optional<qint64>()> source);

    void attachWindowControllerDidSelectApplication(
        PZAttachWindowController *controller, const PZRunningApplication &application) override;
    void attachWindowControllerDidSelectCancel(PZAttachWindowController *controller) override;

Q_SIGNALS:
    // A request was turned away (with a beep) because an attach is under way, or because the
    // frontmost application is Ocellan itself.
    void requestRefused();
    // An install of the framework ended.
    void frameworkInstallFinished(const PZFrameworkInstaller::Result &result);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void restoreWindow(QWidget *window, const QString &identifier);
    QWidget *mainWindow();
    void refuseRequest();
    void showError(const QString &text);
    static QString noConnectionText(const QString &identifier, qint64 processIdentifier);
    void showChooser(bool selectionMode);
    void beginChooserSheet();
    void attachDidEnd(QPointer<PZProgressSheetController> sheet, const QString &identifier,
        qint64 processIdentifier, bool selectionMode, bool successful,
        const platform::Error &error);
    void injectFrontmost(bool selectionMode);
    // The ready connection of that process on this machine, if it has one whose claim of the
    // process has not been found false.
    PZInterfaceServer *connectedLocalServer(qint64 processIdentifier) const;
    // Selects the ready connection of the local process as the person's choice, once its claim
    // of the process is not in doubt; noConnection runs later when the claim is found false.
    // Answers whether there was one.
    bool selectConnectedProcess(
        qint64 processIdentifier, bool selectionMode, std::function<void()> noConnection);
    void installFrameworkTo(const QString &destination,
        std::function<void(const PZFrameworkInstaller::Result &)> failed);
    void forgetOutdatedInstallAnswer();
    void rememberInstallAnswerVersion();

    std::unique_ptr<PZMainWindowController> m_mainWindowController;
    std::unique_ptr<PZAboutWindowController> m_aboutWindowController;
    std::unique_ptr<PZFrameworkInstaller> m_frameworkInstaller;
    QPointer<PZAttachWindowController> m_attachWindowController;
    QPointer<PZProgressSheetController> m_progressSheetController;
    QPointer<QMessageBox> m_attachWarning;
    std::unique_ptr<PZAttachTask> m_task;
    // The selection mode the chooser's choice is attached with.
    bool m_chooserSelectionMode = false;
    // A quit was asked for: an attach that ends now shows nothing.
    bool m_quitting = false;
    QString m_activationToken;
    // The success's pause before the progress sheet ends.
    platform::Timer m_sheetCloseTimer;
    std::function<std::optional<qint64>()> m_frontmostProcessSource;
};
