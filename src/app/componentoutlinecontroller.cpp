#include "app/componentoutlinecontroller.h"

#include "app/componentoutlinecontrollerdelegate.h"
#include "app/hiddencolumndelegate.h"
#include "app/outlineexpansion.h"
#include "app/outlinerows.h"
#include "connection/interface.h"
#include "connection/interfacecomponent.h"
#include "connection/interfaceserver.h"
#include "connection/interfacetreenode.h"
#include "connection/service.h"
#include "objectmodel/binding.h"
#include "objectmodel/keyvaluechange.h"
#include "objectmodel/treecontroller.h"
#include "objectmodel/treeitemmodel.h"
#include "objectmodel/treenode.h"
#include "observation/delayedinvocation.h"
#include "observation/observations.h"
#include "platform/connectentry.h"
#include "platform/timer.h"
#include "platform/value.h"
#include "uikit/imageandtextfieldcell.h"
#include "uikit/separator.h"
#include "uikit/stacklayout.h"
#include "uikit/view.h"

#include <QHash>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QScopeGuard>
#include <QSet>

#include <algorithm>
#include <utility>
#include <vector>

namespace {

const char controllerContext = 0;

// Seconds from the first tree of a target to its first expansion.
constexpr double firstExpansionDelay = 0.1;
constexpr int hiddenColumnWidth = 20;

// A selection of more rows than this leaves the view while rows come, go or move.
constexpr qsizetype rowsSelectedWhileRowsChange = 1000;
// A selection of more rows than this is read over turns of the event loop.
constexpr qsizetype rowsReadAtOnce = 2000;
// The longest one pass reads a selection's rows, well within a frame.
constexpr std::chrono::milliseconds selectionPassShare(8);
// The rows and nodes read between readings of the clock: each costs less than a reading.
constexpr qsizetype selectionRowsPerClockReading = 64;

// The rows as ranges, one for each run of neighbouring rows under a parent, across the columns.
// Each row's parent is asked for once, not at each comparison of the sort.
QItemSelection selectionOfRows(const QModelIndexList &rows, int lastColumn)
{
    std::vector<std::pair<QModelIndex, QModelIndex>> parented;
    parented.reserve(size_t(rows.size()));
    for (const QModelIndex &row : rows)
        parented.emplace_back(row.parent(), row);
    std::sort(parented.begin(), parented.end(), [](const auto &a, const auto &b) {
        return a.first != b.first ? a.first < b.first : a.second.row() < b.second.row();
    });
    QItemSelection selection;
    for (size_t first = 0; first < parented.size();) {
        const QModelIndex &parent = parented[first].first;
        size_t last = first;
        while (last + 1 < parented.size()
            && parented[last + 1].second.row() <= parented[last].second.row() + 1
            && parented[last + 1].first == parent)
            ++last;
        selection.append(QItemSelectionRange(
            parented[first].second, parented[last].second.siblingAtColumn(lastColumn)));
        first = last + 1;
    }
    return selection;
}

} // namespace

PZComponentOutlineController::PZComponentOutlineController(QObject *parent)
    : PZViewController(parent)
    , m_selectionReadPasses(this, selectionPassShare,
          [this](platform::TimedPass &pass) { return readSelectionPass(pass); })
    , m_interfaceSelectionPasses(
          this, selectionPassShare, [this](platform::TimedPass &) { return selectInterfaceRows(); })
    , m_targetBar(new PZOutlineTargetBar(this))
    , m_filter(new PZOutlineFilter(this))
    , m_treeNodesController(std::make_unique<platform::TreeController>())
{
    m_selectionReadPasses.setClockStride(selectionRowsPerClockReading);
    platform::connectEntry("PZComponentOutlineController", m_targetBar,
        &PZOutlineTargetBar::targetChosen, this, &PZComponentOutlineController::selectTarget);
    platform::connectEntry("PZComponentOutlineController", m_targetBar,
        &PZOutlineTargetBar::listenerToggled, this, &PZComponentOutlineController::selectConnect);
    platform::connectEntry("PZComponentOutlineController", m_filter, &PZOutlineFilter::changed,
        this, &PZComponentOutlineController::updateFilterPredicate);

    m_treeNodesController->setChildrenKeyPath(PZInterfaceTreeNode::Key::filteredNodes);
    // While rows come and go the view adjusts its selection by itself; that is not the user
    // choosing rows. These run before the model announces the change, the ones below after.
    const auto begin = [this] {
        ++m_applyingRows;
        ++m_rowChanges;
        setLargeSelectionAside();
    };
    platform::TreeController *nodes = m_treeNodesController.get();
    platform::connectEntry("PZComponentOutlineController", nodes,
        &platform::TreeController::nodesAboutToBeInserted, this, begin);
    platform::connectEntry("PZComponentOutlineController", nodes,
        &platform::TreeController::nodesAboutToBeRemoved, this, begin);
    platform::connectEntry("PZComponentOutlineController", nodes,
        &platform::TreeController::nodeAboutToBeMoved, this, begin);
    platform::connectEntry("PZComponentOutlineController", nodes,
        &platform::TreeController::nodesAboutToBeRearranged, this, begin);
    // The view paints none of the rows a reset closes before they open again.
    platform::connectEntry("PZComponentOutlineController", nodes,
        &platform::TreeController::nodesAboutToBeRearranged, this, [this] {
            if (m_treeNodesController->isResetting())
                m_expansion->rowsWillReset();
        });

    platform::ItemModelColumn name { PZInterfaceTreeNode::Key::componentTitle,
        PZInterfaceTreeNode::Key::componentIcon, tr("Name") };
    platform::ItemModelColumn hidden { QString(), QString(), tr("Hidden"), Key::nodeHidden,
        Key::nodeCanHide };
    m_treeModel = std::make_unique<platform::TreeItemModel>(
        m_treeNodesController.get(), QList<platform::ItemModelColumn> { name, hidden });
    // A row whose children a kind filter hides keeps whether the user opened it. While a search
    // opens every row with children (the rows open before it are kept meanwhile), a row with
    // none shown has none: the view keeps no open state for each.
    m_treeModel->setHidesChildren([this](const QVariant &object) {
        if (m_expansion->isSearching())
            return false;
        const auto *node = qobject_cast<const PZInterfaceTreeNode *>(platform::objectValue(object));
        return node && node->childNodeCount() > 0;
    });
    m_rows = std::make_unique<PZOutlineRows>(m_treeNodesController.get(), m_treeModel.get());
    m_expansion = std::make_unique<PZOutlineExpansion>(
        m_treeNodesController.get(), m_treeModel.get(), m_rows.get());

    // Rows that reappear or moved are shown selected again once the tree has settled.
    auto resync = PZDelayedInvocation::delayedInvocationWithBlock([self = QPointer(this)] {
        if (self)
            self->showInterfaceSelection();
    });
    const auto end = [this, resync] {
        if (--m_applyingRows == 0)
            resync->schedule();
    };
    platform::connectEntry(
        "PZComponentOutlineController", nodes, &platform::TreeController::nodesInserted, this, end);
    platform::connectEntry(
        "PZComponentOutlineController", nodes, &platform::TreeController::nodesRemoved, this, end);
    platform::connectEntry(
        "PZComponentOutlineController", nodes, &platform::TreeController::nodeMoved, this, end);
    platform::connectEntry("PZComponentOutlineController", nodes,
        &platform::TreeController::nodesRearranged, this, end);
    platform::connectEntry("PZComponentOutlineController", nodes,
        &platform::TreeController::nodesInserted, this,
        [this](platform::TreeNode *node, qsizetype first, qsizetype last) {
            m_expansion->expandInsertedRows(node, first, last, m_filter->isNameFilterOn());
        });
    platform::connectEntry("PZComponentOutlineController", this, &QObject::destroyed, this,
        [resync] { resync->cancel(); });
}

PZComponentOutlineController::~PZComponentOutlineController()
{
    removeAllObservationsForContext(this, &controllerContext);
    platform::unbind(m_treeNodesController.get(), platform::TreeController::Key::contentArray);
    if (m_outlineView)
        m_outlineView->setModel(nullptr);
    m_treeModel.reset();
}

void PZComponentOutlineController::setService(PZService *service)
{
    if (m_service == service)
        return;
    m_service = service;
    emit serviceChanged();
}

bool PZComponentOutlineController::isStarted() const
{
    return m_service && m_service->isStarted();
}

bool PZComponentOutlineController::isConnected() const
{
    return m_selectedServer && m_selectedServer->isConnected();
}

void PZComponentOutlineController::setAllowRemoteConnections(bool allow)
{
    if (m_allowRemoteConnections == allow)
        return;
    m_allowRemoteConnections = allow;
    emit allowRemoteConnectionsChanged();
    if (isViewInstalled())
        updateServersMenu();
}

void PZComponentOutlineController::setServers(const QVariantList &servers)
{
    if (m_servers == servers)
        return;
    m_servers = servers;
    // The expansion of a target that has gone goes with it.
    m_expansion->forgetTargetsNotIn(servers);
    emit serversChanged();
    if (isViewInstalled())
        updateServersMenu();
}

void PZComponentOutlineController::setSelectedServer(PZInterfaceServer *server)
{
    if (m_selectedServer == server)
        return;
    // Each target's rows open again as the user left them (while no name filter opens them
    // all).
    if (m_selectedServer && !m_filter->isNameFilterOn())
        m_expansion->keepForTarget(m_selectedServer.data());
    m_selectedServer = server;
    emit selectedServerChanged();
    updatedSelectedServer();
    if (server && m_outlineView) {
        platform::Timer::singleShot(
            0,
            [this, server = QPointer(server)] {
                if (server && server == m_selectedServer)
                    showTargetExpansion();
            },
            this);
    }
}

void PZComponentOutlineController::showTargetExpansion()
{
    m_expansion->showTarget(m_selectedServer.data(), interface(), m_filter->isNameFilterOn());
}

bool PZComponentOutlineController::isOpeningRows() const
{
    return m_expansion->isOpeningRows();
}

PZInterface *PZComponentOutlineController::interface() const
{
    return m_selectedServer ? m_selectedServer->interface() : nullptr;
}

// View

void PZComponentOutlineController::loadView()
{
    auto *root = new PZView;
    root->setBackgroundColor(root->palette().color(QPalette::Window));
    // The target bar on top, 22 high, and the search bar at the foot, 21 high; the outline, or
    // the note that no target is connected, takes the rest of the column.
    auto *layout = new StackLayout(Qt::Vertical, root);
    const auto addRow = [layout](QWidget *row, StackLayout::ItemRule rule) {
        layout->addWidget(row);
        layout->setRule(row, rule);
    };
    StackLayout::ItemRule targetBarRule;
    targetBarRule.length = 22;
    addRow(m_targetBar->createView(), targetBarRule);
    StackLayout::ItemRule takesTheRest;
    takesTheRest.huggingPriority = StackLayout::TrailingEdgePriority - 1;
    addRow(createOutline(), takesTheRest);

    auto *label = new QLabel(tr("Not Connected"));
    label->setAlignment(Qt::AlignCenter);
    label->setTextFormat(Qt::PlainText);
    QFont bold = label->font();
    bold.setBold(true);
    bold.setPointSize(14);
    label->setFont(bold);
    label->setEnabled(false);
    label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Expanding);
    addRow(label, takesTheRest);
    m_notConnectedLabel = label;

    addRow(new PZSeparator, {});
    StackLayout::ItemRule searchBarRule;
    searchBarRule.length = 21;
    addRow(m_filter->createSearchBar(), searchBarRule);
    setView(root);
    updateConnectedState();
}

QWidget *PZComponentOutlineController::createOutline()
{
    auto *outline = new PZOutlineView;
    outline->setHeaderHidden(true);
    outline->setUniformRowHeights(true);
    outline->setIndentation(10);
    outline->setSelectionMode(QAbstractItemView::ExtendedSelection);
    outline->setSelectionBehavior(QAbstractItemView::SelectRows);
    outline->setFrameShape(QFrame::NoFrame);
    outline->setAllColumnsShowFocus(true);
    outline->setModel(m_treeModel.get());
    // A long list of a new tree comes in shares, and lists changed by a refresh over turns:
    // "*" and select all take in the rows still to come.
    outline->setRowsArriving([tree = QPointer(m_treeNodesController.get())] {
        return tree && (tree->isInserting() || tree->isFollowing());
    });
    auto *nameCell = new PZImageAndTextFieldCell(outline);
    outline->setItemDelegateForColumn(NameColumn, nameCell);
    outline->setItemDelegateForColumn(HiddenColumn, new PZHiddenColumnDelegate(outline));
    QHeaderView *header = outline->header();
    header->setStretchLastSection(false);
    header->setSectionResizeMode(NameColumn, QHeaderView::Stretch);
    header->setSectionResizeMode(HiddenColumn, QHeaderView::Fixed);
    header->resizeSection(HiddenColumn, hiddenColumnWidth);
    platform::connectEntry("PZComponentOutlineController", outline->selectionModel(),
        &QItemSelectionModel::selectionChanged, this, [this](const QItemSelection &selected) {
            if (!m_updatingSelectedTreeNodes.isLocked())
                m_shownSelection.reset();
            // The rows selected now are at most those selected before and those added.
            qsizetype rows = interface() ? interface()->selectedTreeNodes().size() : 0;
            for (const QItemSelectionRange &range : selected)
                rows += range.height();
            updateSelectedTreeNodes(rows);
        });
    m_outlineView = outline;
    m_expansion->setOutlineView(outline);
    return outline;
}

// Install

void PZComponentOutlineController::viewDidInstall()
{
    PZViewController::viewDidInstall();
    platform::bind(m_treeNodesController.get(), platform::TreeController::Key::contentArray, this,
        Key::filteredTreeNodes);
    addObservationWithObject(this, this,
        QStringList { Key::selectedServerConnected, Key::selectedInterface },
        PZChangedObservingOption, &PZComponentOutlineController::updateConnectedState,
        &controllerContext);
    addObservationWithObject(this, this, Key::selectedInterface, PZChangedObservingOption,
        &PZComponentOutlineController::updatedInterface, &controllerContext);
    addObservationWithObject(this, this, Key::serversProcessClaim, 0,
        &PZComponentOutlineController::chooseTarget, &controllerContext);
    addObservationWithObject(this, this, Key::hasTreeNodes, PZChangedObservingOption,
        &PZComponentOutlineController::updatedTreeNodes, &controllerContext);
    addObservationWithObject(this, this, Key::selectedTreeNodes, PZChangedObservingOption,
        &PZComponentOutlineController::updateControllerSelection, &controllerContext);
    addObservationWithObject(
        this, this, Key::serviceStarted, 0,
        [this](PZBlockObservation *, const QVariantMap &) {
            m_targetBar->showListenerRunning(isStarted());
        },
        &controllerContext);
    m_targetBar->showListenerRunning(isStarted());
    updateFilterPredicate();
    updateServersMenu();
    updateConnectedState();
    updateControllerSelection();
}

void PZComponentOutlineController::viewWillUninstall()
{
    PZViewController::viewWillUninstall();
    m_targetBar->stopFollowingTitles();
    removeAllObservationsForContext(this, &controllerContext);
    platform::unbind(m_treeNodesController.get(), platform::TreeController::Key::contentArray);
}

// Targets

QList<PZInterfaceServer *> PZComponentOutlineController::listedServers() const
{
    QList<PZInterfaceServer *> listed;
    for (const QVariant &entry : m_servers) {
        auto *server = qobject_cast<PZInterfaceServer *>(platform::objectValue(entry));
        if (server && (m_allowRemoteConnections || server->isLocal()))
            listed.append(server);
    }
    return listed;
}

// Lists the servers that may be shown and chooses the target where none is listed.
void PZComponentOutlineController::updateServersMenu()
{
    if (!m_targetBar->popUpButton())
        return;
    m_targetBar->setTargets(listedServers());
    chooseTarget();
}

// When the selected server is not listed, the first listed one that may be chosen without the
// person (none whose claim of a process is false or still being checked), or none, becomes the
// target and the delegate is told.
void PZComponentOutlineController::chooseTarget()
{
    if (!m_targetBar->popUpButton())
        return;
    const QList<PZInterfaceServer *> listed = listedServers();
    PZInterfaceServer *target = listed.contains(m_selectedServer.data())
        ? m_selectedServer.data()
        : PZInterfaceServer::firstChosenUnasked(listed);
    m_targetBar->showTarget(target);
    if (target == m_selectedServer)
        return;
    {
        const platform::GuardLocker guard(m_updatingSelectedServer);
        setSelectedServer(target);
    }
    if (m_delegate)
        m_delegate->componentOutlineControllerDidSelectServer(this, target);
}

void PZComponentOutlineController::updatedSelectedServer()
{
    updateConnectedState();
    if (m_updatingSelectedServer.isLocked())
        return;
    m_targetBar->showTarget(m_selectedServer.data());
}

void PZComponentOutlineController::selectTarget(PZInterfaceServer *server)
{
    if (server == m_selectedServer)
        return;
    setSelectedServer(server);
    if (m_delegate)
        m_delegate->componentOutlineControllerDidChooseServer(this, server);
}

void PZComponentOutlineController::selectConnect(bool on)
{
    if (!m_service)
        return;
    if (on && !m_service->isStarted())
        m_service->start();
    else if (!on && m_service->isStarted())
        m_service->stop();
    m_targetBar->showListenerRunning(isStarted());
}

void PZComponentOutlineController::updateConnectedState()
{
    if (!m_outlineView)
        return;
    const bool connected = isConnected();
    m_outlineView->setVisible(connected);
    m_notConnectedLabel->setVisible(!connected);
}

// Tree and filters

// A newly selected target shows the filters in force at once.
void PZComponentOutlineController::updatedInterface()
{
    if (PZInterface *model = interface())
        model->setFilterPredicate(m_filter->predicate());
}

// The first tree of a target opens its roots a level (everything while a name filter is on);
// later trees change nothing of the expansion.
void PZComponentOutlineController::updatedTreeNodes(const QVariantMap &change)
{
    // Nil while no target is selected.
    const bool had = change.value(platform::KeyValueChangeOldKey).toBool();
    const bool has = change.value(platform::KeyValueChangeNewKey).toBool();
    if (had || !has)
        return;
    platform::Timer::singleShot(
        firstExpansionDelay, [this] { expandFirstTree(); }, this);
}

void PZComponentOutlineController::expandFirstTree()
{
    m_expansion->expandFirstTree(interface(), m_filter->isNameFilterOn());
}

// Builds the filter from the four controls and hands it to the interface. The expansion shown
// when a name filter begins is kept, and comes back when the name filter ends; meanwhile every
// row with children is expanded, so each match shows with the path that leads to it.
void PZComponentOutlineController::updateFilterPredicate()
{
    const PZTreeNodePredicatePtr predicate = m_filter->buildPredicate();
    const bool nameFilterOn = m_filter->isNameFilterOn();
    const bool restoring = m_expansion->filterWillChange(nameFilterOn);
    // A new filter changes rows all over the tree: the view hears of it once. Rows that stay
    // keep their expansion, unless a name filter opens every row or its end opens the rows
    // kept before it: the view is then told of a reset, which spares it carrying along the
    // positions of rows that are all opened afresh.
    bool reset = false;
    if (PZInterface *model = interface()) {
        using Rearrangement = platform::TreeController::Rearrangement;
        const Rearrangement kind
            = nameFilterOn || restoring ? Rearrangement::Reset : Rearrangement::KeepingRows;
        m_treeNodesController->beginRearranging(kind);
        auto rearranged = qScopeGuard([this] { m_treeNodesController->endRearranging(); });
        model->setFilterPredicate(predicate);
        rearranged.dismiss();
        reset = m_treeNodesController->endRearranging() && kind == Rearrangement::Reset;
    }
    m_expansion->filterDidChange(nameFilterOn, restoring, reset);
    // The new rows show at once, laid out once.
    if (m_outlineView)
        m_outlineView->layoutRows();
    showInterfaceSelection();
}

// Selection

QModelIndex PZComponentOutlineController::indexOfTreeNode(const PZInterfaceTreeNode *node) const
{
    return m_rows->indexOf(node);
}

QModelIndexList PZComponentOutlineController::indexesOfTreeNodes(
    const PZInterfaceTreeNodeList &nodes) const
{
    return m_rows->indexesOf(nodes);
}

PZInterfaceTreeNode *PZComponentOutlineController::treeNodeAtIndex(const QModelIndex &index) const
{
    return m_rows->nodeAt(index);
}

// The rows the user selected, in display order, become the interface's selection.
void PZComponentOutlineController::updateSelectedTreeNodes(qsizetype rowsAtMost)
{
    PZInterface *model = interface();
    if (m_updatingSelectedTreeNodes.isLocked() || m_applyingRows > 0 || !model || !m_outlineView)
        return;
    // A newer selection wins over one still being read.
    dropSelectionRead();
    // Every row of a large tree: read over turns of the event loop, the interface's selection
    // changed once, at the end. Even the selection model's ranges are taken in the first.
    if (rowsAtMost > rowsReadAtOnce) {
        readSelectionLater(model);
        return;
    }
    takeSelectedRows(
        PZSelectedRowsWalk::rowsOf(m_outlineView->selectionModel()->selection(), NameColumn));
}

void PZComponentOutlineController::readSelectionLater(PZInterface *model)
{
    m_selectionRead.start(model);
    m_selectionReadPasses.schedule();
}

void PZComponentOutlineController::dropSelectionRead()
{
    m_selectionRead.drop();
    m_selectionReadPasses.cancel();
}

// Run from the event loop by the passes, whose queued call guards it: a failure ends the read
// there, reported once, since no pass is queued after it, instead of being met again at every
// pass.
bool PZComponentOutlineController::readSelectionPass(platform::TimedPass &pass)
{
    if (!m_selectionRead.isReading())
        return false;
    PZInterface *model = interface();
    if (!model || model != m_selectionRead.interface() || !m_outlineView) {
        dropSelectionRead();
        showInterfaceSelection();
        return false;
    }
    // Rows came, went or moved meanwhile: the view has adjusted its selection, which is read
    // afresh once they have settled.
    if (m_applyingRows > 0)
        return true;
    // The rows read, then their nodes.
    if (!m_selectionRead.readPass(
            *m_outlineView->selectionModel(), NameColumn, m_rowChanges, nodeAtRow(), pass))
        return true;
    const PZInterfaceTreeNodeList nodes = m_selectionRead.takeNodes();
    dropSelectionRead();
    selectTreeNodes(nodes);
    return false;
}

PZOutlineSelectionRead::NodeAt PZComponentOutlineController::nodeAtRow() const
{
    return [this](const QModelIndex &row) { return treeNodeAtIndex(row); };
}

// The rows, in display order, become the interface's selection.
void PZComponentOutlineController::takeSelectedRows(const QModelIndexList &rows)
{
    PZInterfaceTreeNodeList nodes;
    nodes.reserve(rows.size());
    const PZOutlineSelectionRead::NodeAt nodeAt = nodeAtRow();
    for (const QModelIndex &row : std::as_const(rows))
        PZOutlineSelectionRead::appendNodeAt(row, nodeAt, nodes);
    selectTreeNodes(nodes);
}

void PZComponentOutlineController::selectTreeNodes(const PZInterfaceTreeNodeList &nodes)
{
    PZInterface *model = interface();
    if (!model)
        return;
    {
        const platform::GuardLocker guard(m_updatingSelectedTreeNodes);
        model->setSelectedTreeNodes(nodes);
    }
    ++m_selectionChanges;
    if (m_delegate)
        m_delegate->componentOutlineControllerDidSelectTreeNodes(this, nodes);
}

// The interface's selection changed elsewhere (the path bar, a pick in the target, a new
// target): its rows are selected and shown. A selected node that only the name filter hides
// empties the search field; one that a kind filter hides stays unselected in the outline, and
// the user's search text stays.
void PZComponentOutlineController::updateControllerSelection()
{
    PZInterface *model = interface();
    if (m_updatingSelectedTreeNodes.isLocked() || !m_outlineView)
        return;
    ++m_selectionChanges;
    // The interface's newer selection wins over the user's still being read.
    dropSelectionRead();
    const PZInterfaceTreeNodeList nodes
        = model ? model->selectedTreeNodes() : PZInterfaceTreeNodeList();
    // Only a node the search text hides asks for the search to end.
    const QModelIndexList rows
        = m_filter->isNameFilterOn() ? indexesOfTreeNodes(nodes) : QModelIndexList();
    for (qsizetype at = 0; at < rows.size(); ++at) {
        if (rows.at(at).isValid() || !m_filter->isHiddenOnlyByText(nodes.at(at).get()))
            continue;
        // The stored text stays what the user typed last.
        m_filter->clearText();
        updateFilterPredicate();
        // The row is scrolled to among the rows open again.
        m_expansion->finishOpeningRows();
        break;
    }
    showInterfaceSelection();
    // The first selected row, without listing them all.
    const QItemSelection selected = m_outlineView->selectionModel()->selection();
    const auto first = std::find_if(selected.cbegin(), selected.cend(),
        [](const QItemSelectionRange &range) { return range.isValid(); });
    if (first != selected.cend())
        m_outlineView->scrollTo(QModelIndex(first->topLeft()).siblingAtColumn(NameColumn));
}

// Rows that come, go or move have the view's selection model and the item model walk what they
// keep of the selection, at each change: a position for every selected cell at a move or a
// rearrangement, every range at an insertion or removal. Under a large selection that costs far
// more than the rows' own change. Such a selection leaves the view while rows change; the
// interface's selection, which rows changing do not change, is shown again once they have
// settled. A selection the user made that is still being read stays.
void PZComponentOutlineController::setLargeSelectionAside()
{
    PZInterface *model = interface();
    if (!m_outlineView || !model || m_selectionRead.isReading()
        || model->selectedTreeNodes().size() <= rowsSelectedWhileRowsChange)
        return;
    const platform::GuardLocker guard(m_updatingSelectedTreeNodes);
    m_outlineView->selectionModel()->clearSelection();
    m_shownSelection.reset();
}

bool PZComponentOutlineController::rowsStillChanging() const
{
    const platform::TreeController &tree = *m_treeNodesController;
    return tree.isBuildingAhead() || tree.isFollowing() || tree.isReordering();
}

void PZComponentOutlineController::showInterfaceSelection()
{
    if (selectInterfaceRows())
        m_interfaceSelectionPasses.schedule();
}

// Selects the rows of the interface's selected nodes that are shown, unless they already are.
// The rows are selected as ranges, one for each run of rows under a parent.
bool PZComponentOutlineController::selectInterfaceRows()
{
    PZInterface *model = interface();
    // While the user's selection is read, the interface's is the older one.
    if (!m_outlineView || m_applyingRows > 0 || m_selectionRead.isReading())
        return false;
    // The rows of a large selection below nodes whose children were never read would all be
    // made in this turn: they are selected once the tree controller has made them ahead, a few
    // milliseconds' worth per turn. Lists still to be followed or reordered in later passes
    // would set it aside again at once: it is shown once they are done.
    if (model && model->selectedTreeNodes().size() > rowsSelectedWhileRowsChange
        && rowsStillChanging())
        return true;
    // The rows already show this selection: nothing has changed either since.
    const ShownSelection now { m_rowChanges, m_selectionChanges };
    if (m_shownSelection == now)
        return false;
    QModelIndexList target;
    QModelIndex first;
    for (const QModelIndex &row :
        indexesOfTreeNodes(model ? model->selectedTreeNodes() : PZInterfaceTreeNodeList())) {
        if (!row.isValid())
            continue;
        target.append(row);
        if (!first.isValid())
            first = row;
    }
    QItemSelectionModel *selection = m_outlineView->selectionModel();
    QModelIndexList current = PZSelectedRowsWalk::rowsOf(selection->selection(), NameColumn);
    std::sort(current.begin(), current.end());
    std::sort(target.begin(), target.end());
    target.erase(std::unique(target.begin(), target.end()), target.end());
    m_shownSelection = now;
    if (current == target)
        return false;
    const platform::GuardLocker guard(m_updatingSelectedTreeNodes);
    // The selection model compares the old ranges with the new ones, each with each: a large
    // selection replaced by another is cleared first.
    if (current.size() > 1 && target.size() > 1)
        selection->clearSelection();
    selection->select(selectionOfRows(target, HiddenColumn), QItemSelectionModel::ClearAndSelect);
    if (first.isValid())
        selection->setCurrentIndex(first, QItemSelectionModel::NoUpdate);
    return false;
}
