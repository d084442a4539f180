#include "platform/terminationsignals.h"

#include "platform/connectentry.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace platform {
namespace {

constexpr int terminationSignals[] = { SIGTERM, SIGHUP, SIGINT };

// The signal handler only writes a byte here; the event loop reads it.
int signalPipe[2] = { -1, -1 };
// Set by the first signal: the quit has been asked for.
volatile std::sig_atomic_t quitAsked = 0;

void onTerminationSignal(int signal)
{
    if (quitAsked && signal != SIGHUP) {
        // Ends the process by this signal once the handler returns, as if it had no handler.
        ::signal(signal, SIG_DFL);
        ::raise(signal);
        return;
    }
    quitAsked = 1;
    const int saved = errno;
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(signalPipe[1], &byte, 1);
    errno = saved;
}

} // namespace

void quitOnTerminationSignals()
{
    QCoreApplication *application = QCoreApplication::instance();
    quitAsked = 0;
    if (!application || signalPipe[0] >= 0 || ::pipe2(signalPipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    auto *notifier = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, application);
    connectEntry(
        "quitOnTerminationSignals", notifier, &QSocketNotifier::activated, application, [] {
            char bytes[16];
            while (::read(signalPipe[0], bytes, sizeof bytes) > 0) { }
            QCoreApplication::quit();
        });
    struct sigaction action = {};
    action.sa_handler = onTerminationSignal;
    // One signal is handled at a time, so that a second one comes after the first has asked.
    sigemptyset(&action.sa_mask);
    for (const int signal : terminationSignals)
        sigaddset(&action.sa_mask, signal);
    // The handler stays: every signal asks for the quit, which the application never refuses,
    // and a second one ends the process.
    action.sa_flags = SA_RESTART;
    for (const int signal : terminationSignals)
        ::sigaction(signal, &action, nullptr);
}

} // namespace platform
