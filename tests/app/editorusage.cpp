/*
 * Finds the inspector editor of a key, reads what it shows and changes it by sending events to its
 * widgets. shownEditor comes first: it selects the pane and waits for the view, and the editor it
 * gives is what shownText, changeableControls and edit work on. edit activates the window, splits
 * the input at its first "=" and passes the pieces by the editor's class to a helper that types,
 * clicks or picks. An empty string from these helpers means the events were sent, not that the
 * value was taken, so the effect has to be read back with shownText.
 */
#include "editorusage.h"

#include "app/componentsinspector.h"
#include "editors/autoresizingselectionview.h"
#include "editors/inspectorarrayproperty.h"
#include "editors/inspectorboundsproperty.h"
#include "editors/inspectorsizeproperty.h"
#include "editors/originselectionview.h"
#include "inspector/inspectorattributedstringproperty.h"
#include "inspector/inspectorbooleanproperty.h"
#include "inspector/inspectorcolorproperty.h"
#include "inspector/inspectordateproperty.h"
#include "inspector/inspectorfontproperty.h"
#include "inspector/inspectorimageenumerationproperty.h"
#include "inspector/inspectornumberproperty.h"
#include "inspector/inspectorplane.h"
#include "inspector/inspectorresourceproperty.h"
#include "inspector/inspectorstringproperty.h"
#include "inspector/inspectortextenumerationproperty.h"
#include "inspector/inspectortextview.h"
#include "inspector/paddedtextfield.h"
#include "inspector/tabbedinspector.h"
#include "inspector/visiblenode.h"
#include "platform/valuetypes.h"
#include "uikit/colorpanel.h"
#include "uikit/colorpopupbutton.h"
#include "uikit/growingtextfield.h"
#include "uikit/popover.h"
#include "uikit/segmentedcontrol.h"
#include "uikit/stepper.h"
#include "uikit/tokenfield.h"

#include <QAbstractItemView>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QAction>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpression>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTableWidget>
#include <QTest>
#include <QTextEdit>
#include <QToolButton>

namespace editorusage {

namespace {

// The first editor of the key below the node, depth first, leaving out what is hidden.
PZInspectorProperty *editorBelow(PZInspectorNode *node, const QString &suffix)
{
    // This test comes before the key is compared and before the descent, so a hidden node cuts off
    // everything below it. A node that is not a PZVisibleInspectorNode has no visibility of its
    // own and is searched as usual.
    if (auto *visible = qobject_cast<PZVisibleInspectorNode *>(node);
        visible && !visible->isVisible())
        return nullptr;
    // Only the end of the key path is compared, since what comes before ".selection." can differ
    // between editors.
    if (auto *editor = qobject_cast<PZInspectorProperty *>(node);
        editor && editor->keyPath().endsWith(suffix))
        return editor;
    // An editor of another key is searched below as well, because editors can hold editors of
    // their own as child nodes.
    for (PZInspectorNode *child : node->childNodes())
        if (PZInspectorProperty *found = editorBelow(child, suffix))
            return found;
    return nullptr;
}

// Types the text into the field and presses Return: over what it holds, or at its end.
void type(QWidget *field, const QString &text, bool atEnd)
{
    // The focus is set before the selection, so that nothing the field does on gaining focus can
    // undo the selection made below.
    field->setFocus();
    if (auto *line = qobject_cast<QLineEdit *>(field)) {
        // With everything selected, the first character typed replaces the old content; end(false)
        // moves the cursor without marking, so the characters are added after it.
        atEnd ? line->end(false) : line->selectAll();
    } else if (auto *edit = qobject_cast<QTextEdit *>(field)) {
        atEnd ? edit->moveCursor(QTextCursor::End) : edit->selectAll();
    } else if (auto *spin = qobject_cast<QAbstractSpinBox *>(field)) {
        // A spin box is always typed over: atEnd has no effect here.
        spin->selectAll();
    }
    // Qt Test's key clicks take only ASCII: other characters (an emoji, its surrogate pair
    // whole) come as key events that carry only their text, as an input method gives them.
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar unit = text.at(i);
        if (unit.unicode() < 0x80) {
            QTest::keyClick(field, char(unit.unicode()));
            continue;
        }
        // An "a" followed by an emoji outside the basic plane is three units: the first pass sends
        // "a" by keyClick, the second finds a high surrogate at 1 with a unit after it and sends
        // both as one event. A high surrogate that ends the text goes alone, as there is nothing
        // to pair it with.
        const qsizetype length = unit.isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        QTest::sendKeyEvent(QTest::Click, field, Qt::Key_unknown, text.mid(i, length), {});
        // The loop's own step adds the remaining one, so after a pair sent from index 1 the next
        // index is 3.
        i += length - 1;
    }
    // Return is what makes the field take the text; with an empty text it is the only key sent.
    QTest::keyClick(field, Qt::Key_Return);
}

// Types the numbers of the text into the picker's sections one by one, each selected first as a
// click on it selects it, and presses Return.
QString typeDate(QDateTimeEdit *picker, const QString &text)
{
    // "2025-01-31 00:00:00" gives 2025, 01, 31, 00, 00 and 00, which fills a picker of six
    // sections. The parts stay strings, so their leading zeros are typed too.
    static const QRegularExpression numbers(QStringLiteral("\\d+"));
    QStringList parts;
    for (const QRegularExpressionMatch &match : numbers.globalMatch(text))
        parts.append(match.captured());
    // The count is checked before any key is sent, so a text that does not fit leaves the picker
    // as it was. The numbers must come in the order in which the picker displays its sections.
    if (parts.size() != picker->sectionCount())
        return QStringLiteral("\"%1\" does not fill the %2 sections of the picker")
            .arg(text)
            .arg(picker->sectionCount());
    picker->setFocus();
    for (int section = 0; section < picker->sectionCount(); ++section) {
        // Selecting each section explicitly makes its first digit replace the old number, and the
        // loop need not rely on the picker moving on by itself after the last digit.
        picker->setSelectedSection(picker->sectionAt(section));
        QTest::keyClicks(picker, parts.at(section));
    }
    QTest::keyClick(picker, Qt::Key_Return);
    return {};
}

// Opens the pop-up's list and clicks the item with the title.
QString choose(QComboBox *popUp, const QString &title)
{
    // findText compares the whole title, case included, and gives the first match; -1 leads to a
    // message that lists the titles there are, so a failed test shows what could have been chosen.
    const int row = popUp->findText(title);
    if (row < 0) {
        QStringList titles;
        for (int i = 0; i < popUp->count(); ++i)
            titles.append(popUp->itemText(i));
        return QStringLiteral("no item \"%1\" in the pop-up: %2")
            .arg(title, titles.join(QStringLiteral(", ")));
    }
    // The list has to be open before the item's rectangle is asked for, as the click needs a
    // visible, laid out list.
    popUp->showPopup();
    QAbstractItemView *list = popUp->view();
    if (!QTest::qWaitFor([list] { return list->isVisible(); }))
        return QStringLiteral("the pop-up's list does not open");
    // The rectangle is in the coordinates of the list's viewport, so the click below goes to the
    // viewport and not to the list itself.
    const QRect item = list->visualRect(popUp->model()->index(row, popUp->modelColumn()));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, item.center());
    return {};
}

// Anything without a number field gives an empty text instead of being left out, so joinedFields
// keeps each value in its place.
QString numberText(PZInspectorProperty *field)
{
    auto *number = qobject_cast<PZInspectorNumberProperty *>(field);
    return number && number->textField() ? number->textField()->text() : QString();
}

// Types into the number field of the part, named in order.
QString editField(const QList<PZInspectorProperty *> &fields, const QStringList &names,
    const QString &part, const QString &what)
{
    // The names stand in the same order as the fields: with x, y, width and height, "width" is
    // index 2 and picks the third field. An unknown name gives -1, and the upper bound covers an
    // editor that has fewer fields than names.
    const qsizetype index = names.indexOf(part);
    if (index < 0 || index >= fields.size())
        return QStringLiteral("no field \"%1\"").arg(part);
    auto *number = qobject_cast<PZInspectorNumberProperty *>(fields.at(index));
    if (!number || !number->textField())
        return QStringLiteral("the field \"%1\" has no text field").arg(part);
    type(number->textField(), what, false);
    return {};
}

// Four fields holding 10, 20, 320 and 200 give "10, 20, 320, 200"; a field without text leaves its
// place empty between the commas.
QString joinedFields(const QList<PZInspectorProperty *> &fields)
{
    QStringList texts;
    for (PZInspectorProperty *field : fields)
        texts.append(numberText(field));
    return texts.join(QStringLiteral(", "));
}

// The font's parts have their controls in a popover, so it is opened by the button, one control is
// changed and it is closed again. A wrong part or title is kept in failure and returned only after
// the closing.
QString editFont(PZInspectorFontProperty *font, const QString &part, const QString &what)
{
    QTest::mouseClick(font->button(), Qt::LeftButton);
    // The pointer is tested before the wait, since the condition polled there dereferences it.
    if (!font->popover() || !QTest::qWaitFor([font] { return font->popover()->isVisible(); }))
        return QStringLiteral("the font panel does not open");
    QString failure;
    if (part == u"style")
        failure = choose(font->fontStylePopUpButton(), what);
    else if (part == u"family")
        failure = choose(font->fontFamilyPopUpButton(), what);
    else if (part == u"size")
        type(font->fontSizeTextField(), what, false);
    else
        failure = QStringLiteral("no part \"%1\" in the font panel").arg(part);
    // This runs after a failed choice as well, so that an open panel does not stay in the way of
    // the next edit.
    for (QPushButton *button : font->popover()->findChildren<QPushButton *>())
        if (button->text() == u"Done")
            QTest::mouseClick(button, Qt::LeftButton);
    return failure;
}

QString editRow(PZInspectorArrayProperty *array, const QString &part, const QString &what)
{
    bool number = false;
    // "row 2" loses its first four characters and becomes 2, then row 1 of the table, which counts
    // from 0. If no number follows, toInt gives 0 and clears the flag, and the check below refuses
    // it before any item is looked up.
    const int row = part.mid(4).toInt(&number) - 1;
    QTableWidget *table = array->tableView();
    if (!part.startsWith(u"row ") || !number || row < 0 || row >= table->rowCount())
        return QStringLiteral("no row \"%1\"").arg(part);
    const QRect cell = table->visualItemRect(table->item(row, 0));
    // Qt Test's double click comes without the press before it that selects the row.
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, cell.center());
    QTest::mouseDClick(table->viewport(), Qt::LeftButton, {}, cell.center());
    QLineEdit *field = nullptr;
    // The line edit exists only while the row is being edited, as a child of the viewport. The
    // condition assigns as it tests, so the pointer found by the last poll is the one typed into.
    if (!QTest::qWaitFor([&] { return (field = table->viewport()->findChild<QLineEdit *>()); }))
        return QStringLiteral("the row does not open for editing");
    type(field, what, false);
    return {};
}

// Clicks the box itself: the widget may be wider than its box and title.
void clickCheckbox(QCheckBox *checkbox)
{
    // The style is asked where it draws the indicator, from an option carrying this checkbox's own
    // rectangle and state, so the place is right whichever style is in use.
    QStyleOptionButton option;
    option.initFrom(checkbox);
    const QRect box
        = checkbox->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, checkbox);
    QTest::mouseClick(checkbox, Qt::LeftButton, {}, box.center());
}

// The input is a segment's value, not its position: with the values 0, 1 and 4, "4" clicks the
// third segment. Values are compared as text, so numbers match their usual decimal form.
QString clickSegment(PZInspectorImageEnumerationProperty *segments, const QString &what)
{
    const QVariantList values = segments->representedObjects();
    for (int segment = 0; segment < values.size(); ++segment) {
        if (values.at(segment).toString() != what)
            continue;
        PZSegmentedControl *control = segments->segmentedControl();
        QTest::mouseClick(
            control, Qt::LeftButton, {}, control->segmentRect(segment).center().toPoint());
        return {};
    }
    return QStringLiteral("no segment of value %1").arg(what);
}

// The swatch's colour, and the colour's name when it has one.
QString colorText(const PZColorPopUpButton *button)
{
    // The selection is a variant that need not hold a colour; then there is no swatch to describe
    // and the title alone is the answer.
    const QVariant selected = button->selectedColor();
    if (selected.metaType() != QMetaType::fromType<platform::Color>())
        return button->title();
    // HexArgb puts the alpha first and always writes eight digits: opaque #ff8000 reads back as
    // "#ffff8000".
    const QString swatch = selected.value<platform::Color>().toQColor().name(QColor::HexArgb);
    return button->title().isEmpty() ? swatch
                                     : QStringLiteral("%1 %2").arg(swatch, button->title());
}

// The item's action is triggered directly, without opening the menu. A disabled item is passed
// over as if it did not match, so its title can still turn up in the list of the message.
QString chooseColor(PZInspectorColorProperty *color, const QString &title)
{
    QStringList titles;
    for (QAction *item : color->popUpButton()->colorMenu()->actions()) {
        if (item->text() == title && item->isEnabled()) {
            item->trigger();
            return {};
        }
        titles.append(item->text());
    }
    return QStringLiteral("no colour \"%1\" in the menu: %2")
        .arg(title, titles.join(QStringLiteral(", ")));
}

// A colour of no name: "Other..." opens the colour panel, where its hexadecimal name is typed
// into the panel's own field and taken with Return.
QString chooseOtherColor(PZInspectorColorProperty *color, const QString &name)
{
    // The title is translated in the button's own context, so that it equals the text of the menu
    // item in any language.
    if (const QString failure = chooseColor(color, PZColorPopUpButton::tr("Other..."));
        !failure.isEmpty())
        return failure;
    QColorDialog *dialog = PZColorPanel::sharedColorPanel()->dialog();
    if (!QTest::qWaitForWindowExposed(dialog))
        return QStringLiteral("the colour panel does not show");
    const QList<QLineEdit *> fields = dialog->findChildren<QLineEdit *>();
    // The field is recognised by its text, which starts with "#", because the line edits inside
    // the dialog's spin boxes are found by findChildren too.
    const auto html = std::find_if(fields.begin(), fields.end(),
        [](const QLineEdit *field) { return field->text().startsWith(u'#'); });
    if (html == fields.end())
        return QStringLiteral("the colour panel has no field of hexadecimal names");
    type(*html, name, false);
    return {};
}

// A name in the list is picked from it with the mouse; another one is typed into the combo box's
// own line edit, so a name that no item has can be entered as well.
QString pickResource(PZInspectorResourceProperty *resource, const QString &name)
{
    if (resource->comboBox()->findText(name) >= 0)
        return choose(resource->comboBox(), name);
    type(resource->comboBox()->lineEdit(), name, false);
    return {};
}

} // namespace

PZInspectorProperty *shownEditor(PZComponentsInspector *inspector, const QString &key)
{
    // For the key "font" this is ".selection.font". The leading part keeps a longer path such as
    // ".selection.title.font" from matching.
    const QString suffix = QStringLiteral(".selection.") + key;
    PZInspectorProperty *editor = nullptr;
    // The list of panes is taken once, but the nodes below them are searched anew at each poll, so
    // an editor that appears a little later is still found.
    const QList<PZInspectorPlane *> panes = inspector->inspector()->panes();
    const auto find = [&] {
        // The loop stops at the first pane with a match, so a key present in two panes is answered
        // from the earlier one. The position in panes() is also the index used to select the pane.
        for (qsizetype index = 0; index < panes.size() && !editor; ++index) {
            if ((editor = editorBelow(panes.at(index), suffix)))
                inspector->selectInspectorWithIndex(int(index));
        }
        return editor != nullptr;
    };
    if (!QTest::qWaitFor(find))
        return nullptr;
    // Finding the node is not enough: its view may still have to be built and shown after the pane
    // is selected, and edits need a widget on screen.
    if (!QTest::qWaitFor([editor] { return editor->view() && editor->view()->isVisible(); }))
        return nullptr;
    return editor;
}

// The editor's class decides which control is read, and the first cast that succeeds wins, so an
// editor class derived from another one here must be tested before its base.
QString shownText(PZInspectorProperty *editor)
{
    if (auto *string = qobject_cast<PZInspectorStringProperty *>(editor))
        return string->textField()->toPlainText();
    if (auto *number = qobject_cast<PZInspectorNumberProperty *>(editor))
        return number->textField()->text();
    if (auto *boolean = qobject_cast<PZInspectorBooleanProperty *>(editor)) {
        const Qt::CheckState state = boolean->checkbox()->checkState();
        return state == Qt::Checked  ? QStringLiteral("on")
            : state == Qt::Unchecked ? QStringLiteral("off")
                                     : QStringLiteral("mixed");
    }
    if (auto *popUp = qobject_cast<PZInspectorTextEnumerationProperty *>(editor))
        return popUp->popUpButton()->currentText();
    if (auto *segments = qobject_cast<PZInspectorImageEnumerationProperty *>(editor)) {
        // A negative index means no segment is selected. Otherwise the index is turned into the
        // segment's value, the same text that edit takes to click it.
        const int selected = segments->segmentedControl()->selectedSegment();
        return selected < 0 ? QStringLiteral("none")
                            : segments->representedObjects().value(selected).toString();
    }
    if (auto *color = qobject_cast<PZInspectorColorProperty *>(editor))
        return colorText(color->popUpButton());
    if (auto *font = qobject_cast<PZInspectorFontProperty *>(editor))
        return font->textField()->text();
    if (auto *date = qobject_cast<PZInspectorDateProperty *>(editor))
        return date->datePicker()->text();
    if (auto *text = qobject_cast<PZInspectorAttributedStringProperty *>(editor))
        return text->textView()->toPlainText();
    if (auto *resource = qobject_cast<PZInspectorResourceProperty *>(editor))
        return resource->comboBox()->currentText();
    // Only the first column is read, which is also the one editRow opens for editing.
    if (auto *array = qobject_cast<PZInspectorArrayProperty *>(editor)) {
        QStringList rows;
        for (int row = 0; row < array->tableView()->rowCount(); ++row)
            rows.append(array->tableView()->item(row, 0)->text());
        return rows.join(QStringLiteral(", "));
    }
    if (auto *bounds = qobject_cast<PZInspectorBoundsProperty *>(editor))
        return joinedFields(bounds->fields());
    if (auto *size = qobject_cast<PZInspectorSizeProperty *>(editor))
        return joinedFields(size->fields());
    // An unlisted class answers with its name in parentheses, so a comparison in a test fails with
    // a message that tells which editor it was.
    return QStringLiteral("(an editor of class %1)").arg(editor->metaObject()->className());
}

QStringList changeableControls(PZInspectorProperty *editor)
{
    QStringList found;
    // An editor whose view is not built yet has no controls, and the list is empty without asking
    // for the view.
    if (!editor->isViewLoaded())
        return found;
    QWidget *root = editor->view();
    // The search goes down through all levels but leaves out the root itself. Parts of a compound
    // control are met as widgets of their own: an editable spin box is listed along with the line
    // edit inside it.
    const auto widgets = root->findChildren<QWidget *>();
    for (QWidget *widget : widgets) {
        // Visibility is judged relative to the editor's view, so controls count even while the
        // window around them is hidden.
        if (!widget->isVisibleTo(root) || !widget->isEnabled())
            continue;
        bool changeable = false;
        if (auto *line = qobject_cast<QLineEdit *>(widget))
            changeable = !line->isReadOnly();
        else if (auto *text = qobject_cast<QTextEdit *>(widget))
            changeable = !text->isReadOnly();
        else if (auto *spin = qobject_cast<QAbstractSpinBox *>(widget))
            changeable = !spin->isReadOnly();
        else
            changeable = qobject_cast<QAbstractButton *>(widget)
                || qobject_cast<QComboBox *>(widget) || qobject_cast<QAbstractSlider *>(widget)
                || qobject_cast<QAbstractItemView *>(widget) || qobject_cast<PZStepper *>(widget)
                || qobject_cast<PZSegmentedControl *>(widget)
                || qobject_cast<PZTokenField *>(widget)
                || qobject_cast<PZAutoresizingSelectionView *>(widget)
                || qobject_cast<PZOriginSelectionView *>(widget);
        if (changeable)
            found.append(QString::fromLatin1(widget->metaObject()->className()));
    }
    return found;
}

QString edit(PZInspectorProperty *editor, const QString &input)
{
    // A person edits in the window they work in, which by then shows what was pending: work
    // deferred to the window's next painting is done before their press.
    QWidget *window = editor->view()->window();
    // Keyboard focus belongs to the active window, so the fields could not take it in the helpers
    // before this has happened.
    window->activateWindow();
    if (!QTest::qWaitForWindowActive(window))
        return QStringLiteral("the inspector's window does not become active");
    window->repaint();
    // "x=40" gives the part "x" and the text "40"; only the first "=" splits. A text that contains
    // one itself needs an "=" in front: "=a=b" has an empty part and types "a=b".
    const qsizetype equals = input.indexOf(u'=');
    const QString part = equals < 0 ? QString() : input.left(equals);
    const QString what = equals < 0 ? input : input.mid(equals + 1);
    // A branch that tests for an empty part does not match an input with one, which then falls
    // through to the message at the end. The font, list, rectangle and size branches take any part
    // and leave it to their helpers to refuse it.
    if (auto *string = qobject_cast<PZInspectorStringProperty *>(editor); string && part.isEmpty())
        type(string->textField(), what, false);
    else if (auto *number = qobject_cast<PZInspectorNumberProperty *>(editor);
             number && part.isEmpty())
        type(number->textField(), what, false);
    else if (auto *boolean = qobject_cast<PZInspectorBooleanProperty *>(editor);
             boolean && input == u"click")
        clickCheckbox(boolean->checkbox());
    else if (auto *popUp = qobject_cast<PZInspectorTextEnumerationProperty *>(editor);
             popUp && part.isEmpty())
        return choose(popUp->popUpButton(), what);
    else if (auto *segments = qobject_cast<PZInspectorImageEnumerationProperty *>(editor);
             segments && part.isEmpty())
        return clickSegment(segments, what);
    else if (auto *color = qobject_cast<PZInspectorColorProperty *>(editor);
             color && part.isEmpty())
        return what.startsWith(u'#') ? chooseOtherColor(color, what) : chooseColor(color, what);
    else if (auto *font = qobject_cast<PZInspectorFontProperty *>(editor))
        return editFont(font, part, what);
    else if (auto *date = qobject_cast<PZInspectorDateProperty *>(editor); date && part.isEmpty())
        return typeDate(date->datePicker(), what);
    else if (auto *text = qobject_cast<PZInspectorAttributedStringProperty *>(editor);
             text && (part.isEmpty() || part == u"end"))
        type(text->textView(), what, part == u"end");
    else if (auto *resource = qobject_cast<PZInspectorResourceProperty *>(editor);
             resource && part.isEmpty())
        return pickResource(resource, what);
    else if (auto *array = qobject_cast<PZInspectorArrayProperty *>(editor))
        return editRow(array, part, what);
    else if (auto *bounds = qobject_cast<PZInspectorBoundsProperty *>(editor))
        return editField(bounds->fields(),
            { QStringLiteral("x"), QStringLiteral("y"), QStringLiteral("width"),
                QStringLiteral("height") },
            part, what);
    else if (auto *size = qobject_cast<PZInspectorSizeProperty *>(editor))
        return editField(
            size->fields(), { QStringLiteral("width"), QStringLiteral("height") }, part, what);
    else
        return QStringLiteral("no edit \"%1\" for an editor of class %2")
            .arg(input, QString::fromLatin1(editor->metaObject()->className()));
    // Reached after the branches whose helpers return nothing: they have no failure to report once
    // the keys or the click are sent.
    return {};
}

} // namespace editorusage
