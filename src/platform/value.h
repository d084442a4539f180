#pragma once

#include <QMetaType>
#include <QPointer>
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

// How a value holds an object: weakly. Once the object is destroyed the reference reads as
// nil, so a value kept past the object (a change record, a pending delayed delivery) never
// reaches freed memory. Two references are equal when they name the same live object, or
// the same object that is gone.
class ObjectReference
{
public:
    ObjectReference() = default;
    explicit ObjectReference(QObject *object)
        : m_object(object)
        , m_identity(quintptr(object))
    { }

    QObject *object() const { return m_object.data(); }
    bool isAlive() const { return !m_object.isNull(); }
    bool operator==(const ObjectReference &other) const
    {
        return m_identity == other.m_identity && isAlive() == other.isAlive();
    }

private:
    QPointer<QObject> m_object;
    // The address the object had, compared only, never dereferenced.
    quintptr m_identity = 0;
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
// nil (an invalid QVariant, or a reference to an object that is gone) or the null object.
bool isNilOrNull(const QVariant &value);
// The null object (and a reference to an object that is gone) read back as nil, as readers
// of dictionaries from the target do.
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
// nil equals only nil; a reference to an object that is gone reads as nil.
bool isEqual(const QVariant &a, const QVariant &b);
inline bool differ(const QVariant &a, const QVariant &b)
{
    return !isEqual(a, b);
}

// Whether two numbers differ by no more than a few units in the last place: arithmetic in
// binary fractions leaves such errors (0.14 + 1 is 1.1400000000000001), and no one types them.
bool nearlyEqual(double a, double b);

// The object a value holds, or nullptr when it holds none or the object is gone.
QObject *objectValue(const QVariant &value);
// A value holding the object weakly (an ObjectReference); nil for nullptr.
QVariant fromObject(QObject *object);
// Whether the value holds an object reference, alive or not.
bool isObjectReference(const QVariant &value);
// The value as Qt's own property system takes it: an object reference becomes the plain
// QObject pointer (nil once the object is gone); anything else is returned as it is.
QVariant toQtValue(const QVariant &value);

// The longest text describe() builds unless told otherwise.
inline constexpr qsizetype DescriptionLimit = 4096;

// A short readable form for diagnostics and descriptions, safe for values from a peer: the
// text stops at the limit while it is built (a huge value costs no more than the limit),
// ending with "…" when cut; control characters of strings are escaped, so a value cannot
// forge a log line or send a terminal escape.
QString describe(const QVariant &value, qsizetype limit = DescriptionLimit);

} // namespace platform

// A reference fits in a QVariant's own storage: a list of objects allocates nothing per element
// beyond the list itself.
Q_DECLARE_TYPEINFO(platform::ObjectReference, Q_RELOCATABLE_TYPE);
Q_DECLARE_METATYPE(platform::ObjectReference)
Q_DECLARE_METATYPE(platform::NullObject)
Q_DECLARE_METATYPE(platform::SelectionMarker)
