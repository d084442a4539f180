#include "connection/componentrecord.h"

#include "connection/resultfields.h"
#include "connection/treepreparation.h"
#include "platform/value.h"
#include "wire/fields.h"
#include "wire/names.h"

#include <algorithm>
#include <array>

using PZResultFields::isList;
using PZResultFields::isMap;
using PZResultFields::isText;

namespace {

using Field = PZComponentRecord::Field;

constexpr std::size_t fieldCount = 12;

// The most type and category names one component may be a kind of, and the deepest chain of
// superclasses it may name: the real types table has a few hundred names, and every selection
// goes through each of them.
constexpr qsizetype maxTypeNames = 256;
constexpr qsizetype maxSuperclassNames = 256;
constexpr qsizetype maxSuperclassesLength = 16 * 1024;

// The names of the fields, made once, by field and in the order of a dictionary's keys.
struct FieldNames
{
    std::array<QString, fieldCount> byField;
    std::array<std::pair<QString, Field>, fieldCount> sorted;

    FieldNames()
    {
        const std::pair<QLatin1StringView, Field> names[fieldCount] = {
            { wire::key::index, Field::index },
            { wire::key::parent, Field::parent },
            { wire::key::instance, Field::instance },
            { wire::key::className, Field::className },
            { wire::key::superclasses, Field::superclasses },
            { wire::key::bundlePath, Field::bundlePath },
            { wire::key::types, Field::types },
            { wire::key::categories, Field::categories },
            { wire::key::properties, Field::properties },
            { wire::key::layoutManaged, Field::layoutManaged },
            { wire::key::components, Field::components },
            { wire::key::image, Field::image },
        };
        for (std::size_t at = 0; at < fieldCount; ++at) {
            byField[std::size_t(names[at].second)] = QString(names[at].first);
            sorted[at] = { QString(names[at].first), names[at].second };
        }
        std::sort(sorted.begin(), sorted.end(),
            [](const auto &one, const auto &other) { return one.first < other.first; });
    }
};

const FieldNames &fieldNames()
{
    static const FieldNames names;
    return names;
}

// The values of the fields of one dictionary, found in one walk of it beside the names in the
// same order: a look-up each would search it a dozen times. A missing field is invalid.
struct Fields
{
    std::array<QVariant, fieldCount> values;

    explicit Fields(const QVariantMap &dictionary)
    {
        const auto &names = fieldNames().sorted;
        auto name = names.cbegin();
        for (auto entry = dictionary.cbegin();
             entry != dictionary.cend() && name != names.cend();) {
            const int order = entry.key().compare(name->first);
            if (order < 0) {
                ++entry;
            } else if (order > 0) {
                ++name;
            } else {
                values[std::size_t(name->second)] = entry.value();
                ++entry;
                ++name;
            }
        }
    }
    const QVariant &operator[](Field field) const { return values[std::size_t(field)]; }
};

std::optional<QStringList> sharedTextList(
    const QVariant &value, PZComponentRecord::TextLists &textLists)
{
    if (value.metaType().id() != QMetaType::QVariantList)
        return wire::textList(value);
    const auto *list = static_cast<const QVariantList *>(value.constData());
    const std::pair<const void *, qsizetype> key(list->constData(), list->size());
    const auto found = textLists.constFind(key);
    if (found != textLists.cend())
        return *found;
    std::optional<QStringList> texts = wire::textList(value);
    if (texts)
        textLists.insert(key, *texts);
    return texts;
}

} // namespace

const QString &PZComponentRecord::nameOf(Field field)
{
    return fieldNames().byField[std::size_t(field)];
}

// Each field of the right kind is noted, a missing one as its empty value; one of another kind
// is noted among the malformed, and left as it is.
PZComponentRecord PZComponentRecord::read(const QString &key, const QVariant &entry,
    const PZComponentChange *change, TextLists &textLists)
{
    PZComponentRecord record;
    record.key = key;
    const std::optional<quint64> keyIndex = wire::componentIndex(key);
    if (!keyIndex || !isMap(entry)) {
        record.entry = Entry::notADictionary;
        record.unreadable = entry;
        return record;
    }
    record.keyIndex = *keyIndex;
    const Fields fields(entry.toMap());
    const std::optional<quint64> index = wire::componentIndex(fields[Field::index]);
    if (!index) {
        record.entry = Entry::withoutIndex;
        record.unreadable = fields[Field::index];
        return record;
    }
    record.index = *index;
    record.parent = fields[Field::parent];
    record.image = fields[Field::image];

    // A field that did not change since the dictionary read before is as it was.
    const auto readField = [&](Field field, auto take) {
        if (change && !change->fields.contains(nameOf(field)))
            return true;
        const QVariant value = platform::nilForNull(fields[field]);
        if (take(value)) {
            record.note(field);
            return true;
        }
        record.malformed.append({ field, fields[field] });
        return false;
    };
    const auto text = [](QString &into) {
        return [&into](const QVariant &value) {
            if (value.isValid() && !isText(value))
                return false;
            into = value.toString();
            return true;
        };
    };
    const auto texts = [&textLists](QStringList &into) {
        return [&into, &textLists](const QVariant &value) {
            std::optional<QStringList> list
                = value.isValid() ? sharedTextList(value, textLists) : QStringList();
            if (!list || list->size() > maxTypeNames)
                return false;
            into = std::move(*list);
            return true;
        };
    };
    readField(Field::instance, [&record](const QVariant &value) {
        const std::optional<quint64> instance
            = value.isValid() ? wire::componentIndex(value) : quint64(0);
        record.instance = instance.value_or(0);
        return instance.has_value();
    });
    record.titleRead &= readField(Field::className, text(record.className));
    readField(Field::superclasses, [&record](const QVariant &value) {
        if (value.isValid() && !isText(value))
            return false;
        const QString names = value.toString();
        if (names.size() > maxSuperclassesLength
            || names.count(u' ') + names.count(u',') > 2 * maxSuperclassNames)
            return false;
        record.superclassNames = names;
        return true;
    });
    readField(Field::bundlePath, text(record.bundlePath));
    record.titleRead &= readField(Field::types, texts(record.types));
    readField(Field::categories, texts(record.categories));
    if (change && change->properties) {
        // Only the keys that changed are told; the dictionary is taken as it is.
        if (!change->properties->isEmpty()) {
            record.properties = fields[Field::properties].toMap();
            record.changedProperties = change->properties;
            record.note(Field::properties);
        }
    } else {
        record.titleRead &= readField(Field::properties, [&record](const QVariant &value) {
            if (value.isValid() && !isMap(value))
                return false;
            record.properties = value.toMap();
            record.propertiesReported = value.isValid();
            return true;
        });
    }
    // Another kind reads as missing: no layout claimed, and the claim before is taken back.
    if (!readField(Field::layoutManaged, [&record](const QVariant &value) {
            const bool isFlag = value.metaType().id() == QMetaType::Bool;
            record.layoutManaged = isFlag && value.toBool();
            return isFlag || !value.isValid();
        }))
        record.note(Field::layoutManaged);
    // The children are read whatever changed: a child may be another component under the same
    // index.
    const QVariant children = platform::nilForNull(fields[Field::components]);
    if (children.isValid() && !isList(children)) {
        record.malformed.append({ Field::components, fields[Field::components] });
    } else {
        record.components = children;
        record.note(Field::components);
    }
    return record;
}
