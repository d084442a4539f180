#include "app/componentoutlinecontroller.h"

#include "app/componentoutlinecontrollerdelegate.h"
#include "connection/interface.h"
#include "connection/interfaceserver.h"
#include "connection/interfacetreenode.h"
#include "connection/service.h"
#include "objectmodel/binding.h"
#include "objectmodel/keyvaluecoding.h"
#include "objectmodel/treecontroller.h"
#include "objectmodel/treeitemmodel.h"
#include "objectmodel/treenode.h"
#include "observation/observations.h"
#include "platform/value.h"
#include "uikit/bar.h"
#include "uikit/view.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QTreeView>
#include <QVBoxLayout>

namespace {
const char controllerContext = 0;
} // namespace

PZComponentOutlineController::PZComponentOutlineController(QObject *parent)
    : PZViewController(parent)
    , m_treeNodesController(std::make_unique<platform::TreeController>())
{
    m_treeNodesController->setChildrenKeyPath(PZInterfaceTreeNode::Key::filteredNodes);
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
    emit serversChanged();
    if (isViewInstalled())
        updateServersMenu();
}

void PZComponentOutlineController::setSelectedServer(PZInterfaceServer *server)
{
    if (m_selectedServer == server)
        return;
    m_selectedServer = server;
    emit selectedServerChanged();
    updatedSelectedServer();
}

void PZComponentOutlineController::setConnectionBarAccessory(QWidget *accessory)
{
    m_accessory = accessory;
    if (m_connectionBar && accessory)
        m_connectionBar->layout()->addWidget(accessory);
}

void PZComponentOutlineController::loadView()
{
    auto *root = new PZView;
    root->setBackgroundColor(root->palette().color(QPalette::Window));
    auto *layout = new QVBoxLayout(root);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto *bar = new PZBar;
    bar->setFixedHeight(22);
    auto *barLayout = new QHBoxLayout(bar);
    barLayout->setContentsMargins(4, 0, 4, 1);
    barLayout->setSpacing(4);
    auto *popUp = new QComboBox(bar);
    popUp->setPlaceholderText(tr("No Target"));
    popUp->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    popUp->setEnabled(false);
    popUp->setCurrentIndex(-1);
    connect(popUp, &QComboBox::activated, this, &PZComponentOutlineController::selectTarget);
    barLayout->addWidget(popUp, 1);
    m_serversPopUpButton = popUp;
    m_connectionBar = bar;
    if (m_accessory)
        barLayout->addWidget(m_accessory);
    layout->addWidget(bar);

    auto *outline = new QTreeView;
    outline->setHeaderHidden(true);
    outline->setUniformRowHeights(true);
    outline->setIndentation(10);
    outline->setSelectionMode(QAbstractItemView::ExtendedSelection);
    outline->setFrameShape(QFrame::NoFrame);
    m_treeModel = std::make_unique<platform::TreeItemModel>(m_treeNodesController.get(),
        QList<platform::TreeItemModel::Column> { { PZInterfaceTreeNode::Key::componentTitle,
            PZInterfaceTreeNode::Key::componentIcon, tr("Name") } });
    outline->setModel(m_treeModel.get());
    connect(outline->selectionModel(), &QItemSelectionModel::selectionChanged, this,
        &PZComponentOutlineController::updateSelectedTreeNodes);
    // The roots of a new tree open one level.
    connect(m_treeModel.get(), &QAbstractItemModel::rowsInserted, outline,
        [outline](const QModelIndex &parent, int first, int last) {
            if (parent.isValid())
                return;
            for (int row = first; row <= last; ++row)
                outline->expand(outline->model()->index(row, 0));
        });
    layout->addWidget(outline, 1);
    m_outlineView = outline;

    auto *label = new QLabel(tr("Not Connected"));
    label->setAlignment(Qt::AlignCenter);
    QFont bold = label->font();
    bold.setBold(true);
    bold.setPointSize(14);
    label->setFont(bold);
    label->setEnabled(false);
    layout->addWidget(label, 1);
    m_notConnectedLabel = label;

    setView(root);
    updateConnectedState();
}

void PZComponentOutlineController::viewDidInstall()
{
    PZViewController::viewDidInstall();
    platform::bind(m_treeNodesController.get(), platform::TreeController::Key::contentArray, this,
        QStringLiteral("selectedServer.interface.filteredTreeNodes"));
    addObservationWithObject(
        this, this,
        QStringList { QStringLiteral("selectedServer.connected"),
            QStringLiteral("selectedServer.interface") },
        PZChangedObservingOption,
        [self = QPointer(this)](PZBlockObservation *, const QVariantMap &) {
            if (self)
                self->updateConnectedState();
        },
        &controllerContext);
    updateServersMenu();
    updateConnectedState();
}

void PZComponentOutlineController::viewWillUninstall()
{
    PZViewController::viewWillUninstall();
    removeAllObservationsForContext(this, &controllerContext);
    platform::unbind(m_treeNodesController.get(), platform::TreeController::Key::contentArray);
}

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
    for (PZInterfaceServer *server : listed) {
        popUp->addItem(server->displayName(), QVariant::fromValue(QPointer<QObject>(server)));
        popUp->setItemData(popUp->count() - 1, server->displayName(), Qt::ToolTipRole);
    }
    popUp->setEnabled(!listed.isEmpty());
    PZInterfaceServer *target
        = listed.contains(m_selectedServer.data()) ? m_selectedServer.data() : listed.value(0);
    popUp->setCurrentIndex(int(listed.indexOf(target)));
    if (target == m_selectedServer)
        return;
    m_updatingSelectedServer = true;
    setSelectedServer(target);
    m_updatingSelectedServer = false;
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

void PZComponentOutlineController::updateSelectedTreeNodes()
{
    PZInterface *interface = m_selectedServer ? m_selectedServer->interface() : nullptr;
    if (m_updatingSelectedTreeNodes || !interface || !m_outlineView)
        return;
    PZInterfaceTreeNodeList nodes;
    const QModelIndexList rows = m_outlineView->selectionModel()->selectedRows();
    for (const QModelIndex &row : rows) {
        platform::TreeNode *node = m_treeModel->nodeForIndex(row);
        auto *treeNode = node
            ? qobject_cast<PZInterfaceTreeNode *>(platform::objectValue(node->representedObject()))
            : nullptr;
        if (PZInterfaceTreeNodePtr shared = treeNode ? treeNode->weak_from_this().lock() : nullptr)
            nodes.append(shared);
    }
    m_updatingSelectedTreeNodes = true;
    interface->setSelectedTreeNodes(nodes);
    m_updatingSelectedTreeNodes = false;
    if (m_delegate)
        m_delegate->componentOutlineControllerDidSelectTreeNodes(this, nodes);
}

void PZComponentOutlineController::updateConnectedState()
{
    if (!m_outlineView)
        return;
    const bool connected = m_selectedServer && m_selectedServer->isConnected();
    m_outlineView->setVisible(connected);
    m_notConnectedLabel->setVisible(!connected);
}
