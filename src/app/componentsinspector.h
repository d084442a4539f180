#pragma once

#include "uikit/viewcontroller.h"

#include <QLabel>
#include <QPointer>
#include <QStringList>
#include <QVariant>

#include <memory>

class PZTabbedInspector;

namespace platform {
class ArrayController;
}

// The right column of the main window: the tabbed inspector (Identity, Attributes and Size
// panes) over the components of the selected tree nodes, and "No Selection" while there are
// none. The main window controller binds "treeNodes", "imageResources" and "soundResources"
// to its selected server's interface. The inspector is the owner of the panes' key paths;
// "componentsController" arranges every inspected component.
class PZComponentsInspector : public PZViewController
{
    Q_OBJECT
    Q_MOC_INCLUDE("objectmodel/arraycontroller.h")
    Q_PROPERTY(QVariant treeNodes READ treeNodes WRITE setTreeNodes NOTIFY treeNodesChanged)
    Q_PROPERTY(QStringList imageResources READ imageResources WRITE setImageResources NOTIFY
            imageResourcesChanged)
    Q_PROPERTY(QStringList soundResources READ soundResources WRITE setSoundResources NOTIFY
            soundResourcesChanged)
    Q_PROPERTY(
        QVariantList inspectedComponents READ inspectedComponents NOTIFY inspectedComponentsChanged)
    Q_PROPERTY(platform::ArrayController *componentsController READ componentsController CONSTANT)

public:
    struct Key
    {
        static constexpr QLatin1StringView treeNodes { "treeNodes" };
        static constexpr QLatin1StringView imageResources { "imageResources" };
        static constexpr QLatin1StringView soundResources { "soundResources" };
    };

    explicit PZComponentsInspector(QObject *parent = nullptr);
    ~PZComponentsInspector() override;

    QVariant treeNodes() const { return m_treeNodes; }
    void setTreeNodes(const QVariant &treeNodes);
    QStringList imageResources() const { return m_imageResources; }
    void setImageResources(const QStringList &names);
    QStringList soundResources() const { return m_soundResources; }
    void setSoundResources(const QStringList &names);
    QVariantList inspectedComponents() const { return m_inspectedComponents; }
    platform::ArrayController *componentsController() const { return m_componentsController.get(); }

    PZTabbedInspector *inspector() const { return m_inspector.get(); }
    QLabel *noSelectionLabel() const { return m_noSelectionLabel; }
    // 0 Identity, 1 Attributes, 2 Size.
    void selectInspectorWithIndex(int index);

    void viewDidInstall() override;
    void viewWillUninstall() override;

signals:
    void treeNodesChanged();
    void imageResourcesChanged();
    void soundResourcesChanged();
    void inspectedComponentsChanged();

protected:
    void loadView() override;

private:
    void updatedTreeNodes();

    QVariant m_treeNodes;
    QStringList m_imageResources;
    QStringList m_soundResources;
    QVariantList m_inspectedComponents;
    std::unique_ptr<platform::ArrayController> m_componentsController;
    std::unique_ptr<PZTabbedInspector> m_inspector;
    QPointer<QLabel> m_noSelectionLabel;
};
