/*
 * Drives the number editor through its real widgets: text field, stepper, slider or dial, and nil
 * checkbox. Tests give an EditedOwner some items, point an editor at the selection's value, host
 * its view and wait until it is installed. Then they type, step, click or resize, and compare the
 * items' values and write counts, the owner's action count and the shown text. A value reaches the
 * field through the formatter and goes back only when a changed text is committed. The last tests
 * measure geometry: baselines, and how a sliver pairs editors into rows.
 */
#include "editorfixture.h"

#include "inspector/inspectornumberproperty.h"
#include "inspector/inspectorsliver.h"
#include "observation/unitnumberformatter.h"
#include "platform/assertion.h"
#include "platform/value.h"
#include "support/testkit/assertionfailure.h"
#include "uikit/stepper.h"
#include "uikit/textbaseline.h"

#include <QAbstractSlider>
#include <QCheckBox>
#include <QFontMetrics>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

#include <cmath>
#include <limits>

namespace {

// Replaces the field's text and commits it with Return, by key events rather than setText(), so
// that the editor meets a user's edit. With everything selected, the first character replaces the
// old text; an empty text has no first character, so Backspace deletes the selection instead.
void type(QLineEdit *field, const QString &text)
{
    field->selectAll();
    if (text.isEmpty())
        QTest::keyClick(field, Qt::Key_Backspace);
    for (const QChar character : text) {
        // The key table of QTest knows ASCII alone.
        if (character.unicode() < 0x80)
            QTest::keyClick(field, char(character.unicode()));
        else
            QTest::sendKeyEvent(
                QTest::Click, field, Qt::Key_unknown, QString(character), Qt::NoModifier);
    }
    QTest::keyClick(field, Qt::Key_Return);
}

// Sizes the field's host so that the field has room for so many digits of the font it runs
// with, whatever the font and its resolution: what surrounds the field is the host's width less
// the field's.
void giveRoom(EditorHost &host, QLineEdit *field, int digits)
{
    // contentsRect() is current only after pending layout work has run.
    host.layout()->activate();
    // For example, a host 300 wide whose field has 200 leaves a surround of 100; 11 digits of 8
    // pixels each then ask for a host 188 wide.
    const int surround = host.width() - field->contentsRect().width();
    const int digit = QFontMetrics(field->font()).horizontalAdvance(QLatin1Char('0'));
    host.resize(surround + digits * digit, 80);
}

// The field's text is narrower than the field.
bool fits(const QLineEdit *field)
{
    // Strictly narrower: a text exactly as wide as the contents does not count as fitting.
    return QFontMetrics(field->font()).horizontalAdvance(field->text())
        < field->contentsRect().width();
}

// A number field of the value, hosted in a shown window.
struct NumberField : HostedEditor<PZInspectorNumberProperty>
{
    explicit NumberField(const QVariant &value)
        : HostedEditor(value, QVariant(), false)
    { }
    QLineEdit *field() const { return editor->textField(); }
    bool installed() const { return editor->isViewInstalled(); }
};

// What a field made with room for so many digits shows of the value, once it has settled.
QString shownWithRoom(const QVariant &value, int digits)
{
    // Each call builds a field of its own, so the text depends on value and room and not on an
    // earlier width. A wait that runs out gives an empty string.
    NumberField made(value);
    if (!QTest::qWaitFor([&made] { return made.installed(); }))
        return QString();
    giveRoom(*made.host, made.field(), digits);
    if (!QTest::qWaitFor([&made] { return fits(made.field()); }))
        return QString();
    // A text may fit before the editor has finished reacting to the resize, so pending work is run
    // before the text is read.
    EditorHost::settle();
    return made.field()->text();
}

// Qt Test runs a slot once per row of the slot with the same name plus _data. The types given to
// addColumn() and QFETCH() must agree, which is why format styles and slider types travel as int
// and are cast back.
class NumberPropertyTest : public QObject
{
    Q_OBJECT

private slots:
    void formatsTheValue_data()
    {
        QTest::addColumn<int>("style");
        QTest::addColumn<QString>("unit");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("decimal, two digits") << int(PZInspectorNumberProperty::FormatStyleDecimal)
                                             << QString() << QVariant(3.14159) << "3.14";
        QTest::newRow("integer rounds") << int(PZInspectorNumberProperty::FormatStyleInteger)
                                        << QString() << QVariant(3.7) << "4";
        // The unit is appended as given and brings its own space: 12 with " px" makes "12 px".
        QTest::newRow("unit appended") << int(PZInspectorNumberProperty::FormatStyleInteger)
                                       << " px" << QVariant(12) << "12 px";
    }
    void formatsTheValue()
    {
        QFETCH(int, style);
        QFETCH(QString, unit);
        QFETCH(QVariant, value);
        QFETCH(QString, text);
        EditedOwner owner;
        owner.setValues({ value }, { 0 });
        PZInspectorNumberProperty editor(&owner);
        editor.setFormatStyle(PZInspectorNumberProperty::FormatStyle(style));
        editor.setFormatUnit(unit);
        editor.setKeyPath(selectedValue());
        EditorHost host(&editor);
        QTRY_VERIFY(editor.isViewInstalled());
        QCOMPARE(editor.textField()->text(), text);
    }

    // A number too wide for its field shows whole, in exponent notation with the digits that fit,
    // never as the part of its digits the field has room for; one that fits shows as it is.
    void tooWideNumbers_data()
    {
        // The field's room in digits of the font it runs with.
        QTest::addColumn<int>("room");
        QTest::addColumn<QVariant>("value");
        // Start and end are compared separately because the number of digits shown between them
        // depends on the font.
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("end");
        QTest::newRow("1e308") << 13 << QVariant(1e308) << "1E308"
                               << "1E308";
        QTest::newRow("-1e308") << 13 << QVariant(-1e308) << "-1E308"
                                << "-1E308";
        // Start and end overlap in "1.5E308": an E straight after 1.5 rules out padding zeros.
        QTest::newRow("1.5e308, a narrow field") << 11 << QVariant(1.5e308) << "1.5E"
                                                 << "E308";
        // The value 18446744073709551615 has 20 digits, too many for a room of 11. Rounded to two
        // digits or more it still begins with 1.8, as in 1.8E19, 1.84E19 or 1.845E19, so the row
        // holds for different fonts.
        QTest::newRow("largest unsigned integer")
            << 11 << QVariant(std::numeric_limits<quint64>::max()) << "1.8"
            << "E19";
        QTest::newRow("smallest integer")
            << 11 << QVariant(std::numeric_limits<qint64>::min()) << "-9.2"
            << "E18";
        QTest::newRow("a number that fits") << 11 << QVariant(12345) << "12345"
                                            << "12345";
        QTest::newRow("infinity") << 11 << QVariant(qInf()) << "\u221e"
                                  << "\u221e";
        // The same number with room for 24 digits: its 20 digits fit, so no exponent may appear.
        QTest::newRow("a wide field shows every digit")
            << 24 << QVariant(std::numeric_limits<quint64>::max()) << "18446744073709551615"
            << "18446744073709551615";
    }
    void tooWideNumbers()
    {
        QFETCH(int, room);
        QFETCH(QVariant, value);
        QFETCH(QString, start);
        QFETCH(QString, end);
        EditedOwner owner;
        const QList<EditedItem *> items = owner.setValues({ value }, { 0 });
        PZInspectorNumberProperty editor(&owner);
        editor.setKeyPath(selectedValue());
        EditorHost host(&editor);
        QTRY_VERIFY(editor.isViewInstalled());
        QLineEdit *field = editor.textField();
        giveRoom(host, field, room);
        // Evaluated anew on each poll. Requiring the width along with start and end keeps the wait
        // going until the field has reformatted its text for the new room.
        const auto shown = [&] {
            const QString text = field->text();
            return text.startsWith(start) && text.endsWith(end) && fits(field);
        };
        QTRY_VERIFY2(shown(),
            qPrintable(QStringLiteral("\"%1\" in a field %2 wide")
                           .arg(field->text())
                           .arg(field->contentsRect().width())));
        // It reads as its value (an infinity shows as one, though it is no number to type).
        const double number = platform::doubleValue(value);
        // For an infinity the ratio below would be infinity divided by infinity, which is NaN and
        // fails the comparison.
        if (!std::isinf(number)) {
            QVariant read;
            QVERIFY(editor.formatter()->getObjectValue(&read, field->text(), nullptr));
            // Shortening may cost digits but not magnitude: 1.8E19 read back against
            // 18446744073709551615 gives a ratio of about 0.976, an error of 0.024.
            QVERIFY2(std::fabs(platform::doubleValue(read) / number - 1) < 0.05,
                qPrintable(platform::describe(read)));
        }
        // Passed through untouched, it writes nothing.
        field->setFocus();
        // Were Return to commit the shortened text, the item would lose the digits the field had
        // no room for.
        QTest::keyClick(field, Qt::Key_Return);
        EditorHost::settle();
        QCOMPARE(items[0]->writes, 0);
    }

    // A field narrowed or widened after it showed its number (the inspector resized) shows it
    // as a field made at the new width does; also while it has the focus, untyped in.
    void resizedFieldsFitTheirNumberAgain_data()
    {
        QTest::addColumn<int>("room");
        QTest::addColumn<int>("newRoom");
        QTest::newRow("narrowed") << 24 << 11;
        QTest::newRow("widened") << 11 << 24;
    }
    void resizedFieldsFitTheirNumberAgain()
    {
        QFETCH(int, room);
        QFETCH(int, newRoom);
        const QVariant value = std::numeric_limits<quint64>::max();
        // The expected texts come from fresh fields instead of literals, since the digits shown
        // depend on the font.
        const QString shown = shownWithRoom(value, room);
        const QString fresh = shownWithRoom(value, newRoom);
        // Equal texts would make the resize below unobservable. With room for 24 digits the number
        // shows in full, with 11 in exponent notation.
        QVERIFY(shown != fresh);
        NumberField resized(value);
        QTRY_VERIFY(resized.installed());
        QLineEdit *field = resized.field();
        giveRoom(*resized.host, field, room);
        // The first width has to take effect before the second is set, or the field would not pass
        // from one form to the other.
        QTRY_COMPARE(field->text(), shown);
        resized.host->activateWindow();
        field->setFocus();
        QTRY_VERIFY(field->hasFocus());
        // Resized only after focus is confirmed, so this covers a focused field in which nothing
        // has been typed.
        giveRoom(*resized.host, field, newRoom);
        QTRY_COMPARE(field->text(), fresh);
        QVERIFY(fits(field));
    }

    // Typed numbers are written as typed, also beyond the stepper's limits (the target refuses
    // what it cannot take); text that is no number is refused and the field shows the value
    // again.
    void typedNumbers_data()
    {
        QTest::addColumn<int>("style");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QVariant>("expected");
        QTest::addColumn<int>("writes");
        const int integer = int(PZInspectorNumberProperty::FormatStyleInteger);
        const int decimal = int(PZInspectorNumberProperty::FormatStyleDecimal);
        // Every row starts from 250 with limits of 1 and 1000, so 5000, -3 and -7.5 lie outside
        // the limits and are still expected to be written once.
        QTest::newRow("within") << integer << "500" << QVariant(500) << 1;
        QTest::newRow("above maximum") << integer << "5000" << QVariant(5000) << 1;
        QTest::newRow("below minimum") << integer << "-3" << QVariant(-3) << 1;
        QTest::newRow("decimal below minimum") << decimal << "-7.5" << QVariant(-7.5) << 1;
        QTest::newRow("unit accepted") << integer << "20 pt" << QVariant(20) << 1;
        // The integer style edits whole numbers: a typed fraction is rounded (half away from
        // zero) before it is written, so the value is the number the field goes on showing.
        // The decimal style writes the number as typed.
        QTest::newRow("rounded to a whole number") << integer << "7.6" << QVariant(8) << 1;
        QTest::newRow("rounded down") << integer << "7.4" << QVariant(7) << 1;
        QTest::newRow("half rounded up") << integer << "2.5" << QVariant(3) << 1;
        QTest::newRow("decimal kept") << decimal << "7.6" << QVariant(7.6) << 1;
        QTest::newRow("decimal half kept") << decimal << "2.5" << QVariant(2.5) << 1;
        // Typing 250 over 250 leaves the value unchanged, hence no write.
        QTest::newRow("same value") << integer << "250" << QVariant(250) << 0;
        QTest::newRow("no number") << integer << "abc" << QVariant(250) << 0;
        // Numbers no target can take are refused as letters are.
        for (const int kind : { integer, decimal }) {
            // Used in the row name only, where it keeps the 18 rows apart: nine texts in each of
            // two styles.
            const char *style = kind == integer ? "integer" : "decimal";
            // 1e400 lies beyond the largest double, about 1.8e308, so it cannot be held as a
            // finite number and is refused like the spelled-out infinities, also with the unit
            // behind it.
            for (const char *typed : { "NaN", "nan", "inf", "-inf", "Infinity", "\u221e", "1e400",
                     "-1e400", "1E400 pt" })
                QTest::addRow("%s, %s", style, typed)
                    << kind << QString::fromUtf8(typed) << QVariant(250) << 0;
        }
        // For this row type() clears the field with Backspace. The editor has no placeholder, so
        // the empty text does not stand for nil and 250 comes back.
        QTest::newRow("emptied without placeholder") << integer << "" << QVariant(250) << 0;
    }
    void typedNumbers()
    {
        QFETCH(int, style);
        QFETCH(QString, typed);
        QFETCH(QVariant, expected);
        QFETCH(int, writes);
        EditedOwner owner;
        const QList<EditedItem *> items = owner.setValues({ 250 }, { 0 });
        PZInspectorNumberProperty editor(&owner);
        editor.setFormatStyle(PZInspectorNumberProperty::FormatStyle(style));
        editor.setFormatUnit(QStringLiteral(" pt"));
        editor.setMinimum(1);
        editor.setMaximum(1000);
        editor.setKeyPath(selectedValue());
        EditorHost host(&editor);
        QTRY_VERIFY(editor.isViewInstalled());
        type(editor.textField(), typed);
        EditorHost::settle();
        QVERIFY2(platform::isEqual(items[0]->value(), expected),
            qPrintable(platform::describe(items[0]->value())));
        // The count adds what the value cannot show: with 0 writes, 250 was not even written over
        // itself.
        QCOMPARE(items[0]->writes, writes);
        // The text must follow the value and not the keys: 7.6 typed in the integer style reads "8
        // pt", and after a refused "abc" the field reads "250 pt" again.
        QCOMPARE(editor.textField()->text(),
            QStringLiteral("%1 pt").arg(platform::doubleValue(expected)));
    }

    // A field commits (Return, leaving it) only what the user changed: a value shown with
    // fewer fraction digits than it has is never written back rounded.
    void untouchedFieldWritesNothing_data()
    {
        QTest::addColumn<int>("style");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("typed");
        const int integer = int(PZInspectorNumberProperty::FormatStyleInteger);
        const int decimal = int(PZInspectorNumberProperty::FormatStyleDecimal);
        // 0.4 shows as 0 and 3.7 as 4. Committing those texts would change the items although
        // nobody edited them.
        QTest::newRow("fraction shown as zero") << integer << QVariant(0.4) << QString();
        QTest::newRow("fraction shown rounded up") << integer << QVariant(3.7) << QString();
        QTest::newRow("third digit not shown") << decimal << QVariant(3.14159) << QString();
        // The 4 typed here is what the field already shows for 3.7, so it counts as no change and
        // 3.7 survives.
        QTest::newRow("shown text typed again") << integer << QVariant(3.7) << "4";
    }
    void untouchedFieldWritesNothing()
    {
        QFETCH(int, style);
        QFETCH(QVariant, value);
        QFETCH(QString, typed);
        EditedOwner owner;
        const QList<EditedItem *> items = owner.setValues({ value }, { 0 });
        PZInspectorNumberProperty editor(&owner);
        editor.setFormatStyle(PZInspectorNumberProperty::FormatStyle(style));
        editor.setKeyPath(selectedValue());
        EditorHost host(&editor);
        QTRY_VERIFY(editor.isViewInstalled());
        editor.textField()->setFocus();
        // An empty entry means that nothing is typed, only Return pressed. Calling type() with it
        // would clear the field, which is an edit.
        if (typed.isEmpty())
            QTest::keyClick(editor.textField(), Qt::Key_Return);
        else
            type(editor.textField(), typed);
        EditorHost::settle();
        QCOMPARE(items[0]->writes, 0);
        QCOMPARE(items[0]->value(), value);
    }

    // The limits may come from the owner instead.
    void limitsFromKeyPaths()
    {
        EditedOwner owner;
        const QList<EditedItem *> items = owner.setValues({ 5 }, { 0 });
        owner.setFlag(10);
        PZInspectorNumberProperty editor(&owner);
        // The flag holds 10 and becomes the stepper's maximum without any call to setMaximum().
        editor.setMaximumKeyPath(QStringLiteral("flag"));
        editor.setKeyPath(selectedValue());
        EditorHost host(&editor);
        QTRY_VERIFY(editor.isViewInstalled());
        QCOMPARE(editor.stepper()->maximum(), 10.0);
        editor.stepper()->setValue(9);
        // From 9, with the increment of 1 the editor is created with, the first key reaches 10 and
        // the second is held there.
        QTest::keyClick(editor.stepper(), Qt::Key_Up);
        QTest::keyClick(editor.stepper(), Qt::Key_Up);
        QCOMPARE(items[0]->value(), QVariant(qint64(10)));
        // The field is not bounded: a typed number goes as typed.
        type(editor.textField(), QStringLiteral("99"));
        QCOMPARE(items[0]->value(), QVariant(qint64(99)));
    }

    // Over objects that disagree the field is empty, shows "Multiple Values" and stays
    // editable: untouched it writes nothing, a typed number goes to every object.
    void multipleValuesField()
    {
        EditedOwner owner;
        const QList<EditedItem *> items = owner.setValues({ 1, 2 }, { 0, 1 });
        PZInspectorNumberProperty editor(&owner);
        editor.setKeyPath(selectedValue());
        editor.setActionSelector(QStringLiteral("didEdit"));
        EditorHost host(&editor);
        QTRY_VERIFY(editor.isViewInstalled());
        QLineEdit *field = editor.textField();
        QCOMPARE(field->text(), QString());
        QCOMPARE(field->placeholderText(), QStringLiteral("Multiple Values"));
        QVERIFY(!field->isReadOnly());
        // A stepper needs one number to start from, and these objects offer both 1 and 2.
        QVERIFY(!editor.stepper()->isEnabled());

        // The field's text is empty at this point. Return must not take that for a cleared value
        // and write nil to the objects.
        QTest::keyClick(field, Qt::Key_Return);
        QCOMPARE(items[0]->writes + items[1]->writes, 0);
        QCOMPARE(owner.actions, 0);

        // One edit reaches both objects but runs the owner's action once, not once per object.
        type(field, QStringLiteral("7"));
        QCOMPARE(items[0]->value(), QVariant(qint64(7)));
        QCOMPARE(items[1]->value(), QVariant(qint64(7)));
        QCOMPARE(owner.actions, 1);
    }

    void noSelectionField()
    {
        EditedOwner owner;
        // An item exists, but the list of selected indexes is empty. Unlike differing values, this
        // leaves no object to write to, so the field is read-only.
        owner.setValues({ 1 }, {});
        PZInspectorNumberProperty editor(&owner);
        editor.setKeyPath(selectedValue());
        EditorHost host(&editor);
        QTRY_VERIFY(editor.isViewInstalled());
        QCOMPARE(editor.textField()->placeholderText(), QStringLiteral("No Selection"));
        QVERIFY(editor.textField()->isReadOnly());
        QVERIFY(!editor.stepper()->isEnabled());
    }

    // The stepper runs between the limits in its steps and ends the edit.
    void stepperSteps_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<int>("steps");
        QTest::addColumn<QVariant>("expected");
        QTest::newRow("up") << QVariant(10) << 1 << QVariant(15);
        QTest::newRow("down") << QVariant(10) << -1 << QVariant(5);
        // 18 + 5 is 23, cut to the maximum of 20. That is still a change, so the action and the
        // undo name are expected.
        QTest::newRow("stops at maximum") << QVariant(18) << 1 << QVariant(20);
        // 0 - 5 is cut back to 0. The value stays as it was, so neither an action nor an undo name
        // may follow.
        QTest::newRow("stops at minimum") << QVariant(0) << -1 << QVariant(0);
    }
    void stepperSteps()
    {
        QFETCH(QVariant, value);
        QFETCH(int, steps);
        QFETCH(QVariant, expected);
        EditedOwner owner;
        PZInspectorNumberProperty editor(&owner);
        editor.setMinimum(0);
        editor.setMaximum(20);
        editor.setIncrement(5);
        editor.setKeyPath(selectedValue());
        editor.setActionName(QStringLiteral("Set Count"));
        editor.setActionSelector(QStringLiteral("didEdit"));
        EditorHost host(&editor);
        // The items take the host's undo object, so the host must exist first; that is why the
        // values are set after the editor is configured and hosted.
        const QList<EditedItem *> items = owner.setValues({ value }, { 0 }, host.undo());
        QTRY_VERIFY(editor.isViewInstalled());
        // The stepper must have received the value before it steps, or the step would start from
        // another number.
        EditorHost::settle();
        editor.stepper()->stepBy(steps);
        QCOMPARE(items[0]->value(), expected);
        const bool changed = !platform::isEqual(value, expected);
        QCOMPARE(owner.actions, changed ? 1 : 0);
        EditorHost::settle();
        // Read after settling; the name stays empty when the step changed nothing.
        QCOMPARE(host.undo()->undoActionName(), changed ? QStringLiteral("Set Count") : QString());
    }

    // A step's sum keeps the decimals of the value and the increment, not the last place's
    // error of binary fractions, which a target holding those decimals would refuse.
    void stepperKeepsTheDecimalsOfValueAndIncrement_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<double>("increment");
        QTest::addColumn<int>("steps");
        QTest::addColumn<double>("expected");
        QTest::newRow("two decimals up by one") << 0.14 << 1.0 << 1 << 1.14;
        QTest::newRow("two decimals down by a hundredth") << 0.07 << 0.01 << -1 << 0.06;
        // In binary doubles 0.1 + 0.2 gives 0.30000000000000004. The stepper has to bring the sum
        // back to one decimal, 0.3.
        QTest::newRow("a tenth up by two tenths") << 0.1 << 0.2 << 1 << 0.3;
        QTest::newRow("three decimals up by one") << 2.675 << 1.0 << 1 << 3.675;
        // Here the value has no decimals and the increment has two. The larger count has to rule,
        // since rounding to the value's own would turn 1.25 into 1.
        QTest::newRow("a whole number up by a quarter") << 1.0 << 0.25 << 1 << 1.25;
        QTest::newRow("a whole number down by a hundredth") << 3.0 << 0.01 << -1 << 2.99;
    }
    void stepperKeepsTheDecimalsOfValueAndIncrement()
    {
        QFETCH(double, value);
        QFETCH(double, increment);
        QFETCH(int, steps);
        QFETCH(double, expected);
        EditedOwner owner;
        PZInspectorNumberProperty editor(&owner);
        editor.setFormatStyle(PZInspectorNumberProperty::FormatStyleDecimal);
        // Wide enough that no row reaches a limit, so only the arithmetic is tested.
        editor.setMinimum(-100);
        editor.setMaximum(100);
        editor.setIncrement(increment);
        editor.setKeyPath(selectedValue());
        EditorHost host(&editor);
        const QList<EditedItem *> items = owner.setValues({ value }, { 0 }, host.undo());
        QTRY_VERIFY(editor.isViewInstalled());
        EditorHost::settle();
        editor.stepper()->stepBy(steps);
        // Exactly: QCOMPARE forgives doubles their last places.
        const double written = items[0]->value().toDouble();
        // Seventeen significant digits tell any two doubles apart, so the message shows even an
        // error in the last place.
        QVERIFY2(written == expected, qPrintable(QString::number(written, 'g', 17)));
    }

    void stepperOfCreationSpansAllDoubles()
    {
        EditedOwner owner;
        PZInspectorNumberProperty editor(&owner);
        editor.setKeyPath(selectedValue());
        EditorHost host(&editor);
        QTRY_VERIFY(editor.isViewInstalled());
        // lowest() and not min(), which for a double is the smallest positive normal number.
        QCOMPARE(editor.stepper()->minimum(), std::numeric_limits<double>::lowest());
        QCOMPARE(editor.stepper()->maximum(), std::numeric_limits<double>::max());
        QCOMPARE(editor.stepper()->increment(), 1.0);
    }

    void linearSliderWritesWithinLimits()
    {
        EditedOwner owner;
        const QList<EditedItem *> items = owner.setValues({ 500 }, { 0 });
        PZInspectorNumberProperty editor(&owner);
        editor.setSliderType(PZInspectorNumberProperty::SliderTypeLinear);
        editor.setMinimum(1);
        editor.setMaximum(1000);
        editor.setKeyPath(selectedValue());
        EditorHost host(&editor);
        QTRY_VERIFY(editor.isViewInstalled());
        QAbstractSlider *slider = editor.slider();
        QVERIFY(slider && editor.stepper());
        // The slider goes to its own ends, and these must come out as the editor's limits, 1000
        // and 1, whatever range the widget counts in.
        slider->triggerAction(QAbstractSlider::SliderToMaximum);
        QCOMPARE(items[0]->value(), QVariant(qint64(1000)));
        slider->triggerAction(QAbstractSlider::SliderToMinimum);
        QCOMPARE(items[0]->value(), QVariant(qint64(1)));
        // Asked about itself, the editor meets a partner of the same shape, so the linear slider
        // is what rules out a shared row.
        QVERIFY(!editor.canTileIntoColumnsWithProperty(&editor));
    }

    void shapeFailures()
    {
        EditedOwner owner;
        PZInspectorNumberProperty unexpected(&owner);
        // A number cast in from outside the cases the editor handles; the failure is expected as
        // soon as view() builds the widgets.
        unexpected.setSliderType(PZInspectorNumberProperty::SliderType(3));
        QCOMPARE(testkit::assertionFailureOf([&] { unexpected.view(); }),
            QStringLiteral("Unexpected case"));

        PZInspectorNumberProperty noMinimum(&owner);
        noMinimum.setSliderType(PZInspectorNumberProperty::SliderTypeCircular);
        noMinimum.setMinimum(QVariant());
        // Building the view succeeds without a minimum; the limit is demanded in viewDidInstall(),
        // which is called by hand because there is no host. view() runs outside the caught call,
        // so the failure caught can only come from the installation.
        noMinimum.view();
        QCOMPARE(testkit::assertionFailureOf([&] { noMinimum.viewDidInstall(); }),
            QStringLiteral("Missing minimum value for number property with slider"));
    }

    // The nil checkbox: on while there is a value (or the reverse); turning it on writes each
    // object's own default, turning it off writes nil.
    void nilCheckbox_data()
    {
        QTest::addColumn<bool>("offWhenNil");
        QTest::addColumn<QVariantList>("values");
        QTest::addColumn<int>("state");
        QTest::addColumn<QVariantList>("afterClick");
        // The defaults 17 and 24 differ on purpose of the check: one object's default written to
        // both would show.
        QTest::newRow("nil, off, click writes defaults")
            << true << QVariantList { QVariant(), QVariant() } << int(Qt::Unchecked)
            << QVariantList { 17, 24 };
        QTest::newRow("value, on, click writes nil")
            << true << QVariantList { 30, 30 } << int(Qt::Checked)
            << QVariantList { QVariant(), QVariant() };
        // A click in the mixed state also replaces the 30 that is already there, so both objects
        // end at their own default.
        QTest::newRow("mixed, click writes defaults")
            << true << QVariantList { 30, QVariant() } << int(Qt::PartiallyChecked)
            << QVariantList { 17, 24 };
        // Reversing changes what the checkbox shows for nil, not what a click does: nil still
        // gives way to the defaults, and a value to nil.
        QTest::newRow("reversed: nil is on, click writes defaults")
            << false << QVariantList { QVariant(), QVariant() } << int(Qt::Checked)
            << QVariantList { 17, 24 };
        QTest::newRow("reversed: value is off, click writes nil")
            << false << QVariantList { 30, 30 } << int(Qt::Unchecked)
            << QVariantList { QVariant(), QVariant() };
    }
    void nilCheckbox()
    {
        QFETCH(bool, offWhenNil);
        QFETCH(QVariantList, values);
        QFETCH(int, state);
        QFETCH(QVariantList, afterClick);
        EditedOwner owner;
        const QList<EditedItem *> items = owner.setValues(values, { 0, 1 });
        items[0]->setFallback(17);
        items[1]->setFallback(24);
        PZInspectorNumberProperty editor(&owner);
        editor.setPlaceholder(QStringLiteral("Automatic"));
        editor.setNonNilValueTitle(QStringLiteral("Fixed"));
        editor.setNonNilValueKeyPath(QStringLiteral("items.selection.fallback"));
        editor.setNilValueControlIsOffWhenNil(offWhenNil);
        editor.setKeyPath(selectedValue());
        EditorHost host(&editor);
        QTRY_VERIFY(editor.isViewInstalled());
        QCheckBox *checkbox = editor.nonNilCheckbox();
        QCOMPARE(int(checkbox->checkState()), state);
        checkbox->click();
        // Validity is compared besides equality, so nil and a number cannot pass for each other,
        // whatever isEqual() makes of the pair.
        for (int i = 0; i < items.size(); ++i)
            QVERIFY2(platform::isEqual(items[i]->value(), afterClick[i])
                    && items[i]->value().isValid() == afterClick[i].isValid(),
                qPrintable(platform::describe(items[i]->value())));
        // After the click the objects agree on whether they hold a value, so the partial state has
        // to go, even where it was the state before.
        QTRY_VERIFY(checkbox->checkState() != Qt::PartiallyChecked);
        // The defaults differ, so reading them through the selection yields a marker for several
        // values. Each item must get its own number and not that marker.
        QVERIFY(!platform::isMarker(items[0]->value()));
        if (!afterClick[0].isValid())
            QTRY_COMPARE(editor.textField()->placeholderText(), QStringLiteral("Automatic"));
        QVERIFY(!editor.canTileIntoColumnsWithProperty(&editor));
    }

    // The nil checkbox's title stands on the field's baseline, as the kit measures baselines,
    // with and without a caption under the field.
    void nilCheckboxOnTheFieldsBaseline_data()
    {
        QTest::addColumn<QString>("caption");
        QTest::newRow("no caption") << QString();
        QTest::newRow("caption") << QStringLiteral("Width");
    }
    void nilCheckboxOnTheFieldsBaseline()
    {
        QFETCH(QString, caption);
        EditedOwner owner;
        owner.setValues({ 20 }, { 0 });
        PZInspectorNumberProperty editor(&owner);
        editor.setTitle(caption);
        editor.setNonNilValueTitle(QStringLiteral("Manual"));
        editor.setNonNilValueKeyPath(QStringLiteral("items.selection.fallback"));
        editor.setKeyPath(selectedValue());
        EditorHost host(&editor);
        QTRY_VERIFY(editor.isViewInstalled());
        QWidget *root = editor.view();
        // Measured in the root's coordinates, so that widgets with different parents can be
        // compared: a view at y 10 whose baseline lies 15 below its top gives 25.
        const auto baseline = [root](QWidget *view) {
            return view->mapTo(root, QPoint()).y() + textbaseline::fromTop(view, view->height());
        };
        // Polled, because the layout may still move the widgets after installation. Less than one
        // pixel of difference is accepted, as baselines need not be whole numbers.
        QTRY_VERIFY2(qAbs(baseline(editor.nonNilCheckbox()) - baseline(editor.textField())) < 1,
            qPrintable(QStringLiteral("checkbox %1, field %2")
                           .arg(baseline(editor.nonNilCheckbox()))
                           .arg(baseline(editor.textField()))));
        QVERIFY(editor.nonNilCheckbox()->x() > editor.textField()->mapTo(root, QPoint()).x());
    }

    // Real editors in a sliver whose editor column is as wide as the row of two columns it
    // offers: fields with a stepper or a dial pair up, each half of the row with a field that
    // shows a number of seven characters; linear sliders, nil checkboxes and captions wider than
    // half a row take a row each. Paired editors stand side by side, inside the sliver, with
    // their fields on one baseline.
    void sliverPairsNumberEditors_data()
    {
        QTest::addColumn<int>("sliderType");
        QTest::addColumn<bool>("nilCheckbox");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QList<int>>("rowSizes");
        const int none = int(PZInspectorNumberProperty::SliderTypeNone);
        // Three equal editors go into the sliver. Sizes 2, 1 mean that the first two share a row
        // and the third stands alone; 1, 1, 1 means that none are paired.
        QTest::newRow("steppers") << none << false << "Line Scroll" << QList<int> { 2, 1 };
        QTest::newRow("steppers without captions") << none << false << "" << QList<int> { 2, 1 };
        QTest::newRow("dials") << int(PZInspectorNumberProperty::SliderTypeCircular) << false
                               << "Angle" << QList<int> { 2, 1 };
        QTest::newRow("linear sliders") << int(PZInspectorNumberProperty::SliderTypeLinear) << false
                                        << "Value" << QList<int> { 1, 1, 1 };
        QTest::newRow("nil checkboxes") << none << true << "" << QList<int> { 1, 1, 1 };
        QTest::newRow("captions wider than half a row")
            << none << false << "A caption far too long for half a row" << QList<int> { 1, 1, 1 };
    }
    void sliverPairsNumberEditors()
    {
        QFETCH(int, sliderType);
        QFETCH(bool, nilCheckbox);
        QFETCH(QString, caption);
        QFETCH(QList<int>, rowSizes);
        EditedOwner owner;
        owner.setValues({ 3 }, { 0 });
        QList<PZInspectorProperty *> editors;
        for (int i = 0; i < 3; ++i) {
            auto *editor = new PZInspectorNumberProperty(&owner);
            editor->setSliderType(PZInspectorNumberProperty::SliderType(sliderType));
            editor->setFormatStyle(PZInspectorNumberProperty::FormatStyleDecimal);
            editor->setMinimum(0);
            editor->setMaximum(360);
            editor->setTitle(caption);
            if (nilCheckbox) {
                editor->setNonNilValueTitle(QStringLiteral("Fixed"));
                editor->setNonNilValueKeyPath(QStringLiteral("items.selection.fallback"));
            }
            editor->setKeyPath(selectedValue());
            editors.append(editor);
        }
        PZInspectorSliver sliver(&owner);
        sliver.setTitle(QStringLiteral("Scroll"));
        sliver.setProperties(editors);
        QWidget window;
        auto *layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(sliver.view());
        layout->addStretch();
        const int columnWidth = int(PZInspectorSliver::ColumnsWidth);
        // Adding both insets leaves exactly ColumnsWidth for the editors, as the layout's own
        // margins are 0. A narrower window would no longer offer the room that pairing is tested
        // with.
        window.resize(
            PZInspectorSliver::EditorInset + columnWidth + PZInspectorSliver::TrailingInset, 200);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // Rows are read once the window is exposed at its width, so the pairing reflects the room
        // the sliver really has.
        QList<int> sizes;
        for (const auto &row : sliver.rows())
            sizes.append(int(row.size()));
        QCOMPARE(sizes, rowSizes);
        // Rows of a single editor have no halves to measure, so the geometry below applies to
        // paired rows only.
        if (rowSizes.first() != 2)
            return;
        // The list holds base class pointers, but the loop above filled it with number editors
        // alone, which the static casts depend on.
        auto *first = static_cast<PZInspectorNumberProperty *>(editors[0]);
        auto *second = static_cast<PZInspectorNumberProperty *>(editors[1]);
        const auto frame = [&window](QWidget *view) {
            return QRect(view->mapTo(&window, QPoint()), view->size());
        };
        // Two halves of the column, 4 apart, inside the window.
        const int half = (columnWidth - PZInspectorSliver::ColumnSpacing) / 2;
        // A column of 204, for instance, gives halves of (204 - 4) / 2 = 100. One pixel of slack
        // covers the remainder an odd width leaves in the integer division.
        QTRY_VERIFY2(qAbs(frame(first->view()).width() - half) <= 1
                && qAbs(frame(second->view()).width() - half) <= 1,
            qPrintable(QStringLiteral("halves %1 and %2 of %3")
                           .arg(frame(first->view()).width())
                           .arg(frame(second->view()).width())
                           .arg(half)));
        // QRect::right() is left + width - 1, the last pixel inside the rectangle. The frames may
        // therefore touch but not share a pixel, and the second must end within the window.
        QVERIFY(frame(second->view()).left() > frame(first->view()).right());
        QVERIFY(frame(second->view()).right() < window.width());
        for (PZInspectorNumberProperty *editor : { first, second }) {
            // The field has room for a number such as "-000.00" within its frame.
            QLineEdit *field = editor->textField();
            const int digits
                = QFontMetrics(field->font()).horizontalAdvance(QStringLiteral("-000.00"));
            // The field's frame must exceed the text by more than 4 pixels, since a field exactly
            // as wide as its digits would leave nothing for what surrounds them.
            QVERIFY2(field->width() > digits + 4,
                qPrintable(QStringLiteral("field %1, digits %2").arg(field->width()).arg(digits)));
            // Takes the stepper where the editor has one and the dial otherwise. The cast gives
            // both branches of the conditional a common type, QWidget.
            QWidget *trailing
                = editor->stepper() ? static_cast<QWidget *>(editor->stepper()) : editor->slider();
            QVERIFY(frame(trailing).left() > frame(field).right());
            QVERIFY(frame(trailing).right() <= frame(editor->view()).right());
            // An editor without a caption may have no label. Where there is one, it must get at
            // least its hinted width, or the caption would not show whole.
            if (editor->label())
                QVERIFY(editor->label()->width() >= editor->label()->sizeHint().width());
        }
        const auto baseline = [&window](QWidget *field) {
            return field->mapTo(&window, QPoint()).y()
                + textbaseline::fromTop(field, field->height());
        };
        QVERIFY(qAbs(baseline(second->textField()) - baseline(first->textField())) < 1);
    }
};

} // namespace

// The class with Q_OBJECT is defined in this .cpp, so its moc output has to be included after the
// definition.
QTEST_MAIN(NumberPropertyTest)
#include "tst_numberproperty.moc"
