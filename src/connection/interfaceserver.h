#pragma once

#include "connection/interfacecomponent.h"
#include "connection/interfacecomponentdelegate.h"
#include "connection/interfaceeditledger.h"
#include "connection/interfacetreereader.h"
#include "connection/serverdelegate.h"
#include "objectmodel/object.h"
#include "platform/guard.h"
#include "platform/logbudget.h"
#include "platform/timer.h"

#include <QHash>
#include <QPointer>

#include <atomic>
#include <memory>
#include <optional>

class PZInterface;
class PZInterfaceServerDelegate;
class PZServer;

// Ocellan's side of one connected application: speaks the commands of the connection to the
// companion inside the target, applies the results to its components and interface model,
// keeps the selection in step with the target both ways, forwards every edit of a component,
// and tells its delegate what happened. Owns its channel and its model; the shell's main
// window controller owns it until it reports its disconnect.
//
// Messages from the target are checked field by field: a message, a field or an index of
// another shape than the connection's vocabulary gives is ignored with a diagnostic, and the
// model stays as it was.
class PZInterfaceServer : public platform::Object,
                          public PZServerDelegate,
                          public PZInterfaceComponentDelegate
{
    Q_OBJECT
    Q_MOC_INCLUDE("connection/interface.h")
    Q_MOC_INCLUDE("connection/server.h")
    // The keys it always has; key-value coding reads them from here. The setters announce
    // their changes to key-value observers.
    Q_PROPERTY(QString bundleName READ bundleName NOTIFY bundleNameChanged)
    Q_PROPERTY(QString bundleIdentifier READ bundleIdentifier NOTIFY bundleIdentifierChanged)
    Q_PROPERTY(QString hostName READ hostName NOTIFY hostNameChanged)
    Q_PROPERTY(QString version READ version NOTIFY versionChanged)
    Q_PROPERTY(qint64 processIdentifier READ processIdentifier NOTIFY processIdentifierChanged)
    Q_PROPERTY(ProcessClaim processClaim READ processClaim NOTIFY processClaimChanged)
    Q_PROPERTY(QString displayName READ displayName)
    Q_PROPERTY(bool local READ isLocal)
    Q_PROPERTY(bool connected READ isConnected)
    Q_PROPERTY(bool versionValid READ isVersionValid)
    Q_PROPERTY(bool bundleIdentifierValid READ isBundleIdentifierValid)
    Q_PROPERTY(PZInterface *interface READ interface NOTIFY interfaceChanged)
    Q_PROPERTY(
        bool selectionMode READ selectionMode WRITE setSelectionMode NOTIFY selectionModeChanged)
    Q_PROPERTY(PZServer *server READ server CONSTANT)

public:
    struct Key
    {
        static constexpr QLatin1StringView bundleName { "bundleName" };
        static constexpr QLatin1StringView bundleIdentifier { "bundleIdentifier" };
        static constexpr QLatin1StringView hostName { "hostName" };
        static constexpr QLatin1StringView version { "version" };
        static constexpr QLatin1StringView processIdentifier { "processIdentifier" };
        static constexpr QLatin1StringView processClaim { "processClaim" };
        static constexpr QLatin1StringView displayName { "displayName" };
        static constexpr QLatin1StringView connected { "connected" };
        static constexpr QLatin1StringView selectionMode { "selectionMode" };
        static constexpr QLatin1StringView interface {
            "interface"
        };
        // Through the interface model and the channel.
        static constexpr QLatin1StringView selectedTreeNodes { "interface.selectedTreeNodes" };
        static constexpr QLatin1StringView serverConnected { "server.connected" };
    };

    // Whether the target's connection is the process it claims to be (its process id), as this
    // system tells for a peer on this host: checked off the main thread when it tells an id it
    // has not told before, Unchecked until then.
    enum class ProcessClaim { Unchecked, Owned, NotOwned, CannotTell };
    Q_ENUM(ProcessClaim)

    // Takes the connected channel over, becomes its delegate and sends the types table.
    explicit PZInterfaceServer(PZServer *server);
    ~PZInterfaceServer() override;

    PZServer *server() const { return m_server.get(); }
    PZInterfaceServerDelegate *delegate() const;
    // A delegate that is a QObject is forgotten when it is destroyed.
    void setDelegate(PZInterfaceServerDelegate *delegate);

    QString bundleName() const { return m_bundleName; }
    void setBundleName(const QString &name);
    QString bundleIdentifier() const { return m_bundleIdentifier; }
    void setBundleIdentifier(const QString &identifier);
    QString hostName() const { return m_hostName; }
    void setHostName(const QString &hostName);
    QString version() const { return m_version; }
    void setVersion(const QString &version);
    // The target's process id, 0 while the target has not told it.
    qint64 processIdentifier() const { return m_processIdentifier; }
    void setProcessIdentifier(qint64 processIdentifier);

    ProcessClaim processClaim() const { return m_processClaim; }
    // Whether it may become the chosen target without the person choosing it: the process it
    // claims has not been found false, nor is it still being checked.
    bool mayBeChosenUnasked() const;
    // The first of these that may, or null.
    static PZInterfaceServer *firstChosenUnasked(const QList<PZInterfaceServer *> &servers);

    // "Name (host)", with "Unknown" and the peer's address standing in for what is missing.
    QString displayName() const;
    bool isLocal() const;
    bool isConnected() const;
    // The companion's version is this build's short version.
    bool isVersionValid() const;
    // The target is some other application than Ocellan itself.
    bool isBundleIdentifierValid() const;

    // Ocellan's own application identifier, which a target must not have: the one set here,
    // else the desktop-file name of the application, else its name (the executable's name).
    static QString applicationIdentifier();
    static void setApplicationIdentifier(const QString &identifier);

    // How long a new connection may stay without telling who it is ("get-info") before it is
    // closed. Once it has told, it is asked for its sound resources; one that answers ranks
    // above one that does not when the listener needs a place, but none is closed for being
    // slow to answer.
    static double identifyTimeout();
    static void setIdentifyTimeout(double seconds);
    // The target has told who it is.
    bool hasIdentified() const { return m_identified; }
    // The target has answered something it was asked.
    bool hasAnswered() const { return m_answered; }

    // The model of the target's interface; null once the connection has ended.
    PZInterface *interface() const { return m_interface.get(); }

    bool selectionMode() const { return m_selectionMode; }
    // Every change is sent to the target.
    void setSelectionMode(bool selectionMode);

    // Whether the target highlights the selected components (on by default). Off, the target
    // is told to highlight nothing while the selection stays as it is; on again, it is told the
    // selection.
    bool showsSelection() const { return m_showsSelection; }
    void setShowsSelection(bool showsSelection);

    // The components of the last applied tree, by index; empty before the first tree and
    // after the end of the connection.
    QHash<quint64, PZInterfaceComponentPtr> interfaceComponentsByIndex() const;
    PZInterfaceComponentPtr componentWithIndex(quint64 index) const;

    // A tree is read in passes of a few milliseconds each, the event loop going on between
    // them, and its nodes reconciled the same way; this bounds the components read, or the
    // nodes reconciled, in one pass as well (0: time alone ends a pass).
    qsizetype maxComponentsPerPass() const { return m_treeReader->maxComponentsPerPass(); }
    void setMaxComponentsPerPass(qsizetype count) { m_treeReader->setMaxComponentsPerPass(count); }
    // A tree is being read: the messages after it wait on the channel until it is applied.
    bool isReadingTree() const { return m_treeReader->isReading(); }

    // Asks for the image and sound resource names and the component tree, in this order.
    void refresh();
    // Asks for the properties, or the snapshot, of one component. A "get-properties" or
    // "get-image" result is taken only in answer to such a request (one each); any other is
    // dropped without keeping anything.
    void fetchProperties(quint64 index);
    void fetchImage(quint64 index);
    // Ends the connection from this side, switching selection mode off first.
    void closeConnection();

    // "<PZInterfaceServer: 0x…>{server=…}"
    QString description() const;

    void serverDidReceiveObject(PZServer *server, const QVariant &object) override;
    void serverDidEncounterError(PZServer *server, const platform::Error &error) override;
    void serverDidDisconnect(PZServer *server) override;

    void interfaceComponentDidChangeValueForKey(
        PZInterfaceComponent *component, const QString &key, const QVariantMap &change) override;

    bool automaticallyNotifiesObserversForKey(const QString &key) const override;
    QStringList keyPathsForValuesAffectingKey(const QString &key) const override;

Q_SIGNALS:
    void bundleNameChanged();
    void bundleIdentifierChanged();
    void hostNameChanged();
    void versionChanged();
    void processIdentifierChanged();
    void processClaimChanged();
    void interfaceChanged();
    void selectionModeChanged();

private:
    void send(const QVariantMap &command);
    void sendTypes();
    void fetchImageResources();
    void fetchSoundResources();
    void fetchComponents();
    void sendSelectionMode();
    void sendSelection();
    void fetchImage();
    void updatedSelectedTreeNodes();
    void treeApplied();

    void didReceiveInfo(const QVariantMap &message);
    void didReceiveProperties(const QVariantMap &message);
    void didReceiveImage(
        const QVariant &image, const QVariant &componentIndex, const QVariant &scaleValue);
    void didReceiveSelectedComponent(const QVariantMap &message);
    void didReceiveResources(const QVariantMap &message, const QString &key);
    void didReceiveRefusal(const QVariantMap &message);
    void applyPendingPick();
    void selectPickedComponent(const PZInterfaceComponentPtr &component);
    PZInterfaceComponentPtr knownComponent(const QVariant &index, const QString &result) const;
    void setInterface(std::unique_ptr<PZInterface> interface);
    void identifyTimedOut();
    void startDeadline();
    void awaitResult(const QString &result);
    void noteResult(const QString &result);
    void noteAnswered();
    void checkProcessClaim();
    void lookUpProcessClaim();
    void processClaimLookedUp(qint64 processIdentifier, ProcessClaim claim);
    void setProcessClaim(ProcessClaim claim);
    void releaseTreeInPasses();

    std::unique_ptr<PZServer> m_server;
    PZInterfaceServerDelegate *m_delegate = nullptr;
    QPointer<QObject> m_delegateObject;
    bool m_delegateIsObject = false;
    QString m_bundleName;
    QString m_bundleIdentifier;
    QString m_hostName;
    QString m_version;
    std::unique_ptr<PZInterface> m_interface;
    bool m_selectionMode = false;
    bool m_showsSelection = true;
    std::optional<QHash<quint64, PZInterfaceComponentPtr>> m_interfaceComponentsByIndex;
    // What the peer's messages may write to the log.
    mutable platform::LogBudget m_logBudget;
    // Reads the trees into the table and the model.
    std::unique_ptr<PZInterfaceTreeReader> m_treeReader;
    // The edits and requests sent that wait for an answer.
    std::unique_ptr<PZInterfaceEditLedger> m_editLedger;
    platform::Guard m_updatingSelectedComponents;
    qint64 m_processIdentifier = 0;
    ProcessClaim m_processClaim = ProcessClaim::Unchecked;
    // The process id whose claim is looked up or was, 0 for none; whether a look-up is under way;
    // and whether this connection still wants its look-ups, as the claims' queue reads it.
    qint64 m_claimLookedUp = 0;
    bool m_claimLookUpRunning = false;
    std::shared_ptr<std::atomic_bool> m_claimCheckWanted = std::make_shared<std::atomic_bool>(true);
    bool m_identified = false;
    bool m_answered = false;
    // The refresh requests sent that wait for their result, by result name.
    QHash<QString, int> m_awaitedResults;
    platform::Timer m_identifyTimer;

    // A pick of a component the last tree did not have, applied when a tree that can hold it
    // arrives: the answer to the request sent after the pick, not to one sent before it.
    std::optional<quint64> m_pendingPick;
    bool m_pickRefreshPending = false;
    quint64 m_treeRequestsSent = 0;
    quint64 m_treesReceived = 0;
    quint64 m_pickTreeRequest = 0;
};
