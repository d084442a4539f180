/*
 * Shows one of several panes at a time below a tab bar. loadView() makes a tab item for each pane,
 * so the items, the container's children and panes() share their indexes. As the bar's delegate,
 * the inspector answers a request to change tabs with commitEditing(), and passes the chosen tab's
 * index to selectInspector(), which retires the current pane, switches the container and refreshes
 * the new pane. The enabled binding lasts from installing the view to uninstalling it.
 */
#include "inspector/tabbedinspector.h"

#include "inspector/childnodes.h"
#include "inspector/editorconventions.h"

#include "objectmodel/binding.h"
#include "uikit/stacklayout.h"
#include "uikit/switchcontainerview.h"
#include "uikit/tabbar.h"
#include "uikit/tabbaritem.h"

namespace {
// Its address, not its value, is the context by which this class finds its own observations to
// remove.
const char tabbedContext = 0;
}

PZTabbedInspector::PZTabbedInspector(QObject *owner)
    : PZInspectorNode(owner)
{ }

PZTabbedInspector::~PZTabbedInspector()
{
    removeAllObservationsForContext(this, &tabbedContext);
}

QList<PZInspectorPlane *> PZTabbedInspector::panes() const
{
    return liveNodes(m_panes);
}

void PZTabbedInspector::setPanes(const QList<PZInspectorPlane *> &panes)
{
    m_panes.clear();
    for (PZInspectorPlane *pane : panes) {
        if (!pane)
            continue;
        // The inspector becomes the pane's QObject parent and so deletes it. Null entries are left
        // out, so an index counts real panes.
        pane->setParent(this);
        m_panes.append(pane);
    }
}

void PZTabbedInspector::setEnabled(bool enabled)
{
    if (enabled == m_enabled)
        return;
    m_enabled = enabled;
    emit enabledChanged();
}

void PZTabbedInspector::loadView()
{
    auto *root = new PZView;
    root->setObjectName(QStringLiteral("tabbedInspector"));
    auto *layout = new StackLayout(Qt::Vertical, root);

    auto *tabBar = new PZTabBar(root);
    tabBar->setDelegate(this);
    m_tabBar = tabBar;
    auto *container = new PZSwitchContainerView(root);
    m_containerView = container;
    layout->adoptChildren();
    StackLayout::ItemRule barRule;
    barRule.length = TabBarHeight;
    layout->setRule(tabBar, barRule);
    StackLayout::ItemRule fill;
    fill.huggingPriority = 1;
    layout->setRule(container, fill);

    const QList<PZInspectorPlane *> all = panes();
    // The items are children of the inspector, not of the view, so those of an earlier load must
    // be deleted here.
    qDeleteAll(m_items);
    m_items.clear();
    for (qsizetype i = 0; i < all.size(); ++i) {
        auto *item = new PZTabBarItem(all[i]->image(), 0, this);
        item->setToolTip(all[i]->title());
        // Shortcuts count from 1: the pane at index 0 gets "1".
        item->setKeyEquivalent(QString::number(i + 1));
        item->setKeyEquivalentModifierMask(Qt::ControlModifier);
        m_items.append(item);
    }
    tabBar->setItems(m_items);
    // The bar gets its selection first, so selectInspector() below finds the item selected and
    // need not set it again.
    if (m_selectedPaneIndex >= 0 && m_selectedPaneIndex < m_items.size())
        tabBar->setSelectedItem(m_items[m_selectedPaneIndex]);
    container->setChildViewControllers({ all.begin(), all.end() });
    setView(root);
    // Comes last, because it needs the items and the container's children in place. An index out
    // of range makes it return without choosing a pane.
    selectInspector(m_selectedPaneIndex);
}

void PZTabbedInspector::selectInspector(int index)
{
    const QList<PZInspectorPlane *> all = panes();
    if (index < 0 || index >= all.size())
        return;
    // A pane is retired only while the view is installed; before that the pointer is simply
    // replaced. Choosing the current index again is not skipped, so that pane is retired and
    // refreshed too.
    if (isViewInstalled() && m_currentInspector) {
        m_currentInspector->prepareForReuse();
        m_currentInspector = nullptr;
    }
    m_selectedPaneIndex = index;
    m_currentInspector = all[index];
    // Before loadView() there is no container; the index stored above is applied when the view
    // loads.
    if (m_containerView)
        m_containerView->setSelectedChildViewControllerIndex(index);
    m_currentInspector->refresh();
    // When the choice came from the bar its item is already selected, and the test avoids
    // selecting it a second time.
    if (m_tabBar && index < m_items.size() && m_tabBar->selectedItem() != m_items[index])
        m_tabBar->setSelectedItem(m_items[index]);
}

std::optional<bool> PZTabbedInspector::tabBarShouldSelectItem(PZTabBar *, PZTabBarItem *)
{
    return commitEditing();
}

void PZTabbedInspector::tabBarDidSelectItem(PZTabBar *, PZTabBarItem *item)
{
    // An item that is not in the list gives -1 and is ignored.
    const qsizetype index = m_items.indexOf(item);
    if (index >= 0)
        selectInspector(int(index));
}

void PZTabbedInspector::viewDidInstall()
{
    PZInspectorNode::viewDidInstall();
    PZEditorConventions::bindEnabled(this, m_tabBar, m_enabled, owner(), m_enabledKeyPath,
        m_enabledValueTransformer, &tabbedContext);
}

void PZTabbedInspector::viewWillUninstall()
{
    PZInspectorNode::viewWillUninstall();
    removeAllObservationsForContext(this, &tabbedContext);
}

QList<PZInspectorNode *> PZTabbedInspector::childNodes() const
{
    // Only the current pane counts as a child node, so a walk through child nodes does not reach
    // the panes behind the other tabs.
    if (!m_currentInspector)
        return {};
    return { m_currentInspector.data() };
}
