#include "app/componentcontentcontroller.h"

#include "app/componentcontentcontrollerdelegate.h"
#include "connection/interface.h"
#include "connection/interfacecomponent.h"
#include "connection/interfacetreenode.h"
#include "observation/observations.h"
#include "uikit/bar.h"
#include "uikit/view.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
const char controllerContext = 0;
} // namespace

PZComponentContentController::PZComponentContentController(QObject *parent)
    : PZViewController(parent)
{ }

PZComponentContentController::~PZComponentContentController()
{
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

void PZComponentContentController::loadView()
{
    auto *root = new PZView;
    root->setBackgroundColor(Qt::gray);
    auto *layout = new QVBoxLayout(root);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto *bar = new PZBar;
    bar->setFixedHeight(22);
    auto *barLayout = new QHBoxLayout(bar);
    barLayout->setContentsMargins(8, 0, 4, 1);
    auto *path = new QLabel(tr("No Selection"));
    path->setTextFormat(Qt::PlainText);
    path->setMinimumWidth(1);
    barLayout->addWidget(path, 1);
    m_pathLabel = path;
    auto *toggle = new QToolButton;
    toggle->setCheckable(true);
    toggle->setAutoRaise(true);
    toggle->setText(tr("Select"));
    toggle->setToolTip(tr("Select a component in the interface to inspect it"));
    toggle->setEnabled(false);
    connect(toggle, &QToolButton::clicked, this, &PZComponentContentController::selectComponent);
    barLayout->addWidget(toggle);
    m_selectComponentButton = toggle;
    layout->addWidget(bar);

    auto *scrollArea = new QScrollArea;
    scrollArea->setFrameShape(QFrame::NoFrame);
    scrollArea->setAlignment(Qt::AlignCenter);
    scrollArea->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
    scrollArea->viewport()->setAutoFillBackground(false);
    auto *image = new QLabel;
    image->setAlignment(Qt::AlignCenter);
    image->setAutoFillBackground(false);
    scrollArea->setWidget(image);
    scrollArea->setWidgetResizable(false);
    layout->addWidget(scrollArea, 1);
    m_imageView = image;
    m_scrollArea = scrollArea;
    setView(root);
}

void PZComponentContentController::viewDidInstall()
{
    PZViewController::viewDidInstall();
    addObservationWithObject(
        this, this, QStringLiteral("interface.selectedTreeNodes"), PZDelayedObservingOption,
        [self = QPointer(this)](PZBlockObservation *, const QVariantMap &) {
            if (self)
                self->updatedSelectedTreeNode();
        },
        &controllerContext);
    updatedSelectedTreeNode();
    updateToggle();
}

void PZComponentContentController::viewWillUninstall()
{
    PZViewController::viewWillUninstall();
    removeAllObservationsForContext(this, &controllerContext);
}

// The path from the root to the first selected component, and its snapshot, which is
// followed until the selection changes again.
void PZComponentContentController::updatedSelectedTreeNode()
{
    static const char imageContext = 0;
    removeAllObservationsForContext(this, &imageContext);
    QStringList titles;
    for (PZInterfaceTreeNode *node = selectedTreeNode(); node; node = node->parentNode())
        titles.prepend(node->component()->componentTitle());
    if (m_pathLabel)
        m_pathLabel->setText(
            titles.isEmpty() ? tr("No Selection") : titles.join(QStringLiteral(" \u203a ")));
    if (PZInterfaceTreeNode *node = selectedTreeNode()) {
        addObservationWithObject(
            this, node->component().get(), PZInterfaceComponent::Key::componentImage,
            PZDelayedObservingOption,
            [self = QPointer(this)](PZBlockObservation *, const QVariantMap &) {
                if (self)
                    self->updatedComponentImage();
            },
            &imageContext);
    }
    updatedComponentImage();
}

void PZComponentContentController::updatedComponentImage()
{
    if (!m_imageView)
        return;
    PZInterfaceTreeNode *node = selectedTreeNode();
    const QImage image = node ? node->component()->componentImage() : QImage();
    m_imageView->setVisible(!image.isNull());
    m_imageView->setPixmap(QPixmap::fromImage(image));
    m_imageView->adjustSize();
}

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
