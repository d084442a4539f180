#include "layout/layoutowner.h"

PZLayoutOwner::PZLayoutOwner(QObject *parent)
    : platform::Object(parent)
{ }

void PZLayoutOwner::setRectangleType(quint32 type)
{
    setValueAndNotify(m_rectangleType, type, QStringLiteral("rectangleType"));
}

void PZLayoutOwner::setPzExternalTigerEditMode(bool advanced)
{
    setValueAndNotify(m_tigerEditMode, advanced, QStringLiteral("pzExternalTigerEditMode"));
}

void PZLayoutOwner::setPzExternalPantherEditMode(bool advanced)
{
    setValueAndNotify(m_pantherEditMode, advanced, QStringLiteral("pzExternalPantherEditMode"));
}
