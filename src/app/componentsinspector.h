#pragma once

#include "app/refusaltext.h"
#include "inspector/declarativeinspectorgeneratordelegate.h"
#include "inspector/inspectorproperty.h"
#include "layout/layoutowner.h"
#include "objectmodel/arraycontroller.h"
#include "platform/passes.h"

#include <QHash>
#include <QLabel>
#include <QPointer>
#include <QSet>
#include <QStringList>
#include <QVariant>

#include <memory>

class PZArrangeCommands;
class PZInterfaceComponent;
class PZComponentControllerTable;
class PZInspectorConfiguration;
class PZTabbedInspector;
class QAction;

// The right column of the main window: the tabbed inspector (Identity, Attributes and Size
// panes) over the components of the selected tree nodes, and "No Selection" while there are
// none. The main window controller binds "treeNodes", "imageResources" and "soundResources" to
// its selected server's interface.
//
// It is the owner of the whole built-in layout (its keys are PZLayoutOwner's), built once with
// the view: every key path of the layout is read and written on it. "componentsController" arranges
// every inspected component; "categorizedComponentControllers" holds one array controller per type
// or category name met so far, which selects all inspected components while its name is common to
// all of them and none otherwise, so an inspector shows exactly when its type is common to the
// selection. A name met for the first time gets its controller by a write of the whole dictionary,
// which observers of key paths through it see like any other change. Controllers are never removed.
//
// A large selection is taken in passes of a few milliseconds, one per turn of the event loop:
// the names of the components, each controller's content, the observations of the selected
// views. A newer selection drops the passes left of the one before.
//
// It also holds the arrange commands (QActions under "arrangeMenuItems", and actions of the
// responder chain by the same names) and builds the application's own editors for inspector
// descriptions.
class PZComponentsInspector : public PZLayoutOwner, public PZDeclarativeInspectorGeneratorDelegate
{
    Q_OBJECT
    Q_PROPERTY(QVariant treeNodes READ treeNodes WRITE setTreeNodes NOTIFY treeNodesChanged)
    Q_PROPERTY(
        QVariantList inspectedComponents READ inspectedComponents NOTIFY inspectedComponentsChanged)
    Q_PROPERTY(QVariant commonCategories READ commonCategoriesValue NOTIFY commonCategoriesChanged)

public:
    struct Key : PZLayoutOwner::Key
    {
        static constexpr QLatin1StringView treeNodes { "treeNodes" };
    };

    explicit PZComponentsInspector(QObject *parent = nullptr);
    ~PZComponentsInspector() override;

    QVariant treeNodes() const { return m_treeNodes; }
    void setTreeNodes(const QVariant &treeNodes);
    // The components of the tree nodes, in node order.
    QVariantList inspectedComponents() const { return m_inspectedComponents; }
    // The type and category names every inspected component has; empty with none inspected
    // (the "commonCategories" key then reads nil).
    QSet<QString> commonCategories() const { return m_commonCategories; }
    platform::ArrayController *componentsController() const override
    {
        return m_componentsController.get();
    }
    // The controllers by name (a PZComponentControllerTable), replaced whole when a name is met
    // for the first time, or when the names no inspected component has are let go of.
    QObject *categorizedComponentControllers() const override;
    QStringList controllerNames() const { return m_controllers.keys(); }
    // The controller of the type or category name; null before the name was met, and again
    // once it is let go of.
    platform::ArrayController *controllerForName(const QString &name) const;

    // Whether a large selection is still being taken in passes, by the inspector or by the
    // selections of its controllers.
    bool isTakingSelection() const;

    // The arrange commands as menu items: group titles (sections) and commands, in menu order.
    QVariantList arrangeMenuItems() const override;
    // The companion writes every key of the types table but those it reports read-only.
    bool writesKey(const QString &valuesName, const QString &key) const override;
    PZArrangeCommands *arrangeCommands() const { return m_arrangeCommands.get(); }

    PZTabbedInspector *inspector() const { return m_inspector.get(); }
    // The name under which the inspector shows a component's key now (the shown editor's
    // caption or row title, such as "Current" for "doubleValue"); the key itself when no shown
    // editor edits it.
    QString shownNameOfKey(const QString &key) const;
    // The key as the inspector shows it now, for a refused value of it: its name, the value as
    // the key's editor shows it (the title of its option), and the bounds the component reports
    // for the key's values.
    PZShownKey shownKey(
        const QString &key, const QVariant &value, const PZInterfaceComponent &component) const;
    QLabel *noSelectionLabel() const { return m_noSelectionLabel; }
    // 0 Identity, 1 Attributes, 2 Size.
    void selectInspectorWithIndex(int index);

    void viewDidInstall() override;
    void viewWillUninstall() override;
    bool validateAction(const QString &action, QObject *item) const override;

    // The application's own editors for descriptions: geometry, lists and date formats, by the
    // element's "type"; none for another type.
    std::unique_ptr<PZInspectorProperty> declarativeInspectorGeneratorCreateProperty(
        PZDeclarativeInspectorGenerator &generator,
        const PZInspectorConfiguration &configuration) override;

signals:
    void treeNodesChanged();
    void inspectedComponentsChanged();
    void commonCategoriesChanged();

protected:
    void loadView() override;

private:
    // The shown editor of the key, if any.
    PZInspectorProperty *shownEditorOfKey(const QString &key) const;
    struct Update;

    void updatedTreeNodes();
    // Runs the update's steps until they are done or the pass has taken its time, the rest on
    // later turns of the event loop; answers whether steps are left.
    bool continueUpdate(platform::TimedPass &pass);
    bool updateStep(Update &update);
    void applyNames(Update &update);
    bool watchSomeViews(Update &update);
    void finishUpdate(Update &update);
    void discardUpdate();
    void updateControllers(const QStringList &added, const QSet<QString> &used);
    QVariant commonCategoriesValue() const;

    QVariant m_treeNodes;
    QVariantList m_inspectedComponents;
    QSet<QString> m_commonCategories;
    std::unique_ptr<platform::ArrayController> m_componentsController;
    QHash<QString, std::shared_ptr<platform::ArrayController>> m_controllers;
    std::unique_ptr<PZComponentControllerTable> m_controllerTable;
    std::unique_ptr<PZArrangeCommands> m_arrangeCommands;
    std::unique_ptr<PZTabbedInspector> m_inspector;
    QPointer<QLabel> m_noSelectionLabel;
    // The update under way, while a large selection is taken in passes.
    std::shared_ptr<Update> m_update;
    platform::Passes m_updatePasses;
};
