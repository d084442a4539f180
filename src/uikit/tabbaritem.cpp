/*
 * Stores what one tab shows and announces changes, so that a bar can refresh its button. Setters
 * stay silent when the value is the same, except for the image.
 */
#include "uikit/tabbaritem.h"

PZTabBarItem::PZTabBarItem(const QIcon &image, qint64 tag, QObject *parent)
    : QObject(parent)
    , m_image(image)
    , m_tag(tag)
{ }

void PZTabBarItem::setEnabled(bool enabled)
{
    if (enabled == m_enabled)
        return;
    m_enabled = enabled;
    emit enabledChanged();
}

void PZTabBarItem::setImage(const QIcon &image)
{
    // QIcon has no equality operator, so every call counts as a change.
    m_image = image;
    emit imageChanged();
}

void PZTabBarItem::setToolTip(const QString &toolTip)
{
    if (toolTip == m_toolTip)
        return;
    m_toolTip = toolTip;
    emit toolTipChanged();
}

void PZTabBarItem::setKeyEquivalent(const QString &key)
{
    if (key == m_keyEquivalent)
        return;
    m_keyEquivalent = key;
    emit keyEquivalentChanged();
}

void PZTabBarItem::setKeyEquivalentModifierMask(Qt::KeyboardModifiers modifiers)
{
    if (modifiers == m_modifiers)
        return;
    m_modifiers = modifiers;
    emit keyEquivalentChanged();
}

void PZTabBarItem::setTag(qint64 tag)
{
    if (tag == m_tag)
        return;
    m_tag = tag;
    emit tagChanged();
}

QKeySequence PZTabBarItem::shortcut() const
{
    // Without this, an empty key with a modifier mask would give a sequence that is not empty.
    if (m_keyEquivalent.isEmpty())
        return {};
    // Takes only the key of the first combination; modifiers come from the mask alone. "t" with
    // ControlModifier gives Ctrl+T, while "Ctrl+T" with no mask gives plain T.
    return QKeySequence(QKeySequence(m_keyEquivalent)[0].key() | m_modifiers);
}

QString PZTabBarItem::description() const
{
    return QStringLiteral("<%1: 0x%2>{tag=%3}")
        .arg(QString::fromLatin1(metaObject()->className()))
        .arg(quintptr(this), 0, 16)
        .arg(m_tag);
}
