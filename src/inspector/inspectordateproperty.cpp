/*
 * Shows one date in a picker, with a caption when there is a title for it, and turns the
 * platform's date into local time and back. loadView builds the controls and connects the picker's
 * change signal to userDidChangeValue, which writes the picked date and then ends the edit.
 * updateView goes the other way and blocks the picker's signals meanwhile, so that showing a value
 * is not taken for an edit. Both directions share emptyDate as the sign for "no date": it is the
 * picker's minimum and reads back as nil.
 */
#include "inspector/inspectordateproperty.h"

#include "inspector/editorconventions.h"
#include "inspector/fieldundohandoff.h"
#include "platform/connectentry.h"
#include "platform/value.h"
#include "uikit/stacklayout.h"
#include "uikit/valuecontrol.h"

#include <QDateTimeEdit>
#include <QLabel>
#include <QSignalBlocker>

namespace {

// A step away from "no date" starts from now rather than from the earliest date.
class DatePicker : public PZDatePicker
{
public:
    using PZDatePicker::PZDatePicker;

    void stepBy(int steps) override
    {
        // From the empty date the direction and count of the step do not matter: one step down
        // also lands on the current time, since nothing lies below the minimum.
        if (dateTime() == PZInspectorDateProperty::emptyDate())
            setDateTime(
                QDateTime::currentDateTime().addMSecs(-QDateTime::currentDateTime().time().msec()));
        else
            QDateTimeEdit::stepBy(steps);
    }
};

// The date the value holds, in local time; invalid for any other kind of value.
QDateTime shownDate(const QVariant &value)
{
    // The type must match exactly. A text or a QDateTime in the variant is not converted, and the
    // invalid result makes updateView show the blank text.
    if (value.metaType() != QMetaType::fromType<platform::Date>())
        return {};
    return value.value<platform::Date>().toDateTime().toLocalTime();
}

} // namespace

PZInspectorDateProperty::PZInspectorDateProperty(QObject *owner)
    : PZInspectorProperty(owner)
{ }

PZInspectorDateProperty::~PZInspectorDateProperty() = default;

QDateTime PZInspectorDateProperty::emptyDate()
{
    // QDateTimeEdit takes no minimum before the year 100, so this is the earliest date it can hold
    // and the least likely to be a real one.
    return QDateTime(QDate(100, 1, 1), QTime(0, 0));
}

QString PZInspectorDateProperty::displayFormat()
{
    return QStringLiteral("yyyy-MM-dd HH:mm:ss");
}

void PZInspectorDateProperty::loadView()
{
    auto *root = new PZView;
    root->setObjectName(QStringLiteral("dateProperty"));
    auto *layout = new StackLayout(Qt::Vertical, root);

    auto *picker = new DatePicker(root);
    // The earliest date stands for "no date": the picker shows its special text then.
    picker->setMinimumDateTime(emptyDate());
    picker->setDisplayFormat(displayFormat());
    // Typing commits on Return or leaving the field, not at every key.
    picker->setKeyboardTracking(false);
    PZEditorConventions::applySmallControlSize(picker);
    PZEditorConventions::stretchHorizontally(picker, true);
    platform::connectEntry("date pick", picker, &QDateTimeEdit::dateTimeChanged, this,
        [this] { userDidChangeValue(m_datePicker); });
    PZFieldUndoHandoff::install(picker);
    m_datePicker = picker;

    if (QLabel *label = PZEditorConventions::captionLabel(title(), true)) {
        label->setParent(root);
        m_label = label;
    }
    layout->adoptChildren();
    // Without a caption the picker sits a little lower, as the sliver's rows expect.
    layout->setMargins(QMarginsF(2, m_label ? 2 : 5, 2, 2));
    setView(root);
}

QVariant PZInspectorDateProperty::pickerValue() const
{
    if (!m_datePicker || m_datePicker->dateTime() == emptyDate())
        return {};
    return QVariant::fromValue(platform::Date::fromDateTime(m_datePicker->dateTime()));
}

void PZInspectorDateProperty::pickDate(const platform::Date &date)
{
    // Signals stay unblocked, unlike in updateView: a date that differs from the one shown reaches
    // userDidChangeValue through the picker's own signal.
    if (m_datePicker)
        m_datePicker->setDateTime(date.toDateTime().toLocalTime());
}

void PZInspectorDateProperty::updateView()
{
    if (!m_datePicker)
        return;
    const QVariant value = reflectedValue();
    // The markers are tested before the date, because shownDate finds no date in them and they
    // would end as a blank field.
    if (platform::isMarker(value, platform::MarkerKind::NoSelection)) {
        showEmpty(PZEditorConventions::noSelectionText());
    } else if (platform::isMarker(value, platform::MarkerKind::MultipleValues)) {
        showEmpty(PZEditorConventions::multipleValuesText());
    } else if (const QDateTime date = shownDate(value); date.isValid() && date > emptyDate()) {
        const QSignalBlocker blocker(m_datePicker);
        // Replaces a marker text left from an earlier selection, which would otherwise come back
        // when the user steps down to the minimum.
        m_datePicker->setSpecialValueText(blankText());
        m_datePicker->setDateTime(date);
    } else {
        showEmpty(blankText());
    }
}

// The special text shows only when it is not empty.
QString PZInspectorDateProperty::blankText()
{
    return QStringLiteral(" ");
}

void PZInspectorDateProperty::showEmpty(const QString &text)
{
    const QSignalBlocker blocker(m_datePicker);
    m_datePicker->setSpecialValueText(text);
    m_datePicker->setDateTime(emptyDate());
}

void PZInspectorDateProperty::userDidChangeValue(QObject *sender)
{
    // The picker also signals when it arrives at the empty date; that gives nil and ends here, so
    // a date cannot be cleared through the field.
    const QVariant picked = pickerValue();
    if (!picked.isValid() || platform::isEqual(picked, reflectedValue()))
        return;
    setReflectedValue(picked);
    PZInspectorProperty::userDidChangeValue(sender);
}

QWidget *PZInspectorDateProperty::viewForBaselineAlignment()
{
    return m_datePicker ? static_cast<QWidget *>(m_datePicker) : view();
}

qreal PZInspectorDateProperty::baselineOffsetFromView() const
{
    return 0;
}

QWidget *PZInspectorDateProperty::captionView() const
{
    return m_label;
}

QList<QWidget *> PZInspectorDateProperty::enabledControls() const
{
    return { m_datePicker };
}
