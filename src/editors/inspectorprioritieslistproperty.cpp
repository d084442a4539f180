/*
 * Edits a list of numbers as a column of slider rows, one row per element. updateView copies the
 * list into m_valuesDictionary under the keys "a", "b", "c" and so on, and showRows makes or drops
 * rows until their number fits; each row's editor is bound to its own key in the dictionary. An
 * edit changes the dictionary first, then elementValueDidChange puts the list together again and
 * writes it whole. m_count links the two directions: it is the length of the list last shown, or
 * -1 when the value could not be shown.
 */
#include "editors/inspectorprioritieslistproperty.h"

#include "editors/editorslog.h"
#include "editors/numberfield.h"
#include "inspector/editorconventions.h"
#include "inspector/inspectorsection.h"
#include "inspector/inspectorsliver.h"
#include "observation/observations.h"
#include "platform/log.h"
#include "platform/value.h"
#include "uikit/stacklayout.h"

#include <QRegularExpression>

namespace { } // namespace

PZInspectorPrioritiesListProperty::PZInspectorPrioritiesListProperty(QObject *owner)
    : PZInspectorProperty(owner)
{ }

PZInspectorPrioritiesListProperty::~PZInspectorPrioritiesListProperty() = default;

void PZInspectorPrioritiesListProperty::setValuesDictionary(const QVariantMap &values)
{
    if (values == m_valuesDictionary)
        return;
    m_valuesDictionary = values;
    emit valuesDictionaryChanged();
}

QList<PZInspectorSliver *> PZInspectorPrioritiesListProperty::valueSlivers() const
{
    QList<PZInspectorSliver *> slivers;
    for (const QPointer<PZInspectorSliver> &sliver : m_valueSlivers)
        slivers.append(sliver);
    return slivers;
}

QList<PZInspectorProperty *> PZInspectorPrioritiesListProperty::valueProperties() const
{
    QList<PZInspectorProperty *> editors;
    for (const QPointer<PZInspectorProperty> &editor : m_valueProperties)
        editors.append(editor);
    return editors;
}

// Gives each element a name that can be a step in a key path: 0 is "a" and 2 is "c". Letters run
// out after index 25, as 26 would give "{".
QString PZInspectorPrioritiesListProperty::keyForIndex(int index)
{
    return QString(QChar(char16_t(u'a' + index)));
}

QString PZInspectorPrioritiesListProperty::titleForIndex(int index) const
{
    // Matches %d, %i, %ld and %li. Only the first match is replaced, with the index counted from
    // one: "Priority %ld" becomes "Priority 1" for index 0. A title without a match is the same
    // for each row.
    static const QRegularExpression placeholder(QStringLiteral("%l?[id]"));
    QString title = m_propertyTitles;
    const QRegularExpressionMatch match = placeholder.match(title);
    if (match.hasMatch())
        title.replace(match.capturedStart(), match.capturedLength(), QString::number(index + 1));
    return title;
}

void PZInspectorPrioritiesListProperty::loadView()
{
    auto *root = new PZView;
    root->setObjectName(QStringLiteral("PZInspectorPrioritiesListProperty"));
    // The section starts without rows; showRows fills it when updateView knows the length of the
    // list.
    m_section = new PZInspectorSection(this);
    m_section->setParent(this);
    m_section->setTitle(title());
    m_section->view()->setParent(root);
    auto *layout = new StackLayout(Qt::Vertical, root);
    layout->adoptChildren();
    setView(root);
}

QWidget *PZInspectorPrioritiesListProperty::viewForBaselineAlignment()
{
    // The first row that still exists sets the baseline; without rows the whole view does.
    for (const QPointer<PZInspectorProperty> &editor : std::as_const(m_valueProperties))
        if (editor)
            return editor->viewForBaselineAlignment();
    return view();
}

void PZInspectorPrioritiesListProperty::updateView()
{
    if (isUpdatingValues())
        return;
    const QVariant value = reflectedValue();
    const QVariantList values = value.toList();
    // Nil counts as an empty list and shows no rows. A marker, a value of another type or a list
    // longer than MaximumCount is not shown at all.
    const bool showable = !platform::isMarker(value)
        && (platform::isNilOrNull(value) || value.metaType() == QMetaType::fromType<QVariantList>())
        && values.size() <= MaximumCount;
    if (!showable && !platform::isMarker(value))
        PZLog(editorsLog, QStringLiteral("Unsupported count of values: %1").arg(values.size()));
    // With -1, elementValueDidChange returns early, so a value that could not be shown is not
    // overwritten.
    m_count = showable ? int(values.size()) : -1;
    QVariantMap dictionary;
    for (int i = 0; showable && i < values.size(); ++i)
        dictionary.insert(keyForIndex(i), values.at(i));
    {
        // The dictionary is filled before showRows runs, so that new editors find their values:
        // the list 250, 500 becomes a = 250 and b = 500. The guard makes a nested updateView
        // return at its first check.
        const UpdateGuard updating = updateGuard();
        setValuesDictionary(dictionary);
    }
    showRows(showable ? int(values.size()) : 0);
}

void PZInspectorPrioritiesListProperty::showRows(int count)
{
    if (!m_section || count == m_valueSlivers.size())
        return;
    // Rows are added and removed only at the end, so the earlier ones keep their editors and keys.
    // Going from 3 to 5 creates indexes 3 and 4.
    for (int index = int(m_valueSlivers.size()); index < count; ++index) {
        PZNumberFieldSettings settings;
        settings.sliderType = PZInspectorNumberProperty::SliderTypeLinear;
        settings.keyPath = QStringLiteral("valuesDictionary.") + keyForIndex(index);
        settings.increment = m_increment;
        settings.incrementKeyPath = m_incrementKeyPath;
        settings.minimum = m_minimum;
        settings.minimumKeyPath = m_minimumKeyPath;
        settings.maximum = m_maximum;
        settings.maximumKeyPath = m_maximumKeyPath;
        // The method is named by text, so renaming elementValueDidChange means changing this
        // string as well.
        settings.actionSelector = QStringLiteral("elementValueDidChange");
        PZInspectorProperty *editor = PZMakeNumberField(this, settings);
        auto *sliver = new PZInspectorSliver(this);
        sliver->setParent(this);
        sliver->setTitle(titleForIndex(index));
        sliver->setProperties({ editor });
        m_valueProperties.append(editor);
        m_valueSlivers.append(sliver);
    }
    QList<QObject *> removed;
    // Both lists shrink in step, since an index has to mean the same row in each.
    while (m_valueSlivers.size() > count) {
        removed.append(m_valueSlivers.takeLast());
        removed.append(m_valueProperties.takeLast());
    }
    QList<PZInspectorNode *> members;
    for (const QPointer<PZInspectorSliver> &sliver : std::as_const(m_valueSlivers))
        members.append(sliver);
    m_section->setSliversAndChoosers(members);
    // Gone once the section has let go of their views.
    for (QObject *object : std::as_const(removed))
        if (object)
            object->deleteLater();
}

void PZInspectorPrioritiesListProperty::elementValueDidChange()
{
    // An empty list has no element to edit, and a negative count marks a value that was not shown.
    if (m_count <= 0)
        return;
    QVariantList values;
    // Runs over m_count and not over the dictionary's size, so that a missing key is noticed
    // instead of shortening the list.
    for (int index = 0; index < m_count; ++index) {
        const QVariant element = m_valuesDictionary.value(keyForIndex(index));
        // An emptied field leaves a gap; the list is not written, and the rows show the
        // objects' list again.
        if (!element.isValid() || platform::isMarker(element)) {
            setNeedsUpdateView();
            return;
        }
        values.append(element);
    }
    {
        // Without the guard, the change caused by this write could run updateView and rebuild the
        // dictionary in the middle of the edit.
        const UpdateGuard updating = updateGuard();
        setReflectedValue(values);
    }
    // Called last, when the whole list has been written and the guard has been released.
    PZInspectorProperty::userDidChangeValue(this);
}
