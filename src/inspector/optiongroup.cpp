/*
 * Keeps a group's fixed options and its two key paths; a key path setter stores a new string
 * before it emits its signal, and ignores an equal one.
 */
#include "inspector/optiongroup.h"

PZOptionGroup::PZOptionGroup(QObject *parent)
    : QObject(parent)
{ }

PZOptionGroup::PZOptionGroup(const QList<PZOption> &options, QObject *parent)
    : QObject(parent)
    , m_options(options)
{ }

void PZOptionGroup::setEnumeratedDisplayValuesKeyPath(const QString &keyPath)
{
    if (keyPath == m_displayValuesKeyPath)
        return;
    m_displayValuesKeyPath = keyPath;
    emit enumeratedDisplayValuesKeyPathChanged();
}

void PZOptionGroup::setEnumeratedValuesKeyPath(const QString &keyPath)
{
    if (keyPath == m_valuesKeyPath)
        return;
    m_valuesKeyPath = keyPath;
    emit enumeratedValuesKeyPathChanged();
}
