#include "platform/value.h"

#include "platform/valuetypes.h"

#include <QDebug>
#include <cmath>
#include <limits>

namespace platform {

QVariant nullObject() { return QVariant::fromValue(NullObject{}); }

bool isNullObject(const QVariant &value) { return value.metaType() == QMetaType::fromType<NullObject>(); }

bool isNilOrNull(const QVariant &value) { return !value.isValid() || isNullObject(value); }

QVariant nilForNull(const QVariant &value) { return isNullObject(value) ? QVariant() : value; }

QVariant nullForNil(const QVariant &value) { return value.isValid() ? value : nullObject(); }

QVariant noSelectionMarker() { return QVariant::fromValue(SelectionMarker{MarkerKind::NoSelection}); }

QVariant multipleValuesMarker()
{
    return QVariant::fromValue(SelectionMarker{MarkerKind::MultipleValues});
}

QVariant notApplicableMarker()
{
    return QVariant::fromValue(SelectionMarker{MarkerKind::NotApplicable});
}

bool isMarker(const QVariant &value)
{
    return value.metaType() == QMetaType::fromType<SelectionMarker>();
}

bool isMarker(const QVariant &value, MarkerKind kind)
{
    return isMarker(value) && value.value<SelectionMarker>().kind == kind;
}

bool isNumber(const QVariant &value)
{
    switch (value.metaType().id()) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
        return true;
    default:
        return false;
    }
}

static bool isFloatingPoint(const QVariant &value)
{
    const int id = value.metaType().id();
    return id == QMetaType::Double || id == QMetaType::Float;
}

static bool isUnsignedKind(const QVariant &value)
{
    const int id = value.metaType().id();
    return id == QMetaType::ULongLong || id == QMetaType::UInt || id == QMetaType::ULong
        || id == QMetaType::UShort || id == QMetaType::UChar;
}

bool boolValue(const QVariant &value)
{
    if (isNumber(value))
        return isFloatingPoint(value) ? value.toDouble() != 0.0 : value.toULongLong() != 0;
    if (value.metaType().id() == QMetaType::QString) {
        const QString text = value.toString().trimmed();
        if (text.isEmpty())
            return false;
        const QChar first = text.at(0);
        if (first == u'Y' || first == u'y' || first == u'T' || first == u't')
            return true;
        return text.toDouble() != 0.0;
    }
    return false;
}

double doubleValue(const QVariant &value)
{
    if (isNumber(value))
        return value.toDouble();
    if (value.metaType().id() == QMetaType::QString)
        return value.toString().trimmed().toDouble();
    return 0.0;
}

qint64 longLongValue(const QVariant &value)
{
    if (isFloatingPoint(value))
        return qint64(value.toDouble());
    if (isNumber(value))
        return value.toLongLong();
    if (value.metaType().id() == QMetaType::QString)
        return value.toString().trimmed().toLongLong();
    return 0;
}

quint64 unsignedLongLongValue(const QVariant &value)
{
    if (isFloatingPoint(value))
        return quint64(value.toDouble());
    if (isNumber(value))
        return value.toULongLong();
    if (value.metaType().id() == QMetaType::QString)
        return value.toString().trimmed().toULongLong();
    return 0;
}

static bool numbersEqual(const QVariant &a, const QVariant &b)
{
    if (isFloatingPoint(a) || isFloatingPoint(b))
        return doubleValue(a) == doubleValue(b);
    const bool aUnsigned = isUnsignedKind(a), bUnsigned = isUnsignedKind(b);
    if (aUnsigned == bUnsigned)
        return aUnsigned ? a.toULongLong() == b.toULongLong() : a.toLongLong() == b.toLongLong();
    const QVariant &u = aUnsigned ? a : b;
    const QVariant &s = aUnsigned ? b : a;
    return s.toLongLong() >= 0 && quint64(s.toLongLong()) == u.toULongLong();
}

static bool listsEqual(const QVariantList &a, const QVariantList &b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (!isEqual(a.at(i), b.at(i)))
            return false;
    }
    return true;
}

static bool mapsEqual(const QVariantMap &a, const QVariantMap &b)
{
    if (a.size() != b.size())
        return false;
    for (auto it = a.cbegin(), other = b.cbegin(); it != a.cend(); ++it, ++other) {
        if (it.key() != other.key() || !isEqual(it.value(), other.value()))
            return false;
    }
    return true;
}

bool isEqual(const QVariant &a, const QVariant &b)
{
    if (!a.isValid() || !b.isValid())
        return a.isValid() == b.isValid();
    if (isNumber(a) || isNumber(b))
        return isNumber(a) && isNumber(b) && numbersEqual(a, b);
    if (a.metaType() != b.metaType())
        return false;
    switch (a.metaType().id()) {
    case QMetaType::QVariantList:
        return listsEqual(a.toList(), b.toList());
    case QMetaType::QVariantMap:
        return mapsEqual(a.toMap(), b.toMap());
    case QMetaType::QObjectStar:
        return a.value<QObject *>() == b.value<QObject *>();
    default:
        return QVariant::compare(a, b) == QPartialOrdering::Equivalent || a == b;
    }
}

QObject *objectValue(const QVariant &value)
{
    if (value.metaType().flags().testFlag(QMetaType::PointerToQObject))
        return value.value<QObject *>();
    return nullptr;
}

QVariant fromObject(QObject *object)
{
    return object ? QVariant::fromValue(object) : QVariant();
}

QString describe(const QVariant &value)
{
    if (!value.isValid())
        return QStringLiteral("(nil)");
    if (isNullObject(value))
        return QStringLiteral("<null>");
    if (isMarker(value)) {
        switch (value.value<SelectionMarker>().kind) {
        case MarkerKind::NoSelection:
            return QStringLiteral("<no selection>");
        case MarkerKind::MultipleValues:
            return QStringLiteral("<multiple values>");
        case MarkerKind::NotApplicable:
            return QStringLiteral("<not applicable>");
        }
    }
    if (QObject *object = objectValue(value)) {
        return QStringLiteral("<%1: 0x%2>")
            .arg(QString::fromLatin1(object->metaObject()->className()))
            .arg(quintptr(object), 0, 16);
    }
    QString text;
    QDebug(&text).nospace().noquote() << value;
    return text;
}

} // namespace platform
