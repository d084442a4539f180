/*
 * Turns one rectangle per selected object into four shown numbers, and an edit of one number back
 * into rectangles. Reading goes from updateFlipped to updateValues, which folds the rectangles
 * into m_values. Writing starts when a number field changes one of those values through its key
 * path; the observers set up in editorDidInstall pass the change on to writeField. Both directions
 * hold the same update guard and return when it is already held. The flipped state has to be read
 * before the values, because it decides which edge Y is measured at.
 */
#include "editors/inspectorboundsproperty.h"

#include "editors/geometryvalues.h"
#include "editors/numberfield.h"
#include "editors/originselectionview.h"
#include "editors/selectedvalues.h"
#include "inspector/editorconventions.h"
#include "objectmodel/keyvaluechange.h"
#include "objectmodel/keyvaluecoding.h"
#include "observation/observations.h"
#include "platform/value.h"
#include "uikit/stacklayout.h"

#include <QLabel>

namespace {

// The position in this list is the index used in m_values, the switch in setShownValue, the field
// table in loadView and the cases in writeField: 0 is X, 1 is Y, 2 the width, 3 the height. A new
// order has to be made in all of them together. The strings serve as key paths, so they must match
// the property names in the header.
const char *const valueKeys[] = { "originX", "originY", "sizeWidth", "sizeHeight" };

} // namespace

PZInspectorBoundsProperty::PZInspectorBoundsProperty(QObject *owner)
    : PZInspectorCustomProperty(owner)
{
    // internalEnabled is computed from the enabled state and the flipped state, so a change of
    // either has to be announced. This covers the first, setFlipped the second.
    connect(this, &PZInspectorProperty::enabledChanged, this,
        &PZInspectorBoundsProperty::internalEnabledChanged);
}

PZInspectorBoundsProperty::~PZInspectorBoundsProperty() = default;

void PZInspectorBoundsProperty::setFlipped(const QVariant &flipped)
{
    if (platform::isEqual(flipped, m_flipped))
        return;
    // Taken before the assignment, since isInternalEnabled reads m_flipped. The signal below goes
    // out only when a marker comes or goes while the editor is enabled.
    const bool wasEnabled = isInternalEnabled();
    m_flipped = flipped;
    emit flippedChanged();
    if (wasEnabled != isInternalEnabled())
        emit internalEnabledChanged();
}

void PZInspectorBoundsProperty::setAnchor(quint64 anchor)
{
    if (anchor == m_anchor)
        return;
    m_anchor = anchor;
    emit anchorChanged();
}

// Once the observers are installed, a change announced here leads to writeField, which writes it
// to the objects unless the update guard is held. An equal value announces nothing.
void PZInspectorBoundsProperty::setShownValue(int index, const QVariant &value)
{
    QVariant &held = m_values[index];
    if (platform::isEqual(held, value))
        return;
    held = value;
    switch (index) {
    case 0:
        emit originXChanged();
        break;
    case 1:
        emit originYChanged();
        break;
    case 2:
        emit sizeWidthChanged();
        break;
    default:
        emit sizeHeightChanged();
        break;
    }
}

bool PZInspectorBoundsProperty::isInternalEnabled() const
{
    // A marker means there is no single answer to which edge is the top, so Y would have no common
    // meaning and editing is turned off.
    return isEnabled() && !platform::isMarker(m_flipped);
}

QList<PZInspectorProperty *> PZInspectorBoundsProperty::fields() const
{
    QList<PZInspectorProperty *> fields;
    for (const QPointer<PZInspectorProperty> &field : m_fields)
        if (field)
            fields.append(field);
    return fields;
}

quint64 PZInspectorBoundsProperty::flippedAnchor(quint64 anchor) const
{
    // Anything but a true number, nil included, counts as unflipped. The top row then stands for
    // the maximum y: a rectangle with y 10 and height 30 shows Y as 40.
    if (platform::isNumber(m_flipped) && platform::boolValue(m_flipped))
        return anchor;
    return PZAnchorSeenInUnflippedSystem(anchor);
}

void PZInspectorBoundsProperty::loadView()
{
    auto *root = new PZView;
    root->setObjectName(QStringLiteral("PZInspectorBoundsProperty"));
    auto *pickerColumn = new PZView(root);
    m_originSelectionView = new PZOriginSelectionView(pickerColumn);
    m_originSelectionView->setDelegate(this);
    QLabel *label = PZEditorConventions::captionLabel(tr("Origin"), true);
    label->setParent(pickerColumn);
    auto *pickerLayout = new StackLayout(Qt::Vertical, pickerColumn);
    pickerLayout->adoptChildren();
    StackLayout::ItemRule pickerRule;
    pickerRule.length = PZOriginSelectionView::Side;
    pickerLayout->setRule(m_originSelectionView, pickerRule);

    // X and Y may be negative, while a width or height has to stay above zero.
    const struct
    {
        QString title;
        double minimum;
        QString actionName;
    } fields[] = {
        { tr("X"), PZLowestSingle, tr("Change Origin X") },
        { tr("Y"), PZLowestSingle, tr("Change Origin Y") },
        { tr("Width"), PZSmallestPositiveSingle, tr("Change Width") },
        { tr("Height"), PZSmallestPositiveSingle, tr("Change Height") },
    };
    // X and Y above Width and Height, the two columns equally wide.
    auto *fieldsView = new PZView(root);
    PZView *rows[] = { new PZView(fieldsView), new PZView(fieldsView) };
    m_fields.clear();
    for (int i = 0; i < 4; ++i) {
        PZNumberFieldSettings settings;
        settings.title = fields[i].title;
        settings.formatStyle = m_formatStyle;
        settings.formatUnit = m_formatUnit;
        settings.keyPath = QString::fromLatin1(valueKeys[i]);
        settings.minimum = fields[i].minimum;
        settings.maximum = PZLargestSingle;
        settings.enabledKeyPath = QStringLiteral("internalEnabled");
        settings.actionName = fields[i].actionName;
        // The field works on this editor and not on the selected objects: it changes originX or
        // one of its siblings here, and writeField carries the change to the objects.
        PZInspectorProperty *field = PZMakeNumberField(this, settings);
        m_fields.append(field);
        // Integer division puts fields 0 and 1 in the first row and fields 2 and 3 in the second.
        field->view()->setParent(rows[i / 2]);
    }
    // Done after the loop, when each row has both of its fields.
    for (PZView *row : rows)
        PZArrangeInEqualColumns(row);
    auto *rowsLayout = new StackLayout(Qt::Vertical, fieldsView);
    rowsLayout->adoptChildren();

    auto *rootLayout = new StackLayout(Qt::Horizontal, root);
    rootLayout->setMargins(QMarginsF(2, 2, 0, 2));
    rootLayout->setStackSpacing(5);
    rootLayout->adoptChildren();
    StackLayout::ItemRule columnRule;
    columnRule.length = PZOriginSelectionView::Side;
    rootLayout->setRule(pickerColumn, columnRule);
    StackLayout::ItemRule fieldsRule;
    fieldsRule.huggingPriority = 1;
    fieldsRule.crossEnd = 0;
    rootLayout->setRule(fieldsView, fieldsRule);
    setView(root);
}

QStringList PZInspectorBoundsProperty::keyPathsForViewUpdate() const
{
    // No key paths are named for view updates, because editorDidInstall makes its own observations
    // and their callbacks refresh the values directly.
    return {};
}

void PZInspectorBoundsProperty::updateView()
{
    updateFlipped();
    updateValues();
}

void PZInspectorBoundsProperty::editorDidInstall()
{
    const QPointer self(this);
    if (m_originSelectionView) {
        addBindingWithObject(
            this, m_originSelectionView, Key::anchor, this, Key::anchor, {}, registrationContext());
        addBindingWithObject(this, m_originSelectionView, QStringLiteral("enabled"), this,
            Key::internalEnabled, {}, registrationContext());
    }
    PZObserveOwnerValue(this, keyPath(), registrationContext(), [this] { updateValues(); });
    PZObserveOwnerValue(this, m_flippedKeyPath, registrationContext(), [this] {
        updateFlipped();
        updateValues();
    });
    // The initial option runs the callback during registration, possibly before the flipped state
    // has been read. The two calls at the end of this method then bring the values up to date.
    addObservationWithObject(
        this, this, Key::anchor, platform::KeyValueObservingOptionInitial,
        [self](PZBlockObservation *, const QVariantMap &) {
            if (self)
                self->updateValues();
        },
        registrationContext());
    // updateValues sets off these observers too, but writeField then returns because the guard is
    // held. A change from elsewhere, such as a number field, goes through to the objects.
    for (int i = 0; i < 4; ++i) {
        addObservationWithObject(
            this, this, QString::fromLatin1(valueKeys[i]), PZChangedObservingOption,
            [self, i](PZBlockObservation *, const QVariantMap &) {
                if (self)
                    self->writeField(i);
            },
            registrationContext());
    }
    updateFlipped();
    updateValues();
}

void PZInspectorBoundsProperty::originSelectionViewDidSelectAnchor(
    PZOriginSelectionView *, quint64 anchor)
{
    setAnchor(anchor);
}

void PZInspectorBoundsProperty::updateFlipped()
{
    // Without a key path, the state given to setFlipped stays in force.
    if (m_flippedKeyPath.isEmpty() || !owner())
        return;
    setFlipped(platform::valueForKeyPath(owner(), m_flippedKeyPath));
}

void PZInspectorBoundsProperty::updateValues()
{
    if (isUpdatingValues())
        return;
    const QVariantList values = PZSelectedValues(this);
    const quint64 anchor = flippedAnchor(m_anchor);
    // With no selected values the loop below does not run, and the no-selection marker stays in
    // all four places.
    QVariant folded[4] = { platform::noSelectionMarker(), platform::noSelectionMarker(),
        platform::noSelectionMarker(), platform::noSelectionMarker() };
    for (const QVariant &value : values) {
        // A value that is neither a marker nor a rectangle leaves these untouched and enters the
        // fold as four invalid variants.
        QVariant candidates[4];
        if (platform::isMarker(value)) {
            std::fill(std::begin(candidates), std::end(candidates), value);
        } else if (const std::optional<platform::Rect> rect
            = PZGeometryValues::rectFromValue(value)) {
            const platform::Point point = PZAnchorPointInRect(anchor, *rect);
            candidates[0] = point.x;
            candidates[1] = point.y;
            candidates[2] = rect->size.width;
            candidates[3] = rect->size.height;
        }
        for (int i = 0; i < 4; ++i)
            folded[i] = combinedValueWithValue(candidates[i], folded[i]);
    }
    const UpdateGuard updating = updateGuard();
    for (int i = 0; i < 4; ++i)
        setShownValue(i, folded[i]);
}

void PZInspectorBoundsProperty::writeField(int index)
{
    if (isUpdatingValues())
        return;
    // Held across the write, so that an owner observer calling updateValues meanwhile returns at
    // once instead of replacing the shown values.
    const UpdateGuard updating = updateGuard();
    const QVariant shown = m_values[index];
    if (platform::isMarker(shown))
        return;
    const double value = PZGeometryValues::singlePrecision(shown);
    const quint64 anchor = flippedAnchor(m_anchor);
    updateReflectedValues([index, value, anchor](const QVariant &old) -> QVariant {
        // A marker holds no rectangle to edit and is handed back unchanged. Any other value
        // without a rectangle starts from a default one.
        if (platform::isMarker(old))
            return old;
        const platform::Rect rect = PZGeometryValues::rectFromValue(old).value_or(platform::Rect());
        switch (index) {
        case 0:
            return QVariant::fromValue(PZRectMovingAnchorX(anchor, value, rect));
        case 1:
            return QVariant::fromValue(PZRectMovingAnchorY(anchor, value, rect));
        case 2:
            return QVariant::fromValue(PZRectSettingWidth(anchor, value, rect));
        default:
            return QVariant::fromValue(PZRectSettingHeight(anchor, value, rect));
        }
    });
}
