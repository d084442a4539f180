#include "apptesting.h"

#include "app/mainmenu.h"
#include "support/testkit/testpaths.h"

#include <QAction>
#include <QApplication>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QTimer>

namespace apptesting {

QAction *menuCommand(QMainWindow *window, const QString &action)
{
    const QList<QAction *> menus = window->menuBar()->actions();
    for (QAction *menuAction : menus) {
        QMenu *menu = menuAction->menu();
        if (!menu)
            continue;
        PZMainMenu::validateMenu(menu, window);
        const QList<QAction *> items = menu->actions();
        for (QAction *item : items) {
            if (PZMainMenu::commandAction(item) == action)
                return item;
        }
    }
    return nullptr;
}

std::unique_ptr<testpeer::Peer> makePeer(const QVariantMap &info)
{
    std::optional<testpeer::Fixture> fixture = testpeer::Fixture::load(
        testkit::sourcePath(QStringLiteral("tests/connection/fixtures/peer-window.json")));
    if (!fixture)
        return nullptr;
    for (auto entry = info.cbegin(); entry != info.cend(); ++entry)
        fixture->info.insert(entry.key(), entry.value());
    return std::make_unique<testpeer::Peer>(*fixture);
}

bool runUntilQuit(const std::function<void()> &work)
{
    QTimer::singleShot(0, qApp, work);
    QTimer timeout;
    timeout.setSingleShot(true);
    QObject::connect(&timeout, &QTimer::timeout, qApp, [] { QCoreApplication::exit(1); });
    timeout.start(20000);
    return QApplication::exec() == 0;
}

bool startHoldingPeer(QProcess *peer, quint16 port)
{
    peer->start(testkit::binaryPath(QStringLiteral("tests/support/testpeer/ocellan-testpeer")),
        { QStringLiteral("--port"), QString::number(port), QStringLiteral("--fixture"),
            testkit::sourcePath(QStringLiteral("tests/connection/fixtures/peer-window.json")),
            QStringLiteral("--process-identifier"), QStringLiteral("self") });
    return peer->waitForStarted();
}

} // namespace apptesting
