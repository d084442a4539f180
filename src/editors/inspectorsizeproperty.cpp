/*
 * Shows one size of the selected objects as two numbers and writes edits back. The width, height
 * and nonNil values sit between the objects and the fields: updateValues fills them from the
 * selection, and a change a field makes to them reaches writeDimension through the observations
 * set up in editorDidInstall. Both directions test isUpdatingValues, which breaks the loop between
 * them. The optional checkbox takes another path: it writes nonNil and then calls toggleNilValue,
 * which clears sizes or fills in defaults object by object.
 */
#include "editors/inspectorsizeproperty.h"

#include "editors/geometryvalues.h"
#include "editors/numberfield.h"
#include "editors/selectedvalues.h"
#include "objectmodel/keyvaluecoding.h"
#include "observation/observations.h"
#include "platform/value.h"
#include "uikit/stackview.h"

PZInspectorSizeProperty::PZInspectorSizeProperty(QObject *owner)
    : PZInspectorProperty(owner)
{ }

PZInspectorSizeProperty::~PZInspectorSizeProperty() = default;

void PZInspectorSizeProperty::setWidth(const QVariant &width)
{
    // An equal value ends here without a signal, so a refresh that finds the same width sets
    // nothing off.
    if (platform::isEqual(width, m_width))
        return;
    m_width = width;
    emit widthChanged();
}

void PZInspectorSizeProperty::setHeight(const QVariant &height)
{
    if (platform::isEqual(height, m_height))
        return;
    m_height = height;
    emit heightChanged();
}

void PZInspectorSizeProperty::setNonNil(const QVariant &nonNil)
{
    if (platform::isEqual(nonNil, m_nonNil))
        return;
    m_nonNil = nonNil;
    emit nonNilChanged();
}

QList<PZInspectorProperty *> PZInspectorSizeProperty::fields() const
{
    QList<PZInspectorProperty *> fields;
    // The pointers turn null when an editor is destroyed, so the list can be shorter than two; it
    // is empty before loadView has run.
    for (const QPointer<PZInspectorProperty> &field : m_fields)
        if (field)
            fields.append(field);
    return fields;
}

void PZInspectorSizeProperty::loadView()
{
    auto *fieldsView = new PZView;
    fieldsView->setObjectName(QStringLiteral("PZInspectorSizeProperty"));
    // The key paths name this editor's own values, because PZMakeNumberField gets this editor as
    // the owner. Width comes first, which also makes it the field viewForBaselineAlignment picks
    // when there is no checkbox.
    const struct
    {
        QString title;
        QString keyPath;
        QString actionName;
    } fields[] = {
        { tr("Width"), QStringLiteral("width"), tr("Change Width") },
        { tr("Height"), QStringLiteral("height"), tr("Change Height") },
    };
    m_fields.clear();
    for (const auto &field : fields) {
        PZNumberFieldSettings settings;
        settings.title = field.title;
        settings.formatStyle = m_formatStyle;
        settings.formatUnit = m_formatUnit;
        settings.keyPath = field.keyPath;
        settings.minimum = PZSmallestPositiveSingle;
        settings.maximum = PZLargestSingle;
        settings.actionName = field.actionName;
        PZInspectorProperty *editor = PZMakeNumberField(this, settings);
        m_fields.append(editor);
        editor->view()->setParent(fieldsView);
    }
    // Runs after both views have become children of fieldsView, since the layout adopts the
    // children present at this point.
    PZArrangeInEqualColumns(fieldsView);
    // The key path is read here, so it has to be set before the view loads; without it
    // m_nonNilProperty stays null and the fields are the whole view.
    if (m_nonNilValueKeyPath.isEmpty()) {
        setView(fieldsView);
        return;
    }
    auto *stack = new PZVerticalStackView;
    stack->setObjectName(QStringLiteral("PZInspectorSizeProperty"));
    m_nonNilProperty = new PZInspectorBooleanProperty(this);
    m_nonNilProperty->setParent(this);
    m_nonNilProperty->setTitle(title());
    m_nonNilProperty->setKeyPath(Key::nonNil);
    m_nonNilProperty->setActionSelector(QStringLiteral("toggleNilValue"));
    m_nonNilProperty->setActionName(tr("Change Size"));
    m_nonNilProperty->view()->setParent(stack);
    fieldsView->setParent(stack);
    setView(stack);
}

QStringList PZInspectorSizeProperty::keyPathsForViewUpdate() const
{
    // No key paths are named, because editorDidInstall observes the owner's value itself and
    // refreshes at once.
    return {};
}

void PZInspectorSizeProperty::updateView()
{
    updateValues();
}

void PZInspectorSizeProperty::editorDidInstall()
{
    const QPointer self(this);
    PZObserveOwnerValue(this, keyPath(), registrationContext(), [this] { updateValues(); });
    // The callback holds a guarded pointer and does nothing once the editor is gone.
    addObservationWithObject(
        this, this, Key::width, PZChangedObservingOption,
        [self](PZBlockObservation *, const QVariantMap &) {
            if (self)
                self->updateWidth();
        },
        registrationContext());
    addObservationWithObject(
        this, this, Key::height, PZChangedObservingOption,
        [self](PZBlockObservation *, const QVariantMap &) {
            if (self)
                self->updateHeight();
        },
        registrationContext());
    // The first read fills the fields. Changes it makes to width and height reach the observers
    // above, but writeDimension returns because values are being updated.
    updateValues();
}

QWidget *PZInspectorSizeProperty::viewForBaselineAlignment()
{
    if (m_nonNilProperty)
        return m_nonNilProperty->viewForBaselineAlignment();
    const QList<PZInspectorProperty *> editors = fields();
    return editors.isEmpty() ? view() : editors.first()->viewForBaselineAlignment();
}

void PZInspectorSizeProperty::updateValues()
{
    if (isUpdatingValues())
        return;
    // The three values start as the no-selection marker and are folded over the objects, so an
    // empty selection leaves the marker. With sizes 100 x 50 and 100 x 80 the width is 100 and the
    // height ends as a marker for differing values. If the second object had no size, nonNil would
    // combine 1 and 0 into the mixed state.
    QVariant width = platform::noSelectionMarker();
    QVariant height = platform::noSelectionMarker();
    QVariant nonNil = platform::noSelectionMarker();
    for (const QVariant &value : PZSelectedValues(this)) {
        if (platform::isMarker(value)) {
            width = combinedValueWithValue(value, width);
            height = combinedValueWithValue(value, height);
            nonNil = combinedValueWithValue(value, nonNil);
            continue;
        }
        const std::optional<platform::Size> size = PZGeometryValues::sizeFromValue(value);
        width = combinedValueWithValue(size ? QVariant(size->width) : QVariant(), width);
        height = combinedValueWithValue(size ? QVariant(size->height) : QVariant(), height);
        // Whether this object has a size at all, whatever its width.
        nonNil = combinedValueWithValue(QVariant(size ? 1 : 0), nonNil);
    }
    // Has to stand before the setters: they signal changes, and without the guard the observers
    // would write the values just read back to the objects.
    const UpdateGuard updating = updateGuard();
    setWidth(width);
    setHeight(height);
    setNonNil(nonNil);
}

void PZInspectorSizeProperty::writeDimension(bool width)
{
    if (isUpdatingValues())
        return;
    const QVariant shown = width ? m_width : m_height;
    // A marker stands for no single number, so there is nothing to write.
    if (platform::isMarker(shown))
        return;
    const double value = PZGeometryValues::singlePrecision(shown);
    {
        // The guard covers just this block. It keeps updateValues from running while the objects
        // are being written, and it must be released before the call below, which would otherwise
        // return at its first test.
        const UpdateGuard updating = updateGuard();
        updateReflectedValues([width, value](const QVariant &old) -> QVariant {
            if (platform::isMarker(old))
                return old;
            // Starts from the object's own size, so the other dimension survives: width 250
            // written to 200 x 100 and 300 x 50 gives 250 x 100 and 250 x 50.
            platform::Size size = PZGeometryValues::sizeFromValue(old).value_or(platform::Size());
            (width ? size.width : size.height) = value;
            return QVariant::fromValue(size);
        });
    }
    // An object that had no size has one now: the checkbox and the other field show it.
    updateValues();
}

void PZInspectorSizeProperty::toggleNilValue()
{
    if (platform::isMarker(m_nonNil) || keyPath().isEmpty() || !owner())
        return;
    // Taken once, before any write: the writes below run without an update guard, so the owner
    // observation can call updateValues midway and change m_nonNil.
    const bool on = platform::boolValue(m_nonNil);
    // Each object is written on its own: turning on gives a size only to the objects that have
    // none, each its own default where the default is read through the same selection, so real
    // sizes survive a click on a mixed checkbox; turning off clears the sizes that are set.
    const bool perObject = keyPathHasControllerSelectionPrefix(keyPath());
    QList<QObject *> objects;
    QString key = keyPath();
    if (perObject) {
        for (const QVariant &object : representedObjectsForControllerSelectionKeyPath(keyPath()))
            if (QObject *selected = platform::objectValue(object))
                objects.append(selected);
        key = keyPathByStripingControllerSelectionPrefix(keyPath());
    } else {
        objects.append(owner());
    }
    // The default is read from each object when both paths go through the same selection
    // controller; otherwise one default, read through the owner, serves them all.
    const bool defaultPerObject = perObject
        && selectionControllerKeyPathFromKeyPath(m_nonNilValueKeyPath)
            == selectionControllerKeyPathFromKeyPath(keyPath());
    const QString defaultKey = keyPathByStripingControllerSelectionPrefix(m_nonNilValueKeyPath);
    const QVariant sharedDefault = m_nonNilValueKeyPath.isEmpty()
        ? QVariant()
        : platform::valueForKeyPath(owner(), m_nonNilValueKeyPath);
    performEdit([&] {
        for (QObject *object : std::as_const(objects)) {
            // A null object counts as no size, like an invalid value. With one object at 300 x 200
            // and one at nil, turning on can write to the second alone, and turning off writes to
            // the first alone.
            const QVariant old = platform::nilForNull(platform::valueForKeyPath(object, key));
            if (!on) {
                if (old.isValid())
                    platform::setValueForKeyPath(object, QVariant(), key);
                continue;
            }
            if (old.isValid())
                continue;
            QVariant value
                = defaultPerObject ? platform::valueForKeyPath(object, defaultKey) : sharedDefault;
            if (valueTransformer())
                value = valueTransformer()->reverseTransformedValue(value);
            // A default the objects disagree on, or none, is not a size to write.
            if (value.isValid() && !platform::isMarker(value) && !platform::isNullObject(value))
                platform::setValueForKeyPath(object, value, key);
        }
    });
    // Comes after performEdit, so the writes are done when the edit is ended on behalf of the
    // checkbox.
    userDidChangeValue(m_nonNilProperty);
}
