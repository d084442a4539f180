/*
 * Builds the inspector tree, or one pane or inspector of it, from a constant table of three panes.
 * Each creating method first registers the images, since menu options look them up by name while
 * the nodes are being built, then hands the matching table entries to a fresh PZLayoutBuilder. An
 * unknown index or entry number gives a null pointer before anything is registered.
 */
#include "layout/inspectorfactory.h"

#include "inspector/inspector.h"
#include "inspector/inspectorplane.h"
#include "inspector/tabbedinspector.h"
#include "layout/layoutbuilder.h"
#include "layout/layoutimages.h"
#include "layout/layoutlog.h"
#include "layout/layouttables.h"
#include "platform/log.h"

#include <QElapsedTimer>
#include <QtGlobal>

namespace {

// The root's panes: tab tool tip, tab image and the inspectors in order.
constexpr PZPaneTable rootPanes[] = {
    { QT_TRANSLATE_NOOP("PZInspectorFactory", "Identity Inspector"), "PZIdentityTemplate",
        PZIdentityPaneEntries },
    { QT_TRANSLATE_NOOP("PZInspectorFactory", "Attributes Inspector"), "PZAttributesTemplate",
        PZAttributesPaneEntries },
    { QT_TRANSLATE_NOOP("PZInspectorFactory", "Size Inspector"), "PZLayoutTemplate",
        PZSizePaneEntries },
};

// Everything the tables name is known before the first node is made: the images here, the
// editors by the builder, which registers them as it is made.
void registerLayoutResources()
{
    PZRegisterLayoutImages();
}

} // namespace

std::span<const PZPaneTable> PZInspectorFactory::panes()
{
    return rootPanes;
}

// Searches the panes in tab order and returns the first match. The pointer leads into the constant
// tables, so it is not the caller's to delete.
const PZPaneEntry *PZInspectorFactory::paneEntry(int entry)
{
    for (const PZPaneTable &pane : rootPanes)
        for (const PZPaneEntry &candidate : pane.inspectors)
            if (candidate.entry == entry)
                return &candidate;
    return nullptr;
}

std::unique_ptr<PZTabbedInspector> PZInspectorFactory::createTabbedInspector(
    QObject *owner, PZLayoutRecord *record)
{
    registerLayoutResources();
    // The clock starts after the images are registered, but its time includes making the builder
    // and so registering the editors.
    QElapsedTimer clock;
    clock.start();
    std::unique_ptr<PZTabbedInspector> inspector
        = PZLayoutBuilder(owner, record).buildTabbedInspector(rootPanes);
    PZDebugLog(
        layoutLog, QStringLiteral("Built the tabbed inspector in %1 ms").arg(clock.elapsed()));
    return inspector;
}

std::unique_ptr<PZInspectorPlane> PZInspectorFactory::createPane(
    int index, QObject *owner, PZLayoutRecord *record)
{
    if (index < 0 || index >= int(std::size(rootPanes)))
        return nullptr;
    registerLayoutResources();
    return PZLayoutBuilder(owner, record).buildPane(rootPanes[index]);
}

std::unique_ptr<PZInspector> PZInspectorFactory::createInspector(
    int entry, QObject *owner, PZLayoutRecord *record)
{
    const PZPaneEntry *found = paneEntry(entry);
    // The builder asserts that an entry has a table, so one without a table has to be turned away
    // here.
    if (!found || !found->table)
        return nullptr;
    registerLayoutResources();
    return PZLayoutBuilder(owner, record).buildInspector(*found);
}
