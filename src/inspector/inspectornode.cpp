/*
 * Passes refresh, reuse and editing calls down the inspector tree, children before the node
 * itself.
 */
#include "inspector/inspectornode.h"

#include "platform/assertion.h"

PZInspectorNode::PZInspectorNode(QObject *owner)
    : m_owner(owner)
{
    PZParameterAssertText(owner, "owner");
}

void PZInspectorNode::setTitle(const QString &title)
{
    // QString treats null and empty as equal, so isNull is compared too: going from null to ""
    // still emits.
    if (title == m_title && title.isNull() == m_title.isNull())
        return;
    m_title = title;
    emit titleChanged();
}

void PZInspectorNode::refresh()
{
    refreshAll(childNodes());
}

void PZInspectorNode::prepareForReuse()
{
    prepareAllForReuse(childNodes());
}

bool PZInspectorNode::commitEditing()
{
    // A child's refusal skips the node's own commit; children already committed are not rolled
    // back here.
    return commitAll(editingChildNodes()) && PZViewController::commitEditing();
}

void PZInspectorNode::discardEditing()
{
    discardAll(editingChildNodes());
    PZViewController::discardEditing();
}
