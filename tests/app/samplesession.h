#pragma once

#include "app/mainwindowcontroller.h"
#include "companion/core/link/companionclient.h"
#include "connection/interface.h"
#include "sampleprocess.h"
#include "samplewindow.h"

#include <functional>
#include <memory>

class PZInterfaceComponent;

// The real main window, offscreen, connected over loopback to the sample application's window
// carrying the real companion, both in the test's process (start()) or the sample in a process
// of its own (startSampleProcess()): what the application tests run against. Either returns
// once the sample is the selected target and its first tree is in.
class SampleSession
{
public:
    SampleSession();
    ~SampleSession();

    // Ocellan's identifier and name, and test defaults; once per test process.
    static void setUpApplication();
    // Forgets the stored preferences the window reads.
    static void clearPreferences();

    bool start();
    // The sample runs with the environment's variables added to the test's own.
    bool startSampleProcess(const QProcessEnvironment &environment);
    void stop();

    PZMainWindowController *controller() const { return m_controller.get(); }
    // The sample's window in this process; null when the sample runs in its own.
    SampleWindow *sample() const { return m_sample.get(); }
    // The sample's own process; null when it runs in this one.
    SampleProcess *sampleProcess() const { return m_sampleProcess.get(); }
    PZInterfaceServer *server() const { return m_controller->selectedServer(); }
    PZInterface *interface() const;
    // The connected target of that process, once it is ready; null before.
    PZInterfaceServer *readyServerOfProcess(qint64 processIdentifier) const;
    // The connected target whose peer connects from this port, once it is ready; null before.
    PZInterfaceServer *readyServerOfPeerPort(quint16 port) const;
    // The first tree node whose component is of the type and has the title property.
    PZInterfaceTreeNode *nodeWithTitle(const QString &type, const QString &title) const;
    // The first tree node whose component is of the type and has the value under the property.
    PZInterfaceTreeNode *nodeWithProperty(
        const QString &type, const QString &property, const QVariant &value) const;
    // The first tree node whose component answers the test.
    PZInterfaceTreeNode *nodeMatching(
        const std::function<bool(const PZInterfaceComponent &)> &test) const;
    // Asks for a new tree and waits for it.
    bool refresh();

private:
    bool showWindow();
    bool selectSample(qint64 processIdentifier);

    std::unique_ptr<PZMainWindowController> m_controller;
    std::unique_ptr<SampleProcess> m_sampleProcess;
    std::unique_ptr<SampleWindow> m_sample;
    std::unique_ptr<companion::CompanionClient> m_client;
};
