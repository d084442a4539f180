#pragma once

#include "companion/core/mapping/componentref.h"

#include <QStringList>
#include <QVariantMap>

#include <utility>

// The property keys of the types table that Qt can honestly answer, read from and written
// to the live objects. A key without a Qt counterpart is neither reported nor set.
// companion/README.md lists every key per type.
namespace companion {

class SideGeometryLedger;
class TypesCatalog;

namespace popups {
class PopUpChoicesBefore;
}

namespace properties {

// The values of the keys the catalog lists for the component's types, as platform values
// (Rect, Size, Color, Font, Date …), leaving out the keys the mapping does not answer.
QVariantMap read(const ComponentRef &ref, const TypesCatalog &catalog);

using ValueReader = QVariant (*)(const ComponentRef &);

// How one key is read: the readers of the types that list it, in chain order; the first
// that answers gives the value.
struct KeyReader
{
    QString key;
    QList<ValueReader> getters;
};

// The readers of every key the catalog lists for these types (known to the catalog, in chain
// order) that the mapping answers, in the order of their keys: worked out once per chain, used
// for every component.
QList<KeyReader> readers(const QStringList &knownTypes, const TypesCatalog &catalog);
QVariantMap read(const ComponentRef &ref, const QList<KeyReader> &plan);

// The values read, one per key of the plan in its order, an invalid value where no getter
// answered: one allocation per component, and no key copied. For the tree, which reads
// thousands.
QList<QVariant> readValues(const ComponentRef &ref, const QList<KeyReader> &plan);
// The plan's keys, in its order.
QStringList keys(const QList<KeyReader> &plan);
// The values answered as the dictionary read() gives; `keys` in order, as keys() gives them.
QVariantMap dictionary(const QStringList &keys, const QList<QVariant> &values);

// NotTaken: the setter took the value's kind, but the object kept its own value. OutgrowsWindow:
// the value was taken, but it grew a window, or the view written to, past the bound and was
// undone, with whatever else the write changed.
enum class WriteResult { Applied, NotListed, ReadOnly, BadValue, NotTaken, OutgrowsWindow };
struct Written
{
    WriteResult result;
    // Of a BadValue, what the component cannot hold, where the mapping can tell ("the
    // attribute "NSUnderline""); empty otherwise.
    QString reason = {};
};

// Sets one key on the live object. The null object stands for no value. `choices` and `sides`
// are the writing peer's own: what its writes to pop-up rows chose, and the geometry its writes
// changed beside their keys, to give back when it undoes them.
Written write(const ComponentRef &ref, const QString &key, const QVariant &value,
    const TypesCatalog &catalog, popups::PopUpChoicesBefore &choices, SideGeometryLedger &sides);

// The keys the mapping answers, and those it can set, for one type of the table.
QStringList readableKeys(const QString &typeName);
QStringList writableKeys(const QString &typeName);

} // namespace properties
} // namespace companion
