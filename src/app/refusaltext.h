#pragma once

#include "connection/interfaceserverdelegate.h"

#include <QCoreApplication>
#include <QString>
#include <QVariant>

// The reason a target gave for refusing an edit, in the window's words: written from the kind
// of refusal its companion sent, the name the inspector shows the key under, the component's
// class and the refused value as the inspector shows it (PZValueText). A refusal of a kind
// this end does not know shows the companion's own sentence.
class PZRefusalText
{
    Q_DECLARE_TR_FUNCTIONS(PZRefusalText)

public:
    static QString reason(const PZEditRefusal &refusal, const QVariant &value,
        const QString &shownName, const QString &className);
};
