#include "objectmodel/selectionproxy.h"

#include "objectmodel/arraycontroller.h"
#include "objectmodel/keyvaluecoding.h"
#include "objectmodel/keyvalueobserving.h"
#include "platform/dispatch.h"
#include "platform/value.h"

#include <QMetaObject>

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

// Observes the relayed keys in the selected objects, once however many observe them on the
// proxy, and announces their changes as changes of the proxy's keys. A key nobody observes on
// the proxy any more is dropped when the selection changes.
class SelectionProxy::KeyRelay : public KeyValueObserver
{
public:
    explicit KeyRelay(SelectionProxy *proxy)
        : m_proxy(proxy)
    { }

    void addKey(const QString &key, const QVariantList &selected)
    {
        if (follows(key))
            return;
        m_keys.append(key);
        for (const QVariant &element : selected) {
            if (QObject *object = objectValue(element))
                addObserver(object, this, key, KeyValueObservingOptionPrior, &RelayContext);
        }
    }

    bool follows(const QString &key) const { return m_keys.contains(key); }

    void follow(const QVariantList &selected)
    {
        removeAllObservations();
        m_keys.removeIf([this](const QString &key) { return !hasObserversForKey(m_proxy, key); });
        for (const QVariant &element : selected) {
            QObject *object = objectValue(element);
            if (!object)
                continue;
            for (const QString &key : std::as_const(m_keys))
                addObserver(object, this, key, KeyValueObservingOptionPrior, &RelayContext);
        }
    }

    void observeValue(const QString &keyPath, QObject *, const QVariantMap &change, void *) override
    {
        // Readers before the change (old values) and after it each fold afresh.
        m_proxy->forgetCommonValue(keyPath);
        if (change.value(KeyValueChangeNotificationIsPriorKey).toBool())
            m_proxy->willChangeValue(keyPath);
        else
            m_proxy->didChangeValue(keyPath);
    }

private:
    SelectionProxy *m_proxy;
    QStringList m_keys;
};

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
    QVariant common;
    for (qsizetype index = 0; index < selected.size(); ++index) {
        if (!applies(selected.at(index), key))
            return notApplicableMarker();
        const QVariant value = valueForKey(selected.at(index), key);
        if (index == 0)
            common = value;
        else if (differ(common, value))
            return multipleValuesMarker();
    }
    return common;
}

bool SelectionProxy::readKey(const QString &key, QVariant &value) const
{
    if (key == ArrayController::Key::selectedObjects) {
        value = m_controller ? m_controller->selectedObjects() : QVariantList();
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
    m_commonValues.insert(key, value);
    if (!m_forgetScheduled) {
        m_forgetScheduled = true;
        dispatchToMain(const_cast<SelectionProxy *>(this),
            [proxy = const_cast<SelectionProxy *>(this)] { proxy->forgetCommonValues(); });
    }
    return true;
}

void SelectionProxy::forgetCommonValue(const QString &key)
{
    m_commonValues.remove(key);
}

void SelectionProxy::forgetCommonValues()
{
    m_commonValues.clear();
    m_forgetScheduled = false;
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
