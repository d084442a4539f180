#include "app/componentoutlinecontroller.h"

#include "app/columnbars.h"
#include "app/componentoutlinecontrollerdelegate.h"
#include "app/hiddencolumndelegate.h"
#include "app/preferencekeys.h"
#include "app/targetpopupbutton.h"
#include "app/targettitles.h"
#include "connection/interface.h"
#include "connection/interfacecomponent.h"
#include "connection/interfaceserver.h"
#include "connection/interfacetreenode.h"
#include "connection/service.h"
#include "inspector/imagenamed.h"
#include "objectmodel/binding.h"
#include "objectmodel/keyvaluechange.h"
#include "objectmodel/treecontroller.h"
#include "objectmodel/treeitemmodel.h"
#include "objectmodel/treenode.h"
#include "observation/delayedinvocation.h"
#include "observation/observations.h"
#include "platform/guardedcall.h"
#include "platform/timer.h"
#include "platform/userdefaults.h"
#include "platform/value.h"
#include "uikit/bar.h"
#include "uikit/bartogglebutton.h"
#include "uikit/imageandtextfieldcell.h"
#include "uikit/separator.h"
#include "uikit/valuecontrol.h"
#include "uikit/view.h"

#include <QAction>
#include <QComboBox>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QScopeGuard>
#include <QScopedValueRollback>
#include <QSet>
#include <QTextDocument>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

#include <algorithm>

namespace {

const char controllerContext = 0;
const char menuContext = 0;

// Seconds from the first tree of a target to its first expansion.
constexpr double firstExpansionDelay = 0.1;
constexpr int rowHeight = 18;
constexpr int hiddenColumnWidth = 20;

platform::UserDefaults *defaults()
{
    return platform::UserDefaults::standardUserDefaults();
}

// The position of a row among all rows of a tree, for sorting rows in display order.
QList<int> displayPath(QModelIndex index)
{
    QList<int> path;
    for (; index.isValid(); index = index.parent())
        path.prepend(index.row());
    return path;
}

// The rows of the selection's ranges that hold the column, each once, in display order. Read
// range by range: every row of a large tree selected costs its rows, where asking the selection
// model row by row would cost its rows times its ranges.
QModelIndexList selectedRowsInDisplayOrder(const QItemSelection &selection, int column)
{
    std::vector<std::pair<QList<int>, QModelIndex>> rows;
    for (const QItemSelectionRange &range : selection) {
        if (!range.isValid() || column < range.left() || column > range.right())
            continue;
        const QModelIndex parent = range.parent();
        QList<int> path = displayPath(parent);
        path.append(0);
        for (int row = range.top(); row <= range.bottom(); ++row) {
            path.last() = row;
            rows.emplace_back(path, range.model()->index(row, column, parent));
        }
    }
    std::sort(
        rows.begin(), rows.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    rows.erase(std::unique(rows.begin(), rows.end(),
                   [](const auto &a, const auto &b) { return a.first == b.first; }),
        rows.end());
    QModelIndexList indexes;
    indexes.reserve(qsizetype(rows.size()));
    for (const auto &row : rows)
        indexes.append(row.second);
    return indexes;
}

// The rows as ranges, one for each run of neighbouring rows under a parent, across the columns.
QItemSelection selectionOfRows(QModelIndexList rows, int lastColumn)
{
    std::sort(rows.begin(), rows.end(), [](const QModelIndex &a, const QModelIndex &b) {
        const QModelIndex aParent = a.parent();
        const QModelIndex bParent = b.parent();
        return aParent != bParent ? aParent < bParent : a.row() < b.row();
    });
    QItemSelection selection;
    for (qsizetype first = 0; first < rows.size();) {
        const QModelIndex parent = rows.at(first).parent();
        qsizetype last = first;
        while (last + 1 < rows.size() && rows.at(last + 1).row() <= rows.at(last).row() + 1
            && rows.at(last + 1).parent() == parent)
            ++last;
        selection.append(
            QItemSelectionRange(rows.at(first), rows.at(last).siblingAtColumn(lastColumn)));
        first = last + 1;
    }
    return selection;
}

// Whether the node or one below it passes the filter: what keeps a node among the rows.
bool passesBelow(const PZInterfaceTreeNode *node, const PZTreeNodePredicate &filter)
{
    std::vector<const PZInterfaceTreeNode *> pending { node };
    while (!pending.empty()) {
        const PZInterfaceTreeNode *current = pending.back();
        pending.pop_back();
        if (filter.evaluate(current))
            return true;
        for (const PZInterfaceTreeNodePtr &child : current->childNodes())
            pending.push_back(child.get());
    }
    return false;
}

} // namespace

PZComponentOutlineController::PZComponentOutlineController(QObject *parent)
    : PZViewController(parent)
    , m_treeNodesController(std::make_unique<platform::TreeController>())
{
    m_constraintsFilter = defaults()->boolForKey(QString(PZFilterConstraintsKey));
    m_cellsFilter = defaults()->boolForKey(QString(PZFilterCellsKey));
    m_layersFilter = defaults()->boolForKey(QString(PZFilterLayersKey));
    m_filterString = defaults()->stringForKey(QString(PZFilterStringKey));

    m_treeNodesController->setChildrenKeyPath(PZInterfaceTreeNode::Key::filteredNodes);
    // While rows come and go the view adjusts its selection by itself; that is not the user
    // choosing rows. These run before the model announces the change, the ones below after.
    const auto begin = [this] { ++m_applyingRows; };
    connect(m_treeNodesController.get(), &platform::TreeController::nodesAboutToBeInserted, this,
        begin);
    connect(
        m_treeNodesController.get(), &platform::TreeController::nodesAboutToBeRemoved, this, begin);
    connect(
        m_treeNodesController.get(), &platform::TreeController::nodeAboutToBeMoved, this, begin);
    connect(m_treeNodesController.get(), &platform::TreeController::nodesAboutToBeRearranged, this,
        begin);

    platform::ItemModelColumn name { PZInterfaceTreeNode::Key::componentTitle,
        PZInterfaceTreeNode::Key::componentIcon, tr("Name") };
    platform::ItemModelColumn hidden { QString(), QString(), tr("Hidden"), Key::nodeHidden,
        Key::nodeCanHide };
    m_treeModel = std::make_unique<platform::TreeItemModel>(
        m_treeNodesController.get(), QList<platform::ItemModelColumn> { name, hidden });

    // Rows that reappear or moved are shown selected again once the tree has settled.
    auto resync = PZDelayedInvocation::delayedInvocationWithBlock([self = QPointer(this)] {
        if (self)
            self->showInterfaceSelection();
    });
    const auto end = [this, resync] {
        if (--m_applyingRows == 0)
            resync->schedule();
    };
    connect(m_treeNodesController.get(), &platform::TreeController::nodesInserted, this, end);
    connect(m_treeNodesController.get(), &platform::TreeController::nodesRemoved, this, end);
    connect(m_treeNodesController.get(), &platform::TreeController::nodeMoved, this, end);
    connect(m_treeNodesController.get(), &platform::TreeController::nodesRearranged, this, end);
    connect(m_treeNodesController.get(), &platform::TreeController::nodesInserted, this,
        [this](platform::TreeNode *node, qsizetype first, qsizetype last) {
            platform::guardedCall(
                "PZComponentOutlineController", [&] { expandInsertedRows(node, first, last); });
        });
    connect(this, &QObject::destroyed, [resync] { resync->cancel(); });
}

PZComponentOutlineController::~PZComponentOutlineController()
{
    removeAllObservationsForContext(this, &menuContext);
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
    for (auto entry = m_expansionByServer.begin(); entry != m_expansionByServer.end();) {
        const bool listed = std::any_of(servers.cbegin(), servers.cend(),
            [&](const QVariant &value) { return platform::objectValue(value) == entry->first; });
        entry = listed ? std::next(entry) : m_expansionByServer.erase(entry);
    }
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
    if (m_selectedServer && m_outlineView && m_filterString.isEmpty())
        m_expansionByServer[m_selectedServer.data()] = expandedNodes();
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

// The expansion the selected target had when the user left it; a target shown for the first
// time opens its roots a level, as its first tree does.
void PZComponentOutlineController::showTargetExpansion()
{
    PZInterface *model = interface();
    if (!m_outlineView || !model || model->treeNodes().isEmpty())
        return;
    if (!m_filterString.isEmpty()) {
        expandRowsWithChildren();
        return;
    }
    const auto saved = m_expansionByServer.find(m_selectedServer.data());
    if (saved == m_expansionByServer.end()) {
        expandFirstTree();
        return;
    }
    m_outlineView->collapseAll();
    expandNodes(saved->second);
}

void PZComponentOutlineController::setConnectionBarAccessory(QWidget *accessory)
{
    m_accessory = accessory;
    updateConnectionBarItems();
}

// The connect toggle, a separator and the target list; then the accessory, after a separator.
void PZComponentOutlineController::updateConnectionBarItems()
{
    if (!m_connectionBar)
        return;
    QList<PZActionBarItem *> items = m_connectionBarItems;
    if (m_accessory) {
        if (!m_accessoryItem || m_accessoryItem->view() != m_accessory) {
            delete m_accessoryItem.data();
            m_accessoryItem = PZColumnBars::createViewItem(m_accessory, m_connectionBar);
            m_accessoryItem->setEdgeInsets({ 0, 4, 0, 0 });
        }
        if (!m_accessorySeparatorItem)
            m_accessorySeparatorItem = PZColumnBars::createSeparatorItem(m_connectionBar);
        items << m_accessorySeparatorItem << m_accessoryItem;
    }
    m_connectionBar->setItems(items);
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
    auto *layout = new QVBoxLayout(root);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(createConnectionBar());
    layout->addWidget(createOutline(), 1);

    auto *label = new QLabel(tr("Not Connected"));
    label->setAlignment(Qt::AlignCenter);
    label->setTextFormat(Qt::PlainText);
    QFont bold = label->font();
    bold.setBold(true);
    bold.setPointSize(14);
    label->setFont(bold);
    label->setEnabled(false);
    label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Expanding);
    layout->addWidget(label, 1);
    m_notConnectedLabel = label;

    layout->addWidget(new PZSeparator);
    layout->addWidget(createSearchBar());
    setView(root);
    updateConnectedState();
}

QWidget *PZComponentOutlineController::createConnectionBar()
{
    auto *bar = new PZBar;
    bar->setFixedHeight(22);
    PZActionBar *connectionBar = PZColumnBars::createActionBar(bar);
    connectionBar->setEdgeInsets({ 0, 4, 0, 4 });

    // Shows whether the listener runs; nothing enables it, so the listener started with the
    // window keeps running.
    QIcon images;
    images.addFile(QStringLiteral(":/images/PZStartTemplate.svg"), {}, QIcon::Normal, QIcon::Off);
    images.addFile(QStringLiteral(":/images/PZStopTemplate.svg"), {}, QIcon::Normal, QIcon::On);
    images.addFile(QStringLiteral(":/images/PZStartTemplate.svg"), {}, QIcon::Disabled, QIcon::Off);
    images.addFile(QStringLiteral(":/images/PZStopTemplate.svg"), {}, QIcon::Disabled, QIcon::On);
    auto *toggle = new PZBarToggleButton(
        images, QSize(12, 12), tr("Connect with application"), connectionBar);
    toggle->setEnabled(false);
    connect(toggle, &QToolButton::clicked, this, [this](bool on) {
        platform::guardedCall("PZComponentOutlineController", [&] { selectConnect(on); });
    });
    PZActionBarItem *toggleItem = PZColumnBars::createViewItem(toggle, connectionBar);
    toggleItem->setMinSize(QSizeF(17, 0));
    toggleItem->setEdgeInsets({ 0, 0, 0, 4 });
    m_connectedButton = toggle;

    auto *popUp = new PZTargetPopUpButton(connectionBar);
    popUp->setPlaceholderText(tr("No Target"));
    popUp->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    // The list takes the room the other items leave, and gives it up first.
    popUp->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    popUp->setEnabled(false);
    popUp->setCurrentIndex(-1);
    connect(popUp, &QComboBox::activated, this, [this](int row) {
        platform::guardedCall("PZComponentOutlineController", [&] { selectTarget(row); });
    });
    PZActionBarItem *popUpItem = PZColumnBars::createViewItem(popUp, connectionBar);
    popUpItem->setMinSize(QSizeF(0, 21));
    m_serversPopUpButton = popUp;

    m_connectionBarItems
        = { toggleItem, PZColumnBars::createSeparatorItem(connectionBar), popUpItem };
    m_connectionBar = connectionBar;
    updateConnectionBarItems();
    return bar;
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
    auto *nameCell = new PZImageAndTextFieldCell(outline);
    outline->setItemDelegateForColumn(NameColumn, nameCell);
    outline->setItemDelegateForColumn(HiddenColumn, new PZHiddenColumnDelegate(outline));
    QHeaderView *header = outline->header();
    header->setStretchLastSection(false);
    header->setSectionResizeMode(NameColumn, QHeaderView::Stretch);
    header->setSectionResizeMode(HiddenColumn, QHeaderView::Fixed);
    header->resizeSection(HiddenColumn, hiddenColumnWidth);
    connect(outline->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        platform::guardedCall(
            "PZComponentOutlineController", [this] { updateSelectedTreeNodes(); });
    });
    m_outlineView = outline;
    return outline;
}

QWidget *PZComponentOutlineController::createSearchBar()
{
    auto *bar = new PZActionBar;
    bar->setFixedHeight(21);
    bar->setEdgeInsets({ 0, 4, 0, 6 });

    auto *field = new QLineEdit(bar);
    field->setText(m_filterString);
    field->setClearButtonEnabled(true);
    field->setPlaceholderText(tr("Filter"));
    field->setToolTip(tr("Show items with matching name"));
    field->setAttribute(Qt::WA_MacShowFocusRect, false);
    connect(field, &QLineEdit::textEdited, this, [this](const QString &text) {
        platform::guardedCall("PZComponentOutlineController", [&] { searchTextChanged(text); });
    });

    auto *menu = new QMenu(field);
    const struct
    {
        QString title;
        void (PZComponentOutlineController::*toggle)();
        QPointer<QAction> *action;
    } filters[] = {
        { tr("Filter Constraints"), &PZComponentOutlineController::filterConstraints,
            &m_constraintsFilterAction },
        { tr("Filter Cells"), &PZComponentOutlineController::filterCells, &m_cellsFilterAction },
        { tr("Filter Layers"), &PZComponentOutlineController::filterLayers, &m_layersFilterAction },
    };
    for (const auto &filter : filters) {
        QAction *action = menu->addAction(filter.title);
        action->setCheckable(true);
        const auto toggle = filter.toggle;
        connect(action, &QAction::triggered, this, [this, toggle] {
            platform::guardedCall("PZComponentOutlineController", [&] { (this->*toggle)(); });
        });
        *filter.action = action;
    }
    connect(menu, &QMenu::aboutToShow, this, &PZComponentOutlineController::updateFilterMenuMarks);
    QAction *opener = field->addAction(imageNamed(u"PZFilter"), QLineEdit::LeadingPosition);
    opener->setToolTip(tr("Filters"));
    connect(opener, &QAction::triggered, field,
        [field, menu] { menu->popup(field->mapToGlobal(QPoint(0, field->height()))); });
    m_filterMenu = menu;
    m_filterMenuAction = opener;
    m_filterImageOn = false;
    m_searchField = field;
    PZActionBarItem *fieldItem = PZColumnBars::createViewItem(field, bar);
    fieldItem->setEdgeInsets({ 1, 3, 1, 6 });
    bar->setItems({ fieldItem });
    m_searchBar = bar;
    updateFilterMenuMarks();
    updateFilterImage();
    return bar;
}

// Install

void PZComponentOutlineController::viewDidInstall()
{
    PZViewController::viewDidInstall();
    platform::bind(m_treeNodesController.get(), platform::TreeController::Key::contentArray, this,
        Key::filteredTreeNodes);
    const auto call = [self = QPointer(this)](void (PZComponentOutlineController::*member)()) {
        return [self, member](PZBlockObservation *, const QVariantMap &) {
            if (self)
                ((*self).*member)();
        };
    };
    addObservationWithObject(this, this,
        QStringList { Key::selectedServerConnected, Key::selectedInterface },
        PZChangedObservingOption, call(&PZComponentOutlineController::updateConnectedState),
        &controllerContext);
    addObservationWithObject(this, this, Key::selectedInterface, PZChangedObservingOption,
        call(&PZComponentOutlineController::updatedInterface), &controllerContext);
    addObservationWithObject(
        this, this, Key::treeNodes, PZChangedObservingOption,
        [self = QPointer(this)](PZBlockObservation *, const QVariantMap &change) {
            if (self)
                self->updatedTreeNodes(change);
        },
        &controllerContext);
    addObservationWithObject(this, this, Key::selectedTreeNodes, PZChangedObservingOption,
        call(&PZComponentOutlineController::updateControllerSelection), &controllerContext);
    addObservationWithObject(
        this, this, Key::serviceStarted, 0,
        [self = QPointer(this)](PZBlockObservation *, const QVariantMap &) {
            if (self && self->m_connectedButton)
                self->m_connectedButton->setChecked(self->isStarted());
        },
        &controllerContext);
    if (m_connectedButton)
        m_connectedButton->setChecked(isStarted());
    updateFilterPredicate();
    updateServersMenu();
    updateConnectedState();
    updateControllerSelection();
}

void PZComponentOutlineController::viewWillUninstall()
{
    PZViewController::viewWillUninstall();
    removeAllObservationsForContext(this, &menuContext);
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

// Each item's text follows its server's name and process id without a rebuild of the list; a
// change of one can change the texts of the others that share its name.
void PZComponentOutlineController::observeServerTitles(const QList<PZInterfaceServer *> &servers)
{
    removeAllObservationsForContext(this, &menuContext);
    for (PZInterfaceServer *server : servers) {
        addObservationWithObject(
            this, server, QStringList { Key::serverDisplayName, Key::serverProcessIdentifier },
            PZChangedObservingOption,
            [self = QPointer(this)](PZBlockObservation *, const QVariantMap &) {
                if (self)
                    self->updateServerTitles();
            },
            &menuContext);
    }
}

void PZComponentOutlineController::updateServerTitles()
{
    if (!m_serversPopUpButton)
        return;
    const QStringList titles = PZServerTitles(listedServers());
    QComboBox *popUp = m_serversPopUpButton;
    for (int row = 0; row < popUp->count() && row < titles.size(); ++row) {
        popUp->setItemText(row, titles[row]);
        // A tool tip that looks like markup would be read as markup: the target's text is
        // shown as it is.
        popUp->setItemData(
            row, Qt::convertFromPlainText(titles[row], Qt::WhiteSpaceNormal), Qt::ToolTipRole);
    }
}

// Lists the servers that may be shown; when the selected one is no longer listed, the first
// listed one (or none) becomes the target and the delegate is told.
void PZComponentOutlineController::updateServersMenu()
{
    if (!m_serversPopUpButton)
        return;
    const QList<PZInterfaceServer *> listed = listedServers();
    QComboBox *popUp = m_serversPopUpButton;
    const QSignalBlocker blocker(popUp);
    popUp->clear();
    for (PZInterfaceServer *server : listed)
        popUp->addItem(QString(), platform::fromObject(server));
    updateServerTitles();
    observeServerTitles(listed);
    popUp->setEnabled(!listed.isEmpty());
    PZInterfaceServer *target
        = listed.contains(m_selectedServer.data()) ? m_selectedServer.data() : listed.value(0);
    popUp->setCurrentIndex(int(listed.indexOf(target)));
    if (target == m_selectedServer)
        return;
    {
        const QScopedValueRollback guard(m_updatingSelectedServer, true);
        setSelectedServer(target);
    }
    if (m_delegate)
        m_delegate->componentOutlineControllerDidSelectServer(this, target);
}

void PZComponentOutlineController::updatedSelectedServer()
{
    updateConnectedState();
    if (m_updatingSelectedServer || !m_serversPopUpButton)
        return;
    const QSignalBlocker blocker(m_serversPopUpButton);
    m_serversPopUpButton->setCurrentIndex(int(listedServers().indexOf(m_selectedServer.data())));
}

void PZComponentOutlineController::selectTarget(int row)
{
    PZInterfaceServer *server = listedServers().value(row);
    if (server == m_selectedServer)
        return;
    setSelectedServer(server);
    if (m_delegate)
        m_delegate->componentOutlineControllerDidSelectServer(this, server);
}

void PZComponentOutlineController::selectConnect(bool on)
{
    if (!m_service)
        return;
    if (on && !m_service->isStarted())
        m_service->start();
    else if (!on && m_service->isStarted())
        m_service->stop();
    if (m_connectedButton)
        m_connectedButton->setChecked(isStarted());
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
        model->setFilterPredicate(m_filterPredicate);
}

// The first tree of a target opens its roots a level (everything while a name filter is on);
// later trees change nothing of the expansion.
void PZComponentOutlineController::updatedTreeNodes(const QVariantMap &change)
{
    const QVariant old = change.value(platform::KeyValueChangeOldKey);
    const QVariant fresh = change.value(platform::KeyValueChangeNewKey);
    if (!platform::isNilOrNull(old) || platform::isNilOrNull(fresh))
        return;
    platform::Timer::singleShot(
        firstExpansionDelay, [this] { expandFirstTree(); }, this);
}

void PZComponentOutlineController::expandFirstTree()
{
    PZInterface *model = interface();
    if (!m_outlineView || !model)
        return;
    if (!m_filterString.isEmpty()) {
        expandRowsWithChildren();
        return;
    }
    for (const PZInterfaceTreeNodePtr &root : model->treeNodes()) {
        const QModelIndex row = indexOfTreeNode(root.get());
        if (row.isValid())
            m_outlineView->expand(row);
    }
}

void PZComponentOutlineController::searchTextChanged(const QString &text)
{
    m_filterString = text;
    updateFilterPredicate();
    defaults()->setValue(QString(PZFilterStringKey), m_filterString);
}

void PZComponentOutlineController::filterConstraints()
{
    setKindFilter(m_constraintsFilter, PZFilterConstraintsKey);
}

void PZComponentOutlineController::filterCells()
{
    setKindFilter(m_cellsFilter, PZFilterCellsKey);
}

void PZComponentOutlineController::filterLayers()
{
    setKindFilter(m_layersFilter, PZFilterLayersKey);
}

void PZComponentOutlineController::setKindFilter(bool &filter, QLatin1StringView key)
{
    filter = !filter;
    updateFilterPredicate();
    defaults()->setValue(QString(key), filter);
    updateFilterMenuMarks();
}

// Builds the filter from the four controls and hands it to the interface. The expansion shown
// when a name filter begins is kept, and comes back when the name filter ends; meanwhile every
// row with children is expanded, so each match shows with the path that leads to it.
void PZComponentOutlineController::updateFilterPredicate()
{
    const PZTreeNodePredicatePtr predicate = PZTreeNodePredicate::outlineFilter(
        m_filterString, m_constraintsFilter, m_cellsFilter, m_layersFilter);
    const bool restoring = m_expandedItems.has_value() && m_filterString.isEmpty();
    if (!m_expandedItems && !m_filterString.isEmpty())
        saveExpansion();
    // The rows the name filter opened close before the rows change, so the change carries
    // none of them along, and the saved ones open again below.
    if (m_outlineView && restoring)
        m_outlineView->collapseAll();
    // A new filter changes rows all over the tree: the view hears of it once. Rows that stay
    // keep their expansion.
    if (PZInterface *model = interface()) {
        m_treeNodesController->beginRearranging();
        const auto rearranged = qScopeGuard([this] { m_treeNodesController->endRearranging(); });
        model->setFilterPredicate(predicate);
    }
    if (restoring)
        restoreExpansion();
    m_filterPredicate = predicate;
    if (!m_filterString.isEmpty())
        expandRowsWithChildren();
    // The new rows show at once, laid out once.
    if (m_outlineView)
        m_outlineView->layoutRows();
    updateFilterImage();
    showInterfaceSelection();
}

void PZComponentOutlineController::saveExpansion()
{
    m_expandedItems = expandedNodes();
}

std::vector<std::weak_ptr<PZInterfaceTreeNode>> PZComponentOutlineController::expandedNodes() const
{
    std::vector<std::weak_ptr<PZInterfaceTreeNode>> expanded;
    if (m_outlineView) {
        // Only the children of expanded rows are rows themselves.
        std::vector<QModelIndex> pending { QModelIndex() };
        while (!pending.empty()) {
            const QModelIndex parent = pending.back();
            pending.pop_back();
            const int rows = m_treeModel->rowCount(parent);
            for (int row = rows - 1; row >= 0; --row) {
                const QModelIndex index = m_treeModel->index(row, 0, parent);
                if (m_outlineView->isExpanded(index))
                    pending.push_back(index);
            }
            if (PZInterfaceTreeNode *node = parent.isValid() ? treeNodeAtIndex(parent) : nullptr)
                expanded.push_back(node->weak_from_this());
        }
    }
    return expanded;
}

void PZComponentOutlineController::restoreExpansion()
{
    const auto saved = std::exchange(m_expandedItems, std::nullopt);
    if (saved)
        expandNodes(*saved);
}

void PZComponentOutlineController::expandNodes(
    const std::vector<std::weak_ptr<PZInterfaceTreeNode>> &nodes)
{
    if (!m_outlineView)
        return;
    QSet<const QObject *> wanted;
    for (const std::weak_ptr<PZInterfaceTreeNode> &entry : nodes) {
        if (const PZInterfaceTreeNodePtr node = entry.lock())
            wanted.insert(node.get());
    }
    // A node keeps its parent for life, and the parent of a saved row was expanded, so it was
    // saved as well: the saved rows are found among the children of saved rows, and no other
    // part of the tree is read.
    QModelIndexList rows;
    std::vector<const platform::TreeNode *> pending { m_treeNodesController->arrangedObjects() };
    while (!pending.empty() && !wanted.isEmpty()) {
        const platform::TreeNode *node = pending.back();
        pending.pop_back();
        for (qsizetype row = 0; row < node->childCount(); ++row) {
            const platform::TreeNode *child = node->childAt(row);
            if (!wanted.remove(platform::objectValue(child->representedObject())))
                continue;
            rows.append(m_treeModel->indexForNode(child));
            pending.push_back(child);
        }
    }
    m_outlineView->expandRows(rows);
}

// Opens every row with children that is not open yet.
void PZComponentOutlineController::expandRowsWithChildren()
{
    if (!m_outlineView)
        return;
    QModelIndexList closed;
    std::vector<const platform::TreeNode *> pending { m_treeNodesController->arrangedObjects() };
    while (!pending.empty()) {
        const platform::TreeNode *node = pending.back();
        pending.pop_back();
        for (qsizetype row = 0; row < node->childCount(); ++row) {
            const platform::TreeNode *child = node->childAt(row);
            if (child->childCount() == 0)
                continue;
            const QModelIndex index = m_treeModel->indexForNode(child);
            if (!m_outlineView->isExpanded(index))
                closed.append(index);
            pending.push_back(child);
        }
    }
    m_outlineView->expandRows(closed);
}

// Under a name filter every row shown opens as soon as it has children: a row that a refresh
// gives its first children shows them, and rows a refresh brings open down to their matches.
void PZComponentOutlineController::expandInsertedRows(
    platform::TreeNode *parent, qsizetype first, qsizetype last)
{
    if (!m_outlineView || m_filterString.isEmpty() || !parent)
        return;
    QModelIndexList closed;
    if (parent != m_treeNodesController->arrangedObjects()
        && parent->childCount() == last - first + 1)
        closed.append(m_treeModel->indexForNode(parent));
    std::vector<const platform::TreeNode *> pending;
    for (qsizetype row = first; row <= last; ++row)
        pending.push_back(parent->childAt(row));
    while (!pending.empty()) {
        const platform::TreeNode *node = pending.back();
        pending.pop_back();
        if (node->childCount() == 0)
            continue;
        closed.append(m_treeModel->indexForNode(node));
        for (qsizetype row = 0; row < node->childCount(); ++row)
            pending.push_back(node->childAt(row));
    }
    m_outlineView->expandRows(closed);
}

// The image is loaded only when the filters turn on or off, not on every keystroke.
void PZComponentOutlineController::updateFilterImage()
{
    const bool on = PZTreeNodePredicate::outlineFilter(
                        m_filterString, m_constraintsFilter, m_cellsFilter, m_layersFilter)
        != nullptr;
    if (!m_filterMenuAction || m_filterImageOn == on)
        return;
    m_filterImageOn = on;
    m_filterMenuAction->setIcon(imageNamed(on ? u"PZFilterOn" : u"PZFilter"));
}

void PZComponentOutlineController::updateFilterMenuMarks()
{
    if (m_constraintsFilterAction)
        m_constraintsFilterAction->setChecked(m_constraintsFilter);
    if (m_cellsFilterAction)
        m_cellsFilterAction->setChecked(m_cellsFilter);
    if (m_layersFilterAction)
        m_layersFilterAction->setChecked(m_layersFilter);
}

// Selection

// Down the node's ancestors, one level of rows at a time: a look-up costs the rows beside the
// path, not the whole tree.
QModelIndex PZComponentOutlineController::indexOfTreeNode(const PZInterfaceTreeNode *node) const
{
    std::vector<const PZInterfaceTreeNode *> path;
    for (; node; node = node->parentNode())
        path.push_back(node);
    const platform::TreeNode *row = m_treeNodesController->arrangedObjects();
    for (auto step = path.crbegin(); step != path.crend() && row; ++step) {
        const platform::TreeNode *parent = row;
        row = nullptr;
        for (qsizetype child = 0; child < parent->childCount(); ++child) {
            if (platform::objectValue(parent->childAt(child)->representedObject()) == *step) {
                row = parent->childAt(child);
                break;
            }
        }
    }
    return row && !path.empty() ? m_treeModel->indexForNode(row) : QModelIndex();
}

// The rows of the nodes, in the same order (an invalid index for a node not shown): each
// parent's rows are looked up in a table made once, so that many nodes under one parent cost
// their number, not their number times their siblings.
QModelIndexList PZComponentOutlineController::indexesOfTreeNodes(
    const PZInterfaceTreeNodeList &nodes) const
{
    QModelIndexList indexes;
    indexes.reserve(nodes.size());
    QHash<const platform::TreeNode *, QHash<const QObject *, const platform::TreeNode *>> rows;
    const auto childOf = [&rows](const platform::TreeNode *parent, const QObject *object) {
        auto table = rows.find(parent);
        if (table == rows.end()) {
            table = rows.insert(parent, {});
            for (qsizetype child = parent->childCount() - 1; child >= 0; --child)
                table->insert(platform::objectValue(parent->childAt(child)->representedObject()),
                    parent->childAt(child));
        }
        return table->value(object);
    };
    std::vector<const PZInterfaceTreeNode *> path;
    for (const PZInterfaceTreeNodePtr &node : nodes) {
        path.clear();
        for (const PZInterfaceTreeNode *step = node.get(); step; step = step->parentNode())
            path.push_back(step);
        const platform::TreeNode *row = m_treeNodesController->arrangedObjects();
        for (auto step = path.crbegin(); step != path.crend() && row; ++step)
            row = childOf(row, *step);
        indexes.append(row && !path.empty() ? m_treeModel->indexForNode(row) : QModelIndex());
    }
    return indexes;
}

PZInterfaceTreeNode *PZComponentOutlineController::treeNodeAtIndex(const QModelIndex &index) const
{
    const platform::TreeNode *row = index.isValid() ? m_treeModel->nodeForIndex(index) : nullptr;
    return row
        ? qobject_cast<PZInterfaceTreeNode *>(platform::objectValue(row->representedObject()))
        : nullptr;
}

// The rows the user selected, in display order, become the interface's selection.
void PZComponentOutlineController::updateSelectedTreeNodes()
{
    PZInterface *model = interface();
    if (m_updatingSelectedTreeNodes || m_applyingRows > 0 || !model || !m_outlineView)
        return;
    const QModelIndexList rows
        = selectedRowsInDisplayOrder(m_outlineView->selectionModel()->selection(), NameColumn);
    PZInterfaceTreeNodeList nodes;
    for (const QModelIndex &row : std::as_const(rows)) {
        PZInterfaceTreeNode *node = treeNodeAtIndex(row);
        if (PZInterfaceTreeNodePtr shared = node ? node->weak_from_this().lock() : nullptr)
            nodes.append(shared);
    }
    {
        const QScopedValueRollback guard(m_updatingSelectedTreeNodes, true);
        model->setSelectedTreeNodes(nodes);
    }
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
    if (m_updatingSelectedTreeNodes || !m_outlineView)
        return;
    const PZInterfaceTreeNodeList nodes
        = model ? model->selectedTreeNodes() : PZInterfaceTreeNodeList();
    const QModelIndexList rows = indexesOfTreeNodes(nodes);
    for (qsizetype at = 0; at < nodes.size(); ++at) {
        if (rows.at(at).isValid() || !isHiddenOnlyByNameFilter(nodes.at(at).get()))
            continue;
        // The stored text stays what the user typed last.
        m_searchField->clear();
        m_filterString.clear();
        updateFilterPredicate();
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

bool PZComponentOutlineController::isHiddenOnlyByNameFilter(const PZInterfaceTreeNode *node) const
{
    if (m_filterString.isEmpty())
        return false;
    const PZTreeNodePredicatePtr kinds = PZTreeNodePredicate::outlineFilter(
        QString(), m_constraintsFilter, m_cellsFilter, m_layersFilter);
    return !kinds || passesBelow(node, *kinds);
}

// Selects the rows of the interface's selected nodes that are shown, unless they already are.
// The rows are selected as ranges, one for each run of rows under a parent.
void PZComponentOutlineController::showInterfaceSelection()
{
    PZInterface *model = interface();
    if (!m_outlineView || m_applyingRows > 0)
        return;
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
    QModelIndexList current = selectedRowsInDisplayOrder(selection->selection(), NameColumn);
    std::sort(current.begin(), current.end());
    std::sort(target.begin(), target.end());
    target.erase(std::unique(target.begin(), target.end()), target.end());
    if (current == target)
        return;
    const QScopedValueRollback guard(m_updatingSelectedTreeNodes, true);
    // The selection model compares the old ranges with the new ones, each with each: a large
    // selection replaced by another is cleared first.
    if (current.size() > 1 && target.size() > 1)
        selection->clearSelection();
    selection->select(selectionOfRows(target, HiddenColumn), QItemSelectionModel::ClearAndSelect);
    if (first.isValid())
        selection->setCurrentIndex(first, QItemSelectionModel::NoUpdate);
}
