#pragma once

#include "inspector/inspector.h"
#include "inspector/inspectorplane.h"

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
