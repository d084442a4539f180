#pragma once

#include "testpeer/peer.h"

#include <QString>
#include <QVariantMap>

#include <functional>
#include <memory>

class QAction;
class QMainWindow;
class QProcess;

// What the tests of the application's windows share: its menu commands as a person finds them,
// test peers standing for targets, and a run of the application's event loop until it quits.
namespace apptesting {

// How long a test waits, in milliseconds, for work another process or a queue off the main
// thread does (a target's snapshot, the look-up of a target's claim): on a machine loaded by
// other suites such work waits for the processor for many seconds, though it never stalls. The
// wait ends as soon as the work is done.
inline constexpr int loadedMachineWait = 120'000;

// The menu bar's item that sends the action, validated as when its menu opens; null when there
// is none.
QAction *menuCommand(QMainWindow *window, const QString &action);

// A peer with the window fixture's tree whose information has these entries replaced (a process
// identifier of its own, another name); null when the fixture cannot be read.
std::unique_ptr<testpeer::Peer> makePeer(const QVariantMap &info);

// Starts a test peer in a process of its own, with the window fixture, that claims that process:
// a connection whose claim holds. It quits when its connection ends. False when it did not
// start.
bool startHoldingPeer(QProcess *peer, quint16 port);

// Runs the application's event loop, with the work as its first event, until the application
// quits; false when it has not quit within 20 s.
bool runUntilQuit(const std::function<void()> &work);

} // namespace apptesting
