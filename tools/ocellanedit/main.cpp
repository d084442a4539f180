// ocellan-edit: plays Ocellan's side of one connection from the command line. It listens,
// waits for a target, refreshes its component tree, finds the first component of a type
// whose title matches, writes one property through the same edit path as the inspector,
// prints what the target reports back, and exits. For screenshots and manual checks:
//
//     ocellan-edit --type NSButton --match "Push Button" --key title --value "Edited"
//
// It prints "listening on PORT" first, so that a script can start the target with
// OCELLAN_ADDRESS=127.0.0.1:PORT.

#include "connection/interfacecomponent.h"
#include "connection/interfaceserver.h"
#include "connection/interfaceserverdelegate.h"
#include "connection/server.h"
#include "connection/service.h"
#include "connection/servicedelegate.h"
#include "objectmodel/keyvaluecoding.h"
#include "platform/dispatch.h"
#include "platform/timer.h"
#include "platform/value.h"

#include <QCommandLineParser>
#include <QGuiApplication>

#include <cstdio>
#include <memory>

namespace {

// Drives one edit as a chain of callbacks. The first connection gets an interface server, its info
// triggers a refresh, the refresh triggers the search and the write, and the reported change
// triggers the comparison that ends the run. Each way out goes through finish(), with 0 when the
// reported value equals the requested one and 1 otherwise.
class Editor : public PZServiceDelegate, public PZInterfaceServerDelegate
{
public:
    Editor(QString type, QString match, QString key, QString value)
        : m_type(std::move(type))
        , m_match(std::move(match))
        , m_key(std::move(key))
        , m_value(std::move(value))
    { }

    void serviceDidConnectServer(PZService *, PZServer *server) override
    {
        // Only the first target is served. The pointer is never reset, so later connections are
        // closed even after that target has gone.
        if (m_interfaceServer) {
            server->closeConnection();
            return;
        }
        m_interfaceServer = std::make_unique<PZInterfaceServer>(server);
        m_interfaceServer->setDelegate(this);
    }

    void interfaceServerDidGetInfo(PZInterfaceServer *server) override
    {
        std::printf("connected to %s (version %s)\n", qPrintable(server->displayName()),
            qPrintable(server->version()));
        // Checked before the refresh, so a target with another version is never searched or
        // edited.
        if (!server->isVersionValid()) {
            finish(1, QStringLiteral("the target's companion has another version"));
            return;
        }
        server->refresh();
    }

    void interfaceServerDidRefreshInterface(PZInterfaceServer *server) override
    {
        // A refresh that arrives after the edit must not search again and write the value a second
        // time.
        if (m_edited)
            return;
        PZInterfaceComponentPtr component = find(server);
        if (!component) {
            finish(1, QStringLiteral("no %1 titled \"%2\"").arg(m_type, m_match));
            return;
        }
        // Stored before the write, so that a callback arriving during the write already sees the
        // edit as begun.
        m_edited = component;
        platform::setValue(component.get(), m_value, m_key);
    }

    void interfaceServerDidChangeValueForKey(PZInterfaceServer *, const QString &key,
        const QVariantMap &, PZInterfaceComponent *, quint64) override
    {
        // The target answers the edit with the component's properties; give it a moment.
        platform::Timer::singleShot(0.5, [this, key] {
            const QVariant reported = m_edited ? m_edited->properties().value(key) : QVariant();
            std::printf("%s now reports %s = %s\n", qPrintable(m_edited->componentTitle()),
                qPrintable(key), qPrintable(platform::describe(reported)));
            // No reason is passed, since the line just printed already shows what the target
            // reported.
            finish(platform::isEqual(reported, m_value) ? 0 : 1, QString());
        });
    }

    void interfaceServerDidDisconnect(PZInterfaceServer *) override
    {
        finish(1, QStringLiteral("the target disconnected"));
    }
    void interfaceServerDidEncounterError(
        PZInterfaceServer *, const platform::Error &error) override
    {
        finish(1, error.localizedDescription());
    }
    void interfaceServerDidReceiveSelectedComponent(
        PZInterfaceServer *, PZInterfaceComponent *) override
    { }

private:
    // Returns null when nothing matches. The title must equal the text exactly, including case,
    // and a component without a title reads as an empty string, so it matches an empty --match.
    PZInterfaceComponentPtr find(PZInterfaceServer *server) const
    {
        const auto components = server->interfaceComponentsByIndex();
        PZInterfaceComponentPtr best;
        for (const PZInterfaceComponentPtr &component : components) {
            if (!component->types().contains(m_type))
                continue;
            const QVariant title = component->properties().value(QStringLiteral("title"));
            if (title.toString() != m_match)
                continue;
            // Keeps the lowest index, so the result does not depend on the order of the container:
            // matches with indexes 7 and 3 give 3 whichever comes first.
            if (!best || component->index() < best->index())
                best = component;
        }
        return best;
    }

    void finish(int code, const QString &reason)
    {
        if (!reason.isEmpty())
            std::fprintf(stderr, "ocellan-edit: %s\n", qPrintable(reason));
        // Output to a pipe is buffered, so it is pushed out before the exit is requested.
        std::fflush(stdout);
        // Captures only the code, so the call does not depend on this object.
        platform::dispatchToMain([code] { qApp->exit(code); });
    }

    // The value stays text, whatever the type of the property it is written to.
    QString m_type, m_match, m_key, m_value;
    std::unique_ptr<PZInterfaceServer> m_interfaceServer;
    // Null until a component is chosen; it also serves as the mark that the edit has been made.
    PZInterfaceComponentPtr m_edited;
};

} // namespace

int main(int argc, char *argv[])
{
    QGuiApplication application(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    const QCommandLineOption type(QStringLiteral("type"), QStringLiteral("Component type."),
        QStringLiteral("type"), QStringLiteral("NSButton"));
    const QCommandLineOption match(
        QStringLiteral("match"), QStringLiteral("Current title."), QStringLiteral("title"));
    const QCommandLineOption key(QStringLiteral("key"), QStringLiteral("Property key."),
        QStringLiteral("key"), QStringLiteral("title"));
    const QCommandLineOption value(
        QStringLiteral("value"), QStringLiteral("New value (text)."), QStringLiteral("value"));
    const QCommandLineOption timeout(QStringLiteral("timeout"), QStringLiteral("Seconds to wait."),
        QStringLiteral("seconds"), QStringLiteral("30"));
    parser.addOptions({ type, match, key, value, timeout });
    parser.process(application);
    // Tests whether the options were given, not whether they hold text, so an empty --value can be
    // used to clear a property. showHelp() ends the process with code 2 and does not return.
    if (!parser.isSet(match) || !parser.isSet(value))
        parser.showHelp(2);

    // Declared before the service, so it is destroyed after it and the service's delegate pointer
    // stays valid for as long as the service exists.
    Editor editor(parser.value(type), parser.value(match), parser.value(key), parser.value(value));
    PZService service;
    service.setDelegate(&editor);
    service.start();
    if (!service.isStarted()) {
        std::fprintf(stderr, "ocellan-edit: cannot listen\n");
        return 1;
    }
    std::printf("listening on %u\n", unsigned(service.port()));
    // A script waiting for the port reads through a pipe, where the line would otherwise sit in
    // the buffer while the event loop runs.
    std::fflush(stdout);
    // Limits the whole run, not just the wait for a connection: with the default of 30, a target
    // that connects after 29 seconds has one second left. Text that is not a whole number becomes
    // 0. Code 2 tells a timeout from a failed edit, which gives 1.
    platform::Timer::singleShot(parser.value(timeout).toInt(), [] {
        std::fprintf(stderr, "ocellan-edit: timed out\n");
        qApp->exit(2);
    });
    return application.exec();
}
