#pragma once

#include <QObject>
#include <QVariantMap>

// The limits and the priority of one pane of a priority split view: the smallest and largest
// length along the split axis, the order in which it gives and takes length, and whether the
// user may collapse it.
class PZPrioritySplitViewItem : public QObject
{
    Q_OBJECT
    Q_PROPERTY(qreal minLength READ minLength WRITE setMinLength NOTIFY minLengthChanged)
    Q_PROPERTY(qreal maxLength READ maxLength WRITE setMaxLength NOTIFY maxLengthChanged)
    Q_PROPERTY(
        uint priorityIndex READ priorityIndex WRITE setPriorityIndex NOTIFY priorityIndexChanged)
    Q_PROPERTY(bool collapsible READ isCollapsible WRITE setCollapsible NOTIFY collapsibleChanged)

public:
    // The keys of an item's keyed coding.
    struct CoderKey
    {
        static constexpr QLatin1StringView minLength { "minLength" };
        static constexpr QLatin1StringView maxLength { "maxLength" };
        static constexpr QLatin1StringView priorityIndex { "priorityIndex" };
        static constexpr QLatin1StringView collapsible { "collapsible" };
    };

    PZPrioritySplitViewItem(qreal minLength, qreal maxLength, uint priorityIndex, bool collapsible,
        QObject *parent = nullptr);

    // Keyed coding of the four values; decoding a missing or unreadable key gives 0 or false.
    void encodeWithCoder(QVariantMap *coder) const;
    static PZPrioritySplitViewItem *fromCoder(const QVariantMap &coder, QObject *parent = nullptr);

    qreal minLength() const { return m_minLength; }
    void setMinLength(qreal length);
    qreal maxLength() const { return m_maxLength; }
    void setMaxLength(qreal length);
    uint priorityIndex() const { return m_priorityIndex; }
    void setPriorityIndex(uint index);
    bool isCollapsible() const { return m_collapsible; }
    void setCollapsible(bool collapsible);

signals:
    void minLengthChanged();
    void maxLengthChanged();
    void priorityIndexChanged();
    void collapsibleChanged();

private:
    qreal m_minLength = 0;
    qreal m_maxLength = 0;
    uint m_priorityIndex = 0;
    bool m_collapsible = false;
};
