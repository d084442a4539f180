#include "companion/core/keys/propertymapping.h"

#include "companion/core/admission/attributedtext.h"
#include "companion/core/admission/windowgrowth.h"
#include "companion/core/base/companionlog.h"
#include "companion/core/keys/keytables.h"
#include "companion/core/keys/plainproperties.h"
#include "companion/core/keys/sidegeometry.h"
#include "companion/core/mapping/qtmapping.h"
#include "companion/core/mapping/typescatalog.h"
#include "companion/core/values/qtvalues.h"
#include "platform/attributedstrings.h"
#include "platform/log.h"
#include "platform/value.h"
#include "platform/valuetypes.h"
#include "wire/names.h"

#include <QLineEdit>
#include <QSet>

#include <algorithm>
#include <utility>

namespace companion::properties {

namespace {

// The one table, assembled from its families in their order.
const QList<Accessor> &accessors()
{
    static const QList<Accessor> table = [] {
        QList<Accessor> all;
        for (QList<Accessor> (*family)() : { menuKeys, windowKeys, toolbarKeys, controlKeys,
                 viewKeys, buttonKeys, comboBoxKeys, textFieldKeys, rangeKeys, tabViewKeys,
                 containerKeys, tableKeys, textViewKeys, datePickerKeys, boxKeys })
            all += family();
        return all;
    }();
    return table;
}

const QHash<QString, const Accessor *> &accessorIndex()
{
    static const QHash<QString, const Accessor *> index = [] {
        QHash<QString, const Accessor *> map;
        for (const Accessor &accessor : accessors())
            map.insert(
                QString::fromLatin1(accessor.type) + u'.' + QString::fromLatin1(accessor.key),
                &accessor);
        return map;
    }();
    return index;
}

// A cell answers its control type's keys: "NSButtonCell" reads like "NSButton".
QString accessorType(const QString &type)
{
    if (type != u"NSCell" && type.endsWith(u"Cell"))
        return type.chopped(4);
    return type;
}

const Accessor *find(const QString &type, const QString &key)
{
    return accessorIndex().value(accessorType(type) + u'.' + key);
}

// Whether a value read is the value written: equal, or, for a text written plain to a key that
// reads as an attributed string, of the same characters.
bool holdsAsWritten(const QVariant &read, const QVariant &written)
{
    if (platform::isEqual(read, written))
        return true;
    return written.typeId() == QMetaType::QString
        && read.metaType() == QMetaType::fromType<platform::AttributedString>()
        && read.value<platform::AttributedString>().string == written.toString();
}

// Whether the object holds the value written (another than it held before), as far as reading
// it back (`after`) tells: a setter that left the key as it was did not take it (a model that
// keeps its own column titles, a control its parent keeps disabled, a pop-up without the item).
// Some keys read back as something else than what was written, and are not judged by it: the
// natural writing direction as the direction it gives, a password field's title as its bullets,
// and an image name the themes lack as none, though the icon keeps it to look up again when
// the theme changes.
bool tookValue(const Accessor &accessor, const ComponentRef &ref, const QVariant &before,
    const QVariant &value, const QVariant &after)
{
    const auto *edit = as<QLineEdit>(ref);
    if (accessor.set == setLayoutDirection
        || (accessor.set == setTitleOfControl && edit && edit->echoMode() != QLineEdit::Normal)
        || wire::property::imageNamed == QLatin1StringView(accessor.key))
        return true;
    return holdsAsWritten(after, value) || !platform::isEqual(after, before);
}

} // namespace

QList<KeyReader> readers(const QStringList &knownTypes, const TypesCatalog &catalog)
{
    QList<KeyReader> plan;
    QHash<QString, qsizetype> positions;
    const auto add = [&](const Accessor *accessor, const QString &key) {
        auto position = positions.constFind(key);
        if (position == positions.cend()) {
            position = positions.insert(key, plan.size());
            plan.append(KeyReader { key, {} });
        }
        plan[*position].getters.append(accessor->get);
    };
    for (const QString &type : knownTypes) {
        for (const QString &key : catalog.propertyKeys(type)) {
            if (const Accessor *accessor = find(type, key))
                add(accessor, key);
        }
        for (const Accessor &accessor : accessors()) {
            if (accessor.besideTheTable && accessorType(type) == QLatin1String(accessor.type))
                add(&accessor, QString::fromLatin1(accessor.key));
        }
    }
    std::sort(plan.begin(), plan.end(),
        [](const KeyReader &a, const KeyReader &b) { return a.key < b.key; });
    return plan;
}

namespace {

// An attributed string whose runs do not cover its text exactly cannot be read back: its text
// goes alone. Ocellan would refuse the whole message that carried it.
void keepReadable(QVariant *value, const QString &key)
{
    if (value->typeId() != qMetaTypeId<platform::AttributedString>())
        return;
    const auto *string = static_cast<const platform::AttributedString *>(value->constData());
    if (platform::attributedstrings::runsCoverText(*string))
        return;
    PZLog(companionLog,
        QStringLiteral("The runs of \"%1\" do not cover its text; sent as plain text").arg(key));
    *value = string->string;
}

} // namespace

QList<QVariant> readValues(const ComponentRef &ref, const QList<KeyReader> &plan)
{
    QList<QVariant> values;
    if (!ref.isValid())
        return values;
    values.reserve(plan.size());
    for (const KeyReader &reader : plan) {
        // Most keys have one getter: its value goes in as it is.
        auto get = reader.getters.cbegin();
        const auto end = reader.getters.cend();
        QVariant &value = values.emplaceBack(get != end ? (*get)(ref) : QVariant());
        while (!value.isValid() && get != end && ++get != end)
            value = (*get)(ref);
        keepReadable(&value, reader.key);
    }
    return values;
}

QStringList keys(const QList<KeyReader> &plan)
{
    QStringList keys;
    keys.reserve(plan.size());
    for (const KeyReader &reader : plan)
        keys.append(reader.key);
    return keys;
}

QVariantMap dictionary(const QStringList &keys, const QList<QVariant> &values)
{
    QVariantMap map;
    // The keys come in order: each goes at the end.
    for (qsizetype i = 0; i < values.size() && i < keys.size(); ++i) {
        if (values.at(i).isValid())
            map.insert(map.cend(), keys.at(i), values.at(i));
    }
    return map;
}

QVariantMap read(const ComponentRef &ref, const QList<KeyReader> &plan)
{
    return dictionary(keys(plan), readValues(ref, plan));
}

QVariantMap read(const ComponentRef &ref, const TypesCatalog &catalog)
{
    if (!ref.isValid())
        return {};
    return read(ref, readers(catalog.knownTypes(mapping::typeChain(ref)), catalog));
}

namespace {

// The text a value holds: a string's, or an attributed string's characters.
QString textOf(const QVariant &value)
{
    if (value.typeId() == qMetaTypeId<platform::AttributedString>())
        return static_cast<const platform::AttributedString *>(value.constData())->string;
    return value.typeId() == QMetaType::QString ? value.toString() : QString();
}

// Why a peer's text may not replace the one held: its clusters judged only where the two differ,
// and its scripts only past those the held text has, so that what the application holds stays
// writable.
QString textRefusal(const QString &held, const QString &text)
{
    const auto ends = platform::attributedstrings::sharedEnds(
        held, text, [](QChar a, QChar b) { return a == b; });
    if (QString refused
        = attributedtext::combiningRefusal(text, ends.prefix, text.size() - ends.suffix);
        !refused.isEmpty())
        return refused;
    return attributedtext::scriptRefusal(held, text);
}

// Why a peer's text, or a list of texts, may not be laid out as it is, whatever key it is for.
// Each item of a list is judged on its own: one the list holds already not at all (wherever it
// stands), another against the item it takes the place of.
QString textRefusal(const QVariant &current, const QVariant &value)
{
    if (value.typeId() == QMetaType::QString)
        return textRefusal(textOf(current), value.toString());
    if (value.typeId() != QMetaType::QVariantList)
        return {};
    const QVariantList held
        = current.typeId() == QMetaType::QVariantList ? current.toList() : QVariantList();
    QSet<QString> heldTexts;
    for (const QVariant &item : held)
        heldTexts.insert(textOf(item));
    const QVariantList items = value.toList();
    for (qsizetype i = 0; i < items.size(); ++i) {
        if (items.at(i).typeId() != QMetaType::QString)
            continue;
        const QString item = items.at(i).toString();
        if (heldTexts.contains(item))
            continue;
        if (QString reason = textRefusal(i < held.size() ? textOf(held.at(i)) : QString(), item);
            !reason.isEmpty())
            return reason;
    }
    return {};
}

} // namespace

Written write(const ComponentRef &ref, const QString &key, const QVariant &value,
    const TypesCatalog &catalog, popups::PopUpChoicesBefore &choices, SideGeometryLedger &sides)
{
    if (!ref.isValid())
        return { WriteResult::NotListed };
    for (const QString &type : catalog.knownTypes(mapping::typeChain(ref))) {
        if (!catalog.propertyKeys(type).contains(key))
            continue;
        const Accessor *accessor = find(type, key);
        if (accessor && accessor->set && accessor->ofKind && !accessor->ofKind(value))
            return { WriteResult::BadValue };
        const QVariant current = accessor ? accessor->get(ref) : QVariant();
        if (!current.isValid())
            continue;
        if (!accessor->set)
            return { WriteResult::ReadOnly };
        // The value the object holds is taken as it is: what the mapping read is always
        // writable back, and writing it again would only stir the object (its signals, a
        // palette's other states, a pixmap icon read as no name).
        if (holdsAsWritten(current, value))
            return { WriteResult::Applied };
        if (QString reason = textRefusal(current, value); !reason.isEmpty())
            return { WriteResult::BadValue, std::move(reason) };
        if (accessor->refusal) {
            if (QString reason = accessor->refusal(ref, value); !reason.isEmpty())
                return { WriteResult::BadValue, std::move(reason) };
        }
        const WindowGrowth growth(ref.object);
        const PlainProperties before(ref.object);
        const SideGeometry sidesBefore(ref.object);
        if (!accessor->set(ref, value, Writing { Whose::Peer, choices }))
            return { WriteResult::BadValue };
        // Read back once the layouts the write asked for have run: a tool bar lays out its
        // buttons as their actions say.
        if (!growth.outgrown()) {
            // As the key reads now: the value an undo gives back is the one read before.
            const QVariant after = accessor->get(ref);
            if (tookValue(*accessor, ref, current, value, after)) {
                sides.taken(ref, key, current, after, sidesBefore);
                return { WriteResult::Applied };
            }
            before.restore(ref.object);
            return { WriteResult::NotTaken };
        }
        // The application's own value, which may lie past a peer's bounds.
        const bool givenBack = accessor->set(ref, current, Writing { Whose::Application, choices });
        before.restore(ref.object);
        growth.restore();
        if (givenBack)
            return { WriteResult::OutgrowsWindow };
        // The peer's value stands: telling it refused would leave Ocellan showing another.
        PZLog(companionLog,
            QStringLiteral("\"%1\" of %2 did not take back its own value after a write that grew "
                           "its window")
                .arg(key, mapping::className(ref)));
        return { WriteResult::Applied };
    }
    return { WriteResult::NotListed };
}

QStringList readableKeys(const QString &typeName)
{
    QStringList keys;
    for (const Accessor &accessor : accessors()) {
        if (accessorType(typeName) == QLatin1String(accessor.type))
            keys.append(QString::fromLatin1(accessor.key));
    }
    return keys;
}

QStringList writableKeys(const QString &typeName)
{
    QStringList keys;
    for (const Accessor &accessor : accessors()) {
        if (accessorType(typeName) == QLatin1String(accessor.type) && accessor.set)
            keys.append(QString::fromLatin1(accessor.key));
    }
    return keys;
}

} // namespace companion::properties
