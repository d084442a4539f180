#include "objectmodel/arraycontroller.h"

#include "objectmodel/keyvalueobserving.h"
#include "objectmodel/selectionproxy.h"
#include "platform/value.h"

#include <QSet>

#include <algorithm>

namespace platform {
namespace {

qsizetype indexOfObject(const QVariantList &list, const QVariant &object)
{
    for (qsizetype index = 0; index < list.size(); ++index) {
        if (isEqual(list.at(index), object))
            return index;
    }
    return -1;
}

} // namespace

ArrayController::ArrayController(QObject *parent)
    : Object(parent)
    , m_selection(std::make_unique<SelectionProxy>(this))
{ }

ArrayController::~ArrayController() = default;

QObject *ArrayController::selection() const
{
    return m_selection.get();
}

void ArrayController::setContent(const QVariantList &content)
{
    willChangeValue(Key::content);
    m_content = content;
    didChangeValue(Key::content);
    Q_EMIT contentChanged();
    arrange(m_content, m_preservesSelection ? m_selected : QVariantList());
}

void ArrayController::setFilterPredicate(const Predicate &predicate)
{
    willChangeValue(Key::filterPredicate);
    m_filterPredicate = predicate;
    didChangeValue(Key::filterPredicate);
    rearrangeObjects();
}

void ArrayController::setSortDescriptors(const SortDescriptors &descriptors)
{
    willChangeValue(Key::sortDescriptors);
    m_sortDescriptors = descriptors;
    didChangeValue(Key::sortDescriptors);
    rearrangeObjects();
}

void ArrayController::rearrangeObjects()
{
    arrange(m_content, m_selected);
}

QVariantList ArrayController::arranged(const QVariantList &content) const
{
    QVariantList result;
    result.reserve(content.size());
    for (const QVariant &object : content) {
        if (!m_filterPredicate || m_filterPredicate(object))
            result.append(object);
    }
    if (!m_sortDescriptors.empty()) {
        std::stable_sort(result.begin(), result.end(), [this](const auto &a, const auto &b) {
            return compareBy(m_sortDescriptors, a, b) < 0;
        });
    }
    return result;
}

// Arranges the content and selects, of the wanted objects, those that are arranged.
void ArrayController::arrange(const QVariantList &content, const QVariantList &wantedSelection)
{
    QVariantList arrangedObjects = arranged(content);
    QVariantList selected;
    for (const QVariant &object : wantedSelection) {
        if (indexOfObject(arrangedObjects, object) >= 0 && indexOfObject(selected, object) < 0)
            selected.append(object);
    }
    if (selected.isEmpty() && m_avoidsEmptySelection && !arrangedObjects.isEmpty())
        selected.append(arrangedObjects.first());
    // Selected objects follow the arranged order.
    std::stable_sort(selected.begin(), selected.end(), [&](const auto &a, const auto &b) {
        return indexOfObject(arrangedObjects, a) < indexOfObject(arrangedObjects, b);
    });

    const bool arrangementChanged = differ(arrangedObjects, m_arranged);
    const bool selectionChanged = differ(selected, m_selected);
    if (arrangementChanged)
        willChangeValue(Key::arrangedObjects);
    if (selectionChanged || arrangementChanged)
        willChangeValue(Key::selectionIndexes);
    if (selectionChanged) {
        willChangeValue(Key::selectedObjects);
        willChangeValue(Key::selection);
        willChangeValue(Key::canRemove);
        m_selection->willChangeSelection();
    }
    m_arranged = std::move(arrangedObjects);
    m_selected = std::move(selected);
    if (selectionChanged) {
        m_selection->didChangeSelection();
        didChangeValue(Key::canRemove);
        didChangeValue(Key::selection);
        didChangeValue(Key::selectedObjects);
    }
    if (selectionChanged || arrangementChanged)
        didChangeValue(Key::selectionIndexes);
    if (arrangementChanged) {
        didChangeValue(Key::arrangedObjects);
        Q_EMIT arrangedObjectsChanged();
    }
    if (selectionChanged || arrangementChanged)
        Q_EMIT this->selectionChanged();
}

IndexSet ArrayController::selectionIndexes() const
{
    IndexSet indexes;
    for (const QVariant &object : m_selected) {
        const qsizetype index = indexOfObject(m_arranged, object);
        if (index >= 0)
            indexes.add(index);
    }
    return indexes;
}

void ArrayController::setSelectionIndexes(const IndexSet &indexes)
{
    QVariantList objects;
    for (const qsizetype index : indexes.toList()) {
        if (index < m_arranged.size())
            objects.append(m_arranged.at(index));
    }
    setSelectedObjects(objects);
}

void ArrayController::setSelectedObjects(const QVariantList &objects)
{
    arrange(m_content, objects);
}

qsizetype ArrayController::arrangedIndexOf(const QVariant &object) const
{
    return indexOfObject(m_arranged, object);
}

void ArrayController::addObject(const QVariant &object)
{
    insertObject(object, m_arranged.size());
}

void ArrayController::insertObject(const QVariant &object, qsizetype arrangedIndex)
{
    QVariantList content = m_content;
    const qsizetype contentIndex = arrangedIndex < m_arranged.size()
        ? indexOfObject(content, m_arranged.at(arrangedIndex))
        : content.size();
    content.insert(contentIndex < 0 ? content.size() : contentIndex, object);
    willChangeValue(Key::content);
    m_content = content;
    didChangeValue(Key::content);
    Q_EMIT contentChanged();
    arrange(m_content, m_selectsInsertedObjects ? QVariantList { object } : m_selected);
}

void ArrayController::removeObject(const QVariant &object)
{
    QVariantList content = m_content;
    content.removeIf([&](const QVariant &element) { return isEqual(element, object); });
    setContent(content);
}

void ArrayController::remove()
{
    const QVariantList selected = m_selected;
    QVariantList content = m_content;
    content.removeIf(
        [&](const QVariant &element) { return indexOfObject(selected, element) >= 0; });
    setContent(content);
}

bool ArrayController::readKey(const QString &key, QVariant &value) const
{
    if (key == Key::contentArray)
        value = m_content;
    else if (key == Key::filterPredicate)
        value = QVariant::fromValue(m_filterPredicate);
    else if (key == Key::sortDescriptors)
        value = QVariant::fromValue(m_sortDescriptors);
    else
        return false;
    return true;
}

bool ArrayController::writeKey(const QString &key, const QVariant &value)
{
    if (key == Key::contentArray)
        setContent(value.toList());
    else if (key == Key::filterPredicate)
        setFilterPredicate(value.value<Predicate>());
    else if (key == Key::sortDescriptors)
        setSortDescriptors(value.value<SortDescriptors>());
    else
        return false;
    return true;
}

bool ArrayController::automaticallyNotifiesObserversForKey(const QString &key) const
{
    static const QSet<QString> announcedByHand { Key::content, Key::contentArray,
        Key::selectionIndexes, Key::selectedObjects, Key::filterPredicate, Key::sortDescriptors };
    return !announcedByHand.contains(key);
}

} // namespace platform
