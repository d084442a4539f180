#include "app/appdelegate.h"

#include "app/aboutwindowcontroller.h"
#include "app/appresources.h"
#include "app/mainmenu.h"
#include "app/mainwindowcontroller.h"
#include "app/preferencekeys.h"
#include "platform/guardedcall.h"
#include "platform/userdefaults.h"

#include <QAction>
#include <QApplication>
#include <QDesktopServices>
#include <QMainWindow>

namespace {

namespace action = PZMainMenu::action;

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
    setAction(QStringLiteral("performClose"), [](QObject *) {
        if (QWidget *window = QApplication::activeWindow())
            window->close();
    });
    setAction(action::terminate, [](QObject *) { QApplication::quit(); });
    connect(qApp, &QCoreApplication::aboutToQuit, this, &PZAppDelegate::saveWindowState);
}

PZAppDelegate::~PZAppDelegate()
{
    if (platform::applicationDelegate() == this)
        platform::setApplicationDelegate(nullptr);
}

QUrl PZAppDelegate::feedbackAddress()
{
    return QUrl(QStringLiteral(OCELLAN_FEEDBACK_ADDRESS));
}

QUrl PZAppDelegate::websiteAddress()
{
    return QUrl(QStringLiteral(OCELLAN_WEBSITE_ADDRESS));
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
}

void PZAppDelegate::applicationDidFinishLaunching()
{
    platform::UserDefaults *defaults = platform::UserDefaults::standardUserDefaults();
    if (defaults->boolForKey(visibleKey(PZAboutWindowIdentifier)))
        createAboutWindowController()->window()->show();
    showMainWindow();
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
    }
    return !platform::hasCaughtFailure();
}
