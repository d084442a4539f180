/*
 * Holds the limits, priority and collapsible flag of one split pane, and converts them to and from
 * a keyed map. Each setter stores the new value before it emits its signal, so a listener that
 * lays out again reads the new state. Decoding tolerates bad input by falling back to 0 or false,
 * or by limiting a priority that is too large.
 */
#include "uikit/prioritysplitviewitem.h"

#include "platform/value.h"

#include <cmath>
#include <limits>

namespace {

// A length that is not a finite number would poison every later layout sum.
qreal decodedLength(const QVariantMap &coder, const QString &key)
{
    const QVariant value = coder.value(key);
    const double length = platform::isNumber(value) ? value.toDouble() : 0;
    return std::isfinite(length) ? length : 0;
}

uint decodedPriority(const QVariantMap &coder)
{
    const QVariant value = coder.value(PZPrioritySplitViewItem::CoderKey::priorityIndex);
    if (!platform::isNumber(value))
        return 0;
    const int type = value.metaType().id();
    // Floating-point values are handled apart because converting a double outside the range of
    // uint is undefined behaviour.
    if (type == QMetaType::Double || type == QMetaType::Float) {
        const double number = value.toDouble();
        // Written as a negation so that NaN is caught as well as zero and negatives; 2.7 passes
        // and is cut to 2 below.
        if (!(number > 0))
            return 0;
        return number >= double(std::numeric_limits<uint>::max()) ? std::numeric_limits<uint>::max()
                                                                  : uint(number);
    }
    // Read as unsigned, as the priority is compared; wider values saturate.
    const qulonglong number = value.toULongLong();
    // 5000000000 becomes 4294967295 here instead of wrapping round to a small priority.
    return number > std::numeric_limits<uint>::max() ? std::numeric_limits<uint>::max()
                                                     : uint(number);
}

} // namespace

PZPrioritySplitViewItem::PZPrioritySplitViewItem(
    qreal minLength, qreal maxLength, uint priorityIndex, bool collapsible, QObject *parent)
    : QObject(parent)
    , m_minLength(minLength)
    , m_maxLength(maxLength)
    , m_priorityIndex(priorityIndex)
    , m_collapsible(collapsible)
{ }

void PZPrioritySplitViewItem::encodeWithCoder(QVariantMap *coder) const
{
    coder->insert(CoderKey::minLength, double(m_minLength));
    coder->insert(CoderKey::maxLength, double(m_maxLength));
    coder->insert(CoderKey::priorityIndex, qulonglong(m_priorityIndex));
    coder->insert(CoderKey::collapsible, m_collapsible);
}

PZPrioritySplitViewItem *PZPrioritySplitViewItem::fromCoder(
    const QVariantMap &coder, QObject *parent)
{
    const QVariant collapsible = coder.value(CoderKey::collapsible);
    // The caller must delete the returned item unless a parent is given.
    return new PZPrioritySplitViewItem(decodedLength(coder, CoderKey::minLength),
        decodedLength(coder, CoderKey::maxLength), decodedPriority(coder),
        platform::isNumber(collapsible) && collapsible.toBool(), parent);
}

void PZPrioritySplitViewItem::setMinLength(qreal length)
{
    // Setting an equal value emits nothing, which spares listeners a needless layout.
    if (length == m_minLength)
        return;
    m_minLength = length;
    emit minLengthChanged();
}

void PZPrioritySplitViewItem::setMaxLength(qreal length)
{
    if (length == m_maxLength)
        return;
    m_maxLength = length;
    emit maxLengthChanged();
}

void PZPrioritySplitViewItem::setPriorityIndex(uint index)
{
    if (index == m_priorityIndex)
        return;
    m_priorityIndex = index;
    emit priorityIndexChanged();
}

void PZPrioritySplitViewItem::setCollapsible(bool collapsible)
{
    if (collapsible == m_collapsible)
        return;
    m_collapsible = collapsible;
    emit collapsibleChanged();
}
