#include "objectmodel/selectionproxy.h"

#include "objectmodel/arraycontroller.h"
#include "objectmodel/keyvaluecoding.h"
#include "objectmodel/keyvalueobserving.h"
#include "platform/dispatch.h"
#include "platform/passes.h"
#include "platform/value.h"

#include <QMetaObject>

#include <algorithm>
#include <deque>
#include <utility>

namespace platform {
namespace {

char RelayContext = 0;

bool applies(const QVariant &element, const QString &key)
{
    if (element.metaType().id() == QMetaType::QVariantMap)
        return true;
    const QObject *object = objectValue(element);
    if (!object)
        return false;
    if (const auto *model = qobject_cast<const Object *>(object))
        return model->answersKey(key);
    return object->metaObject()->indexOfProperty(key.toLatin1().constData()) >= 0;
}

} // namespace

namespace {

// The proxies whose relays have passes to run, the next first. Their passes share one pass
// per turn of the event loop, taken in turn: the proxies of a dozen controllers that follow one
// large selection would otherwise each take a pass within the same turn.
std::deque<QPointer<SelectionProxy>> &queuedPasses()
{
    static std::deque<QPointer<SelectionProxy>> queue;
    return queue;
}
// About how long the relays' passes of one turn take in all.
constexpr std::chrono::milliseconds passShare(8);

// Queues the proxy's pass unless it is queued.
void queuePass(SelectionProxy *proxy)
{
    static auto *passes = new Passes(nullptr, passShare, &SelectionProxy::runQueuedPasses);
    std::deque<QPointer<SelectionProxy>> &queue = queuedPasses();
    if (std::find(queue.cbegin(), queue.cend(), proxy) == queue.cend())
        queue.push_back(proxy);
    passes->schedule();
}

} // namespace

// Observes the relayed keys in the selected objects, once however many observe them on the
// proxy, and announces their changes as changes of the proxy's keys. A key nobody observes on
// the proxy any more is dropped when the selection changes.
//
// A large selection, or a key first observed while one is selected, is followed in passes of a
// few milliseconds, one per turn of the event loop, so that a hundred thousand selected objects
// do not hold the loop for seconds; a new selection drops the passes left of the old one. A
// change in an object not yet followed is not heard as it happens: once the last pass is done,
// every relayed key is announced as changed, and its observers read it afresh. The passes fold
// each key's common value as they go, so that those readers do not fold the whole selection
// again, each in turn, within one turn of the loop; until then those keys read as no selection.
class SelectionProxy::KeyRelay : public KeyValueObserver
{
public:
    // A key's common value over the objects taken so far, in their order: the first object's
    // value, or a marker once an object does not answer the key or answers another value.
    struct Fold
    {
        QVariant value;
        // A marker decided it: the objects left cannot change it.
        bool settled = false;
        // No change of the key was heard meanwhile (for the relay's folds).
        bool valid = true;

        void take(const QVariant &element, const QString &key, bool first)
        {
            if (settled || !valid)
                return;
            if (!applies(element, key)) {
                value = notApplicableMarker();
                settled = true;
                return;
            }
            QVariant next = valueForKey(element, key);
            if (first) {
                value = std::move(next);
            } else if (differ(value, next)) {
                value = multipleValuesMarker();
                settled = true;
            }
        }
    };

    explicit KeyRelay(SelectionProxy *proxy)
        : m_proxy(proxy)
    { }

    void addKey(const QString &key, const QVariantList &selected)
    {
        if (follows(key))
            return;
        if (m_keys.isEmpty())
            m_selected = selected;
        m_keys.append(key);
        m_followed.append(0);
        m_folds.append(Fold());
        m_unannounced.append(false);
        // Observing begins with each editor's registration: in a large selection the key is
        // followed in the passes.
        if (m_selected.size() <= followedAtOnce)
            followPass();
        else
            schedulePass();
    }

    bool follows(const QString &key) const { return m_keys.contains(key); }

    // Whether the selection is one followed in passes.
    bool isLarge() const { return m_selected.size() > followedAtOnce; }

    // Whether the key's value is not known yet: its passes, or their announcement, are to come.
    bool isPending(const QString &key) const
    {
        const qsizetype at = m_keys.indexOf(key);
        return at >= 0 && m_unannounced.at(at);
    }

    bool isFollowing() const
    {
        return std::any_of(m_followed.cbegin(), m_followed.cend(),
            [this](qsizetype followed) { return followed < m_selected.size(); });
    }

    void follow(const QVariantList &selected)
    {
        removeAllObservations();
        m_keys.removeIf([this](const QString &key) { return !hasObserversForKey(m_proxy, key); });
        m_selected = selected;
        m_followed = QList<qsizetype>(m_keys.size(), 0);
        m_folds = QList<Fold>(m_keys.size());
        m_unannounced = QList<bool>(m_keys.size(), false);
        // A large selection is followed in the passes only.
        if (isLarge())
            schedulePass();
        else
            followPass();
    }

    void observeValue(const QString &keyPath, QObject *, const QVariantMap &change, void *) override
    {
        // Readers before the change (old values) and after it each fold afresh.
        m_proxy->forgetCommonValue(keyPath);
        if (const qsizetype at = m_keys.indexOf(keyPath); at >= 0)
            m_folds[at].valid = false;
        if (change.value(KeyValueChangeNotificationIsPriorKey).toBool())
            m_proxy->willChangeValue(keyPath);
        else
            m_proxy->didChangeValue(keyPath);
    }

    // Runs the pass queued, within the pass shared by the relays of this turn: unless the
    // selection changed meanwhile to one followed at once, objects are left to follow or keys
    // to announce.
    void runQueuedPass(TimedPass &pass)
    {
        if (isFollowing() || isAnnouncing())
            followPass(pass);
    }

private:
    // A selection of up to this many objects is followed at once, as it changes.
    static constexpr qsizetype followedAtOnce = 2000;
    static constexpr qsizetype objectsPerClockReading = 64;

    // Some of the selection is followed in a later pass: its keys are announced at the end.
    void schedulePass()
    {
        for (qsizetype at = 0; at < m_keys.size(); ++at) {
            if (m_followed.at(at) < m_selected.size())
                m_unannounced[at] = true;
        }
        queuePass(m_proxy);
    }

    bool isAnnouncing() const
    {
        return std::any_of(m_unannounced.cbegin(), m_unannounced.cend(), std::identity());
    }

    // Follows each key in every object of a selection small enough to follow at once.
    void followPass()
    {
        TimedPass pass = TimedPass::unbounded();
        followPass(pass);
    }

    // Follows each key in the objects not yet followed until the pass is over, and schedules
    // the next pass while some are left.
    void followPass(TimedPass &pass)
    {
        // An object costs less than a reading of the clock.
        const ScopedClockStride stride(pass, objectsPerClockReading);
        for (qsizetype at = 0; at < m_keys.size(); ++at) {
            const QString key = m_keys.at(at);
            while (m_followed.at(at) < m_selected.size()) {
                if (isLarge() && !pass.next()) {
                    schedulePass();
                    return;
                }
                const qsizetype index = m_followed.at(at);
                const QVariant &element = m_selected.at(index);
                if (QObject *object = objectValue(element))
                    addObserver(object, this, key, KeyValueObservingOptionPrior, &RelayContext);
                if (isLarge())
                    m_folds[at].take(element, key, index == 0);
                ++m_followed[at];
            }
        }
        if (isAnnouncing())
            announceKeys();
    }

    // Each key's readers after the change find the value the passes folded, unless a change of
    // it was heard meanwhile; a fold serves this once.
    void announceKeys()
    {
        const QStringList keys = m_keys;
        const QList<Fold> folds = std::exchange(m_folds, QList<Fold>(m_keys.size(), invalidFold()));
        for (qsizetype at = 0; at < keys.size(); ++at) {
            if (!m_unannounced.at(at))
                continue;
            const QString &key = keys.at(at);
            // Read before the change, the key is still not known.
            m_proxy->willChangeValue(key);
            m_unannounced[at] = false;
            m_proxy->forgetCommonValue(key);
            if (folds.at(at).valid)
                m_proxy->keepCommonValue(key, folds.at(at).value);
            m_proxy->didChangeValue(key);
        }
    }

    static Fold invalidFold()
    {
        Fold fold;
        fold.valid = false;
        return fold;
    }

    SelectionProxy *m_proxy;
    QStringList m_keys;
    // The selection, and for each key how many of its objects are followed.
    QVariantList m_selected;
    QList<qsizetype> m_followed;
    QList<Fold> m_folds;
    // The keys whose passes were deferred and not yet announced.
    QList<bool> m_unannounced;
};

bool SelectionProxy::runQueuedPasses(TimedPass &pass)
{
    std::deque<QPointer<SelectionProxy>> &queue = queuedPasses();
    while (!queue.empty() && !pass.isOver()) {
        const QPointer<SelectionProxy> proxy = queue.front();
        queue.pop_front();
        // A relay whose pass runs out of time queues itself again, last.
        if (proxy)
            proxy->m_relay->runQueuedPass(pass);
    }
    return !queue.empty();
}

SelectionProxy::SelectionProxy(ArrayController *controller)
    : m_controller(controller)
    , m_relay(std::make_unique<KeyRelay>(this))
{ }

SelectionProxy::~SelectionProxy() = default;

QVariant SelectionProxy::commonValue(const QString &key) const
{
    const QVariantList selected = m_controller ? m_controller->selectedObjects() : QVariantList();
    if (selected.isEmpty())
        return noSelectionMarker();
    KeyRelay::Fold common;
    for (qsizetype index = 0; index < selected.size() && !common.settled; ++index)
        common.take(selected.at(index), key, index == 0);
    return common.value;
}

bool SelectionProxy::readKey(const QString &key, QVariant &value) const
{
    if (key == ArrayController::Key::selectedObjects) {
        value = m_controller ? m_controller->selectedObjects() : QVariantList();
        return true;
    }
    // While a large selection is followed in passes, its keys read as no selection: readers
    // would each fold the whole selection, and their keys are announced once the passes are done.
    if (m_relay->isPending(key)) {
        value = noSelectionMarker();
        return true;
    }
    // Only keys the relay follows are kept: their changes are heard.
    if (!m_relay->follows(key)) {
        value = commonValue(key);
        return true;
    }
    const auto kept = m_commonValues.constFind(key);
    if (kept != m_commonValues.cend()) {
        value = *kept;
        return true;
    }
    value = commonValue(key);
    keepCommonValue(key, value);
    return true;
}

void SelectionProxy::keepCommonValue(const QString &key, const QVariant &value) const
{
    m_commonValues.insert(key, value);
    // In a large selection a kept value stays until a change of its key or of the selection is
    // heard: readers that come turns later (a view updated after display) would each fold the
    // whole selection again.
    if (m_relay->isLarge())
        return;
    if (!m_forgetScheduled) {
        m_forgetScheduled = true;
        dispatchToMain(const_cast<SelectionProxy *>(this),
            [proxy = const_cast<SelectionProxy *>(this)] { proxy->forgetCommonValues(); });
    }
}

void SelectionProxy::forgetCommonValue(const QString &key)
{
    m_commonValues.remove(key);
}

void SelectionProxy::forgetCommonValues()
{
    m_forgetScheduled = false;
    if (!m_relay->isLarge())
        m_commonValues.clear();
}

bool SelectionProxy::writeKey(const QString &key, const QVariant &value)
{
    if (key == ArrayController::Key::selectedObjects || isMarker(value) || !m_controller)
        return true;
    for (const QVariant &element : m_controller->selectedObjects()) {
        if (QObject *object = objectValue(element))
            setValue(object, value, key);
    }
    return true;
}

bool SelectionProxy::answersKey(const QString &) const
{
    return true;
}

bool SelectionProxy::automaticallyNotifiesObserversForKey(const QString &) const
{
    // The selected objects announce their own changes, which reach the proxy's observers.
    return false;
}

QStringList SelectionProxy::keyPathsForValuesAffectingKey(const QString &key) const
{
    // Changes inside the selected objects come through the relay.
    if (key == ArrayController::Key::selectedObjects || key.startsWith(u'@'))
        return {};
    return { ArrayController::Key::selectedObjects };
}

void SelectionProxy::observingBeganForKey(const QString &key)
{
    if (key != ArrayController::Key::selectedObjects && !key.startsWith(u'@') && m_controller)
        m_relay->addKey(key, m_controller->selectedObjects());
}

QString SelectionProxy::collectionKeyForOperators() const
{
    return ArrayController::Key::selectedObjects;
}

bool SelectionProxy::isFollowingSelection() const
{
    return m_relay->isFollowing();
}

void SelectionProxy::willChangeSelection()
{
    m_commonValues.clear();
    willChangeValue(ArrayController::Key::selectedObjects);
}

void SelectionProxy::didChangeSelection()
{
    m_commonValues.clear();
    m_relay->follow(m_controller ? m_controller->selectedObjects() : QVariantList());
    didChangeValue(ArrayController::Key::selectedObjects);
}

} // namespace platform
