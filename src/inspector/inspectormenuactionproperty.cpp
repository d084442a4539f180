#include "inspector/inspectormenuactionproperty.h"

#include "inspector/editorconventions.h"
#include "objectmodel/itemaction.h"
#include "objectmodel/keyvaluecoding.h"
#include "objectmodel/responder.h"
#include "observation/observations.h"
#include "platform/connectentry.h"
#include "platform/value.h"
#include "uikit/stacklayout.h"

#include <QAction>
#include <QMenu>
#include <QPushButton>

PZInspectorMenuActionProperty::PZInspectorMenuActionProperty(QObject *owner)
    : PZInspectorProperty(owner)
{ }

PZInspectorMenuActionProperty::~PZInspectorMenuActionProperty() = default;

void PZInspectorMenuActionProperty::setMenuItemsKeyPath(const QString &keyPath)
{
    if (keyPath == m_menuItemsKeyPath)
        return;
    m_menuItemsKeyPath = keyPath;
    emit menuItemsKeyPathChanged();
}

void PZInspectorMenuActionProperty::loadView()
{
    auto *root = new PZView;
    root->setObjectName(QStringLiteral("menuActionProperty"));
    auto *layout = new StackLayout(Qt::Vertical, root);
    layout->setMargins(QMarginsF(2, 2, 2, 2));
    auto *button = new QPushButton(root);
    PZEditorConventions::applySmallControlSize(button);
    PZEditorConventions::stretchHorizontally(button);
    m_popUpButton = button;
    layout->adoptChildren();
    setView(root);
}

QMenu *PZInspectorMenuActionProperty::menu() const
{
    return m_popUpButton ? m_popUpButton->menu() : nullptr;
}

QAction *PZInspectorMenuActionProperty::menuItemForValue(const QVariant &value) const
{
    if (QMenu *shown = menu()) {
        for (QAction *action : shown->actions())
            if (platform::isEqual(action->data(), value))
                return action;
    }
    return nullptr;
}

QString PZInspectorMenuActionProperty::currentTitle() const
{
    if (titleKeyPath().isEmpty() || !owner())
        return title();
    const QVariant value = platform::valueForKeyPath(owner(), titleKeyPath());
    return platform::isMarker(value) ? QString() : value.toString();
}

void PZInspectorMenuActionProperty::updateView()
{
    if (!m_popUpButton)
        return;
    // The button keeps one menu, changed in place: a menu rebuilt while it is open would empty
    // the one a person is looking at.
    QMenu *menu = m_popUpButton->menu();
    if (!menu) {
        menu = new QMenu(m_popUpButton);
        // An item's tool tip says what it does or, for a disabled command, why it cannot run
        // now.
        menu->setToolTipsVisible(true);
        // Items that send an action along the responder chain are enabled as the responder that
        // would receive it validates them, each time the menu opens.
        platform::connectEntry(
            "menu action validation", menu, &QMenu::aboutToShow, this, [this, menu] {
                for (QAction *action : menu->actions())
                    if (const QString name = platform::itemAction(action); !name.isEmpty())
                        action->setEnabled(platform::validateAction(name, action, m_popUpButton));
            });
        // The owner's actions run their own commands; a configured name or action of the editor
        // ends the edit after them.
        platform::connectEntry(
            "menu action pick", menu, &QMenu::triggered, this, [this](QAction *action) {
                if (!actionName().isEmpty() || !actionSelector().isEmpty())
                    userDidChangeValue(action);
            });
        m_popUpButton->setMenu(menu);
    }
    const QVariant items = m_menuItemsKeyPath.isEmpty() || !owner()
        ? QVariant()
        : platform::valueForKeyPath(owner(), m_menuItemsKeyPath);
    QList<QAction *> actions;
    for (const QVariant &item : items.toList())
        if (auto *action = qobject_cast<QAction *>(platform::objectValue(item)))
            actions.append(action);
    if (actions != menu->actions()) {
        for (QAction *action : menu->actions())
            menu->removeAction(action);
        for (QAction *action : std::as_const(actions)) {
            // One menu at a time holds an action.
            for (QObject *holder : action->associatedObjects())
                if (auto *other = qobject_cast<QMenu *>(holder); other && other != menu)
                    other->removeAction(action);
            menu->addAction(action);
        }
    }
    m_popUpButton->setText(currentTitle());
}

QList<QWidget *> PZInspectorMenuActionProperty::enabledControls() const
{
    return { m_popUpButton };
}

QStringList PZInspectorMenuActionProperty::keyPathsForViewUpdate() const
{
    return { m_menuItemsKeyPath };
}

QWidget *PZInspectorMenuActionProperty::viewForBaselineAlignment()
{
    return m_popUpButton ? static_cast<QWidget *>(m_popUpButton) : view();
}
