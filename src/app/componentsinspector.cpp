#include "app/componentsinspector.h"

#include "connection/interfacetreenode.h"
#include "inspector/inspectorplane.h"
#include "inspector/tabbedinspector.h"
#include "objectmodel/arraycontroller.h"
#include "platform/value.h"
#include "uikit/containerview.h"
#include "uikit/view.h"

#include <QApplication>
#include <QGridLayout>
#include <QLabel>
#include <QStyle>

PZComponentsInspector::PZComponentsInspector(QObject *parent)
    : PZViewController(parent)
    , m_componentsController(std::make_unique<platform::ArrayController>())
{ }

PZComponentsInspector::~PZComponentsInspector() = default;

void PZComponentsInspector::setTreeNodes(const QVariant &treeNodes)
{
    m_treeNodes = treeNodes;
    emit treeNodesChanged();
    updatedTreeNodes();
}

void PZComponentsInspector::setImageResources(const QStringList &names)
{
    if (m_imageResources == names)
        return;
    m_imageResources = names;
    emit imageResourcesChanged();
}

void PZComponentsInspector::setSoundResources(const QStringList &names)
{
    if (m_soundResources == names)
        return;
    m_soundResources = names;
    emit soundResourcesChanged();
}

void PZComponentsInspector::selectInspectorWithIndex(int index)
{
    if (m_inspector)
        m_inspector->selectInspector(index);
}

void PZComponentsInspector::loadView()
{
    auto *root = new PZView;
    auto *layout = new QGridLayout(root);
    layout->setContentsMargins(0, 0, 0, 0);

    m_inspector = std::make_unique<PZTabbedInspector>(this);
    const struct
    {
        QString title;
        QStyle::StandardPixmap icon;
    } panes[] = {
        { tr("Identity"), QStyle::SP_FileDialogInfoView },
        { tr("Attributes"), QStyle::SP_FileDialogDetailedView },
        { tr("Size"), QStyle::SP_TitleBarMaxButton },
    };
    QList<PZInspectorPlane *> planes;
    for (const auto &pane : panes) {
        auto *plane = new PZInspectorPlane(this);
        plane->setTitle(pane.title);
        plane->setImage(QApplication::style()->standardIcon(pane.icon));
        planes.append(plane);
    }
    m_inspector->setPanes(planes);
    m_inspector->selectInspector(1);
    auto *container = new PZContainerView;
    container->setChildViewController(m_inspector.get());
    layout->addWidget(container, 0, 0);

    auto *label = new QLabel(tr("No Selection"));
    label->setAlignment(Qt::AlignCenter);
    label->setEnabled(false);
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    QFont bold = label->font();
    bold.setBold(true);
    bold.setPointSize(14);
    label->setFont(bold);
    layout->addWidget(label, 0, 0);
    m_noSelectionLabel = label;
    setView(root);
}

void PZComponentsInspector::viewDidInstall()
{
    PZViewController::viewDidInstall();
    updatedTreeNodes();
}

void PZComponentsInspector::viewWillUninstall()
{
    PZViewController::viewWillUninstall();
}

void PZComponentsInspector::updatedTreeNodes()
{
    QVariantList components;
    for (const QVariant &entry : m_treeNodes.toList()) {
        if (auto *node = qobject_cast<PZInterfaceTreeNode *>(platform::objectValue(entry)))
            components.append(platform::fromObject(node->component().get()));
    }
    m_inspectedComponents = components;
    emit inspectedComponentsChanged();
    m_componentsController->setContent(components);
    if (m_noSelectionLabel)
        m_noSelectionLabel->setVisible(components.isEmpty());
}
