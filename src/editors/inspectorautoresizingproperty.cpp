/*
 * Links the autoresizing mask of the selected objects, the flags of a picker and an example box
 * that moves under the pointer. updateValues folds the objects' bits into picker flags, and
 * updateReflectedValueWithValue carries a changed flag back as one bit; both hold the same update
 * guard, so neither sets off the other. Which bit a flag stands for depends on m_flipped, so
 * updateFlipped runs before updateValues. The example takes its springs from the picker's flags
 * alone and is refreshed after a change in either direction.
 */
#include "editors/inspectorautoresizingproperty.h"

#include "editors/autoresizingexampleview.h"
#include "editors/autoresizingselectionview.h"
#include "editors/selectedvalues.h"
#include "inspector/editorconventions.h"
#include "objectmodel/keyvaluecoding.h"
#include "observation/observations.h"
#include "platform/connectentry.h"
#include "platform/dispatch.h"
#include "platform/guardedcall.h"
#include "platform/value.h"
#include "uikit/stacklayout.h"

#include <QEvent>
#include <QLabel>
#include <QPropertyAnimation>
#include <QSequentialAnimationGroup>

namespace {

using PZAutoresizing::Part;

// Where the example box rests, grows to and shrinks to, in its flipped container.
const QRect restFrame(9, 9, 55, 33);
// The three frames share one origin, so only the size changes. The grown frame ends at 97 across
// and 56 down, which leaves a gap of 9 inside the container of 106 by 65 made in loadView.
const QRect grownFrame(9, 9, 88, 47);
const QRect shrunkFrame(9, 9, 19, 19);

StackLayout::ItemRule fixedRule(qreal length)
{
    StackLayout::ItemRule rule;
    rule.length = length;
    return rule;
}

} // namespace

PZInspectorAutoresizingProperty::PZInspectorAutoresizingProperty(QObject *owner)
    : PZInspectorProperty(owner)
{
    // internalEnabled is derived from enabled, so a change of one is announced for the other; the
    // picker's binding would miss it otherwise.
    connect(this, &PZInspectorProperty::enabledChanged, this,
        &PZInspectorAutoresizingProperty::internalEnabledChanged);
}

PZInspectorAutoresizingProperty::~PZInspectorAutoresizingProperty() = default;

void PZInspectorAutoresizingProperty::setFlipped(const QVariant &flipped)
{
    if (platform::isEqual(flipped, m_flipped))
        return;
    // internalEnabled depends on m_flipped too, so it is read before and after the change. In an
    // enabled editor, going from true to a marker sends its signal, while going from true to false
    // does not.
    const bool wasEnabled = isInternalEnabled();
    m_flipped = flipped;
    emit flippedChanged();
    if (wasEnabled != isInternalEnabled())
        emit internalEnabledChanged();
}

void PZInspectorAutoresizingProperty::setFlippedKeyPath(const QString &keyPath)
{
    if (keyPath == m_flippedKeyPath)
        return;
    m_flippedKeyPath = keyPath;
    emit flippedKeyPathChanged();
}

bool PZInspectorAutoresizingProperty::isInternalEnabled() const
{
    return isEnabled() && !platform::isMarker(m_flipped);
}

// Nil and markers both come out as not flipped. A caller that must treat a marker differently
// checks m_flipped first, as updateValues does.
bool PZInspectorAutoresizingProperty::flippedForBits() const
{
    return platform::isNumber(m_flipped) && platform::boolValue(m_flipped);
}

void PZInspectorAutoresizingProperty::loadView()
{
    auto *root = new PZView;
    root->setObjectName(QStringLiteral("PZInspectorAutoresizingProperty"));
    root->setAttribute(Qt::WA_Hover);
    // The root view's enter and leave events drive the animation through eventFilter, so the whole
    // editor is the area that counts, not just the example.
    filterEventsOf(root, root);

    auto *pickerColumn = new PZView(root);
    m_picker = new PZAutoresizingSelectionView(pickerColumn);
    QLabel *label = PZEditorConventions::captionLabel(tr("Autosizing"), true);
    label->setParent(pickerColumn);
    auto *pickerLayout = new StackLayout(Qt::Vertical, pickerColumn);
    pickerLayout->adoptChildren();
    pickerLayout->setRule(m_picker, fixedRule(PZAutoresizingSelectionView::Side));

    auto *exampleColumn = new PZView(root);
    auto *exampleView = new PZView(exampleColumn);
    exampleView->setBorderColor(Qt::gray);
    exampleView->setBackgroundColor(Qt::white);
    exampleView->setMinimumSize(106, PZAutoresizingSelectionView::Side);
    auto *fixedContainer = new PZView(exampleView);
    fixedContainer->setFlipped(true);
    m_superView = new PZAutoresizingExampleView(fixedContainer);
    // The example's superview is sized by hand: growing it from its rest frame shows the springs.
    m_superView->setGeometry(restFrame);
    auto *containerLayout = new StackLayout(Qt::Vertical, exampleView);
    containerLayout->setMargins(QMarginsF(0, 3, 0, 3));
    containerLayout->adoptChildren();
    StackLayout::ItemRule containerRule = fixedRule(65);
    containerRule.crossLength = 106;
    containerLayout->setRule(fixedContainer, containerRule);
    QLabel *exampleLabel = PZEditorConventions::captionLabel(tr("Example"), true);
    exampleLabel->setParent(exampleColumn);
    auto *exampleLayout = new StackLayout(Qt::Vertical, exampleColumn);
    exampleLayout->adoptChildren();
    exampleLayout->setRule(exampleView, fixedRule(PZAutoresizingSelectionView::Side));

    auto *rootLayout = new StackLayout(Qt::Horizontal, root);
    rootLayout->setMargins(QMarginsF(2, 2, 2, 2));
    rootLayout->setStackSpacing(7);
    rootLayout->adoptChildren();
    rootLayout->setRule(pickerColumn, fixedRule(PZAutoresizingSelectionView::Side));
    StackLayout::ItemRule exampleRule;
    // The low hugging priority lets this column take the width left beside the fixed picker
    // column.
    exampleRule.huggingPriority = 1;
    rootLayout->setRule(exampleColumn, exampleRule);
    setView(root);
}

// Nothing is left to the delayed view refresh: editorDidInstall sets up observers that update the
// picker right in their callbacks.
QStringList PZInspectorAutoresizingProperty::keyPathsForViewUpdate() const
{
    return {};
}

void PZInspectorAutoresizingProperty::updateView()
{
    updateFlipped();
    updateValues();
}

void PZInspectorAutoresizingProperty::editorDidInstall()
{
    // The picker's callbacks hold a guarded pointer, which reads as null once the editor is gone.
    const QPointer self(this);
    PZObserveOwnerValue(this, keyPath(), registrationContext(), [this] { updateValues(); });
    // The values are read again although no mask has changed, because the same margin bits now
    // belong to other parts of the picker.
    PZObserveOwnerValue(this, m_flippedKeyPath, registrationContext(), [this] {
        updateFlipped();
        updateValues();
    });
    // Each observer captures its own part, so a changed flag writes just that part's bit. The bit
    // is worked out when the change arrives, as the flipped state may be different by then.
    for (Part part : PZAutoresizing::AllParts) {
        addObservationWithObject(
            this, m_picker, PZAutoresizingSelectionView::keyForPart(part), PZChangedObservingOption,
            [self, part](PZBlockObservation *, const QVariantMap &) {
                if (!self || !self->m_picker)
                    return;
                self->updateReflectedValueWithValue(self->m_picker->flag(part),
                    PZAutoresizing::bitForPart(part, self->flippedForBits()));
            },
            registrationContext());
    }
    // Following internalEnabled rather than enabled also turns the picker off while the objects
    // disagree on being flipped.
    addBindingWithObject(this, m_picker, QStringLiteral("enabled"), this,
        QStringLiteral("internalEnabled"), {}, registrationContext());
    // Brings the picker to the present state once everything is connected. Flags set here may
    // reach the part observers, but updateReflectedValueWithValue returns at once while
    // updateValues holds the guard.
    updateFlipped();
    updateValues();
    updateExampleView();
}

void PZInspectorAutoresizingProperty::editorWillUninstall()
{
    // No example keeps moving out of sight.
    stopAnimation();
}

void PZInspectorAutoresizingProperty::updateValues()
{
    // While the guard is held, a change seen here is the echo of the editor's own write, and the
    // picker already shows that click.
    if (isUpdatingValues() || !m_picker)
        return;
    const QVariantList values = PZSelectedValues(this);
    const UpdateGuard updating = updateGuard();
    // With the flipped state undecided, the margin bits cannot be matched to parts, so no part
    // shows a value.
    if (platform::isMarker(m_flipped)) {
        for (Part part : PZAutoresizing::AllParts)
            m_picker->setFlag(part, platform::noSelectionMarker());
    } else {
        const bool flipped = flippedForBits();
        for (Part part : PZAutoresizing::AllParts) {
            // With no selected values the part keeps this marker; otherwise each object's bit is
            // folded in, one after the other.
            QVariant folded = platform::noSelectionMarker();
            for (const QVariant &value : std::as_const(values))
                folded = combinedValueWithValue(
                    valueForValueBits(value, PZAutoresizing::bitForPart(part, flipped)), folded);
            m_picker->setFlag(part, folded);
        }
    }
    refreshExample();
}

void PZInspectorAutoresizingProperty::updateReflectedValueWithValue(
    const QVariant &value, quint64 mask)
{
    if (isUpdatingValues())
        return;
    const UpdateGuard updating = updateGuard();
    const bool set = platform::boolValue(value);
    // The block gets each object's own old mask, so the other bits survive: with a mask of 4,
    // setting turns 19 into 23 and clearing turns 23 into 19. A marker holds no bits to change and
    // is returned as it came.
    updateReflectedValues([set, mask](const QVariant &old) -> QVariant {
        if (platform::isMarker(old))
            return old;
        const quint64 bits = platform::unsignedLongLongValue(old);
        return QVariant::fromValue<quint64>(set ? bits | mask : bits & ~mask);
    });
    refreshExample();
    userDidChangeValue(m_picker);
}

// Without a key path or an owner the state stays as it is, so a value given directly to setFlipped
// is kept.
void PZInspectorAutoresizingProperty::updateFlipped()
{
    if (m_flippedKeyPath.isEmpty() || !owner())
        return;
    setFlipped(platform::valueForKeyPath(owner(), m_flippedKeyPath));
}

// The springs are set up with the box at its rest frame, so a running animation is stopped first
// and started again from there.
void PZInspectorAutoresizingProperty::refreshExample()
{
    if (isAnimationRunning()) {
        stopAnimation();
        updateExampleView();
        startAnimation();
    } else {
        updateExampleView();
    }
}

void PZInspectorAutoresizingProperty::updateExampleView()
{
    if (!m_picker || !m_superView)
        return;
    bool known = true;
    PZAutoresizing::Flags flags;
    // Indexed together with AllParts: both have to hold six entries in the same order, or a flag
    // lands on the wrong part.
    bool *targets[] = { &flags.marginLeft, &flags.marginRight, &flags.marginBottom,
        &flags.marginTop, &flags.width, &flags.height };
    for (int i = 0; i < 6; ++i) {
        const QVariant value = m_picker->flag(PZAutoresizing::AllParts[i]);
        if (!value.isValid() || platform::isMarker(value))
            known = false;
        else
            *targets[i] = platform::boolValue(value);
    }
    // Back to its rest frame before the springs are shown again.
    m_superView->setGeometry(restFrame);
    const platform::Size rest = PZAutoresizing::ExampleSuperviewSize;
    // One part that is invalid or a marker is enough for an empty inner frame, because there is
    // then no single mask to show.
    if (!known) {
        m_superView->setSubviewFrame(0, {}, rest);
        return;
    }
    m_superView->setSubviewFrame(
        PZAutoresizing::maskForFlags(flags), PZAutoresizing::exampleSubviewFrame(flags), rest);
}

void PZInspectorAutoresizingProperty::startAnimation()
{
    stopAnimation();
    // Puts the box at rest before the list below reads its geometry for the second and fourth end
    // values.
    updateExampleView();
    if (!m_superView)
        return;
    m_endLoopAtRest = false;
    m_animation = new QSequentialAnimationGroup(this);
    for (const QRect &end :
        { grownFrame, m_superView->geometry(), shrunkFrame, m_superView->geometry() }) {
        // No start value is given, so a step begins where the one before left the box. Four steps
        // of 500 ms make a cycle of 2 seconds, repeated until stopped.
        auto *step = new QPropertyAnimation(m_superView, "geometry", m_animation);
        step->setDuration(AnimationStepMilliseconds);
        step->setEasingCurve(QEasingCurve::Linear);
        step->setEndValue(end);
        m_animation->addAnimation(step);
    }
    m_animation->setLoopCount(-1);
    platform::connectEntry("PZInspectorAutoresizingProperty animation", m_animation,
        &QSequentialAnimationGroup::currentAnimationChanged, this,
        [this](QAbstractAnimation *current) {
            if (m_animation)
                animationStepChanged(m_animation->indexOfAnimation(current));
        });
    m_animation->start();
}

// Steps 0 to 3 are grow, back, shrink and back. If the mouse leaves at 700 ms, in step 1, the loop
// ends at 1000 ms; if it leaves at 1200 ms, in step 2, it ends at 2000 ms.
void PZInspectorAutoresizingProperty::animationStepChanged(int step)
{
    // After a mouse exit the loop ends when the box is back at rest: at the start of the
    // shrink, or at the start of the next cycle.
    if (!m_endLoopAtRest || (step != 0 && step != 2))
        return;
    m_endLoopAtRest = false;
    // Deferred, because stopAnimation deletes the very group whose signal is being handled here.
    platform::dispatchToMain(this, [this] { stopAnimation(); });
}

void PZInspectorAutoresizingProperty::stopAnimation()
{
    m_endLoopAtRest = false;
    if (m_animation) {
        m_animation->stop();
        // The steps are children of the group and go with it, and the guarded pointer becomes
        // null, so isAnimationRunning then answers false.
        delete m_animation.data();
    }
    // The animation may have stopped in mid-step, so the box is put back to rest.
    updateExampleView();
}

bool PZInspectorAutoresizingProperty::isAnimationRunning() const
{
    return m_animation && m_animation->state() == QAbstractAnimation::Running;
}

void PZInspectorAutoresizingProperty::mouseEntered()
{
    startAnimation();
}

// This only asks for the end, so that the box does not jump; animationStepChanged carries it out
// at the next rest position.
void PZInspectorAutoresizingProperty::mouseExited()
{
    if (isAnimationRunning())
        m_endLoopAtRest = true;
}

bool PZInspectorAutoresizingProperty::eventFilter(QObject *watched, QEvent *event)
{
    // Only the pointer's events are looked at: the view also hears of its children going while
    // it is destroyed, when it is no longer a whole view to compare with.
    const bool pointer = event->type() == QEvent::Enter || event->type() == QEvent::Leave;
    if (pointer && isViewLoaded() && watched == view()) {
        if (event->type() == QEvent::Enter)
            platform::isolatedCall(
                "PZInspectorAutoresizingProperty enter", [this] { mouseEntered(); });
        else if (event->type() == QEvent::Leave)
            platform::isolatedCall(
                "PZInspectorAutoresizingProperty leave", [this] { mouseExited(); });
    }
    return PZInspectorProperty::eventFilter(watched, event);
}
