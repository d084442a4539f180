#include "app/componentcontentcontroller.h"

#include "app/applog.h"
#include "app/columnbars.h"
#include "app/componentcontentcontrollerdelegate.h"
#include "connection/interface.h"
#include "connection/interfacecomponent.h"
#include "connection/interfacetreenode.h"
#include "inspector/imagenamed.h"
#include "observation/observations.h"
#include "platform/connectentry.h"
#include "platform/dispatch.h"
#include "platform/log.h"
#include "platform/peertext.h"
#include "platform/value.h"
#include "uikit/actionbar.h"
#include "uikit/actionbaritem.h"
#include "uikit/bar.h"
#include "uikit/bartogglebutton.h"
#include "uikit/pathcontrol.h"
#include "uikit/stacklayout.h"
#include "uikit/view.h"

#include <QApplication>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QStackedLayout>
#include <QToolButton>

namespace {

const char controllerContext = 0;
const char imageContext = 0;
const char pathContext = 0;

// Menus read '&' as the mark of a shortcut; a target's text shows as it is.
QString menuText(QString text)
{
    return text.replace(u'&', QStringLiteral("&&"));
}

QIcon iconOf(const PZInterfaceTreeNode *node)
{
    const QImage icon = node->component() ? node->component()->componentIcon() : QImage();
    return icon.isNull() ? QIcon() : QIcon(QPixmap::fromImage(icon));
}

QString titleOf(const PZInterfaceTreeNode *node)
{
    return node->component() ? node->component()->componentTitle() : QString();
}

// The entries of a menu over the nodes; a node with children gets a submenu, filled when it
// first opens.
QList<PZPathMenuEntry> menuEntries(
    const PZInterfaceTreeNodeList &nodes, const PZInterfaceComponent *checked)
{
    QList<PZPathMenuEntry> entries;
    entries.reserve(nodes.size());
    for (const PZInterfaceTreeNodePtr &node : nodes) {
        PZPathMenuEntry entry;
        entry.title = menuText(titleOf(node.get()));
        entry.icon = iconOf(node.get());
        entry.checked = checked && node->component().get() == checked;
        entry.value = platform::fromObject(node.get());
        if (node->component() && !node->component()->components().isEmpty()) {
            entry.children = [weak = std::weak_ptr<PZInterfaceTreeNode>(node)] {
                const PZInterfaceTreeNodePtr parent = weak.lock();
                return parent ? menuEntries(parent->childNodes(), nullptr)
                              : QList<PZPathMenuEntry>();
            };
        }
        entries.append(entry);
    }
    return entries;
}

// The pattern behind transparent parts of a snapshot, made once on the main thread (the first
// snapshot shown asks for it there) as an image, which the snapshot queue may draw with.
const QBrush &checkerboard()
{
    static const QBrush brush = [] {
        QImage tile = imageNamed(u"PZCheckPattern").pixmap(QSize(16, 16)).toImage();
        if (tile.isNull()) {
            tile = QImage(16, 16, QImage::Format_ARGB32_Premultiplied);
            tile.fill(Qt::white);
        }
        return QBrush(tile);
    }();
    return brush;
}

// Snapshots are decoded and laid over the checkerboard here, one at a time, never on the main
// thread: whatever bytes a target sends, the window goes on answering.
platform::SerialQueue &snapshotQueue()
{
    static platform::SerialQueue queue(QStringLiteral("PZComponentContentController snapshots"));
    return queue;
}

} // namespace

PZComponentContentController::PZComponentContentController(QObject *parent)
    : PZViewController(parent)
{ }

PZComponentContentController::~PZComponentContentController()
{
    removeAllObservationsForContext(this, &pathContext);
    removeAllObservationsForContext(this, &imageContext);
    removeAllObservationsForContext(this, &controllerContext);
}

void PZComponentContentController::setInterface(PZInterface *interface)
{
    if (m_interface == interface)
        return;
    m_interface = interface;
    emit interfaceChanged();
}

void PZComponentContentController::setSelectionMode(bool selectionMode)
{
    if (m_selectionMode == selectionMode)
        return;
    m_selectionMode = selectionMode;
    emit selectionModeChanged();
    updateToggle();
}

void PZComponentContentController::setEnabled(bool enabled)
{
    if (m_enabled == enabled)
        return;
    m_enabled = enabled;
    emit enabledChanged();
    updateToggle();
}

PZInterfaceTreeNode *PZComponentContentController::selectedTreeNode() const
{
    if (!m_interface || m_interface->selectedTreeNodes().isEmpty())
        return nullptr;
    return m_interface->selectedTreeNodes().constFirst().get();
}

PZInterfaceTreeNodeList PZComponentContentController::pathNodes() const
{
    PZInterfaceTreeNodeList nodes;
    for (const std::weak_ptr<PZInterfaceTreeNode> &entry : m_pathNodes) {
        if (PZInterfaceTreeNodePtr node = entry.lock())
            nodes.append(node);
    }
    return nodes;
}

// Views

void PZComponentContentController::loadView()
{
    auto *root = new PZView;
    root->setBackgroundColor(Qt::gray);
    // The path bar on top, 22 high; the snapshot takes the rest of the column.
    auto *layout = new StackLayout(Qt::Vertical, root);
    QWidget *bar = createPathBar();
    layout->addWidget(bar);
    StackLayout::ItemRule barRule;
    barRule.length = 22;
    layout->setRule(bar, barRule);

    auto *scrollArea = new QScrollArea;
    scrollArea->setFrameShape(QFrame::NoFrame);
    scrollArea->setWidgetResizable(true);
    scrollArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    scrollArea->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    scrollArea->setAutoFillBackground(false);
    scrollArea->viewport()->setAutoFillBackground(false);
    // The image view fills the visible area and centres a smaller snapshot on the grey of the
    // column. It paints that grey itself: a view without a background of its own keeps what a
    // wider snapshot left where a narrower one no longer reaches.
    auto *image = new QLabel;
    image->setAlignment(Qt::AlignCenter);
    QPalette grey = image->palette();
    grey.setColor(QPalette::Window, root->backgroundColor());
    image->setPalette(grey);
    image->setAutoFillBackground(true);
    image->setVisible(false);
    scrollArea->setWidget(image);
    layout->addWidget(scrollArea);
    StackLayout::ItemRule fills;
    fills.huggingPriority = StackLayout::TrailingEdgePriority - 1;
    layout->setRule(scrollArea, fills);
    m_imageView = image;
    m_scrollArea = scrollArea;
    setView(root);
}

QWidget *PZComponentContentController::createPathBar()
{
    auto *bar = new PZBar;
    PZActionBar *pathBar = PZColumnBars::createActionBar(bar);
    pathBar->setEdgeInsets({ 0, 1, 0, 0 });

    // The path lies over its placeholder, which shows through while the path is empty.
    auto *pathView = new QWidget(pathBar);
    pathView->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto *stack = new QStackedLayout(pathView);
    stack->setStackingMode(QStackedLayout::StackAll);
    auto *placeholderView = new QWidget;
    auto *placeholderLayout = new StackLayout(Qt::Horizontal, placeholderView);
    placeholderLayout->setMargins(QMarginsF(8, 0, 0, 0));
    auto *placeholder = new QLabel(tr("No Selection"));
    placeholder->setTextFormat(Qt::PlainText);
    // Dimmed as a field's placeholder is: the disabled text colour is lost on the bar's grey.
    QPalette dimmed = placeholder->palette();
    dimmed.setColor(QPalette::WindowText, dimmed.color(QPalette::PlaceholderText));
    placeholder->setPalette(dimmed);
    placeholderLayout->addWidget(placeholder);
    auto *path = new PZPathControl;
    stack->addWidget(placeholderView);
    stack->addWidget(path);
    stack->setCurrentWidget(path);
    platform::connectEntry("PZComponentContentController", path, &PZPathControl::entryChosen, this,
        &PZComponentContentController::selectMenuComponent);
    platform::connectEntry("PZComponentContentController", path, &PZPathControl::componentClicked,
        this, &PZComponentContentController::selectPathComponent);
    m_pathControl = path;
    m_placeholderLabel = placeholder;
    PZActionBarItem *pathItem = PZColumnBars::createViewItem(pathView, pathBar);
    pathItem->setMinSize(QSizeF(0, 21));

    auto *toggle = new PZBarToggleButton(imageNamed(u"PZHandTemplate"), QSize(14, 14),
        tr("Select a component in the interface to inspect it"), pathBar);
    toggle->setEnabled(false);
    platform::connectEntry("PZComponentContentController", toggle, &QToolButton::clicked, this,
        &PZComponentContentController::selectComponent);
    PZActionBarItem *toggleItem = PZColumnBars::createViewItem(toggle, pathBar);
    toggleItem->setMinSize(QSizeF(20, 20));
    toggleItem->setMaxSize(QSizeF(20, 20));
    toggleItem->setEdgeInsets({ 0, 4, 0, 4 });
    m_selectComponentButton = toggle;

    pathBar->setItems({ pathItem, PZColumnBars::createSeparatorItem(pathBar), toggleItem });
    m_pathBar = pathBar;
    return bar;
}

void PZComponentContentController::viewDidInstall()
{
    PZViewController::viewDidInstall();
    addObservationWithObject(this, this, Key::selectedTreeNodes, PZDelayedObservingOption,
        &PZComponentContentController::updatedSelectedTreeNode, &controllerContext);
    updatedSelectedTreeNode();
    updateToggle();
}

void PZComponentContentController::viewWillUninstall()
{
    PZViewController::viewWillUninstall();
    removeAllObservationsForContext(this, &pathContext);
    removeAllObservationsForContext(this, &imageContext);
    removeAllObservationsForContext(this, &controllerContext);
}

// Path

// One cell per level from the root down to the first selected node; the titles and icons of
// those levels, and the snapshot of that node, are followed until the selection changes again.
void PZComponentContentController::updatedSelectedTreeNode()
{
    removeAllObservationsForContext(this, &pathContext);
    removeAllObservationsForContext(this, &imageContext);
    m_pathNodes.clear();
    for (PZInterfaceTreeNode *node = selectedTreeNode(); node; node = node->parentNode()) {
        m_pathNodes.insert(m_pathNodes.begin(), node->weak_from_this());
        if (!node->component())
            continue;
        addObservationWithObject(this, node->component().get(),
            QStringList { PZInterfaceComponent::Key::componentTitle,
                PZInterfaceComponent::Key::componentIcon },
            PZDelayedObservingOption, &PZComponentContentController::updatePathCells, &pathContext);
    }
    updatePathCells();
    if (PZInterfaceTreeNode *node = selectedTreeNode(); node && node->component()) {
        addObservationWithObject(this, node->component().get(),
            PZInterfaceComponent::Key::componentImage, PZDelayedObservingOption,
            &PZComponentContentController::updatedComponentImage, &imageContext);
    }
    updatedComponentImage();
}

// The cells show what the components of the path show now: a title edited in the target
// reads anew in the path as it does in the outline.
void PZComponentContentController::updatePathCells()
{
    QList<PZPathComponent> cells;
    for (size_t level = 0; level < m_pathNodes.size(); ++level) {
        const PZInterfaceTreeNodePtr node = m_pathNodes[level].lock();
        cells.append({ node ? titleOf(node.get()) : QString(), node ? iconOf(node.get()) : QIcon(),
            [self = QPointer(this), cell = int(level)] {
                return self ? self->siblingEntries(cell) : QList<PZPathMenuEntry>();
            } });
    }
    if (m_pathControl)
        m_pathControl->setComponents(cells);
    if (m_placeholderLabel)
        m_placeholderLabel->setVisible(cells.isEmpty());
}

// The filters of the outline do not apply here: every sibling is listed.
QList<PZPathMenuEntry> PZComponentContentController::siblingEntries(int cell) const
{
    if (cell < 0 || size_t(cell) >= m_pathNodes.size())
        return {};
    const PZInterfaceTreeNodePtr node = m_pathNodes[size_t(cell)].lock();
    if (!node)
        return {};
    const PZInterfaceTreeNodeList siblings = node->parentNode()
        ? node->parentNode()->childNodes()
        : (m_interface ? m_interface->treeNodes() : PZInterfaceTreeNodeList());
    return menuEntries(siblings, node->component().get());
}

void PZComponentContentController::selectPathComponent(int cell)
{
    if (cell < 0 || size_t(cell) >= m_pathNodes.size())
        return;
    if (const PZInterfaceTreeNodePtr node = m_pathNodes[size_t(cell)].lock())
        selectTreeNode(node.get());
}

void PZComponentContentController::selectMenuComponent(const QVariant &value)
{
    selectTreeNode(qobject_cast<PZInterfaceTreeNode *>(platform::objectValue(value)));
}

void PZComponentContentController::selectTreeNode(PZInterfaceTreeNode *node)
{
    const PZInterfaceTreeNodePtr shared = node ? node->weak_from_this().lock() : nullptr;
    if (!shared || !m_interface)
        return;
    m_interface->setSelectedTreeNodes({ shared });
    if (m_delegate)
        m_delegate->componentContentControllerDidSelectTreeNode(this, node);
}

// Selection mode

void PZComponentContentController::selectComponent(bool on)
{
    setSelectionMode(on);
    if (m_delegate)
        m_delegate->componentContentControllerDidChangeSelectionMode(this, on);
}

void PZComponentContentController::updateToggle()
{
    if (!m_selectComponentButton)
        return;
    m_selectComponentButton->setEnabled(m_enabled);
    m_selectComponentButton->setChecked(m_selectionMode);
}

// Snapshot

QImage PZComponentContentController::snapshotOverCheckerboard(const QImage &snapshot)
{
    if (snapshot.isNull())
        return {};
    QImage composed(snapshot.size(), QImage::Format_ARGB32_Premultiplied);
    composed.setDevicePixelRatio(snapshot.devicePixelRatio());
    QPainter painter(&composed);
    const QRectF logical(QPointF(0, 0), snapshot.deviceIndependentSize());
    painter.fillRect(logical, checkerboard());
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter.drawImage(logical, snapshot);
    return composed;
}

// The decode of the newest snapshot asked for is shown; older ones are skipped or dropped. The
// snapshot shown stays until the new one is ready.
void PZComponentContentController::updatedComponentImage()
{
    PZInterfaceTreeNode *node = selectedTreeNode();
    const PZInterfaceComponentPtr component = node ? node->component() : nullptr;
    const quint64 generation = ++*m_snapshotGeneration;
    const QByteArray data = component ? component->componentImageData() : QByteArray();
    if (data.isEmpty()) {
        showSnapshot(QImage());
        return;
    }
    const double scale = component->componentImageScale();
    const double ratio = m_imageView ? m_imageView->devicePixelRatioF() : qApp->devicePixelRatio();
    const QString className = component->className();
    (void)checkerboard();
    snapshotQueue().async([data, scale, ratio, className, generation, latest = m_snapshotGeneration,
                              self = QPointer(this)] {
        if (latest->load() != generation)
            return;
        platform::Error refusal;
        QImage shown = snapshotOverCheckerboard(
            PZInterfaceComponent::decodeComponentImage(data, scale, ratio, &refusal));
        platform::dispatchToMain(
            [shown = std::move(shown), refusal, className, generation, latest, self] {
                if (!self || latest->load() != generation)
                    return;
                if (refusal)
                    PZLog(appLog,
                        QStringLiteral("Refused the snapshot of %1: %2")
                            .arg(platform::escapedText(className), refusal.localizedDescription()));
                self->showSnapshot(shown);
            });
    });
}

void PZComponentContentController::showSnapshot(const QImage &snapshot)
{
    m_shownSnapshot = snapshot;
    if (!m_imageView)
        return;
    if (m_shownSnapshot.isNull()) {
        // The size the last snapshot asked for goes with it, or its scroll bars stay behind.
        m_imageView->clear();
        m_imageView->setMinimumSize(0, 0);
        m_imageView->setVisible(false);
        return;
    }
    m_imageView->setPixmap(QPixmap::fromImage(m_shownSnapshot));
    m_imageView->setMinimumSize(m_shownSnapshot.deviceIndependentSize().toSize());
    m_imageView->setVisible(true);
}
