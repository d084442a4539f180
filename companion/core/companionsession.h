#pragma once

#include "companion/core/componentregistry.h"
#include "companion/core/highlightoverlay.h"
#include "companion/core/selectionmode.h"
#include "companion/core/typescatalog.h"

#include <QObject>
#include <QVariantMap>

#include <functional>

// The companion's side of one connection to Ocellan: it answers every command with the
// host application's components, properties, snapshots and resource names, applies edits,
// shows the selection and reports picks in selection mode. It knows nothing of sockets;
// whatever carries the messages hands them to receive() and takes the answers from the
// sender. Owned by the connection's owner; leaves selection mode when it goes.
namespace companion {

class CompanionSession : public QObject
{
public:
    using Sender = std::function<void(const QVariantMap &message)>;

    explicit CompanionSession(Sender sender, QObject *parent = nullptr);
    ~CompanionSession() override;

    // Sends "get-info", which Ocellan expects unasked as soon as the connection is up.
    void start();
    // Handles one decoded message. A malformed one is dropped with a diagnostic.
    void receive(const QVariant &message);

    // The "get-info" result for this application.
    static QVariantMap info();

    const TypesCatalog &types() const { return m_types; }
    ComponentRegistry &registry() { return m_registry; }
    bool isSelectionModeEnabled() const { return m_selectionMode.isEnabled(); }
    const HighlightOverlay &selectionHighlight() const { return m_selectionHighlight; }
    const HighlightOverlay &hoverHighlight() const { return m_selectionMode.overlay(); }

    // The "components" dictionary entry of one component, its children's indexes included.
    QVariantMap componentDictionary(const ComponentRef &ref, const QVariantList &children);

private:
    void dispatch(const QVariantMap &message);
    void setTypes(const QVariantMap &message);
    void getImageResources(const QVariantMap &message);
    void getSoundResources(const QVariantMap &message);
    void getComponents(const QVariantMap &message);
    void getProperties(const QVariantMap &message);
    void getImage(const QVariantMap &message);
    void setProperty(const QVariantMap &message);
    void selectComponents(const QVariantMap &message);
    void setSelectionMode(const QVariantMap &message);

    // The component a message names under "component", or an invalid reference after a
    // diagnostic.
    ComponentRef componentArgument(
        const QVariantMap &message, const QString &command, quint64 *index);
    void reply(const QString &result, QVariantMap message);
    void picked(const ComponentRef &ref);

    Sender m_sender;
    TypesCatalog m_types;
    ComponentRegistry m_registry;
    SelectionMode m_selectionMode;
    HighlightOverlay m_selectionHighlight;
};

} // namespace companion
