#pragma once

#include "objectmodel/object.h"

#include <QMutex>
#include <QVariantList>

// The process-wide list of recently used colours: most recent first, at most 24, no two
// equal, each a copy taken when it was recorded. Kept in memory only.
class PZUsedColorList : public platform::Object
{
    Q_OBJECT
    Q_PROPERTY(QVariantList colors READ colors)

public:
    struct Key
    {
        static constexpr QLatin1StringView colors { "colors" };
    };

    static constexpr int MaximumCount = 24;

    static PZUsedColorList *sharedUsedColorList();
    PZUsedColorList();

    // A snapshot; later recordings do not change it.
    QVariantList colors() const;
    // Records the use of a colour (a platform::Color value); fails for nil.
    void usedColor(const QVariant &color);
    // The colour at the index, or white beyond the list.
    QVariant colorAt(int index) const;

private:
    mutable QMutex m_lock;
    QVariantList m_colors;
};
