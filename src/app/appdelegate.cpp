#include "app/appdelegate.h"

#include "app/aboutwindowcontroller.h"
#include "app/appresources.h"
#include "app/frameworksavepanel.h"
#include "app/mainmenu.h"
#include "app/mainwindowcontroller.h"
#include "app/preferencekeys.h"
#include "attach/attachalert.h"
#include "attach/attachtask.h"
#include "attach/attachwindowcontroller.h"
#include "attach/progresssheetcontroller.h"
#include "attach/terminalsignals.h"
#include "attach/windowowners.h"
#include "connection/interfaceserver.h"
#include "objectmodel/applicationresponder.h"
#include "observation/sheet.h"
#include "platform/dispatch.h"
#include "platform/guardedcall.h"
#include "platform/userdefaults.h"
#include "uikit/alert.h"
#include "uikit/windowplacement.h"

#include "ocellan_version.h"

#include <QAction>
#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QIcon>
#include <QKeyEvent>
#include <QMainWindow>
#include <QMessageBox>

namespace {

namespace action = PZMainMenu::action;

// Seconds between a successful attach and the end of its progress sheet, while the target's
// companion connects.
constexpr double attachSettleDelay = 3.0;
// Seconds before a failed copy is reported, so that the sheet it follows has gone.
constexpr double failureMessageDelay = 0.1;

QString applicationVersion()
{
    return QStringLiteral(OCELLAN_SHORT_VERSION);
}

QString visibleKey(const QString &identifier)
{
    return identifier + QStringLiteral("/visible");
}

QString geometryKey(const QString &identifier)
{
    return identifier + QStringLiteral("/geometry");
}

} // namespace

PZAppDelegate::PZAppDelegate(QObject *parent)
    : QObject(parent)
{
    PZRegisterAppResources();
    QApplication::setQuitOnLastWindowClosed(false);
    platform::setApplicationDelegate(this);
    setAction(action::showMainWindow, [this](QObject *) { showMainWindow(); });
    setAction(action::showAbout, [this](QObject *) { showAbout(); });
    setAction(action::sendGeneralQuestion,
        [](QObject *) { QDesktopServices::openUrl(feedbackAddress()); });
    setAction(action::visitWebsite, [](QObject *) { QDesktopServices::openUrl(websiteAddress()); });
    setAction(
        action::visitTwitter, [](QObject *) { QDesktopServices::openUrl(socialMediaAddress()); });
    setAction(action::installFramework, [this](QObject *) { installFramework(); });
    setAction(action::saveFramework, [this](QObject *) { saveFramework(); });
    setAction(action::selectAttach, [this](QObject *) { selectAttach(); });
    // Quitting closes every window before the application's last signal: what is open is
    // noted when the quit is asked for.
    qApp->installEventFilter(this);
    m_frameworkInstaller = std::make_unique<PZFrameworkInstaller>();
}

PZAppDelegate::~PZAppDelegate()
{
    qApp->removeEventFilter(this);
    m_sheetCloseTimer.invalidate();
    delete m_attachWindowController;
    delete m_progressSheetController;
    if (platform::applicationDelegate() == this)
        platform::setApplicationDelegate(nullptr);
}

void PZAppDelegate::setUpApplication()
{
    // The name only: a display name would be appended to every window title on X11
    // ("Ocellan - Target — Ocellan"); the display name reads as the name when none is set.
    QApplication::setApplicationName(QStringLiteral("Ocellan"));
    QApplication::setOrganizationName(QStringLiteral("Ocellan"));
    QApplication::setApplicationVersion(applicationVersion());
    QApplication::setDesktopFileName(QStringLiteral("org.ocellan.Ocellan"));
    PZRegisterAppResources();
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/app/ocellan.svg")));
}

QUrl PZAppDelegate::feedbackAddress()
{
    return QUrl(QStringLiteral(OCELLAN_FEEDBACK_ADDRESS));
}

QUrl PZAppDelegate::websiteAddress()
{
    return QUrl(QStringLiteral(OCELLAN_WEBSITE_ADDRESS));
}

QUrl PZAppDelegate::socialMediaAddress()
{
    return QUrl(QStringLiteral(OCELLAN_SOCIAL_MEDIA_ADDRESS));
}

PZMainWindowController *PZAppDelegate::createMainWindowController()
{
    if (!m_mainWindowController) {
        auto controller = std::make_unique<PZMainWindowController>();
        restoreWindow(controller->window(), PZMainWindowIdentifier);
        m_mainWindowController = std::move(controller);
    }
    return m_mainWindowController.get();
}

PZAboutWindowController *PZAppDelegate::createAboutWindowController()
{
    if (!m_aboutWindowController) {
        auto controller = std::make_unique<PZAboutWindowController>();
        restoreWindow(controller->window(), PZAboutWindowIdentifier);
        m_aboutWindowController = std::move(controller);
    }
    return m_aboutWindowController.get();
}

void PZAppDelegate::restoreWindow(QWidget *window, const QString &identifier)
{
    const QByteArray geometry = platform::UserDefaults::standardUserDefaults()
                                    ->value(geometryKey(identifier))
                                    .toByteArray();
    if (!geometry.isEmpty())
        window->restoreGeometry(geometry);
    // Saved on another screen, or never placed, it still opens whole on this one.
    PZPlaceWindowWithinScreen(window);
}

void PZAppDelegate::applicationDidFinishLaunching()
{
    platform::UserDefaults *defaults = platform::UserDefaults::standardUserDefaults();
    if (defaults->boolForKey(visibleKey(PZAboutWindowIdentifier)))
        createAboutWindowController()->window()->show();
    showMainWindow();
    checkFramework();
}

void PZAppDelegate::applicationShouldHandleReopen()
{
    const QWidgetList windows = QApplication::topLevelWidgets();
    const bool visible = std::any_of(windows.cbegin(), windows.cend(),
        [](const QWidget *window) { return window->isVisible() && !window->isMinimized(); });
    if (!visible)
        showMainWindow();
    else if (QWidget *active = QApplication::activeWindow())
        active->raise();
}

bool PZAppDelegate::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Quit && watched == qApp) {
        saveWindowState();
        // A quit is never refused, whatever sheet is up: the windows that can close do, and
        // the event loop ends anyway. What an attach under way would report is left unsaid;
        // the attach task lets its target go as it is destroyed after the loop.
        m_quitting = true;
        QCoreApplication::exit(0);
    } else if (event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent *>(event)->matches(QKeySequence::Quit)) {
        // Quit's shortcut from a window without the menu bar (the about window, a sheet over
        // the main window): the window's own shortcuts did not take it.
        platform::isolatedCall("quit shortcut", [] {
            platform::sendAction(platform::ApplicationResponder::TerminateAction, nullptr,
                QApplication::focusWidget());
        });
        return true;
    }
    return QObject::eventFilter(watched, event);
}

void PZAppDelegate::saveWindowState()
{
    platform::UserDefaults *defaults = platform::UserDefaults::standardUserDefaults();
    const auto save = [defaults](QWidget *window, const QString &identifier) {
        defaults->setValue(visibleKey(identifier), window && window->isVisible());
        if (window)
            defaults->setValue(geometryKey(identifier), window->saveGeometry());
    };
    save(m_mainWindowController ? m_mainWindowController->window() : nullptr,
        PZMainWindowIdentifier);
    save(m_aboutWindowController ? m_aboutWindowController->window() : nullptr,
        PZAboutWindowIdentifier);
    defaults->synchronize();
}

void PZAppDelegate::showMainWindow()
{
    // Qt's Wayland integration takes the token from the environment as it activates a window,
    // and removes it there.
    if (!m_activationToken.isEmpty())
        qputenv("XDG_ACTIVATION_TOKEN", m_activationToken.toUtf8());
    m_activationToken.clear();
    createMainWindowController()->showWindow();
}

void PZAppDelegate::showAbout()
{
    createAboutWindowController()->showAboutWindow();
}

bool PZAppDelegate::validateAction(const QString &action, QObject *item) const
{
    if (auto *menuItem = qobject_cast<QAction *>(item)) {
        if (action == action::sendGeneralQuestion)
            menuItem->setVisible(!feedbackAddress().isEmpty());
        else if (action == action::visitWebsite)
            menuItem->setVisible(!websiteAddress().isEmpty());
        else if (action == action::visitTwitter)
            menuItem->setVisible(!socialMediaAddress().isEmpty());
    }
    if ((action == action::installFramework || action == action::saveFramework)
        && m_frameworkInstaller->isInstalling())
        return false;
    return !platform::hasCaughtFailure();
}

QWidget *PZAppDelegate::mainWindow()
{
    return createMainWindowController()->window();
}

void PZAppDelegate::showError(const QString &text)
{
    PZAlert::showErrorSheetForWindow(mainWindow(), text);
}

// Companion framework -------------------------------------------------------------------------

void PZAppDelegate::checkFramework()
{
    const QString source = PZFrameworkInstaller::frameworkSourcePath();
    const QString destination = PZFrameworkInstaller::defaultDestinationPath();
    if (source.isEmpty() || destination.isEmpty()) {
        showError(tr("Unable to check if the framework is installed. Attaching to applications "
                     "may not work properly."));
        return;
    }
    if (PZFrameworkInstaller::frameworkVersion(destination) == applicationVersion())
        return;
    forgetOutdatedInstallAnswer();
    PZAlert::Options options;
    options.message = tr("Install Ocellan framework");
    options.informativeText
        = tr("The Ocellan wants to install a necessary framework in the library folder. "
             "Attaching to applications will not work properly without it. Want you install the "
             "framework now?");
    options.style = PZAlert::InformationalStyle;
    options.suppressionTitle = tr("Do not show this message again.");
    options.suppressionDefaultsKey = QString(PZInstallFrameworkWarningSuppressionKey);
    options.cancelButtonTitle = tr("No");
    options.otherButtonTitles = { tr("Yes") };
    options.onDismiss = [this](int index) {
        rememberInstallAnswerVersion();
        if (index == 0)
            installFramework();
    };
    options.onCancel = [this] { rememberInstallAnswerVersion(); };
    PZAlert::showSheetModalForWindow(mainWindow(), options);
}

// A remembered "No" holds for the version that was declined: an update asks again.
void PZAppDelegate::forgetOutdatedInstallAnswer()
{
    platform::UserDefaults *defaults = platform::UserDefaults::standardUserDefaults();
    const QString key(PZInstallFrameworkWarningSuppressionKey);
    if (!defaults->contains(key) || defaults->integerForKey(key) == 0)
        return;
    const QString version(PZInstallFrameworkWarningSuppressionVersionKey);
    if (defaults->value(version).toString() != applicationVersion()) {
        defaults->remove(key);
        defaults->synchronize();
    }
}

void PZAppDelegate::rememberInstallAnswerVersion()
{
    platform::UserDefaults *defaults = platform::UserDefaults::standardUserDefaults();
    if (!defaults->contains(QString(PZInstallFrameworkWarningSuppressionKey)))
        return;
    defaults->setValue(
        QString(PZInstallFrameworkWarningSuppressionVersionKey), applicationVersion());
    defaults->synchronize();
}

void PZAppDelegate::installFramework()
{
    installFrameworkTo(PZFrameworkInstaller::defaultDestinationPath(),
        [this](const PZFrameworkInstaller::Result &result) {
            QString text = tr("Could not copy the framework to the library folder. Attaching to "
                              "applications will not work properly.");
            if (!result.reason.isEmpty())
                text += QStringLiteral("\n\n") + result.reason;
            showError(text);
        });
}

void PZAppDelegate::saveFramework()
{
    const QString folder = PZFrameworkInstaller::userFrameworksPath();
    QDir().mkpath(folder);
    auto *panel = new PZFrameworkSavePanel(mainWindow(), folder);
    panel->setAttribute(Qt::WA_DeleteOnClose);
    PZSheet::beginSheetModalForWindow(panel, mainWindow(), [this, panel](int code) {
        if (code != QDialog::Accepted || panel->selectedFiles().isEmpty())
            return;
        installFrameworkTo(panel->selectedFiles().constFirst(),
            [this](const PZFrameworkInstaller::Result &result) {
                showError(tr("Could not copy framework:\n%1").arg(result.reason));
            });
    });
}

void PZAppDelegate::installFrameworkTo(
    const QString &destination, std::function<void(const PZFrameworkInstaller::Result &)> failed)
{
    if (m_frameworkInstaller->isInstalling()) {
        refuseRequest();
        return;
    }
    m_frameworkInstaller->installFramework(
        destination, [this, failed](const PZFrameworkInstaller::Result &result) {
            Q_EMIT frameworkInstallFinished(result);
            if (result.status != PZFrameworkInstaller::Result::Failed)
                return;
            platform::Timer::singleShot(
                failureMessageDelay, [failed, result] { failed(result); }, this);
        });
}

// Attaching ------------------------------------------------------------------------------------

PZAttachWindowController *PZAppDelegate::attachWindowController() const
{
    return m_attachWindowController;
}

PZProgressSheetController *PZAppDelegate::progressSheetController() const
{
    return m_progressSheetController;
}

bool PZAppDelegate::isAttaching() const
{
    return (m_attachWarning && m_attachWarning->isVisible()) || m_attachWindowController
        || m_progressSheetController || (m_task && m_task->isStarted());
}

void PZAppDelegate::refuseRequest()
{
    QApplication::beep();
    if (m_mainWindowController && m_mainWindowController->isWindowLoaded()) {
        QWidget *window = m_mainWindowController->window();
        window->raise();
        window->activateWindow();
    }
    Q_EMIT requestRefused();
}

void PZAppDelegate::selectAttach()
{
    showChooser(false);
}

void PZAppDelegate::showChooser(bool selectionMode)
{
    if (isAttaching()) {
        refuseRequest();
        return;
    }
    m_chooserSelectionMode = selectionMode;
    PZAlert::Options options;
    options.message = tr("Warning");
    options.informativeText = tr(
        "This process is experimental and does not work with every application. Because this "
        "process uses the debugger to attach to a running program, it does not work with "
        "applications which have a debugger already attached. And because the framework does not "
        "support Garbage Collected applications, you cannot attach to those applications.\n\nThe "
        "attached applications may crash under some conditions because they din't expect some "
        "method calls or they assume some unknown conditions for these method calls. Please don't "
        "submit crash logs for these applications.");
    options.suppressionTitle = tr("Do not show this message again.");
    options.suppressionDefaultsKey = QString(PZAttachWarningSuppressionKey);
    options.cancelButtonTitle = tr("OK");
    options.onCancel = [this] {
        if (!m_attachWindowController) {
            m_attachWindowController = new PZAttachWindowController;
            m_attachWindowController->setDelegate(this);
            m_attachWindowController->setConnectedProcessSource(
                [self = QPointer(this)](qint64 processIdentifier) -> std::optional<QString> {
                    const PZInterfaceServer *server
                        = self ? self->connectedLocalServer(processIdentifier) : nullptr;
                    if (!server)
                        return std::nullopt;
                    return server->bundleIdentifier();
                });
        }
        platform::dispatchToMain(this, [this] { beginChooserSheet(); });
    };
    m_attachWarning = PZAlert::showSheetModalForWindow(mainWindow(), options);
}

void PZAppDelegate::beginChooserSheet()
{
    PZAttachWindowController *chooser = m_attachWindowController;
    if (!chooser || PZSheet::completionBlock(chooser))
        return;
    PZSheet::beginSheetModalForWindow(chooser, mainWindow(), [](int) {});
}

void PZAppDelegate::attachWindowControllerDidSelectApplication(
    PZAttachWindowController *controller, const PZRunningApplication &application)
{
    controller->deleteLater();
    m_attachWindowController = nullptr;
    // An application already connected is selected as it is: attaching again would stop it
    // under the debugger for nothing. A connection whose claim of it is still being checked is
    // awaited; the application is attached when that claim is found false.
    const bool selectionMode = m_chooserSelectionMode;
    if (m_mainWindowController
        && m_mainWindowController->chooseProcess(
            application.processIdentifier(), selectionMode, [this, application, selectionMode] {
                attachToApplication(application, selectionMode);
            }))
        return;
    attachToApplication(application, selectionMode);
}

PZInterfaceServer *PZAppDelegate::connectedLocalServer(qint64 processIdentifier) const
{
    return m_mainWindowController
        ? m_mainWindowController->localConnectionOfProcess(processIdentifier)
        : nullptr;
}

void PZAppDelegate::attachWindowControllerDidSelectCancel(PZAttachWindowController *controller)
{
    controller->deleteLater();
    m_attachWindowController = nullptr;
}

void PZAppDelegate::attachToApplication(const PZRunningApplication &application, bool selectionMode)
{
    if (isAttaching()) {
        refuseRequest();
        return;
    }
    const QString identifier = application.bundleIdentifier();
    const QString framework = PZFrameworkInstaller::defaultDestinationPath();
    if (!QFileInfo::exists(framework)) {
        showError(tr("The Ocellan Framework is not install in the library folder. The Ocellan is "
                     "unable to attach to applications."));
        return;
    }
    QWidget *window = mainWindow();
    if (!m_task) {
        m_task = std::make_unique<PZAttachTask>();
        platform::UserDefaults *defaults = platform::UserDefaults::standardUserDefaults();
        PZAttachTask::registerDefaults(defaults);
        m_task->setDebuggerPath(PZAttachTask::debuggerPathFromDefaults(defaults));
    }
    m_task->setFrameworkURL(QUrl::fromLocalFile(framework));

    auto *sheet = new PZProgressSheetController;
    sheet->setLabel(PZProgressSheetController::tr("Attaching to Application..."));
    sheet->setProgress(1);
    sheet->setCompleteProgress(10);
    sheet->setCancelBlock([task = QPointer(m_task.get())] {
        if (task)
            task->cancel();
    });
    m_progressSheetController = sheet;
    // The sheet is up before the attach starts, so that however soon the attach ends, it ends
    // a sheet that is there.
    PZSheet::beginSheetModalForWindow(sheet, window, [this, sheet](int) {
        if (m_progressSheetController == sheet)
            m_progressSheetController = nullptr;
        sheet->deleteLater();
    });
    // The attach is the person's newer choice: an older one still awaiting a claim would
    // replace its target.
    if (m_mainWindowController)
        m_mainWindowController->dropAwaitedChoice();
    const qint64 processIdentifier = application.processIdentifier();
    m_task->attachApplication(application,
        [this, sheet = QPointer(sheet), identifier, processIdentifier, selectionMode](
            bool successful, const platform::Error &error) {
            attachDidEnd(sheet, identifier, processIdentifier, selectionMode, successful, error);
        });
}

// Each attach ends its own sheet only: a later one is never closed by an earlier attach.
void PZAppDelegate::attachDidEnd(QPointer<PZProgressSheetController> sheet,
    const QString &identifier, qint64 processIdentifier, bool selectionMode, bool successful,
    const platform::Error &error)
{
    if (m_quitting)
        return;
    if (!successful) {
        if (sheet)
            PZSheet::endSheetWithReturnCode(sheet, 0);
        PZPresentAttachError(mainWindow(), error);
        return;
    }
    m_sheetCloseTimer.invalidate();
    m_sheetCloseTimer = platform::Timer::singleShot(
        attachSettleDelay,
        [this, sheet, identifier, processIdentifier, selectionMode] {
            if (sheet)
                PZSheet::endSheetWithReturnCode(sheet, 0);
            const auto noConnection = [this, identifier, processIdentifier] {
                showError(noConnectionText(identifier, processIdentifier));
            };
            if (!selectConnectedProcess(processIdentifier, selectionMode, noConnection))
                noConnection();
        },
        this);
}

// A key pressed in the application's terminal once its companion was loaded may have ended
// or stopped it: the person is told that rather than only that no connection came.
QString PZAppDelegate::noConnectionText(const QString &identifier, qint64 processIdentifier)
{
    const QString text = tr("Could not connect to application %1").arg(identifier);
    switch (PZTerminalSignals::stateOf(processIdentifier)) {
    case PZTerminalSignals::ProcessState::Gone:
        return tr("%1: the application ended while Ocellan was attaching to it.").arg(text);
    case PZTerminalSignals::ProcessState::Stopped:
        return tr("%1: the application is stopped (as Ctrl+Z in its terminal stops it). It "
                  "connects once it runs again.")
            .arg(text);
    case PZTerminalSignals::ProcessState::Running:
        break;
    }
    return text;
}

// The attached process is known by its id: its companion may name the application otherwise
// than its desktop entry does (a desktop-file id set in code). A connection whose claim of the
// process was found false never stands for it; one still being checked is awaited.
bool PZAppDelegate::selectConnectedProcess(
    qint64 processIdentifier, bool selectionMode, std::function<void()> noConnection)
{
    return createMainWindowController()->chooseProcess(
        processIdentifier, selectionMode, std::move(noConnection));
}

bool PZAppDelegate::connectToApplication(const QString &bundleIdentifier, bool selectionMode)
{
    return createMainWindowController()->connectToApplication(bundleIdentifier, selectionMode);
}

void PZAppDelegate::setFrontmostProcessSource(std::function<std::optional<qint64>()> source)
{
    m_frontmostProcessSource = std::move(source);
}

void PZAppDelegate::inject()
{
    injectFrontmost(false);
}

void PZAppDelegate::injectAndSelect()
{
    injectFrontmost(true);
}

void PZAppDelegate::injectFrontmost(bool selectionMode)
{
    const std::optional<qint64> frontmost = m_frontmostProcessSource
        ? m_frontmostProcessSource()
        : PZActiveWindowOwnerProcessIdentifier();
    if (frontmost && *frontmost == QCoreApplication::applicationPid()) {
        refuseRequest();
        return;
    }
    std::optional<PZRunningApplication> application;
    if (frontmost) {
        for (const PZRunningApplication &running : PZRunningApplication::runningApplications()) {
            if (running.processIdentifier() == *frontmost)
                application = running;
        }
    }
    if (!selectionMode)
        showMainWindow();
    if (!application) {
        // No frontmost application to be had (Wayland, no window manager): the user names it.
        if (selectionMode)
            showMainWindow();
        showChooser(selectionMode);
        return;
    }
    if (selectConnectedProcess(application->processIdentifier(), selectionMode,
            [this, application = *application, selectionMode] {
                attachToApplication(application, selectionMode);
            }))
        return;
    attachToApplication(*application, selectionMode);
}
