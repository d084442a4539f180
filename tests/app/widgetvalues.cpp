/*
 * Turns a widget's property, held in a QVariant, into one line of text, and builds fonts to
 * compare such text with. Types with a layout of their own are picked by exact type id. What is
 * left is tried as an enumeration, then as flags, and at last as whatever string QVariant itself
 * makes of it.
 */
#include "widgetvalues.h"

#include <QColor>
#include <QDateTime>
#include <QFont>
#include <QRect>
#include <QSize>

namespace widgetvalues {

namespace {

QString fontText(const QFont &font)
{
    QString text = QStringLiteral("%1 %2").arg(font.family()).arg(font.pointSizeF());
    // A normal weight adds nothing, 700 adds " Bold" and 600 adds " weight 600", so different
    // weights never read alike.
    if (font.weight() != QFont::Normal)
        text += font.weight() == QFont::Bold ? QStringLiteral(" Bold")
                                             : QStringLiteral(" weight %1").arg(font.weight());
    if (font.italic())
        text += QStringLiteral(" Italic");
    return text;
}

} // namespace

QString text(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::QFont:
        return fontText(value.value<QFont>());
    case QMetaType::QColor:
        // The alpha is kept: opaque red reads #ffff0000, and a half transparent red differs from
        // it.
        return value.value<QColor>().name(QColor::HexArgb);
    case QMetaType::QRect: {
        const QRect rect = value.toRect();
        return QStringLiteral("%1, %2, %3, %4")
            .arg(rect.x())
            .arg(rect.y())
            .arg(rect.width())
            .arg(rect.height());
    }
    case QMetaType::QSize:
        return QStringLiteral("%1 × %2").arg(value.toSize().width()).arg(value.toSize().height());
    case QMetaType::QStringList:
        return value.toStringList().join(QStringLiteral(", "));
    case QMetaType::QDateTime:
        return value.toDateTime().toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    default:
        break;
    }
    // Enumerations and flags (a tab position, an alignment) as their numbers.
    if (value.metaType().flags() & QMetaType::IsEnumeration)
        return QString::number(value.toInt());
    // QFlags is a class, so it lacks the enumeration flag and is known by its type name instead.
    // The name may be null and is tested first. Qt::AlignCenter reads "132".
    if (value.canConvert<int>() && value.metaType().name()
        && QByteArray(value.metaType().name()).startsWith("QFlags"))
        return QString::number(value.toInt());
    return value.toString();
}

QFont font(const QString &family, double size, int weight, bool italic)
{
    QFont font(family);
    font.setPointSizeF(size);
    font.setWeight(QFont::Weight(weight));
    font.setItalic(italic);
    return font;
}

} // namespace widgetvalues
