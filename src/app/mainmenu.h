#pragma once

#include <QKeySequence>
#include <QString>

class QAction;
class QMenu;
class QWidget;

// The menu bar of the main window. Every command sends an action by name along the responder
// chain of the window (its focus widget first, then the window, its controller and the
// application delegate); when a menu is about to show, the responder that would receive each
// command validates it, which enables it and sets its check mark. Shortcuts are validated the
// same way before the command is sent.
namespace PZMainMenu {

// The actions the commands send (besides the window's "undo", "redo" and "performClose", and
// the application's "terminate"), for the responders that carry them out.
namespace action {
inline constexpr QLatin1StringView refresh("refresh");
inline constexpr QLatin1StringView toggleAutomaticRefresh("toggleAutomaticRefresh");
inline constexpr QLatin1StringView toggleAllowRemoteConnections("toggleAllowRemoteConnections");
inline constexpr QLatin1StringView showIdentityInspector("showIdentityInspector");
inline constexpr QLatin1StringView showAttributesInspector("showAttributesInspector");
inline constexpr QLatin1StringView showSizeInspector("showSizeInspector");
inline constexpr QLatin1StringView jumpToInstance("jumpToInstance");
inline constexpr QLatin1StringView alwaysOnTop("alwaysOnTop");
inline constexpr QLatin1StringView showMainWindow("showMainWindow");
inline constexpr QLatin1StringView showAbout("showAbout");
inline constexpr QLatin1StringView sendGeneralQuestion("sendGeneralQuestion");
inline constexpr QLatin1StringView visitWebsite("visitWebsite");
inline constexpr QLatin1StringView visitTwitter("visitTwitter");
inline constexpr QLatin1StringView selectAttach("selectAttach");
inline constexpr QLatin1StringView installFramework("installFramework");
inline constexpr QLatin1StringView saveFramework("saveFramework");
} // namespace action

// The action name a command item sends; empty for other items.
QString commandAction(const QAction *item);

// Adds a command item that sends the action along the responder chain of the window.
QAction *addCommand(QWidget *window, QMenu *menu, const QString &title, const QString &action,
    const QKeySequence &shortcut = {}, bool checkable = false);

// Validates every command item of the menu against the responder chain of the window.
void validateMenu(QMenu *menu, QWidget *window);

// Builds the menu bar of the window (a QMainWindow).
void install(QWidget *window);

} // namespace PZMainMenu
