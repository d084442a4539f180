#pragma once

#include "inspector/inspector.h"
#include "inspector/inspectorplane.h"
#include "inspector/inspectorsection.h"
#include "inspector/inspectorslice.h"
#include "inspector/inspectorsliver.h"
#include "inspector/tabbedinspector.h"
#include "layout/inspectorfactory.h"
#include "layout/layoutbuilder.h"
#include "layout/layoutdump.h"
#include "showninspector.h"
#include "stublayoutowner.h"

#include <QStringList>
#include <QWidget>

#include <memory>

// The editor of the class given that edits the key of the selection, among an inspector's
// descendants.
template <typename Editor> Editor *selectionEditor(const QObject *inspector, const QString &key)
{
    const QString suffix = QStringLiteral(".selection.") + key;
    for (Editor *editor : inspector->findChildren<Editor *>())
        if (editor->keyPath().endsWith(suffix))
            return editor;
    return nullptr;
}

// Builds one inspector of the layout over a stub owner and dumps it.
inline QString dumpedInspector(int entry, PZStubLayoutOwner &owner)
{
    PZLayoutRecord record;
    const std::unique_ptr<PZInspector> inspector
        = PZInspectorFactory::createInspector(entry, &owner, &record);
    if (!inspector)
        return QStringLiteral("no inspector %1\n").arg(entry);
    return PZLayoutDump(record).inspector(entry, *inspector);
}

// The titles of the pane's inspectors that show, in order.
inline QStringList shownTitles(const PZInspectorPlane &pane)
{
    QStringList titles;
    for (const PZInspector *inspector : pane.inspectors())
        if (inspector->isVisible())
            titles.append(inspector->title());
    return titles;
}

// The whole layout over a stub owner, shown in a window with one pane selected, so that the
// editors of the inspectors that show install and follow the owner.
struct ShownLayout
{
    PZStubLayoutOwner owner;
    std::unique_ptr<PZTabbedInspector> root = PZInspectorFactory::createTabbedInspector(&owner);
    QWidget window;

    explicit ShownLayout(int pane)
    {
        root->selectInspector(pane);
        root->view()->setParent(&window);
        root->view()->resize(340, 1800);
        window.resize(340, 1800);
        window.show();
    }

    PZInspectorPlane &pane(int index) const { return *root->panes()[index]; }
};

// The lines of the expected text that the actual text lacks ("-") and the lines it has in
// their place ("+"), from a longest common subsequence of lines; empty when both agree.
inline QString lineDifference(const QString &expected, const QString &actual)
{
    const QStringList left = expected.split(u'\n');
    const QStringList right = actual.split(u'\n');
    const qsizetype m = left.size(), n = right.size();
    std::vector<std::vector<int>> common(m + 1, std::vector<int>(n + 1, 0));
    for (qsizetype i = m - 1; i >= 0; --i)
        for (qsizetype j = n - 1; j >= 0; --j)
            common[i][j] = left[i] == right[j] ? common[i + 1][j + 1] + 1
                                               : std::max(common[i + 1][j], common[i][j + 1]);
    QStringList out;
    qsizetype i = 0, j = 0;
    while (i < m || j < n) {
        if (i < m && j < n && left[i] == right[j]) {
            ++i;
            ++j;
        } else if (j < n && (i == m || common[i][j + 1] > common[i + 1][j])) {
            out.append(QStringLiteral("+ ") + right[j++]);
        } else {
            out.append(QStringLiteral("- ") + left[i++]);
        }
    }
    return out.join(u'\n');
}
