/*
 * Holds the values that describe one item and announces each real change by the property's own
 * signal. Plain values go through assign; icons, the label and the guarded pointers have checks of
 * their own. Nothing here draws or lays out: whoever shows the item has to listen to the signals.
 * A view is the item's to delete only while it has no parent, which the destructor and setView
 * both test.
 */
#include "uikit/actionbaritem.h"

namespace {

// Stores the value and emits the signal when it differs from the one held.
template <typename T, typename Signal>
void assign(PZActionBarItem *item, T &member, const T &value, Signal signal)
{
    if (member == value)
        return;
    // The value is in place before the signal goes out, so a slot that reads the property gets the
    // new one.
    member = value;
    emit(item->*signal)();
}

} // namespace

PZActionBarItem::PZActionBarItem(QObject *parent)
    : QObject(parent)
{ }

PZActionBarItem::~PZActionBarItem()
{
    // A view with a parent is deleted by that parent. The guarded pointer is null if the view has
    // already been destroyed.
    if (m_view && !m_view->parent())
        delete m_view.data();
}

void PZActionBarItem::setType(Type type)
{
    assign(this, m_type, type, &PZActionBarItem::typeChanged);
}

void PZActionBarItem::setImage(const QIcon &image)
{
    // QIcon has no equality operator, so the cache key stands in: copies of one icon match, while
    // an icon built anew counts as a change.
    if (image.cacheKey() == m_image.cacheKey())
        return;
    m_image = image;
    emit imageChanged();
}

void PZActionBarItem::setAlternateImage(const QIcon &image)
{
    if (image.cacheKey() == m_alternateImage.cacheKey())
        return;
    m_alternateImage = image;
    emit alternateImageChanged();
}

void PZActionBarItem::setState(int state)
{
    assign(this, m_state, state, &PZActionBarItem::stateChanged);
}

void PZActionBarItem::setLabel(const QString &label)
{
    // QString counts null and empty as equal; the second test lets a change between the two be
    // stored and announced.
    if (label == m_label && label.isNull() == m_label.isNull())
        return;
    m_label = label;
    emit labelChanged();
}

void PZActionBarItem::setEnabled(bool enabled)
{
    assign(this, m_enabled, enabled, &PZActionBarItem::enabledChanged);
}

void PZActionBarItem::setAutovalidates(bool autovalidates)
{
    assign(this, m_autovalidates, autovalidates, &PZActionBarItem::autovalidatesChanged);
}

void PZActionBarItem::setToolTip(const QString &toolTip)
{
    assign(this, m_toolTip, toolTip, &PZActionBarItem::toolTipChanged);
}

void PZActionBarItem::setKeyEquivalent(const QString &key)
{
    assign(this, m_keyEquivalent, key, &PZActionBarItem::keyEquivalentChanged);
}

void PZActionBarItem::setKeyEquivalentModifierMask(Qt::KeyboardModifiers modifiers)
{
    assign(this, m_modifiers, modifiers, &PZActionBarItem::keyEquivalentModifierMaskChanged);
}

void PZActionBarItem::setMenu(QMenu *menu)
{
    if (menu == m_menu)
        return;
    m_menu = menu;
    emit menuChanged();
}

void PZActionBarItem::setView(QWidget *view)
{
    if (view == m_view)
        return;
    // The old view is deleted only when it stands alone; one placed in a parent is let go and
    // stays there.
    if (m_view && !m_view->parent())
        delete m_view.data();
    m_view = view;
    emit viewChanged();
}

void PZActionBarItem::setTarget(QObject *target)
{
    if (target == m_target)
        return;
    m_target = target;
    emit targetChanged();
}

void PZActionBarItem::setAction(const QString &action)
{
    assign(this, m_action, action, &PZActionBarItem::actionChanged);
}

void PZActionBarItem::setTag(qint64 tag)
{
    assign(this, m_tag, tag, &PZActionBarItem::tagChanged);
}

void PZActionBarItem::setMinSize(const QSizeF &size)
{
    assign(this, m_minSize, size, &PZActionBarItem::minSizeChanged);
}

void PZActionBarItem::setMaxSize(const QSizeF &size)
{
    assign(this, m_maxSize, size, &PZActionBarItem::maxSizeChanged);
}

void PZActionBarItem::setEdgeInsets(const PZEdgeInsets &insets)
{
    assign(this, m_edgeInsets, insets, &PZActionBarItem::edgeInsetsChanged);
}
