/*
 * Derives an arranged list and a selection from a content list, and announces what changed to
 * key-value observers and through Qt signals. A change of content, filter, order or selection ends
 * in arrange(), which filters and sorts the content, fits the wanted selection to the result and
 * replaces both lists between paired will and did calls. The public setters differ in what they
 * store first and in which selection they ask for. Content has to be stored and announced before
 * arrange() runs, because arrange() does not store it.
 */
#include "objectmodel/arraycontroller.h"

#include "objectmodel/keyvalueobserving.h"
#include "objectmodel/selectionproxy.h"
#include "platform/value.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <utility>

namespace platform {
namespace {

// Walks the list and answers the first equal element's index, or -1, so a call for each element of
// another list costs the product of both sizes.
qsizetype indexOfObject(const QVariantList &list, const QVariant &object)
{
    for (qsizetype index = 0; index < list.size(); ++index) {
        if (isEqual(list.at(index), object))
            return index;
    }
    return -1;
}

// The object a value refers to while it is alive: two such values are equal exactly when they
// refer to the same object.
QObject *liveObject(const QVariant &value)
{
    return isObjectReference(value) ? value.value<ObjectReference>().object() : nullptr;
}

// Finds values in a list as indexOfObject does, the live objects that make up a controller's
// content by their address at once, other values by a walk: arranging and selecting hundreds
// of components stays linear.
class ListIndex
{
public:
    ListIndex() = default;
    explicit ListIndex(const QVariantList &list)
        : m_values(list)
    {
        m_objects.reserve(list.size());
        for (qsizetype index = 0; index < list.size(); ++index)
            noteObject(list.at(index), index);
    }

    void append(const QVariant &value)
    {
        // Must come before the append: the size at this point is the index the value is about to
        // get.
        noteObject(value, m_values.size());
        m_values.append(value);
    }

    // Every value is a live object, each once.
    bool holdsDistinctObjects() const { return m_objects.size() == m_values.size(); }

    // A live object missing from the hash answers -1 at once, without a walk; dead references and
    // plain values are compared one by one.
    qsizetype indexOf(const QVariant &value) const
    {
        if (QObject *object = liveObject(value))
            return m_objects.value(object, -1);
        return indexOfObject(m_values, value);
    }

private:
    // A live object is found at its first place.
    void noteObject(const QVariant &value, qsizetype at)
    {
        QObject *object = liveObject(value);
        if (object && !m_objects.contains(object))
            m_objects.insert(object, at);
    }

    QVariantList m_values;
    // Has fewer entries than m_values once a value repeats or is not a live object: A, B, A gives
    // two entries, A at 0 and B at 1.
    QHash<const QObject *, qsizetype> m_objects;
};

// The lists share their elements: one is a copy of the other, so they are equal.
bool sameList(const QVariantList &a, const QVariantList &b)
{
    // A false answer only says that the storage is not shared; the elements may still be equal,
    // which is why arrange() goes on to differ().
    return a.size() == b.size() && a.constData() == b.constData();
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
    replaceContent(content);
    // Without m_preservesSelection nothing is asked for, and arrange() then selects the first
    // arranged object or nothing, depending on m_avoidsEmptySelection.
    arrange(m_content, m_preservesSelection ? m_selected : QVariantList());
}

void ArrayController::setContent(const QVariantList &content, const QVariantList &selection)
{
    replaceContent(content);
    arrange(m_content, selection);
}

void ArrayController::replaceContent(const QVariantList &content)
{
    willChangeValue(Key::content);
    m_content = content;
    // Code reached from here or from the signal still reads the earlier arranged objects and
    // selection, since arranging comes afterwards.
    didChangeValue(Key::content);
    Q_EMIT contentChanged();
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

// Filters before sorting, so the sort handles just the accepted objects. With neither filter nor
// order the answer shares the content's storage, which lets sameList() recognise it in arrange()
// without comparing elements.
QVariantList ArrayController::arranged(const QVariantList &content) const
{
    // Kept as it is, shared.
    if (!m_filterPredicate && m_sortDescriptors.empty())
        return content;
    QVariantList result;
    result.reserve(content.size());
    for (const QVariant &object : content) {
        if (!m_filterPredicate || m_filterPredicate(object))
            result.append(object);
    }
    return sortedBy(m_sortDescriptors, std::move(result));
}

// Arranges the content and selects, of the wanted objects, those that are arranged.
void ArrayController::arrange(const QVariantList &content, const QVariantList &wantedSelection)
{
    QVariantList arrangedObjects = arranged(content);
    const ListIndex arrangedIndex(arrangedObjects);
    QVariantList selected;
    // Shared storage shows that the wanted objects are already in arranged order, and distinct
    // live objects show that there is no duplicate to drop, so the lookups and the sort can be
    // skipped.
    if (sameList(wantedSelection, arrangedObjects) && arrangedIndex.holdsDistinctObjects()) {
        // All of them (a selection of everything, as the content was given): in their order.
        selected = arrangedObjects;
    } else {
        ListIndex selectedIndex;
        // Each selected object with its place among the arranged ones.
        QList<std::pair<qsizetype, QVariant>> placed;
        for (const QVariant &object : wantedSelection) {
            // With A, B, C arranged and C, X, A, C wanted, placed becomes (2, C), (0, A): X is not
            // arranged and the second C is already taken. Sorting by place then selects A, C.
            const qsizetype at = arrangedIndex.indexOf(object);
            if (at >= 0 && selectedIndex.indexOf(object) < 0) {
                selectedIndex.append(object);
                placed.append({ at, object });
            }
        }
        // Also applies when an empty selection was asked for, so the selection cannot be cleared
        // while the flag is set and something is arranged.
        if (placed.isEmpty() && m_avoidsEmptySelection && !arrangedObjects.isEmpty())
            placed.append({ 0, arrangedObjects.first() });
        // Selected objects follow the arranged order.
        std::stable_sort(placed.begin(), placed.end(),
            [](const auto &a, const auto &b) { return a.first < b.first; });
        selected.reserve(placed.size());
        for (const auto &entry : std::as_const(placed))
            selected.append(entry.second);
    }

    // Both comparisons need the old lists, so they come before the members are replaced, and their
    // results keep the will and did calls paired.
    const bool arrangementChanged
        = !sameList(arrangedObjects, m_arranged) && differ(arrangedObjects, m_arranged);
    const bool selectionChanged = !sameList(selected, m_selected) && differ(selected, m_selected);
    if (arrangementChanged)
        willChangeValue(Key::arrangedObjects);
    // The indexes depend on both lists: an object that stays selected but moves from place 0 to 2
    // changes them too.
    if (selectionChanged || arrangementChanged)
        willChangeValue(Key::selectionIndexes);
    if (selectionChanged) {
        willChangeValue(Key::selectedObjects);
        willChangeValue(Key::selection);
        willChangeValue(Key::canRemove);
        m_selection->willChangeSelection();
    }
    // Both lists are replaced before the first did call, so an observer told of one change already
    // reads the matching other list.
    m_arranged = std::move(arrangedObjects);
    m_selected = std::move(selected);
    // The did calls run in the reverse order of the will calls, so the announcements nest.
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
    // The local flag hides the signal of the same name, hence the explicit this.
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

// Indexes become objects here, so equal values are not told apart: with a, b, b arranged, index 2
// selects b, and selectionIndexes() then answers 1, its first place.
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
    // Translates a place in the arrangement into one in the content. With content C, A, B arranged
    // as A, B, C, arranged index 1 means B, at content index 2, and the content becomes C, A, X,
    // B. Where X shows up is still up to the filter and the order.
    const qsizetype contentIndex = arrangedIndex < m_arranged.size()
        ? indexOfObject(content, m_arranged.at(arrangedIndex))
        : content.size();
    content.insert(contentIndex < 0 ? content.size() : contentIndex, object);
    willChangeValue(Key::content);
    m_content = content;
    didChangeValue(Key::content);
    Q_EMIT contentChanged();
    // The new object replaces the earlier selection; if the filter rejects it, arrange() falls
    // back as for any empty selection.
    arrange(m_content, m_selectsInsertedObjects ? QVariantList { object } : m_selected);
}

void ArrayController::removeObject(const QVariant &object)
{
    QVariantList content = m_content;
    content.removeIf([&](const QVariant &element) { return isEqual(element, object); });
    setContent(content);
}

// Drops all elements equal to a selected object. None of the old selection is arranged afterwards,
// so the first remaining object gets selected if m_avoidsEmptySelection is set, otherwise nothing.
void ArrayController::remove()
{
    const QVariantList selected = m_selected;
    QVariantList content = m_content;
    content.removeIf(
        [&](const QVariant &element) { return indexOfObject(selected, element) >= 0; });
    setContent(content);
}

// Serves keys that are not declared as properties; contentArray is a second name for the content.
// For other keys it answers false and leaves the value untouched.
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

// A value that does not convert yields an empty list, an empty predicate or default descriptors,
// so writing an invalid value clears the setting.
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
    // The setters make the will and did calls for these keys themselves, the selection's only if
    // something differs. Writing contentArray ends in setContent(), which announces content.
    static const QSet<QString> announcedByHand { Key::content, Key::contentArray,
        Key::selectionIndexes, Key::selectedObjects, Key::filterPredicate, Key::sortDescriptors };
    return !announcedByHand.contains(key);
}

} // namespace platform
