/*
 * Builds the text by walking the tree depth first, appending each widget's line to one shared
 * string before those of its children.
 */
#include "observation/widgetdescription.h"

#include <QWidget>

namespace {

void describe(const QWidget *widget, int depth, QString &out)
{
    const QRect geometry = widget->geometry();
    out += QString(depth * 2, u' ') + QString::fromLatin1(widget->metaObject()->className());
    if (!widget->objectName().isEmpty())
        out += QStringLiteral(" '%1'").arg(widget->objectName());
    out += QStringLiteral(" (%1, %2, %3 x %4)")
               .arg(geometry.x())
               .arg(geometry.y())
               .arg(geometry.width())
               .arg(geometry.height());
    // A widget under a hidden ancestor is not visible either, so its line says so too.
    if (!widget->isVisible())
        out += QStringLiteral(" hidden");
    out += u'\n';
    // Direct children only: the recursion reaches the deeper ones, which would otherwise be listed
    // repeatedly.
    const QList<QWidget *> children = widget->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
    for (const QWidget *child : children)
        describe(child, depth + 1, out);
}

} // namespace

QString PZWidgetTreeDescription(const QWidget *root)
{
    QString out;
    if (root)
        describe(root, 0, out);
    return out;
}
