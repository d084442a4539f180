/*
 * Edits a font through a line of text with a size stepper, and through a popover with kind,
 * family, style and size. A change starts from reflectedValue, is worked into a new platform font,
 * written with setReflectedValue and closed with userDidChangeValue; when the selected fonts
 * differ, a size step may go to a method of the owner instead. updateView and showSize carry the
 * value back into the controls. FontDescription translates between the platform's font and the
 * family, face and size the controls show. Loading builds the popover along with the field,
 * because an update fills the controls of both.
 */
#include "inspector/inspectorfontproperty.h"

#include "inspector/editorconventions.h"
#include "inspector/fieldundohandoff.h"
#include "inspector/fontdescription.h"
#include "inspector/imagenamed.h"
#include "inspector/inspectorlabel.h"
#include "inspector/paddedtextfield.h"
#include "observation/observations.h"
#include "observation/unitnumberformatter.h"
#include "platform/connectentry.h"
#include "platform/value.h"
#include "uikit/stacklayout.h"
#include "uikit/stackview.h"
#include "uikit/valuecontrol.h"

#include <QApplication>
#include <QComboBox>
#include <QFontDatabase>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QToolButton>
#include <QToolTip>

#include <cmath>

namespace {

// The platform's control sizes, regular 13, small 11 and mini 9, scaled to this machine's
// application font.
double systemFontSize(int numerator)
{
    const QFont font = QApplication::font();
    // pointSizeF is -1 for a font set in pixels; 10 points stand in then.
    const double regular = font.pointSizeF() > 0 ? font.pointSizeF() : 10;
    // With an application font of 10 points the small size is 10 * 11 / 13, about 8.5 points; with
    // one of 13 points the numerators are the sizes themselves.
    return regular * numerator / 13;
}

platform::Font fontWithSize(QFont font, double size)
{
    // Family and face come from the given font, while its own size, in points or in pixels, is
    // replaced.
    FontDescription description = FontDescription::fromQFont(font);
    description.size = size;
    return description.toFont();
}

QFont boldened(QFont font)
{
    font.setBold(true);
    return font;
}

// The menu of font kinds: headings are disabled rows, separators separators; the tag is the
// item's data.
void fillFontKinds(QComboBox *popUp)
{
    using Kind = PZInspectorFontProperty::FontKind;
    const auto add = [popUp](const QString &title, int tag, bool indented = true) {
        popUp->addItem(indented ? QStringLiteral("    ") + title : title, tag);
    };
    const auto heading = [popUp](const QString &title) {
        popUp->addItem(title);
        // The cast relies on the combo box's default model, which is a QStandardItemModel. A menu
        // given another kind of model would yield null here.
        auto *model = qobject_cast<QStandardItemModel *>(popUp->model());
        model->item(popUp->count() - 1)->setEnabled(false);
    };
    // Has to stay the first row: selectPopover goes back to it by index 0.
    add(PZInspectorFontProperty::tr("Custom"), Kind::Custom, false);
    popUp->insertSeparator(popUp->count());
    heading(PZInspectorFontProperty::tr("System"));
    add(PZInspectorFontProperty::tr("Regular"), Kind::SystemRegular);
    add(PZInspectorFontProperty::tr("Small"), Kind::SystemSmall);
    add(PZInspectorFontProperty::tr("Mini"), Kind::SystemMini);
    popUp->insertSeparator(popUp->count());
    heading(PZInspectorFontProperty::tr("Bold System"));
    add(PZInspectorFontProperty::tr("Regular"), Kind::BoldSystemRegular);
    add(PZInspectorFontProperty::tr("Small"), Kind::BoldSystemSmall);
    add(PZInspectorFontProperty::tr("Mini"), Kind::BoldSystemMini);
    popUp->insertSeparator(popUp->count());
    heading(PZInspectorFontProperty::tr("Other"));
    add(PZInspectorFontProperty::tr("Control Content"), Kind::ControlContent);
    add(PZInspectorFontProperty::tr("Label"), Kind::Label);
    add(PZInspectorFontProperty::tr("Menu"), Kind::Menu);
    add(PZInspectorFontProperty::tr("Menu Bar"), Kind::MenuBar);
    add(PZInspectorFontProperty::tr("Message"), Kind::Message);
    add(PZInspectorFontProperty::tr("Palette"), Kind::Palette);
    add(PZInspectorFontProperty::tr("Title"), Kind::Title);
    add(PZInspectorFontProperty::tr("Tool Tips"), Kind::ToolTips);
    add(PZInspectorFontProperty::tr("User"), Kind::User);
    add(PZInspectorFontProperty::tr("User Fixed Pitch"), Kind::UserFixedPitch);
}

QComboBox *makePopUp()
{
    auto *popUp = new PZComboBox;
    popUp->setFont(PZEditorConventions::smallControlFont());
    // The width follows the eight characters set below and not the longest item, so a long family
    // name does not widen the popover. The expanding policy still lets the menu fill its row.
    popUp->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    popUp->setMinimumContentsLength(8);
    popUp->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    return popUp;
}

// One row of the font popover in the content: the title right-aligned in a column of 42 points
// (a row without title keeps the column empty), then the controls, the first taking the rest of
// the row's width and each centred on its height.
QWidget *addPopoverRow(QWidget *content, const QString &title, const QList<QWidget *> &controls)
{
    constexpr qreal titleColumn = 42;
    auto *row = new QWidget(content);
    auto *layout = new StackLayout(Qt::Horizontal, row);
    layout->setStackSpacing(4);
    if (title.isEmpty()) {
        // The 42 points of the column and the 4 of spacing, so that the controls start at 46 like
        // those of a row with a title.
        layout->setMargins(QMarginsF(titleColumn + 4, 0, 0, 0));
    } else {
        auto *label = new QLabel(title, row);
        label->setFont(PZEditorConventions::smallControlFont());
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        StackLayout::ItemRule labelRule;
        labelRule.length = titleColumn;
        layout->addWidget(label);
        layout->setRule(label, labelRule);
    }
    for (QWidget *control : controls) {
        control->setParent(row);
        layout->addWidget(control);
        StackLayout::ItemRule rule;
        // A low priority lets a control stretch. In the size row the field gets 1 and the stepper
        // 750, so the field takes the spare width. In a row without title each control gets 750,
        // which leaves the Done button at its own width.
        rule.huggingPriority = control == controls.first() && !title.isEmpty() ? 1 : 750;
        rule.crossLength = control->sizeHint().height();
        layout->setRule(control, rule);
    }
    return row;
}

// Over several fonts whose owner moves each size itself, the steppers rest in the middle of
// their range, so that a step either way tells its points.
double middleOfRange(const PZStepper *stepper)
{
    // For the steppers made here, from 1 to 59, this is 30; a step up then reads 31 and stands for
    // one point more.
    return std::round((stepper->minimum() + stepper->maximum()) / 2);
}

} // namespace

PZInspectorFontProperty::PZInspectorFontProperty(QObject *owner)
    : PZInspectorProperty(owner)
    , m_sizeFormatter(std::make_unique<PZUnitNumberFormatter>(PZUnitNumberFormatter::NoStyle))
{ }

PZInspectorFontProperty::~PZInspectorFontProperty()
{
    // The popover is built outside the editor's view and does not go away with it. The pointer is
    // null if the view was never loaded, and deleting null does nothing.
    delete m_popover.data();
}

// Kinds for which Qt offers no font of their own start from the general font. The sizes are
// numerators over 13: with an application font of 10 points, Menu comes to 10 * 14 / 13, about
// 10.8. The switch has no default branch, so that a compiler can warn about a kind added without a
// font; Custom stands for no particular font and gives an empty one.
platform::Font PZInspectorFontProperty::fontForKind(FontKind kind)
{
    const QFont general = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    const double regular = systemFontSize(13);
    switch (kind) {
    case Custom:
        break;
    case SystemRegular:
        return fontWithSize(general, regular);
    case SystemSmall:
        return fontWithSize(general, systemFontSize(11));
    case SystemMini:
        return fontWithSize(general, systemFontSize(9));
    case BoldSystemRegular:
        return fontWithSize(boldened(general), regular);
    case BoldSystemSmall:
        return fontWithSize(boldened(general), systemFontSize(11));
    case BoldSystemMini:
        return fontWithSize(boldened(general), systemFontSize(9));
    case ControlContent:
        return fontWithSize(QApplication::font("QAbstractButton"), regular);
    case Label:
        return fontWithSize(QApplication::font("QLabel"), systemFontSize(10));
    case Menu:
        return fontWithSize(QApplication::font("QMenu"), systemFontSize(14));
    case MenuBar:
        return fontWithSize(QApplication::font("QMenuBar"), systemFontSize(14));
    case Message:
        return fontWithSize(general, regular);
    case Palette:
        return fontWithSize(general, systemFontSize(11));
    case Title:
        return fontWithSize(QFontDatabase::systemFont(QFontDatabase::TitleFont), regular);
    case ToolTips:
        return fontWithSize(QToolTip::font(), systemFontSize(11));
    case User:
        return fontWithSize(general, systemFontSize(12));
    case UserFixedPitch:
        return fontWithSize(
            QFontDatabase::systemFont(QFontDatabase::FixedFont), systemFontSize(10));
    }
    return {};
}

void PZInspectorFontProperty::loadView()
{
    auto *root = new PZView;
    root->setObjectName(QStringLiteral("fontProperty"));

    StackLayout *layout = PZEditorConventions::rootLayout(root);
    auto *row = new PZHorizontalStackView(root);
    row->setSpacing(1);
    auto *textField = new PZPaddedTextField(row);
    textField->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    textField->setTextRectPadding({ 0, 0, 0, 18 });
    textField->setFont(PZEditorConventions::smallControlFont());
    // With the width ignored, a long font description does not force the inspector to grow.
    textField->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    m_textField = textField;
    PZFieldUndoHandoff::install(textField);
    platform::connectEntry("font field", textField, &QLineEdit::editingFinished, this,
        &PZInspectorFontProperty::textFieldDidEndEditing);

    auto *button = new QToolButton(textField);
    button->setObjectName(QStringLiteral("fontPickerButton"));
    button->setIcon(imageNamed(u"PZFontPickerButton"));
    button->setIconSize(QSize(16, 17));
    button->setAutoRaise(true);
    // A child widget takes over its parent's cursor, which would be the text field's I-beam.
    button->setCursor(Qt::ArrowCursor);
    // A click leaves the keyboard focus where it is, so pressing the button does not by itself end
    // the editing of the field.
    button->setFocusPolicy(Qt::NoFocus);
    button->setStyleSheet(QStringLiteral("QToolButton { border: none; padding: 0; }"));
    button->setToolTip(tr("Show Fonts"));
    m_button = button;
    // The button stands inside the field at its trailing end, at its top, over the room the
    // field's padding keeps free of text.
    auto *buttonPlace = new StackLayout(Qt::Horizontal, textField);
    buttonPlace->setMargins(QMarginsF(0, 0, 3, 0));
    buttonPlace->setPackedAtEnd(true);
    buttonPlace->addWidget(button);
    StackLayout::ItemRule buttonRule;
    buttonRule.length = 16;
    buttonRule.crossLength = 17;
    buttonRule.crossAtStart = true;
    buttonPlace->setRule(button, buttonRule);
    platform::connectEntry("font picker", button, &QToolButton::clicked, this,
        &PZInspectorFontProperty::selectPopover);

    auto *stepper = newSizeStepper(row);
    m_stepper = stepper;

    // The description takes the row's width and stands centred on its line, the stepper at the
    // top; the caption under both.
    StackLayout::ItemRule fieldRule;
    fieldRule.huggingPriority = 1;
    // The row's height could otherwise stretch the field, so its own height is pinned.
    fieldRule.crossLength = textField->sizeHint().height();
    row->setRule(textField, fieldRule);
    StackLayout::ItemRule stepperRule;
    stepperRule.crossAtStart = true;
    row->setRule(stepper, stepperRule);
    layout->addWidget(row);
    m_label = PZEditorConventions::captionLabel(title());
    PZEditorConventions::addCaption(layout, m_label);
    setView(root);
    // Built now and not at the first click, because showSize uses the popover's size field and
    // stepper without checking for them.
    buildPopover();
}

void PZInspectorFontProperty::buildPopover()
{
    auto *content = new QWidget;

    m_fontPopUp = makePopUp();
    fillFontKinds(m_fontPopUp);
    // activated comes only from the user's choice, not from setCurrentIndex. That lets updateView
    // and selectPopover move the three menus without writing a font.
    platform::connectEntry("font kind", m_fontPopUp, &QComboBox::activated, this,
        &PZInspectorFontProperty::selectFont);
    addPopoverRow(content, tr("Font"), { m_fontPopUp });

    m_familyPopUp = makePopUp();
    // Kept because a family's index in this list is its row in the menu; showFamily relies on the
    // two staying in step.
    m_fontFamilies = FontDescription::families();
    m_familyPopUp->addItems(m_fontFamilies);
    platform::connectEntry("font family", m_familyPopUp, &QComboBox::activated, this,
        &PZInspectorFontProperty::selectFontFamily);
    addPopoverRow(content, tr("Family"), { m_familyPopUp });

    m_stylePopUp = makePopUp();
    platform::connectEntry("font face", m_stylePopUp, &QComboBox::activated, this,
        &PZInspectorFontProperty::selectFontFace);
    addPopoverRow(content, tr("Style"), { m_stylePopUp });

    // Made without a parent; addPopoverRow hands it to its row, as it does with the other
    // controls.
    m_sizeField = new QLineEdit;
    m_sizeField->setFont(PZEditorConventions::smallControlFont());
    m_sizeField->setPlaceholderText(tr("No Selection"));
    PZFieldUndoHandoff::install(m_sizeField);
    platform::connectEntry("font size field", m_sizeField, &QLineEdit::editingFinished, this,
        &PZInspectorFontProperty::sizeFieldDidEndEditing);
    m_sizeStepper = newSizeStepper(nullptr);
    addPopoverRow(content, tr("Size"), { m_sizeField, m_sizeStepper });

    auto *done = new QPushButton(tr("Done"));
    done->setFont(PZEditorConventions::smallControlFont());
    platform::connectEntry(
        "font done", done, &QPushButton::clicked, this, &PZInspectorFontProperty::selectDone);
    QWidget *doneRow = addPopoverRow(content, {}, { done });
    // The cast holds because addPopoverRow gives each row a StackLayout. Packing at the end moves
    // the button to the trailing edge.
    static_cast<StackLayout *>(doneRow->layout())->setPackedAtEnd(true);

    // The rows one above the other; the Done button's row is at least 28 high.
    auto *rows = new StackLayout(Qt::Vertical, content);
    rows->setMargins(QMarginsF(2, 8, 8, 4));
    rows->setStackSpacing(4);
    rows->adoptChildren();
    StackLayout::ItemRule doneRule;
    doneRule.minimumLength = 28;
    rows->setRule(doneRow, doneRule);
    auto *popover = new PZPopover(content);
    popover->setObjectName(QStringLiteral("fontPopover"));
    popover->setMinimumWidth(245);
    m_popover = popover;
}

// Has three outcomes that the callers tell apart: a marker passed on as it is, an invalid variant
// when the value is no font, or the size as a number.
QVariant PZInspectorFontProperty::fontSize() const
{
    const QVariant value = reflectedValue();
    if (platform::isMarker(value))
        return value;
    if (value.metaType() != QMetaType::fromType<platform::Font>())
        return {};
    return value.value<platform::Font>().size;
}

// Writes the size but does not end the edit; the callers do that with userDidChangeValue. Under a
// marker there is no single font to keep, so the system font of the new size is written. With one
// font its name stays and only the size changes, and for any other value nothing is written.
void PZInspectorFontProperty::setFontSize(const QVariant &size)
{
    if (!platform::isNumber(size))
        return;
    const QVariant value = reflectedValue();
    platform::Font font;
    if (platform::isMarker(value))
        font = fontWithSize(
            QFontDatabase::systemFont(QFontDatabase::GeneralFont), platform::doubleValue(size));
    else if (value.metaType() == QMetaType::fromType<platform::Font>())
        font = { value.value<platform::Font>().name, platform::doubleValue(size) };
    else
        return;
    setReflectedValue(QVariant::fromValue(font));
}

// Where a change of family or style starts. When the value is a marker or no font this is the
// regular system font, so picking a family over several fonts gives that family at the regular
// system size.
platform::Font PZInspectorFontProperty::baseFont() const
{
    const QVariant value = reflectedValue();
    if (value.metaType() == QMetaType::fromType<platform::Font>())
        return value.value<platform::Font>();
    return fontForKind(SystemRegular);
}

// Unlike setFontSize, this writes and ends the edit in one go.
void PZInspectorFontProperty::writeFont(const platform::Font &font, QObject *sender)
{
    setReflectedValue(QVariant::fromValue(font));
    userDidChangeValue(sender);
}

// A stepper of point sizes from 1 up (the platform's default maximum, 59), stepping by one.
PZStepper *PZInspectorFontProperty::newSizeStepper(QWidget *parent)
{
    auto *stepper = new PZStepper(parent);
    stepper->setMaximum(59);
    stepper->setMinimum(1);
    // Passes the stepper along, as the one beside the field and the one in the popover share
    // stepperDidStep.
    platform::connectEntry("font size stepper", stepper, &PZStepper::activated, this,
        [this, stepper] { stepperDidStep(stepper); });
    return stepper;
}

// True only when the owner names a method for steps and the selected fonts differ. fontSize passes
// on the marker of the whole font, so two fonts of the same size but different families count here
// too. A single font goes through setFontSize even when a method is named.
bool PZInspectorFontProperty::stepsEachFont(const QVariant &size) const
{
    return !m_sizeStepSelector.isEmpty() && owner()
        && platform::isMarker(size, platform::MarkerKind::MultipleValues);
}

void PZInspectorFontProperty::stepperDidStep(PZStepper *stepper)
{
    const QVariant current = fontSize();
    if (stepsEachFont(current)) {
        // The distance from the resting place is the step: from 30, a stepper now at 31 gives 1
        // and one at 29 gives -1. It has to be taken before the stepper is put back, and the
        // stepper has to go back so that the next step is again measured from 30.
        const double points = stepper->value() - middleOfRange(stepper);
        stepper->setValue(middleOfRange(stepper));
        // The method is looked up by name at run time, so it has to be a slot or an invokable
        // method of the owner that takes one double.
        QMetaObject::invokeMethod(
            owner(), m_sizeStepSelector.toLatin1().constData(), Q_ARG(double, points));
        userDidChangeValue(stepper);
        return;
    }
    // A step against the minimum or maximum changes nothing and writes nothing.
    if (platform::isNumber(current) && platform::doubleValue(current) == stepper->value())
        return;
    setFontSize(stepper->value());
    userDidChangeValue(stepper);
}

void PZInspectorFontProperty::sizeFieldDidEndEditing()
{
    constexpr double maximumSize = FontDescription::maximumSize;
    // What was typed is taken whole or not at all: no keystroke is dropped on the way, and a
    // text that is no size ("1e400", "100000", "12pt") is refused with a beep, the field
    // showing the value again. An emptied field is no size either, without a beep.
    QVariant number;
    const bool read = m_sizeFormatter->getObjectValue(&number, m_sizeField->text(), nullptr);
    // An emptied field reads without error but gives no number, which sets it apart from a text
    // that cannot be read.
    if (read && !number.isValid()) {
        showSize();
        return;
    }
    // Not a number, NaN and infinities fail the test as well.
    const double size = read ? platform::doubleValue(number) : std::nan("");
    if (!(size > 0 && size <= maximumSize)) {
        QApplication::beep();
        showSize();
        return;
    }
    // Return and then leaving the field finish the editing twice; the second time the size is
    // already the value and nothing is written.
    if (platform::isEqual(fontSize(), number))
        return;
    setFontSize(number);
    userDidChangeValue(m_sizeField);
}

void PZInspectorFontProperty::textFieldDidEndEditing()
{
    const QVariant value = reflectedValue();
    const bool isFont = value.metaType() == QMetaType::fromType<platform::Font>();
    // Without a font or a marker the field reads "No Font" and there is nothing to edit.
    if (!isFont && !platform::isMarker(value))
        return;
    // The text is compared with what updateView puts into the field: the description for one font,
    // "Multiple Fonts" for a marker. The two places have to use the same strings, or merely
    // leaving the field would be taken for typing.
    const QString typed = m_textField->text();
    // The field left as it shows the value writes nothing: a font of the target's that this
    // machine lacks reads back otherwise than it came.
    if (typed
        == (isFont ? FontDescription::fromFont(value.value<platform::Font>()).text()
                   : tr("Multiple Fonts")))
        return;
    const std::optional<FontDescription> description
        = FontDescription::fromText(typed, isFont ? value.value<platform::Font>().size : 0);
    // Text that names no font is refused with a beep, and updateView puts the text of the current
    // value back.
    if (!description) {
        QApplication::beep();
        updateView();
        return;
    }
    const QVariant font = QVariant::fromValue(description->toFont());
    // Another spelling of the same font writes nothing, but the field still goes back to the usual
    // spelling.
    if (platform::isEqual(value, font)) {
        updateView();
        return;
    }
    setReflectedValue(font);
    userDidChangeValue(m_textField);
}

void PZInspectorFontProperty::selectPopover()
{
    if (!m_popover || !m_button)
        return;
    // The menu does not try to tell which kind the current font is; each opening starts at Custom.
    // The four controls are enabled to match, since an earlier pick of a kind may have left them
    // disabled.
    m_fontPopUp->setCurrentIndex(0);
    for (QWidget *control :
        { static_cast<QWidget *>(m_familyPopUp.data()), static_cast<QWidget *>(m_stylePopUp.data()),
            static_cast<QWidget *>(m_sizeField.data()),
            static_cast<QWidget *>(m_sizeStepper.data()) })
        control->setEnabled(true);
    // The size has to be settled before the popover is placed against the button.
    m_popover->adjustSize();
    m_popover->showRelativeToRect(m_button->rect(), m_button, Qt::BottomEdge);
}

void PZInspectorFontProperty::selectFont()
{
    const int tag = m_fontPopUp->currentData().toInt();
    // Custom writes no font and only frees the controls below. The test relies on the order of the
    // kinds, with Custom before and UserFixedPitch after all the others; a kind added behind
    // UserFixedPitch would be ignored here.
    if (tag > Custom && tag <= UserFixedPitch)
        setReflectedValue(QVariant::fromValue(fontForKind(FontKind(tag))));
    for (QWidget *control :
        { static_cast<QWidget *>(m_familyPopUp.data()), static_cast<QWidget *>(m_stylePopUp.data()),
            static_cast<QWidget *>(m_sizeField.data()),
            static_cast<QWidget *>(m_sizeStepper.data()) })
        control->setEnabled(tag == Custom);
    // Runs for Custom as well, so that choice also ends an edit, though no font was written.
    userDidChangeValue(m_fontPopUp);
}

void PZInspectorFontProperty::selectFontFamily()
{
    const QString family = m_familyPopUp->currentText();
    // The text is empty while the menu shows its placeholder at index -1.
    if (family.isEmpty())
        return;
    FontDescription description = FontDescription::fromFont(baseFont());
    const QStringList faces = FontDescription::faces(family);
    // The face is kept if the new family has it, so a bold font stays bold where the family lists
    // the same face; otherwise the regular face is taken. If no faces are known for the family,
    // the old one stays.
    if (!faces.isEmpty() && !faces.contains(description.face))
        description.face = FontDescription::regularFace();
    description.family = family;
    writeFont(description.toFont(), m_familyPopUp);
}

void PZInspectorFontProperty::selectFontFace()
{
    const QString face = m_stylePopUp->currentText();
    if (face.isEmpty())
        return;
    // Family and size are kept and only the face changes.
    FontDescription description = FontDescription::fromFont(baseFont());
    description.face = face;
    writeFont(description.toFont(), m_stylePopUp);
}

void PZInspectorFontProperty::selectDone()
{
    // Each choice was written as it was made, so closing has nothing left to commit.
    if (m_popover)
        m_popover->close();
}

// Fills both steppers and the size field. Besides updateView, the size field's handler calls it to
// undo a refused or emptied entry, so it has to work from the value alone.
void PZInspectorFontProperty::showSize()
{
    const QVariant size = fontSize();
    // A size that is not a number (no font, several sizes) steps from the minimum, unless the
    // owner moves each font's size.
    for (PZStepper *stepper : { m_stepper.data(), m_sizeStepper.data() })
        stepper->setValue(platform::isNumber(size) ? platform::doubleValue(size)
                : stepsEachFont(size)              ? middleOfRange(stepper)
                                                   : 1);
    const bool marker = platform::isMarker(size);
    // Stepping from several sizes gives every object the system font of the new size, or each
    // of the owner's fonts its own size moved by the step.
    m_stepper->setEnabled(isEnabled() && size.isValid());
    // The placeholder can be seen only because the text set below is empty whenever the size is
    // not a number.
    if (platform::isMarker(size, platform::MarkerKind::MultipleValues))
        m_sizeField->setPlaceholderText(tr("Multiple Sizes"));
    else if (marker)
        m_sizeField->setPlaceholderText(tr("No Size"));
    else
        m_sizeField->setPlaceholderText(tr("No Selection"));
    // Shown in whole points: a size of 12.6 reads as 13.
    m_sizeField->setText(platform::isNumber(size)
            ? QString::asprintf("%0.f", double(float(platform::doubleValue(size))))
            : QString());
    // Several sizes can be changed with the stepper, but not by typing.
    m_sizeField->setReadOnly(marker);
}

void PZInspectorFontProperty::setFamilyPlaceholder(const QString &placeholder)
{
    m_familyPopUp->setPlaceholderText(placeholder);
    // A combo box shows its placeholder only while no item is current.
    m_familyPopUp->setCurrentIndex(-1);
}

void PZInspectorFontProperty::setFacePlaceholder(const QString &placeholder)
{
    m_stylePopUp->setPlaceholderText(placeholder);
    m_stylePopUp->setCurrentIndex(-1);
}

void PZInspectorFontProperty::showFamily(const QString &family)
{
    // The target's own family stands after this machine's while it is shown.
    if (!m_foreignFamily.isEmpty() && m_foreignFamily != family) {
        // The machine's families fill the rows from 0, so an added one stands right behind them:
        // with 40 families, at row 40. It goes as soon as another family is to be shown.
        m_familyPopUp->removeItem(m_fontFamilies.size());
        m_foreignFamily.clear();
    }
    qsizetype index = m_fontFamilies.indexOf(family);
    if (index < 0) {
        // If a foreign family is still noted at this point, it is the one asked for and its row is
        // already there; only otherwise is a row added.
        if (m_foreignFamily.isEmpty()) {
            m_foreignFamily = family;
            m_familyPopUp->addItem(family);
        }
        index = m_fontFamilies.size();
    }
    m_familyPopUp->setCurrentIndex(int(index));
}

void PZInspectorFontProperty::showFace(const QString &family, const QString &face)
{
    m_fontFaces = FontDescription::faces(family);
    // A face this machine does not list is added at the end, so that the index looked up below is
    // found and the menu shows the font's real face.
    if (!m_fontFaces.contains(face))
        m_fontFaces.append(face);
    // The list is refilled on each update because the faces depend on the family; its order has to
    // match the menu's rows.
    m_stylePopUp->clear();
    m_stylePopUp->addItems(m_fontFaces);
    m_stylePopUp->setCurrentIndex(int(m_fontFaces.indexOf(face)));
}

void PZInspectorFontProperty::updateView()
{
    if (!isViewLoaded() || !m_textField)
        return;
    // Comes before the early returns below, so the size controls are brought up to date in each of
    // the cases.
    showSize();
    const QVariant value = reflectedValue();
    // Nil, no selection and a value that is no font are treated alike: the field is locked and the
    // button disabled, which keeps the popover from being opened.
    if (!value.isValid() || platform::isMarker(value, platform::MarkerKind::NoSelection)
        || (!platform::isMarker(value)
            && value.metaType() != QMetaType::fromType<platform::Font>())) {
        m_textField->setText(tr("No Font"));
        m_textField->setReadOnly(true);
        m_button->setEnabled(false);
        return;
    }
    // Several fonts stay editable, and a font typed over "Multiple Fonts" replaces them.
    m_textField->setReadOnly(false);
    m_button->setEnabled(true);
    if (platform::isMarker(value)) {
        m_textField->setText(tr("Multiple Fonts"));
        setFamilyPlaceholder(tr("Multiple Families"));
        setFacePlaceholder(tr("Multiple Styles"));
        return;
    }
    const FontDescription description = FontDescription::fromFont(value.value<platform::Font>());
    m_textField->setText(description.text());
    // setText leaves the cursor at the end, which would scroll a long description so that its
    // beginning is hidden.
    m_textField->setCursorPosition(0);
    showFamily(description.family);
    showFace(description.family, description.face);
}

QWidget *PZInspectorFontProperty::viewForBaselineAlignment()
{
    // The text field carries the line of text to align with; the whole view stands in until the
    // field exists.
    return m_textField ? static_cast<QWidget *>(m_textField) : static_cast<QWidget *>(view());
}

QWidget *PZInspectorFontProperty::captionView() const
{
    return m_label;
}

QList<QWidget *> PZInspectorFontProperty::enabledControls() const
{
    // The picker button is left out because it is a child of the text field and is disabled along
    // with it; updateView sets its own state.
    return { m_stepper, m_textField };
}

void PZInspectorFontProperty::editorWillUninstall()
{
    // An open popover would otherwise stay on screen for an editor that is no longer installed. It
    // is only hidden, so a later install can show it again, and the destructor deletes it.
    if (m_popover)
        m_popover->hide();
}
