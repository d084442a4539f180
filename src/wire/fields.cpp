/*
 * Turns loosely typed values into checked C++ ones, with an empty optional for a wrong type or
 * range. The numeric readers of a QVariant look at the stored type before converting, because
 * QVariant's own conversions would also accept booleans and numeric text. editSerial and
 * processIdentifier go through componentIndex, so a change to its rule reaches them too.
 */
#include "wire/fields.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QGuiApplication>

#include <cmath>
#include <limits>

namespace wire {

std::optional<quint64> componentIndex(const QVariant &value)
{
    switch (value.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::Char:
    case QMetaType::SChar: {
        const qlonglong number = value.toLongLong();
        return number >= 0 ? std::optional<quint64>(quint64(number)) : std::nullopt;
    }
    case QMetaType::UInt:
    case QMetaType::ULong:
    case QMetaType::ULongLong:
    case QMetaType::UShort:
    case QMetaType::UChar:
        return value.toULongLong();
    case QMetaType::Double:
    case QMetaType::Float: {
        // A whole double passes and a fraction does not: 3.0 gives 3, 3.5 gives nothing.
        const double number = value.toDouble();
        // 2^64, the first value a quint64 cannot hold; NaN fails every comparison.
        if (number >= 0 && number < 18446744073709551616.0 && std::floor(number) == number)
            return quint64(number);
        return std::nullopt;
    }
    default:
        return std::nullopt;
    }
}

std::optional<quint64> componentIndex(const QString &key)
{
    bool ok = false;
    // Parsed in base 10: "12" gives 12, while "-1", "1.5" and empty text leave ok false.
    const quint64 index = key.toULongLong(&ok);
    return ok ? std::optional<quint64>(index) : std::nullopt;
}

std::optional<quint64> editSerial(const QVariant &value)
{
    return componentIndex(value);
}

std::optional<qint64> processIdentifier(const QVariant &value)
{
    const std::optional<quint64> number = componentIndex(value);
    // The bounds are checked before the cast: 2147483647 passes, while 0 and 2147483648 give
    // nothing.
    if (!number || *number == 0 || *number > quint64(std::numeric_limits<qint32>::max()))
        return std::nullopt;
    return qint64(*number);
}

std::optional<double> imageScale(const QVariant &value)
{
    // Fewer types than componentIndex takes: a long or a short falls to the default and reads as
    // nothing.
    switch (value.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float: {
        const double scale = value.toDouble();
        // NaN fails both comparisons.
        if (scale >= 1.0 / 64 && scale <= 64.0)
            return scale;
        return std::nullopt;
    }
    default:
        return std::nullopt;
    }
}

std::optional<QStringList> textList(const QVariant &value)
{
    if (value.metaType().id() == QMetaType::QStringList)
        return value.toStringList();
    if (value.metaType().id() != QMetaType::QVariantList)
        return std::nullopt;
    const QVariantList entries = value.toList();
    QStringList texts;
    texts.reserve(entries.size());
    for (const QVariant &entry : entries) {
        // One entry of another type rejects the whole list, while an empty list gives an empty
        // QStringList rather than nothing.
        if (entry.metaType().id() != QMetaType::QString)
            return std::nullopt;
        texts.append(entry.toString());
    }
    return texts;
}

QVariantList variantList(const QStringList &texts)
{
    return QVariantList(texts.begin(), texts.end());
}

QString applicationIdentifier(const QString &desktopFileName, const QString &executablePath)
{
    QString identifier = desktopFileName;
    // Drops the 8 characters of the suffix, so "editor.desktop" becomes "editor". A name that is
    // only the suffix becomes empty and falls through to the executable's name.
    if (identifier.endsWith(QLatin1StringView(".desktop")))
        identifier.chop(8);
    if (!identifier.isEmpty())
        return identifier;
    return QFileInfo(executablePath).fileName();
}

QString applicationIdentifier()
{
    return applicationIdentifier(
        QGuiApplication::desktopFileName(), QCoreApplication::applicationFilePath());
}

} // namespace wire
