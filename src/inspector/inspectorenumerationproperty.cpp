/*
 * Gathers the entries of an enumeration editor and carries values between them and the owner,
 * leaving the control itself to the subclass. entryGroups reads the owner's lists and the groups'
 * options afresh, and rebuildView turns them into items. Installing observes the sources, builds
 * the control, and only then follows the value, so that the value meets items that already exist.
 * A pick comes back through writePickedValue. Observations of the value and of the sources are
 * filed under separate contexts, and those for a group are filed on the group itself with the
 * editor as context.
 */
#include "inspector/inspectorenumerationproperty.h"

#include "inspector/childnodes.h"
#include "inspector/editorconventions.h"
#include "objectmodel/keyvaluecoding.h"
#include "observation/observations.h"
#include "platform/value.h"

#include <QImage>
#include <QPixmap>

namespace {

// The caption binding and the value observation.
const char valueContext = 0;
// Everything that rebuilds the control: the editor's own pair and the list of groups.
const char sourcesContext = 0;

// A display value as an entry's picture; none for anything else.
QIcon imageForDisplayValue(const QVariant &value)
{
    // Goes by the exact type, so a text gives a null icon and its entry is left with a title
    // alone.
    switch (value.metaType().id()) {
    case QMetaType::QIcon:
        return value.value<QIcon>();
    case QMetaType::QPixmap:
        return QIcon(value.value<QPixmap>());
    case QMetaType::QImage:
        return QIcon(QPixmap::fromImage(value.value<QImage>()));
    default:
        return {};
    }
}

} // namespace

PZInspectorEnumerationProperty::PZInspectorEnumerationProperty(QObject *owner)
    : PZInspectorProperty(owner)
{ }

PZInspectorEnumerationProperty::~PZInspectorEnumerationProperty()
{
    removeAllObservationsForContext(this, &valueContext);
    removeAllObservationsForContext(this, &sourcesContext);
    // These observations are filed on the group, and a group with another parent can outlive this
    // editor, so they are taken off by hand. Groups owned by the editor are still alive here,
    // since QObject deletes children after this body.
    for (PZOptionGroup *group : optionGroups())
        stopObservationForOptionGroup(group);
}

QList<PZOptionGroup *> PZInspectorEnumerationProperty::optionGroups() const
{
    return liveNodes(m_optionGroups);
}

void PZInspectorEnumerationProperty::setOptionGroups(const QList<PZOptionGroup *> &groups)
{
    const QList<PZOptionGroup *> old = optionGroups();
    // Order counts. Going from A, B to B, A passes this test; neither group is then stopped or
    // started, but the control is rebuilt with the entries in the new order.
    if (groups == old)
        return;
    m_optionGroups.clear();
    for (PZOptionGroup *group : groups) {
        if (!group)
            continue;
        // Only a group without a parent is taken over and so deleted with this editor. One that
        // has a parent keeps it, which lets several editors share it.
        if (!group->parent())
            group->setParent(this);
        m_optionGroups.append(group);
    }
    // Before install nothing is observed; editorDidInstall then starts on whatever groups are
    // stored.
    if (!m_installed)
        return;
    for (PZOptionGroup *group : old)
        if (!groups.contains(group))
            stopObservationForOptionGroup(group);
    for (PZOptionGroup *group : groups)
        if (group && !old.contains(group))
            startObservationForOptionGroup(group);
    rebuildNow();
}

void PZInspectorEnumerationProperty::setEnumeratedDisplayValuesKeyPath(const QString &keyPath)
{
    if (keyPath == m_displayValuesKeyPath)
        return;
    m_displayValuesKeyPath = keyPath;
    emit enumeratedDisplayValuesKeyPathChanged();
}

void PZInspectorEnumerationProperty::setEnumeratedValuesKeyPath(const QString &keyPath)
{
    if (keyPath == m_valuesKeyPath)
        return;
    m_valuesKeyPath = keyPath;
    emit enumeratedValuesKeyPathChanged();
}

QList<PZInspectorEnumerationProperty::Entry> PZInspectorEnumerationProperty::entriesForKeyPaths(
    const QString &displayKeyPath, const QString &valuesKeyPath) const
{
    if (displayKeyPath.isEmpty() || valuesKeyPath.isEmpty() || !owner())
        return {};
    const QVariant display = platform::valueForKeyPath(owner(), displayKeyPath);
    const QVariant values = platform::valueForKeyPath(owner(), valuesKeyPath);
    if (platform::isMarker(display) || platform::isMarker(values))
        return {};
    const QVariantList displayList = display.toList();
    const QVariantList valueList = values.toList();
    // Titles and values are paired by index. With three titles and two values no pairing can be
    // relied on, so the source gives no entries rather than some wrong ones.
    if (displayList.size() != valueList.size())
        return {};
    QList<Entry> entries;
    for (qsizetype i = 0; i < valueList.size(); ++i) {
        const QVariant &shown = displayList[i];
        Entry entry;
        // Only a text becomes a title. An image leaves the title empty, and a number gives neither
        // title nor image, though its entry still carries the value.
        if (shown.metaType().id() == QMetaType::QString)
            entry.title = shown.toString();
        entry.image = imageForDisplayValue(shown);
        entry.value = valueList[i];
        entries.append(entry);
    }
    return entries;
}

PZInspectorEnumerationProperty::Entry PZInspectorEnumerationProperty::entryForOption(
    const PZOption &option)
{
    return { option.title(), option.image(), option.value(), option.isHidden(),
        option.isEnabled() };
}

PZInspectorEnumerationProperty::EntryGroups PZInspectorEnumerationProperty::entryGroups() const
{
    // The editor's own list is put in even when it is empty, so the first option group's entries
    // stand at index 1 whether or not the editor has a pair of its own.
    EntryGroups groups { entriesForKeyPaths(m_displayValuesKeyPath, m_valuesKeyPath) };
    for (PZOptionGroup *group : optionGroups()) {
        QList<Entry> entries = entriesForKeyPaths(
            group->enumeratedDisplayValuesKeyPath(), group->enumeratedValuesKeyPath());
        for (const PZOption &option : group->options())
            entries.append(entryForOption(option));
        groups.append(entries);
    }
    return groups;
}

QVariant PZInspectorEnumerationProperty::shownValue() const
{
    if (!m_bitMask)
        return reflectedValue();
    QVariantList values;
    // Under a mask each object is read on its own, because whole values may differ where the
    // masked bits agree. With mask 0110, the objects 0011 and 1010 both give 0010 and show as one
    // entry, while their unmasked values would count as different.
    if (keyPathHasControllerSelectionPrefix(keyPath())) {
        const QString key = keyPathByStripingControllerSelectionPrefix(keyPath());
        for (const QVariant &object : representedObjectsForControllerSelectionKeyPath(keyPath())) {
            QVariant value = platform::valueForKeyPath(object, key);
            // The value comes straight from the object here, past reflectedValue, so the
            // transformer has to be applied by hand.
            if (valueTransformer())
                value = valueTransformer()->transformedValue(value);
            values.append(platform::nullForNil(value));
        }
    } else {
        values.append(platform::nullForNil(reflectedValue()));
    }
    // The fold starts from the no-selection marker, which is therefore the result when no object
    // is selected.
    QVariant shown = platform::noSelectionMarker();
    for (const QVariant &value : std::as_const(values))
        shown = combinedValueWithValue(valueForValue(value, *m_bitMask), shown);
    return shown;
}

void PZInspectorEnumerationProperty::writePickedValue(const QVariant &value, QObject *sender)
{
    {
        // The guard covers the writes alone. Its block closes before the base's
        // userDidChangeValue, so the guard is gone by the time the edit ends.
        const UpdateGuard guard = updateGuard();
        if (m_bitMask) {
            const quint64 mask = *m_bitMask;
            const quint64 bits
                = platform::isNilOrNull(value) ? 0 : platform::unsignedLongLongValue(value);
            updateReflectedValues([mask, bits](const QVariant &old) {
                // Clears the masked bits of the old value and puts the picked ones in: with mask
                // 0x0C, an old 0x15 becomes 0x11 and a pick of 0x08 makes it 0x19. The picked bits
                // are not masked again, so an entry's value has to lie within the mask. A nil old
                // value counts as 0.
                const quint64 current
                    = platform::isNilOrNull(old) ? 0 : platform::unsignedLongLongValue(old);
                return QVariant::fromValue<quint64>((current & ~mask) | bits);
            });
        } else if (platform::isNilOrNull(value)) {
            // An entry may stand for "none"; the object-by-object write refuses nil.
            PZEditorConventions::writeNilValue(this);
        } else {
            updateReflectedValues([value](const QVariant &) { return value; });
        }
    }
    // The base's end of the edit: the subclasses' override is the pick that led here.
    PZInspectorProperty::userDidChangeValue(sender);
}

QList<QWidget *> PZInspectorEnumerationProperty::enabledControls() const
{
    return { enumerationControl() };
}

QStringList PZInspectorEnumerationProperty::keyPathsForViewUpdate() const
{
    // Empty because observeValue follows the value itself, under a context of its own.
    return {};
}

void PZInspectorEnumerationProperty::editorDidInstall()
{
    // Set before the first build: from here on setOptionGroups moves the observations and rebuilds
    // by itself.
    m_installed = true;
    observeSources();
    for (PZOptionGroup *group : optionGroups())
        startObservationForOptionGroup(group);
    rebuildNow();
    observeValue();
}

void PZInspectorEnumerationProperty::editorWillUninstall()
{
    // Cleared first, so that groups set after uninstall are only stored and not observed.
    // Installing again observes every source anew.
    m_installed = false;
    PZEditorConventions::removeRegistrations(this, &valueContext);
    PZEditorConventions::removeRegistrations(this, &sourcesContext);
    for (PZOptionGroup *group : optionGroups())
        stopObservationForOptionGroup(group);
}

void PZInspectorEnumerationProperty::observeValue()
{
    observeKeyPath(0);
    // Shows the current value directly instead of waiting for the first change. A subclass that
    // overrides observeValue has to see to this itself.
    updateView();
}

void PZInspectorEnumerationProperty::observeKeyPath(quint64 options)
{
    if (!keyPath().isEmpty() && owner()) {
        addObservationWithObject(this, owner(), keyPath(), options,
            &PZInspectorEnumerationProperty::setNeedsUpdateView, &valueContext);
    }
}

void PZInspectorEnumerationProperty::observeSources()
{
    if (!owner())
        return;
    // The key paths are read once, at install. Their setters only store and signal, so a path has
    // to be set before install to be followed.
    for (const QString &keyPath : { m_displayValuesKeyPath, m_valuesKeyPath }) {
        if (keyPath.isEmpty())
            continue;
        addObservationWithObject(this, owner(), keyPath, 0,
            &PZInspectorEnumerationProperty::rebuildNow, &sourcesContext);
    }
}

// The group files the observations under this editor's own address, so that two editors that
// share a group never remove each other's.
void PZInspectorEnumerationProperty::startObservationForOptionGroup(PZOptionGroup *group)
{
    if (!group || !owner())
        return;
    for (const QString &keyPath :
        { group->enumeratedDisplayValuesKeyPath(), group->enumeratedValuesKeyPath() }) {
        if (keyPath.isEmpty())
            continue;
        addObservationWithObject(
            group, owner(), keyPath, 0,
            [self = QPointer(this)](PZBlockObservation *, const QVariantMap &) {
                // The block is held by the group, which may live longer than the editor, so it
                // goes through a guarded pointer. The context given after it is the one
                // stopObservationForOptionGroup removes by.
                if (self)
                    self->rebuildNow();
            },
            this);
    }
}

void PZInspectorEnumerationProperty::stopObservationForOptionGroup(PZOptionGroup *group)
{
    if (group)
        removeAllObservationsForContext(group, this);
}

void PZInspectorEnumerationProperty::rebuildNow()
{
    // Without a loaded view there is no control to fill.
    if (isViewLoaded())
        rebuildView();
}
