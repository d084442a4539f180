#pragma once

#include <QMetaType>
#include <QVariant>

// Values are QVariants. nil is an invalid QVariant; the null object, which stands for a
// missing value inside collections and on the wire, and the three selection markers are
// distinct values of their own. Numbers keep their kind (bool, qint32, qint64, quint64,
// double) and still compare numerically across kinds, so 1 == 1.0 == true.
namespace platform {

struct NullObject
{
    bool operator==(const NullObject &) const = default;
};

enum class MarkerKind { NoSelection, MultipleValues, NotApplicable };

// A selection marker: what a controller's selection answers where no single value exists.
struct SelectionMarker
{
    MarkerKind kind = MarkerKind::NoSelection;
    bool operator==(const SelectionMarker &) const = default;
};

QVariant nullObject();
bool isNullObject(const QVariant &value);
// nil (an invalid QVariant) or the null object.
bool isNilOrNull(const QVariant &value);
// The null object read back as nil, as readers of dictionaries from the target do.
QVariant nilForNull(const QVariant &value);
// nil written as the null object, as dictionaries sent to the target carry it.
QVariant nullForNil(const QVariant &value);

QVariant noSelectionMarker();
QVariant multipleValuesMarker();
QVariant notApplicableMarker();
bool isMarker(const QVariant &value);
bool isMarker(const QVariant &value, MarkerKind kind);

bool isNumber(const QVariant &value);
// The boolean reading of a value as the platform's boolValue: numbers are true when not
// zero, strings when they start with Y, y, T, t or a non-zero digit; nil is false.
bool boolValue(const QVariant &value);
double doubleValue(const QVariant &value);
qint64 longLongValue(const QVariant &value);
quint64 unsignedLongLongValue(const QVariant &value);

// The one equality of the system: numbers numerically across kinds; strings, data, arrays
// and dictionaries by content; the value types by their own operator==; objects by identity.
// nil equals only nil.
bool isEqual(const QVariant &a, const QVariant &b);
inline bool differ(const QVariant &a, const QVariant &b) { return !isEqual(a, b); }

// The object a value holds, or nullptr when it holds none.
QObject *objectValue(const QVariant &value);
QVariant fromObject(QObject *object);

// A short readable form for diagnostics and descriptions.
QString describe(const QVariant &value);

} // namespace platform

Q_DECLARE_METATYPE(platform::NullObject)
Q_DECLARE_METATYPE(platform::SelectionMarker)
