/*
 * Keeps recent colours in a mutex-guarded list, with a shared instance made on first use and never
 * deleted. Recording moves a colour to the front, and readers get copies made under the lock.
 */
#include "uikit/usedcolorlist.h"

#include "platform/assertion.h"
#include "platform/valuetypes.h"

PZUsedColorList *PZUsedColorList::sharedUsedColorList()
{
    static PZUsedColorList *list = new PZUsedColorList;
    return list;
}

PZUsedColorList::PZUsedColorList()
{
    m_colors.reserve(MaximumCount);
}

QVariantList PZUsedColorList::colors() const
{
    QMutexLocker locker(&m_lock);
    return m_colors;
}

void PZUsedColorList::usedColor(const QVariant &color)
{
    PZParameterAssertText(color.isValid(), "color");
    const QVariant copy = QVariant::fromValue(color.value<platform::Color>());
    // Both notifications stay outside the lock: the mutex is not recursive, so an observer calling
    // colors() from one would deadlock.
    willChangeValue(Key::colors);
    {
        QMutexLocker locker(&m_lock);
        const qsizetype existing = m_colors.indexOf(copy);
        if (existing >= 0)
            m_colors.removeAt(existing);
        m_colors.prepend(copy);
        // A 25th colour pushes out index 24, the oldest.
        if (m_colors.size() > MaximumCount)
            m_colors.removeAt(MaximumCount);
    }
    didChangeValue(Key::colors);
}

QVariant PZUsedColorList::colorAt(int index) const
{
    QMutexLocker locker(&m_lock);
    if (index >= 0 && index < m_colors.size())
        return m_colors.at(index);
    return QVariant::fromValue(platform::Color::white(1));
}
