/*
 * Answers commands about the host application's components. A message enters at receive(), which
 * checks its shape and stops exceptions; dispatch() picks the handler by command name, and
 * handlers that have something to answer go through reply() to the sender. The registry ties the
 * commands together: the indexes given out by getComponents() and picked() are what later messages
 * use to name a component. The table loaded by setTypes() shapes every later tree, property read
 * and write, but changes nothing already sent. Messages that cannot be used are logged and
 * dropped, while a refused write is also answered with an error.
 */
#include "companion/core/companionsession.h"

#include "companion/core/diagnostic.h"
#include "companion/core/layoutplacement.h"
#include "companion/core/propertymapping.h"
#include "companion/core/qtmapping.h"
#include "companion/core/resourcenames.h"
#include "companion/core/snapshot.h"
#include "platform/value.h"
#include "wire/fields.h"
#include "wire/names.h"

#include "ocellan_version.h"

#include <QApplication>
#include <QSysInfo>
#include <QWidget>

namespace companion {

// The callback runs picked(), which needs m_sender and m_registry. Both are declared before
// m_selectionMode, so they are built before it and destroyed after it; keep that order.
CompanionSession::CompanionSession(Sender sender, QObject *parent)
    : QObject(parent)
    , m_sender(std::move(sender))
    , m_selectionMode([this](const ComponentRef &ref) { picked(ref); })
    , m_selectionHighlight(QColor(240, 140, 20))
{ }

CompanionSession::~CompanionSession() = default;

QVariantMap CompanionSession::info()
{
    return {
        { wire::key::result, wire::command::getInfo },
        { wire::key::version, QStringLiteral(OCELLAN_SHORT_VERSION) },
        { wire::key::hostName, QSysInfo::machineHostName() },
        { wire::key::bundleIdentifier, wire::applicationIdentifier() },
        { wire::key::bundleName, QCoreApplication::applicationName() },
        { wire::key::processIdentifier, QCoreApplication::applicationPid() },
    };
}

void CompanionSession::start()
{
    m_sender(info());
}

void CompanionSession::receive(const QVariant &message)
{
    if (message.typeId() != QMetaType::QVariantMap) {
        PZLog(QStringLiteral("Dropped a message that is not a dictionary: %1")
                  .arg(describePeerValue(message)));
        return;
    }
    // Nothing may escape into the host's event loop.
    try {
        // The handler runs to its end inside this call, sender included. If it throws, the message
        // gets no further answer, but changes it had already made stay.
        dispatch(message.toMap());
    } catch (const std::exception &exception) {
        PZLog(QStringLiteral("Dropped a message that failed: %1")
                  .arg(QString::fromUtf8(exception.what())));
    } catch (...) {
        PZLog(QStringLiteral("Dropped a message that failed"));
    }
}

void CompanionSession::dispatch(const QVariantMap &message)
{
    using Handler = void (CompanionSession::*)(const QVariantMap &);
    // Built on the first message and shared by every session, which works because the entries are
    // member pointers and hold no session of their own.
    static const QHash<QString, Handler> handlers {
        { wire::command::setTypes, &CompanionSession::setTypes },
        { wire::command::getImageResources, &CompanionSession::getImageResources },
        { wire::command::getSoundResources, &CompanionSession::getSoundResources },
        { wire::command::getComponents, &CompanionSession::getComponents },
        { wire::command::getProperties, &CompanionSession::getProperties },
        { wire::command::getImage, &CompanionSession::getImage },
        { wire::command::setProperty, &CompanionSession::setProperty },
        { wire::command::selectComponents, &CompanionSession::selectComponents },
        { wire::command::setSelectionMode, &CompanionSession::setSelectionMode },
    };
    // A missing key gives an invalid QVariant, so the one type test below covers both a missing
    // command and one that is not a string.
    const QVariant command = message.value(wire::key::command);
    if (command.typeId() != QMetaType::QString) {
        PZLog(QStringLiteral("Dropped a message without a command"));
        return;
    }
    // A name that is not in the table gives a null member pointer, which must be caught before the
    // call.
    const Handler handler = handlers.value(command.toString());
    if (!handler) {
        PZLog(
            QStringLiteral("Dropped the unknown command \"%1\"").arg(command.toString().left(100)));
        return;
    }
    (this->*handler)(message);
}

void CompanionSession::reply(const QString &result, QVariantMap message)
{
    // Replaces any "result" already in the map, so the command name passed in always wins.
    message.insert(wire::key::result, result);
    m_sender(message);
}

ComponentRef CompanionSession::componentArgument(
    const QVariantMap &message, const QString &command, quint64 *index)
{
    // Two failures end in an invalid reference: no usable index, where *index stays as the caller
    // set it, and an index the registry cannot resolve, where *index is already written. Callers
    // therefore test the reference and not the index.
    const std::optional<quint64> argument
        = wire::componentIndex(message.value(wire::key::component));
    if (!argument) {
        PZLog(QStringLiteral("Dropped \"%1\" without a component index").arg(command));
        return {};
    }
    *index = *argument;
    const ComponentRef ref = m_registry.find(*index);
    if (!ref.isValid())
        PZLog(
            QStringLiteral("Dropped \"%1\" for the unknown component %2").arg(command).arg(*index));
    return ref;
}

void CompanionSession::setTypes(const QVariantMap &message)
{
    QString problem;
    // A load can succeed and still leave text in problem; the table is then in use and the text is
    // only logged.
    if (!m_types.load(message.value(wire::key::types), &problem)) {
        PZLog(QStringLiteral("Dropped \"set-types\": %1").arg(problem));
        return;
    }
    if (!problem.isEmpty())
        PZLog(QStringLiteral("\"set-types\": %1").arg(problem));
}

void CompanionSession::getImageResources(const QVariantMap &)
{
    reply(wire::command::getImageResources,
        { { wire::key::imageResources, wire::variantList(resources::imageNames()) } });
}

void CompanionSession::getSoundResources(const QVariantMap &)
{
    reply(wire::command::getSoundResources,
        { { wire::key::soundResources, wire::variantList(resources::soundNames()) } });
}

QVariantMap CompanionSession::componentDictionary(
    const ComponentRef &ref, const QVariantList &children)
{
    // The types known for this component's chain are worked out once, since both the type list and
    // the categories are built from them.
    const QStringList known = m_types.knownTypes(mapping::typeChain(ref));
    return {
        { wire::key::index, m_registry.indexOf(ref.object, ref.role, ref.part) },
        { wire::key::instance, quint64(quintptr(ref.object.data())) },
        { wire::key::className, mapping::className(ref) },
        { wire::key::superclasses, mapping::superclassNames(ref) },
        { wire::key::bundlePath, mapping::bundlePath(ref) },
        { wire::key::types, wire::variantList(known) },
        { wire::key::categories, m_types.categoryValues(known) },
        { wire::key::properties, properties::read(ref, m_types) },
        { wire::key::components, children },
        { wire::key::parent, platform::nullObject() },
        { wire::key::layoutManaged, placement::isPlacedByLayout(ref) },
        // Snapshots travel with "get-image" only, which keeps tree results small.
        { wire::key::image, platform::nullObject() },
    };
}

void CompanionSession::getComponents(const QVariantMap &)
{
    // Drops the entries of dead objects before the walk adds new ones, so the registry does not
    // grow with each request.
    m_registry.purge();
    QHash<quint64, QVariantMap> dictionaries;
    // The widgets reported as themselves, whose coordinates a child's frame may be in.
    QHash<const QObject *, quint64> views;
    // Pairs of a widget's index and its Qt parent. They are resolved after the walk, because the
    // parent may be reached later than the child.
    QList<std::pair<quint64, const QObject *>> framedWidgets;
    const ComponentRef root { qApp, Role::Object, 0 };
    const quint64 rootIndex = m_registry.indexOf(qApp);
    // A stack, not recursion, so a deep widget tree cannot exhaust the call stack.
    QList<ComponentRef> pending { root };
    while (!pending.isEmpty()) {
        const ComponentRef ref = pending.takeLast();
        const quint64 index = m_registry.indexOf(ref.object, ref.role, ref.part);
        // A component reachable by two paths is read once, and a cycle ends here. Its index still
        // appears in the child list of every parent that names it.
        if (!ref.isValid() || dictionaries.contains(index))
            continue;
        QVariantList childIndexes;
        const QList<ComponentRef> children = mapping::children(ref, m_types);
        // Children get their indexes here, before they are read themselves; when one is popped
        // later, the registry returns the same index for it.
        for (const ComponentRef &child : children)
            childIndexes.append(m_registry.indexOf(child.object, child.role, child.part));
        dictionaries.insert(index, componentDictionary(ref, childIndexes));
        // Only the Object role counts: the window or cell entry of the same widget would otherwise
        // overwrite its index in views.
        if (const QWidget *widget = ref.widget(); widget && ref.role == Role::Object) {
            views.insert(widget, index);
            if (!widget->isWindow() && widget->parentWidget())
                framedWidgets.append({ index, widget->parentWidget() });
        }
        // Pushed in reverse because the last entry is taken first: children A, B are pushed as B,
        // A, so A and everything below it are read before B.
        for (auto it = children.crbegin(); it != children.crend(); ++it)
            pending.append(*it);
    }
    // A frame is in the coordinates of the Qt parent widget, which is not always the tree
    // parent and may be a widget that is not reported (a scroll area's viewport): then none.
    for (const auto &[index, parent] : std::as_const(framedWidgets)) {
        const auto found = views.constFind(parent);
        if (found != views.cend())
            dictionaries[index].insert(wire::key::parent, *found);
    }
    QVariantMap components;
    // The entries are moved out, so dictionaries holds only emptied maps after this loop.
    for (auto it = dictionaries.begin(); it != dictionaries.end(); ++it)
        components.insert(QString::number(it.key()), std::move(it.value()));
    reply(wire::command::getComponents,
        { { wire::key::rootComponents, QVariantList { rootIndex } },
            { wire::key::components, components } });
}

void CompanionSession::getProperties(const QVariantMap &message)
{
    quint64 index = 0;
    const ComponentRef ref = componentArgument(message, wire::command::getProperties, &index);
    if (!ref.isValid())
        return;
    reply(wire::command::getProperties,
        { { wire::key::component, index },
            { wire::key::properties, properties::read(ref, m_types) } });
}

void CompanionSession::getImage(const QVariantMap &message)
{
    quint64 index = 0;
    const ComponentRef ref = componentArgument(message, wire::command::getImage, &index);
    if (!ref.isValid())
        return;
    double scale = 1.0;
    const QByteArray png = snapshot::png(ref, &scale);
    // An empty picture still gets an answer, with a null image and no scale, so the request does
    // not stay open.
    QVariantMap result { { wire::key::component, index },
        { wire::key::image, png.isEmpty() ? platform::nullObject() : QVariant(png) } };
    if (!png.isEmpty())
        result.insert(wire::key::scale, scale);
    reply(wire::command::getImage, result);
}

void CompanionSession::setProperty(const QVariantMap &message)
{
    // componentArgument() is not used here because it only logs an unknown component, and a write
    // to one that has gone must be answered with an error.
    const std::optional<quint64> index = wire::componentIndex(message.value(wire::key::component));
    const QVariant propertyKey = message.value(wire::key::key);
    if (!index || propertyKey.typeId() != QMetaType::QString
        || !message.contains(wire::key::value)) {
        PZLog(QStringLiteral("Dropped \"set-property\" without a component, a key or a value"));
        return;
    }
    const QString name = propertyKey.toString();
    const ComponentRef ref = m_registry.find(*index);
    QString refusal;
    if (!ref.isValid()) {
        refusal = QStringLiteral("The component %1 is no longer there").arg(*index);
    } else {
        // A write that is applied returns without an answer; each other result sets the refusal
        // that is logged and sent below.
        switch (properties::write(ref, name, message.value(wire::key::value), m_types)) {
        case properties::WriteResult::Applied:
            return;
        case properties::WriteResult::NotListed:
            refusal = QStringLiteral("%1 has no key \"%2\" here")
                          .arg(mapping::className(ref), name.left(100));
            break;
        case properties::WriteResult::ReadOnly:
            refusal = QStringLiteral("\"%1\" of %2 cannot be set")
                          .arg(name.left(100), mapping::className(ref));
            break;
        case properties::WriteResult::BadValue:
            refusal = QStringLiteral("%1 is not a value for \"%2\" of %3")
                          .arg(describePeerValue(message.value(wire::key::value)), name.left(100),
                              mapping::className(ref));
            break;
        }
    }
    PZLog(QStringLiteral("\"set-property\": %1").arg(refusal));
    // Ocellan must not take a refused write for done.
    QVariantMap result { { wire::key::component, *index }, { wire::key::key, name.left(100) },
        { wire::key::error, refusal } };
    // The serial is copied back only when the message carried a usable one, so the refusal can be
    // matched to its request.
    if (const std::optional<quint64> serial
        = wire::componentIndex(message.value(wire::key::serial)))
        result.insert(wire::key::serial, *serial);
    reply(wire::command::setProperty, result);
}

void CompanionSession::selectComponents(const QVariantMap &message)
{
    const QVariant indexes = message.value(wire::key::components);
    if (indexes.typeId() != QMetaType::QVariantList) {
        PZLog(QStringLiteral("Dropped \"select-components\" without a list"));
        return;
    }
    const QVariantList list = indexes.toList();
    // Only the first entry counts: for the list 7, 9 component 7 is covered and 9 is ignored. An
    // empty list, or a first entry that is no index, hides the highlight.
    const std::optional<quint64> first
        = list.isEmpty() ? std::nullopt : wire::componentIndex(list.first());
    if (!first) {
        m_selectionHighlight.hide();
        return;
    }
    m_selectionHighlight.cover(m_registry.find(*first));
}

void CompanionSession::setSelectionMode(const QVariantMap &message)
{
    // A missing or non-numeric value leaves the mode as it was and does not count as off.
    const QVariant enabled = message.value(wire::key::enabled);
    if (!platform::isNumber(enabled)) {
        PZLog(QStringLiteral("Dropped \"set-selection-mode\" without \"enabled\""));
        return;
    }
    m_selectionMode.setEnabled(platform::boolValue(enabled));
}

void CompanionSession::picked(const ComponentRef &ref)
{
    // Uses indexOf() and not find(), so a component picked before any tree was read gets its index
    // here and can be named in later messages.
    reply(wire::command::getSelectedComponent,
        { { wire::key::component, m_registry.indexOf(ref.object, ref.role, ref.part) } });
}

} // namespace companion
