/*
 * Holds the rows of one alternative of a chooser and stacks their views in a single vertical view
 * when that view is loaded.
 */
#include "inspector/inspectorchooserchoice.h"

#include "inspector/childnodes.h"

#include "uikit/stackview.h"

PZInspectorChooserChoice::PZInspectorChooserChoice(QObject *owner)
    : PZInspectorNode(owner)
{ }

QList<PZInspectorNode *> PZInspectorChooserChoice::sliversAndChoosers() const
{
    return liveNodes(m_members);
}

void PZInspectorChooserChoice::setSliversAndChoosers(const QList<PZInspectorNode *> &members)
{
    m_members.clear();
    for (PZInspectorNode *member : members) {
        if (!member)
            continue;
        // Parenting makes the choice the owner of its rows; the list itself holds only weak
        // pointers.
        member->setParent(this);
        m_members.append(member);
    }
}

void PZInspectorChooserChoice::loadView()
{
    auto *stack = new PZVerticalStackView;
    stack->setObjectName(QStringLiteral("choice"));
    setView(stack);
    for (PZInspectorNode *member : sliversAndChoosers()) {
        member->view()->setParent(stack);
        // QWidget::setParent hides the widget it moves, so each row is shown again.
        member->view()->show();
    }
}

QList<PZInspectorNode *> PZInspectorChooserChoice::childNodes() const
{
    return nodeList(sliversAndChoosers());
}
