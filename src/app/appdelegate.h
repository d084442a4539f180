#pragma once

#include "objectmodel/responder.h"

#include <QObject>
#include <QUrl>

#include <memory>

class PZAboutWindowController;
class PZMainWindowController;
class QWidget;

// The spine of the application: creates and keeps the main and about window controllers,
// restores their windows as they were when the application last quit, answers a new launch
// (Reopen/Activate) by showing the main window when none is visible, and carries the
// application's own menu commands. After a caught failure (platform::hasCaughtFailure()) every
// one of its commands is disabled. Closing the last window keeps the application running.
class PZAppDelegate : public QObject, public platform::Responder
{
    Q_OBJECT

public:
    explicit PZAppDelegate(QObject *parent = nullptr);
    ~PZAppDelegate() override;

    PZMainWindowController *mainWindowController() const { return m_mainWindowController.get(); }
    PZAboutWindowController *aboutWindowController() const { return m_aboutWindowController.get(); }
    PZMainWindowController *createMainWindowController();
    PZAboutWindowController *createAboutWindowController();

    // Restores the windows and shows the main window.
    void applicationDidFinishLaunching();
    // Shows the main window when no window of the application is visible.
    void applicationShouldHandleReopen();
    // Writes each window's visibility and geometry to the defaults.
    void saveWindowState();

    void showMainWindow();
    void showAbout();

    // Where feedback and the web site are; empty when not configured (their commands hidden).
    static QUrl feedbackAddress();
    static QUrl websiteAddress();

    bool validateAction(const QString &action, QObject *item) const override;

private:
    void restoreWindow(QWidget *window, const QString &identifier);

    std::unique_ptr<PZMainWindowController> m_mainWindowController;
    std::unique_ptr<PZAboutWindowController> m_aboutWindowController;
};
