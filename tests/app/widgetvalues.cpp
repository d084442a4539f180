#include "widgetvalues.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QColor>
#include <QComboBox>
#include <QDateTime>
#include <QFont>
#include <QLabel>
#include <QRect>
#include <QSize>
#include <QTextEdit>

namespace widgetvalues {

namespace {

QPalette::ColorRole textRole(const QWidget *widget)
{
    return qobject_cast<const QLabel *>(widget) ? QPalette::WindowText : QPalette::Text;
}

QString fontText(const QFont &font)
{
    QString text = QStringLiteral("%1 %2").arg(font.family()).arg(font.pointSizeF());
    if (font.weight() != QFont::Normal)
        text += font.weight() == QFont::Bold ? QStringLiteral(" Bold")
                                             : QStringLiteral(" weight %1").arg(font.weight());
    if (font.italic())
        text += QStringLiteral(" Italic");
    return text;
}

} // namespace

QVariant value(const QWidget *widget, const QString &name)
{
    if (name == u"textColor")
        return widget->palette().color(textRole(widget));
    if (name == u"items") {
        const auto *combo = qobject_cast<const QComboBox *>(widget);
        QStringList items;
        for (int i = 0; combo && i < combo->count(); ++i)
            items.append(combo->itemText(i));
        return items;
    }
    if (name == u"iconName") {
        const auto *button = qobject_cast<const QAbstractButton *>(widget);
        return button ? button->icon().name() : QString();
    }
    if (name == u"checkState") {
        const auto *box = qobject_cast<const QCheckBox *>(widget);
        return box ? int(box->checkState()) : QVariant();
    }
    if (name == u"document") {
        const auto *edit = qobject_cast<const QTextEdit *>(widget);
        return edit ? edit->toPlainText() : QString();
    }
    return widget->property(qPrintable(name));
}

void setValue(QWidget *widget, const QString &name, const QVariant &value)
{
    if (name == u"textColor") {
        QPalette palette = widget->palette();
        palette.setColor(textRole(widget), value.value<QColor>());
        widget->setPalette(palette);
    } else if (name == u"items") {
        if (auto *combo = qobject_cast<QComboBox *>(widget)) {
            combo->clear();
            combo->addItems(value.toStringList());
        }
    } else if (name == u"iconName") {
        if (auto *button = qobject_cast<QAbstractButton *>(widget))
            button->setIcon(QIcon::fromTheme(value.toString()));
    } else if (name == u"checkState") {
        if (auto *box = qobject_cast<QCheckBox *>(widget))
            box->setCheckState(Qt::CheckState(value.toInt()));
    } else if (name == u"document") {
        if (auto *edit = qobject_cast<QTextEdit *>(widget))
            edit->setHtml(value.toString());
    } else {
        widget->setProperty(qPrintable(name), value);
    }
}

QString text(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::QFont:
        return fontText(value.value<QFont>());
    case QMetaType::QColor:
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
