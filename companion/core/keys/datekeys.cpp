/*
 * Date and time edits are read and written here under NSDatePicker key names. Dates leave through
 * dateValue and come in as a QDateTime that is first converted to the edit's own time spec. A new
 * shown date must lie within the edit's range, while a new minimum or maximum goes straight to the
 * edit, which moves the opposite end if the two would cross. The displayed sections and the button
 * symbols are translated to and from plain numbers.
 */
#include "companion/core/keys/keytables.h"

#include <QDateTimeEdit>

namespace companion::properties {

namespace {

// A date of a date edit, taken into the edit's time spec.
template <void (QDateTimeEdit::*Set)(const QDateTime &)>
constexpr Setter setDate = writer([](QDateTimeEdit *edit, const QDateTime &dateTime) {
    (edit->*Set)(dateTime.toTimeSpec(edit->timeSpec()));
});

// The shown date, which the edit would hold to its range: one outside it is refused.
constexpr Setter setShownDate = writer([](QDateTimeEdit *edit, const QDateTime &dateTime) {
    // The instant stays the same and only its expression changes: 12:00 UTC becomes 14:00 for an
    // edit on a local time two hours ahead.
    const QDateTime date = dateTime.toTimeSpec(edit->timeSpec());
    // Both ends belong to the range, so a date equal to the minimum or maximum is accepted.
    if (date < edit->minimumDateTime() || date > edit->maximumDateTime())
        return false;
    edit->setDateTime(date);
    return true;
});

// NSDatePicker element flags: hour-minute 0x0c, with seconds 0x0e, year-month 0xc0,
// year-month-day 0xe0.
int datePickerElements(QDateTimeEdit::Sections sections)
{
    // The flags overlap, 0x0e containing 0x0c and 0xe0 containing 0xc0, so the order of the tests
    // does not matter. Year, month, day, hour and minute give 0xe0 | 0x0c = 0xec, and seconds make
    // it 0xee. An edit showing only the year gives 0.
    int elements = 0;
    if (sections & QDateTimeEdit::HourSection)
        elements |= 0x0c;
    if (sections & QDateTimeEdit::SecondSection)
        elements |= 0x0e;
    if (sections & QDateTimeEdit::MonthSection)
        elements |= 0xc0;
    if (sections & QDateTimeEdit::DaySection)
        elements |= 0xe0;
    return elements;
}

} // namespace

// A QDateTimeEdit has a minimum and a maximum at all times, so the two pzHas keys read true and
// have no setter.
QList<Accessor> datePickerKeys()
{
    return {
        // Date and time edits.
        { "NSDatePicker", "objectValue",
            reader([](QDateTimeEdit *object) { return dateValue(object->dateTime()); }),
            setShownDate },
        { "NSDatePicker", "pzHasMinDate", reader([](QDateTimeEdit *) { return true; }), nullptr },
        { "NSDatePicker", "pzMinDate",
            reader([](QDateTimeEdit *object) { return dateValue(object->minimumDateTime()); }),
            setDate<&QDateTimeEdit::setMinimumDateTime> },
        { "NSDatePicker", "pzHasMaxDate", reader([](QDateTimeEdit *) { return true; }), nullptr },
        { "NSDatePicker", "pzMaxDate",
            reader([](QDateTimeEdit *object) { return dateValue(object->maximumDateTime()); }),
            setDate<&QDateTimeEdit::setMaximumDateTime> },
        { "NSDatePicker", "datePickerElements", reader([](QDateTimeEdit *object) {
             // The sections follow from the edit's display format, and this key offers no way to
             // change them.
             return datePickerElements(object->displayedSections());
         }),
            nullptr },
        { "NSDatePicker", "datePickerStyle", reader([](QDateTimeEdit *object) {
             // Plus and minus buttons also read 0, and writing 0 gives such an edit arrows.
             return object->buttonSymbols() == QAbstractSpinBox::NoButtons ? 2 : 0;
         }),
            // With arrows 0, without 2; there is no clock and calendar (1) to show.
            writer([](QDateTimeEdit *object, int number) {
                // Without this check a 1 would fall to the arrows branch below and be reported as
                // accepted.
                if (number != 0 && number != 2)
                    return false;
                object->setButtonSymbols(
                    number == 2 ? QAbstractSpinBox::NoButtons : QAbstractSpinBox::UpDownArrows);
                return true;
            }) },
        { "NSDatePicker", "bezeled",
            reader([](QDateTimeEdit *object) { return object->hasFrame(); }),
            writer([](QDateTimeEdit *object, bool flag) { object->setFrame(flag); }) },
        { "NSDatePicker", "textColor", paletteColor<QPalette::Text>,
            setPaletteColor<QPalette::Text> },
        { "NSDatePicker", "backgroundColor", paletteColor<QPalette::Base>,
            setPaletteColor<QPalette::Base> },
        { "NSDatePicker", "font", widgetFont, setWidgetFont, false, widgetFontRefusal },
    };
}

} // namespace companion::properties
