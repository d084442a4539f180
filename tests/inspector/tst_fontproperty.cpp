/*
 * Drives the font editor through its fields, steppers and pop-ups and checks what reaches the
 * edited objects. A typical test builds a Fixture around one or two font values, waits until the
 * editor shows them, acts on a widget, then reads the values and write counts from the fixture's
 * objects and the number of actions from its owner. The wait has to come first: QTRY_COMPARE runs
 * the event loop until the text matches, and acting earlier could meet an editor that is not
 * filled yet.
 */
#include "editorfixture.h"

#include "inspector/fontdescription.h"
#include "inspector/inspectorfontproperty.h"
#include "inspector/paddedtextfield.h"
#include "platform/value.h"
#include "uikit/stepper.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>

namespace {

QVariant font(const QString &name, double size)
{
    return QVariant::fromValue(platform::Font { name, size });
}

// Tests that edit a single object leave both at false and pass an invalid second value. With both
// set to true the second value takes part in what is shown and in what is written.
struct Fixture : HostedEditor<PZInspectorFontProperty>
{
    Fixture(const QVariant &one, const QVariant &two, bool both = false)
        : HostedEditor(one, two, both)
    { }

    QString shown() const { return editor->textField()->text(); }
};

class TestFontProperty : public QObject
{
    Q_OBJECT

private slots:
    void showsTheValue_data()
    {
        QTest::addColumn<QVariant>("one");
        QTest::addColumn<QVariant>("two");
        QTest::addColumn<bool>("both");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("pickerEnabled");
        QTest::newRow("a font") << font("Helvetica-Bold", 12) << QVariant() << false
                                << "Helvetica Bold 12" << true;
        // An invalid QVariant stands for no font and disables the picker button. Fonts that differ
        // leave it enabled, so a common font can still be chosen.
        QTest::newRow("no font") << QVariant() << QVariant() << false << "No Font" << false;
        QTest::newRow("fonts that differ") << font("Helvetica", 12) << font("Helvetica-Bold", 12)
                                           << true << "Multiple Fonts" << true;
    }

    void showsTheValue()
    {
        QFETCH(QVariant, one);
        QFETCH(QVariant, two);
        QFETCH(bool, both);
        QFETCH(QString, text);
        QFETCH(bool, pickerEnabled);
        Fixture fixture(one, two, both);
        QTRY_COMPARE(fixture.shown(), text);
        // Read without a further wait, so the button's state must be up to date by the time the
        // text is.
        QCOMPARE(fixture.editor->button()->isEnabled(), pickerEnabled);
    }

    void multipleFontsShowMarkersAndStepToTheSystemFont()
    {
        Fixture fixture(font("Helvetica", 12), font("Times", 12), true);
        QTRY_COMPARE(fixture.shown(), QStringLiteral("Multiple Fonts"));
        // The marker is placeholder text and no entry is current, so it cannot be mistaken for the
        // name of a family.
        QCOMPARE(fixture.editor->fontFamilyPopUpButton()->currentText(), QString());
        QCOMPARE(fixture.editor->fontFamilyPopUpButton()->placeholderText(),
            QStringLiteral("Multiple Families"));
        // Neither name has a face and both sizes are 12, yet style and size show their markers
        // too: fonts that differ are not compared part by part.
        QCOMPARE(fixture.editor->fontStylePopUpButton()->placeholderText(),
            QStringLiteral("Multiple Styles"));
        QCOMPARE(fixture.editor->fontSizeTextField()->placeholderText(),
            QStringLiteral("Multiple Sizes"));

        // There is no common font to step from, so the step starts at the system font and writes
        // the result to both objects. Only the name is compared with the system font, because the
        // step changes the size. Two objects written still make one action.
        fixture.editor->stepper()->stepBy(1);
        const platform::Font system
            = PZInspectorFontProperty::fontForKind(PZInspectorFontProperty::SystemRegular);
        const auto written = fixture.first->value().value<platform::Font>();
        QCOMPARE(written.name, system.name);
        QCOMPARE(fixture.second->value(), fixture.first->value());
        QCOMPARE(fixture.owner.actions, 1);
    }

    void anEmptiedSizeFieldWritesNothing()
    {
        Fixture fixture(font("Helvetica", 12), QVariant());
        QTRY_COMPARE(fixture.editor->fontSizeTextField()->text(), QStringLiteral("12"));
        fixture.editor->fontSizeTextField()->setText(QString());
        // Setting the text from code does not make QLineEdit report the end of editing, so the
        // handler is called directly.
        fixture.editor->sizeFieldDidEndEditing();
        QCOMPARE(fixture.first->writes, 0);
        // The refused edit also puts the size of the current value back into the field.
        QCOMPARE(fixture.editor->fontSizeTextField()->text(), QStringLiteral("12"));

        fixture.editor->fontSizeTextField()->setText(QStringLiteral("15"));
        fixture.editor->sizeFieldDidEndEditing();
        QCOMPARE(fixture.first->value(), font("Helvetica", 15));
        QCOMPARE(fixture.owner.actions, 1);
    }

    // Typed as a user types it, key by key, then committed with Return: a size is taken whole
    // or refused whole, never cut to what some keystrokes made.
    void typedSizeIsTakenWholeOrRefused_data()
    {
        // An invalid QVariant in the "written" column means that the text must be refused.
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QVariant>("written");
        QTest::newRow("a size") << "15" << font("Helvetica", 15);
        // A double ends near 1.8e308, so this has no finite value. Its beginning, 1, is a size in
        // itself, and a field that dropped the later keys would write that instead of refusing.
        QTest::newRow("an exponent past every double") << "1e400" << QVariant();
        QTest::newRow("past the largest size") << "100000" << QVariant();
        QTest::newRow("not a number") << "NaN" << QVariant();
        QTest::newRow("a word") << "big" << QVariant();
        QTest::newRow("negative") << "-3" << QVariant();
    }

    void typedSizeIsTakenWholeOrRefused()
    {
        QFETCH(QString, typed);
        QFETCH(QVariant, written);
        Fixture fixture(font("Helvetica", 12), QVariant());
        QLineEdit *field = fixture.editor->fontSizeTextField();
        QTRY_COMPARE(field->text(), QStringLiteral("12"));
        // With the old text selected, the first key replaces it. Otherwise the typed 15 would be
        // added to the 12 already there.
        field->selectAll();
        QTest::keyClicks(field, typed);
        QTest::keyClick(field, Qt::Key_Return);
        if (written.isValid()) {
            QCOMPARE(fixture.first->value(), written);
            // QLineEdit signals both returnPressed and editingFinished on Return, but one commit
            // may send only one action.
            QCOMPARE(fixture.owner.actions, 1);
        } else {
            // Counting writes is stricter than comparing values, since writing 12 over 12 would
            // fail here too.
            QVERIFY2(fixture.first->writes == 0,
                qPrintable(QStringLiteral("wrote ") + platform::describe(fixture.first->value())));
            QCOMPARE(field->text(), QStringLiteral("12"));
        }
    }

    // The description field takes a font typed as it shows one: a family of this machine with
    // a face it has, or any other name as the target may know it, and a size or the one before.
    void typedFontIsTakenOrRefused_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QVariant>("written");
        // The text has no hyphen, so only the installed fonts can tell that "Bold" is a face and
        // not the end of the family's name. This row and the next therefore need DejaVu Sans on
        // the machine.
        QTest::newRow("a family of this machine with its face")
            << "DejaVu Sans Bold 15" << font("DejaVu Sans-Bold", 15);
        // The written name takes its case from the installed font, not from the typing.
        QTest::newRow("a family and face in another case")
            << "dejavu sans bold 15" << font("DejaVu Sans-Bold", 15);
        QTest::newRow("a family alone") << "DejaVu Sans 9" << font("DejaVu Sans", 9);
        // The last word before the size is not taken for a face here: the name is written whole,
        // without a hyphen.
        QTest::newRow("a family of the target's")
            << "Lucida Grande 14" << font("Lucida Grande", 14);
        // The 12 is the size of the font that the fixture starts with.
        QTest::newRow("without a size") << "Lucida Grande" << font("Lucida Grande", 12);
        // A number without a name is refused, not taken as a new size for the present font.
        QTest::newRow("a size alone") << "15" << QVariant();
        QTest::newRow("past the largest size") << "Helvetica 100000" << QVariant();
        QTest::newRow("nothing") << "" << QVariant();
    }

    void typedFontIsTakenOrRefused()
    {
        QFETCH(QString, typed);
        QFETCH(QVariant, written);
        Fixture fixture(font("Helvetica", 12), QVariant());
        QLineEdit *field = fixture.editor->textField();
        QTRY_COMPARE(field->text(), QStringLiteral("Helvetica 12"));
        QVERIFY(!field->isReadOnly());
        field->selectAll();
        QTest::keyClicks(field, typed);
        QTest::keyClick(field, Qt::Key_Return);
        if (written.isValid()) {
            QVERIFY2(platform::isEqual(fixture.first->value(), written),
                qPrintable(platform::describe(fixture.first->value())));
            QCOMPARE(fixture.owner.actions, 1);
        } else {
            QVERIFY2(fixture.first->writes == 0,
                qPrintable(QStringLiteral("wrote ") + platform::describe(fixture.first->value())));
            QCOMPARE(field->text(), QStringLiteral("Helvetica 12"));
        }
    }

    void theFieldLeftAsItShowsWritesNothing()
    {
        // The shown text has lost the hyphen. Read back where the family is not installed, it
        // could pass for a family called "Lucida Grande Bold", so Return on unchanged text must
        // not write at all.
        Fixture fixture(font("Lucida Grande-Bold", 13), QVariant());
        QLineEdit *field = fixture.editor->textField();
        QTRY_COMPARE(field->text(), QStringLiteral("Lucida Grande Bold 13"));
        QTest::keyClick(field, Qt::Key_Return);
        QCOMPARE(fixture.first->writes, 0);
    }

    void theSteppersStopAtOne()
    {
        Fixture fixture(font("Helvetica", 1), QVariant());
        QTRY_COMPARE(fixture.shown(), QStringLiteral("Helvetica 1"));
        // Size 1 is the lowest that a step can reach: a step down from it is dropped without a
        // write, while a step up gives 2.
        fixture.editor->stepper()->stepBy(-1);
        QCOMPARE(fixture.first->writes, 0);
        fixture.editor->fontSizeStepper()->stepBy(1);
        QCOMPARE(fixture.first->value(), font("Helvetica", 2));
    }

    void fontKindsWriteTheirFontAndCustomWritesNothing()
    {
        Fixture fixture(font("Helvetica", 12), QVariant());
        QTRY_COMPARE(fixture.shown(), QStringLiteral("Helvetica 12"));
        // Opening the popover puts the kinds pop-up on "Custom", whatever font is being edited.
        fixture.editor->selectPopover();
        QComboBox *kinds = fixture.editor->fontPopUpButton();
        QCOMPARE(kinds->currentData().toInt(), int(PZInspectorFontProperty::Custom));
        kinds->setCurrentIndex(kinds->findData(int(PZInspectorFontProperty::Label)));
        // QComboBox keeps its activated signal for choices made by the user, so after
        // setCurrentIndex() the handler has to be called by hand.
        fixture.editor->selectFont();
        QCOMPARE(fixture.first->value(),
            QVariant::fromValue(
                PZInspectorFontProperty::fontForKind(PZInspectorFontProperty::Label)));
        // A named kind fixes family and size, so their controls stay disabled until "Custom" is
        // chosen again.
        QVERIFY(!fixture.editor->fontFamilyPopUpButton()->isEnabled());
        QVERIFY(!fixture.editor->fontSizeTextField()->isEnabled());

        const int writes = fixture.first->writes;
        kinds->setCurrentIndex(0);
        fixture.editor->selectFont();
        QCOMPARE(fixture.first->writes, writes);
        // Choosing "Custom" writes no font but still sends its action: one for Label and one for
        // "Custom" make 2.
        QCOMPARE(fixture.owner.actions, 2);
        QVERIFY(fixture.editor->fontFamilyPopUpButton()->isEnabled());

        // Opening again always starts on "Custom".
        kinds->setCurrentIndex(kinds->findData(int(PZInspectorFontProperty::Menu)));
        fixture.editor->selectPopover();
        QCOMPARE(kinds->currentIndex(), 0);
        fixture.editor->selectDone();
        QVERIFY(!fixture.editor->popover()->isVisible());
    }

    void aFamilyNotHereIsOfferedAsItCame()
    {
        Fixture fixture(font("NoSuchFamilyAnywhere-Heavy", 13), QVariant());
        QTRY_COMPARE(fixture.shown(), QStringLiteral("NoSuchFamilyAnywhere Heavy 13"));
        // The name is split at its hyphen although the family is not installed, and both pop-ups
        // show the parts that the machine itself could not offer.
        QCOMPARE(fixture.editor->fontFamilyPopUpButton()->currentText(),
            QStringLiteral("NoSuchFamilyAnywhere"));
        QCOMPARE(fixture.editor->fontStylePopUpButton()->currentText(), QStringLiteral("Heavy"));
        // Changing only the size keeps the name.
        fixture.editor->fontSizeStepper()->stepBy(1);
        QCOMPARE(fixture.first->value(), font("NoSuchFamilyAnywhere-Heavy", 14));
    }

    void choosingAFamilyOfThisMachine()
    {
        const QStringList families = FontDescription::families();
        if (families.isEmpty())
            QSKIP("no fonts on this machine");
        Fixture fixture(font("NoSuchFamilyAnywhere", 13), QVariant());
        QTRY_COMPARE(fixture.shown(), QStringLiteral("NoSuchFamilyAnywhere 13"));
        QComboBox *popUp = fixture.editor->fontFamilyPopUpButton();
        // Index 0 must be the first installed family even while the foreign one is listed, so the
        // foreign one may not be put at the top.
        popUp->setCurrentIndex(0);
        fixture.editor->selectFontFamily();
        // Choosing a family keeps the size of 13 and writes the bare family name, with no face
        // after it.
        QCOMPARE(fixture.first->value(), font(families.first(), 13));
        QTRY_COMPARE(popUp->currentText(), families.first());
        QTRY_COMPARE(popUp->count(), families.size()); // the foreign family has gone again
    }

    void withoutKeyPathShowsNoFont()
    {
        EditedOwner owner;
        auto *editor = new PZInspectorFontProperty(&owner);
        EditorHost host(editor);
        // As parent, the host deletes the editor. Locals are destroyed in reverse order, so host
        // and editor are gone before the owner whose address the editor was given.
        editor->setParent(&host);
        QTRY_COMPARE(editor->textField()->text(), QStringLiteral("No Font"));
        QVERIFY(!editor->button()->isEnabled());
    }
};

} // namespace

QTEST_MAIN(TestFontProperty)
#include "tst_fontproperty.moc"
