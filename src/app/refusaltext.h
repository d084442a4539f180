#pragma once

#include "connection/interfaceserverdelegate.h"

#include <QCoreApplication>
#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <utility>

// What the inspector shows of a refused key: the name it shows the key under, the refused value
// as the key's editor shows it (the title of its option; empty: as PZValueText writes it), and
// the bounds the component reports for the key's values (nil where it reports none).
struct PZShownKey
{
    PZShownKey(QString shownName = QString())
        : name(std::move(shownName))
    { }

    // Takes the bounds the component reports beside the key, for a key whose values the
    // component holds between two keys it reports; none for any other key.
    void takeBounds(const QString &key, const QVariantMap &properties);

    QString name;
    QString valueText;
    QVariant minimum;
    QVariant maximum;
};

// The reason a target gave for refusing an edit, in the window's words: written from the kind
// of refusal its companion sent, what the inspector shows of the key, and the component's
// class. A value outside the bounds the component reports is told with them; a value the
// application kept is told as such. A refusal of a kind this end does not know shows the
// companion's own sentence.
class PZRefusalText
{
    Q_DECLARE_TR_FUNCTIONS(PZRefusalText)

public:
    static QString reason(const PZEditRefusal &refusal, const QVariant &value,
        const PZShownKey &shown, const QString &className);
};
