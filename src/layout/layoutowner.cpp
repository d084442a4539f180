/*
 * Keeps the layout's plain state and announces its changes. Each setter returns early on an equal
 * value, so writing the same value again emits nothing, and stores the new value before it emits,
 * so a slot that calls the getter reads the new one.
 */
#include "layout/layoutowner.h"

PZLayoutOwner::PZLayoutOwner(QObject *parent)
    : PZViewController(parent)
{ }

void PZLayoutOwner::setImageResources(const QStringList &names)
{
    // The comparison includes the order: the same names rearranged count as a change.
    if (names == m_imageResources)
        return;
    m_imageResources = names;
    emit imageResourcesChanged();
}

void PZLayoutOwner::setSoundResources(const QStringList &names)
{
    if (names == m_soundResources)
        return;
    m_soundResources = names;
    emit soundResourcesChanged();
}

void PZLayoutOwner::setRectangleType(quint32 type)
{
    if (type == m_rectangleType)
        return;
    m_rectangleType = type;
    emit rectangleTypeChanged();
}

void PZLayoutOwner::setPzExternalTigerEditMode(bool advanced)
{
    if (advanced == m_tigerEditMode)
        return;
    m_tigerEditMode = advanced;
    emit pzExternalTigerEditModeChanged();
}

void PZLayoutOwner::setPzExternalPantherEditMode(bool advanced)
{
    if (advanced == m_pantherEditMode)
        return;
    m_pantherEditMode = advanced;
    emit pzExternalPantherEditModeChanged();
}
