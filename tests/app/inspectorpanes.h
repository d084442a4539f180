#pragma once

#include "inspector/inspector.h"
#include "inspector/inspectorplane.h"
#include "inspector/visiblenode.h"

#include <QStringList>

// The titles of the pane's inspectors that show, in order.
inline QStringList shownTitles(const PZInspectorPlane *pane)
{
    QStringList titles;
    for (const PZInspector *inspector : pane->inspectors())
        if (inspector->isVisible())
            titles.append(inspector->title());
    return titles;
}

// The nodes under the pane whose views disagree with them: a view that shows while its node is
// invisible, or hides while it is visible; named by their titles (or class names) from the
// inspector down. Only views built and placed in their container are looked at, and only below
// visible nodes.
inline void collectMismatchedViews(PZInspectorNode *node, const QString &path, QStringList &found)
{
    for (PZInspectorNode *child : node->childNodes()) {
        const QString name = path + u'/'
            + (child->title().isEmpty() ? QString::fromLatin1(child->metaObject()->className())
                                        : child->title());
        auto *visible = qobject_cast<PZVisibleInspectorNode *>(child);
        if (!child->isViewLoaded() || !child->view()->parentWidget())
            continue;
        const bool shown = !child->view()->isHidden();
        if (visible && shown != visible->isVisible())
            found.append(name + (shown ? QStringLiteral(" shows") : QStringLiteral(" hides")));
        if (!visible || visible->isVisible())
            collectMismatchedViews(child, name, found);
    }
}

inline QStringList mismatchedViews(PZInspectorPlane *pane)
{
    QStringList found;
    collectMismatchedViews(pane, QString(), found);
    return found;
}
