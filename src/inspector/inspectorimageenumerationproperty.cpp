/*
 * Shows the owner's grouped entries as one row of image segments and keeps the selection in step
 * with the owner's value. A rebuild flattens the groups and fills m_representedObjects, whose
 * positions match the segments; lookups in both directions go through that list. updateView
 * carries the owner's value to the control, and a click carries a segment's value back through
 * writePickedValue. loadView has to come first, since without a control a rebuild or a click
 * returns at once.
 */
#include "inspector/inspectorimageenumerationproperty.h"

#include "inspector/editorconventions.h"
#include "platform/connectentry.h"
#include "platform/value.h"
#include "uikit/resizablesegmentedcontrolview.h"
#include "uikit/segmentedcontrol.h"
#include "uikit/stacklayout.h"

#include <QLabel>

PZInspectorImageEnumerationProperty::PZInspectorImageEnumerationProperty(QObject *owner)
    : PZInspectorEnumerationProperty(owner)
    , m_selectedIndex(platform::noSelectionMarker())
{ }

PZInspectorImageEnumerationProperty::~PZInspectorImageEnumerationProperty() = default;

void PZInspectorImageEnumerationProperty::loadView()
{
    auto *root = new PZView;
    root->setObjectName(QStringLiteral("imageEnumerationProperty"));
    auto *layout = new StackLayout(Qt::Vertical, root);

    auto *control = new PZSegmentedControl;
    PZEditorConventions::applySmallControlSize(control);
    // The lambda reads m_segmentedControl when a click arrives, so the member may be assigned
    // after the connection is made.
    platform::connectEntry("segmented enumeration pick", control, &PZSegmentedControl::activated,
        this, [this] { userDidChangeValue(m_segmentedControl); });
    m_segmentedControl = control;
    auto *host = new PZResizableSegmentedControlView(control, root);
    PZEditorConventions::stretchHorizontally(host, true);
    m_resizableSegmentedControlView = host;

    // Without a caption label m_label stays null, and the caption's rule and the bottom margin
    // below are skipped.
    if (QLabel *label = PZEditorConventions::captionLabel(title(), true)) {
        label->setParent(root);
        m_label = label;
    }
    layout->adoptChildren();
    if (m_label) {
        // The caption sits close under the control, inset like the control inside its host.
        layout->setRule(m_label, { .crossStart = 2, .crossEnd = 2 });
        layout->setMargins(QMarginsF(0, 0, 0, 2));
    }
    setView(root);
}

void PZInspectorImageEnumerationProperty::rebuildView()
{
    if (!m_segmentedControl)
        return;
    QList<Entry> entries;
    // Groups of two and three entries give segments 0 to 4, the second group starting at segment
    // 2.
    for (const QList<Entry> &group : entryGroups())
        entries.append(group);
    m_segmentedControl->setSegmentCount(int(entries.size()));
    m_representedObjects.clear();
    for (int segment = 0; segment < entries.size(); ++segment) {
        const Entry &entry = entries[segment];
        m_segmentedControl->setIcon(entry.image, segment);
        m_segmentedControl->setEnabled(entry.enabled, segment);
        m_segmentedControl->setToolTip(entry.title, segment);
        // Appended in segment order, nil stored as null; valueForSegment turns it back.
        m_representedObjects.append(platform::nullForNil(entry.value));
    }
    // The new segments share the host's width out like the old ones.
    if (m_resizableSegmentedControlView)
        m_resizableSegmentedControlView->layoutSubviews();
    // The segments may now carry other values: the selection follows on the next pass.
    setNeedsUpdateView();
}

// A nil result can also be the value of a valid segment, so a caller that must tell the two apart
// checks the range itself, as userDidChangeValue does.
QVariant PZInspectorImageEnumerationProperty::valueForSegment(int segment) const
{
    if (segment < 0 || segment >= m_representedObjects.size())
        return {};
    return platform::nilForNull(m_representedObjects[segment]);
}

int PZInspectorImageEnumerationProperty::segmentForValue(const QVariant &value) const
{
    // The list holds null in place of nil, so the wanted value is converted the same way before
    // comparing.
    const QVariant wanted = platform::nullForNil(value);
    for (int segment = 0; segment < m_representedObjects.size(); ++segment)
        if (platform::isEqual(m_representedObjects[segment], wanted))
            return segment;
    return -1;
}

void PZInspectorImageEnumerationProperty::updateView()
{
    if (isUpdatingValues())
        return;
    const QVariant value = shownValue();
    // Nil and markers are not looked up: they become the index unchanged, and no segment is
    // selected.
    if (!value.isValid() || platform::isMarker(value)) {
        setSelectedIndex(value);
        return;
    }
    const int segment = segmentForValue(value);
    setSelectedIndex(segment >= 0 ? QVariant(segment) : platform::noSelectionMarker());
}

// The index is kept even when there is no control; anything but a number reaches the control as
// -1, which clears its selection.
void PZInspectorImageEnumerationProperty::setSelectedIndex(const QVariant &index)
{
    m_selectedIndex = index;
    if (m_segmentedControl)
        m_segmentedControl->setSelectedSegment(platform::isNumber(index) ? index.toInt() : -1);
}

void PZInspectorImageEnumerationProperty::userDidChangeValue(QObject *sender)
{
    if (!m_segmentedControl)
        return;
    const int segment = m_segmentedControl->selectedSegment();
    // With no segment selected the index is -1, and nothing is written.
    if (segment < 0 || segment >= m_representedObjects.size())
        return;
    writePickedValue(valueForSegment(segment), sender);
}

void PZInspectorImageEnumerationProperty::observeValue()
{
    // The first delivery comes at once and, like every other, only asks for an update.
    constexpr quint64 initialOption = 4;
    observeKeyPath(initialOption);
}

QWidget *PZInspectorImageEnumerationProperty::viewForBaselineAlignment()
{
    // The control itself gives the baseline, not the host around it.
    return m_segmentedControl ? static_cast<QWidget *>(m_segmentedControl) : view();
}

QWidget *PZInspectorImageEnumerationProperty::enumerationControl() const
{
    return m_segmentedControl;
}

QWidget *PZInspectorImageEnumerationProperty::captionView() const
{
    return m_label;
}
