/*
 * Binds Qt widgets to key paths with bindControl and checks both directions: model changes reach
 * the widget, and edits reach the model. Most tests go through Selection, whose array controller
 * offers two Items as "selection" or "selectedObjects", so that the same binding can meet no
 * value, one value or differing values. Item announces its own changes, and without those
 * announcements a bound widget would not follow a setter. Widgets are never shown by the tests
 * themselves; state is read straight from their properties.
 */
#include "objectmodel/arraycontroller.h"
#include "objectmodel/binding.h"
#include "objectmodel/object.h"
#include "observation/controlbinding.h"
#include "platform/value.h"
#include "platform/valuetypes.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSlider>
#include <QTest>

#include <memory>
#include <vector>

using namespace platform;

namespace {

class Item : public Object
{
    Q_OBJECT
    Q_PROPERTY(QVariant title READ title WRITE setTitle)
    Q_PROPERTY(bool enabled READ isEnabled WRITE setEnabled)
    Q_PROPERTY(int level READ level WRITE setLevel)
    Q_PROPERTY(platform::Date date READ date WRITE setDate)

public:
    QVariant title() const { return m_title; }
    void setTitle(const QVariant &title)
    {
        // The two calls must enclose the assignment, so that observers can see the value before
        // and after it. They are made on each set, even when the new title equals the old one.
        willChangeValue(QStringLiteral("title"));
        m_title = title;
        didChangeValue(QStringLiteral("title"));
    }
    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool enabled)
    {
        setValueAndNotify(m_enabled, enabled, QStringLiteral("enabled"));
    }
    int level() const { return m_level; }
    void setLevel(int level) { setValueAndNotify(m_level, level, QStringLiteral("level")); }
    platform::Date date() const { return m_date; }
    void setDate(const platform::Date &date)
    {
        setValueAndNotify(m_date, date, QStringLiteral("date"));
    }
    // False for any key: the setters above announce changes themselves, and automatic notification
    // on top would report a change twice.
    bool automaticallyNotifiesObserversForKey(const QString &) const override { return false; }

private:
    // A QVariant rather than a string, so that a title can also be unset or hold a list; the
    // placeholder and combo box tests depend on this.
    QVariant m_title;
    bool m_enabled = true;
    int m_level = 0;
    platform::Date m_date;
};

// Two items under an array controller; which are selected is the test's to choose.
struct Selection
{
    Selection()
    {
        for (int index = 0; index < 2; ++index)
            items.push_back(std::make_unique<Item>());
        // Lets the tests work with nothing selected; it is set before the content arrives, so that
        // filling the controller need not pick an item.
        controller.setAvoidsEmptySelection(false);
        controller.setContent({ fromObject(items[0].get()), fromObject(items[1].get()) });
    }
    void select(const IndexSet &indexes) { controller.setSelectionIndexes(indexes); }

    // Declared before the controller, so destroyed after it: the controller holds references to
    // these items and must not outlast them.
    std::vector<std::unique_ptr<Item>> items;
    ArrayController controller;
};

// Four different texts, so that the placeholder a widget shows tells which of the four states the
// binding found.
const QVariantMap Placeholders { { NoSelectionPlaceholderBindingOption, QStringLiteral("None") },
    { MultipleValuesPlaceholderBindingOption, QStringLiteral("Many") },
    { NotApplicablePlaceholderBindingOption, QStringLiteral("N/A") },
    { NullPlaceholderBindingOption, QStringLiteral("Empty") } };

class TestControlBinding : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void lineEditShowsEachPlaceholder_data();
    void lineEditShowsEachPlaceholder();
    void lineEditWritesEveryEditedSelectedObject();
    void boundControlFollowsChangeInsideSelectedElement();
    void checkBoxShowsMixedStateAndClickChecksAll();
    void sliderTakesBoundsAndWritesPosition();
    void comboBoxTakesContentValues();
    void dateAndTextEditsFollowTheirValues();
    void enabledAndHiddenBindings();
};

void TestControlBinding::lineEditShowsEachPlaceholder_data()
{
    QTest::addColumn<IndexSet>("selected");
    QTest::addColumn<QString>("keyPath");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("placeholder");
    QTest::addColumn<bool>("readOnly");

    // With nothing selected there is no object to write to, so the edit is expected to be
    // read-only.
    QTest::newRow("no selection") << IndexSet {} << QStringLiteral("selection.title") << QString()
                                  << QStringLiteral("None") << true;
    // The titles are "one" and unset, so they differ. The edit stays writable, because typing
    // replaces the title of both items.
    QTest::newRow("multiple values") << IndexSet { 0, 1 } << QStringLiteral("selection.title")
                                     << QString() << QStringLiteral("Many") << false;
    // Item has no property named "missing", so the path cannot be read or written and the edit is
    // read-only.
    QTest::newRow("not applicable") << IndexSet { 0 } << QStringLiteral("selection.missing")
                                    << QString() << QStringLiteral("N/A") << true;
    // Item 1 never gets a title. An unset value is still a valid place to write, unlike the two
    // read-only rows.
    QTest::newRow("nil") << IndexSet { 1 } << QStringLiteral("selection.title") << QString()
                         << QStringLiteral("Empty") << false;
    QTest::newRow("value") << IndexSet { 0 } << QStringLiteral("selection.title")
                           << QStringLiteral("one") << QString() << false;
}

void TestControlBinding::lineEditShowsEachPlaceholder()
{
    QFETCH(IndexSet, selected);
    QFETCH(QString, keyPath);
    QFETCH(QString, text);
    QFETCH(QString, placeholder);
    QFETCH(bool, readOnly);
    Selection selection;
    selection.items[0]->setTitle(QStringLiteral("one"));
    // Selected before binding, so the comparisons below check the state that bindControl sets up
    // by itself, without a later change.
    selection.select(selected);
    QLineEdit edit;
    bindControl(&edit, QStringLiteral("value"), &selection.controller, keyPath, Placeholders);

    QCOMPARE(edit.text(), text);
    QCOMPARE(edit.placeholderText(), placeholder);
    QCOMPARE(edit.isReadOnly(), readOnly);
}

void TestControlBinding::lineEditWritesEveryEditedSelectedObject()
{
    Selection selection;
    selection.select({ 0, 1 });
    QLineEdit edit;
    bindControl(&edit, QStringLiteral("value"), &selection.controller,
        QStringLiteral("selection.title"), Placeholders);

    edit.setFocus();
    QTest::keyClicks(&edit, QStringLiteral("typed"));
    // Typing alone does not finish an edit; that takes Return or a loss of focus. Invoking the
    // signal by name stands for that moment.
    QVERIFY(QMetaObject::invokeMethod(&edit, "editingFinished"));
    QCOMPARE(selection.items[0]->title().toString(), QStringLiteral("typed"));
    QCOMPARE(selection.items[1]->title().toString(), QStringLiteral("typed"));
    // Both titles are now equal, so the selection has one common value and the edit shows it as
    // text instead of the "Many" placeholder.
    QCOMPARE(edit.text(), QStringLiteral("typed"));
}

void TestControlBinding::boundControlFollowsChangeInsideSelectedElement()
{
    Selection selection;
    selection.select({ 0, 1 });
    QComboBox states;
    // The two combo boxes reach the items by different paths, "selection" and "selectedObjects".
    // In both cases the change happens inside an element while the selection itself stays the
    // same.
    bindControl(&states, QStringLiteral("contentValues"), &selection.controller,
        QStringLiteral("selection.@distinctUnionOfObjects.enabled"));
    QComboBox levels;
    bindControl(&levels, QStringLiteral("contentValues"), &selection.controller,
        QStringLiteral("selectedObjects.@distinctUnionOfObjects.level"));
    QCOMPARE(levels.count(), 1);

    // Levels go from 0 and 0 to 0 and 4, which makes two distinct values; the next step gives 4
    // and 4, back to one.
    selection.items[1]->setLevel(4);
    QCOMPARE(levels.count(), 2);
    selection.items[0]->setLevel(4);
    QCOMPARE(levels.count(), 1);
    QCOMPARE(levels.itemText(0), QStringLiteral("4"));

    QCOMPARE(states.count(), 1);
    // Both items start enabled, giving one distinct value; now there are true and false.
    selection.items[0]->setEnabled(false);
    QCOMPARE(states.count(), 2);
}

void TestControlBinding::checkBoxShowsMixedStateAndClickChecksAll()
{
    Selection selection;
    selection.items[1]->setEnabled(false);
    selection.select({ 0, 1 });
    QCheckBox box;
    bindControl(
        &box, QStringLiteral("value"), &selection.controller, QStringLiteral("selection.enabled"));
    QCOMPARE(box.checkState(), Qt::PartiallyChecked);

    // A click on the mixed state must lead to checked, not unchecked, and write true to both
    // items, including the one that already had it.
    box.click();
    QCOMPARE(box.checkState(), Qt::Checked);
    QVERIFY(selection.items[0]->isEnabled());
    QVERIFY(selection.items[1]->isEnabled());

    // The model now changes from outside, and the values true and true become false and true, so
    // the box must go back to mixed.
    selection.items[0]->setEnabled(false);
    QCOMPARE(box.checkState(), Qt::PartiallyChecked);
    // No placeholder options were passed here, so an empty selection shows as unchecked, and the
    // box is disabled because there is nothing to change.
    selection.select({});
    QCOMPARE(box.checkState(), Qt::Unchecked);
    QVERIFY(!box.isEnabled());
}

void TestControlBinding::sliderTakesBoundsAndWritesPosition()
{
    Selection selection;
    selection.select({ 0 });
    selection.items[0]->setLevel(30);
    selection.items[1]->setLevel(50);
    QSlider slider;
    // The bounds are bound before the value, because a slider clamps its value to its current
    // range.
    bindControl(
        &slider, QStringLiteral("minimum"), selection.items[0].get(), QStringLiteral("level"));
    bindControl(
        &slider, QStringLiteral("maximum"), selection.items[1].get(), QStringLiteral("level"));
    bindControl(
        &slider, QStringLiteral("value"), &selection.controller, QStringLiteral("selection.level"));
    QCOMPARE(slider.minimum(), 30);
    QCOMPARE(slider.maximum(), 50);
    QCOMPARE(slider.value(), 30);

    // Item 0 supplies both the minimum and the value, so this write also raises the source of the
    // minimum to 42. The position still lies within 42 to 50.
    slider.setValue(42);
    QCOMPARE(selection.items[0]->level(), 42);
}

void TestControlBinding::comboBoxTakesContentValues()
{
    Selection selection;
    selection.select({ 0 });
    selection.items[0]->setTitle(QStringLiteral("b"));
    // Item 1 is not selected; its title serves as the list of choices, while the title of item 0
    // is the chosen value.
    selection.items[1]->setTitle(QVariantList { QStringLiteral("a"), QStringLiteral("b") });
    QComboBox combo;
    bindControl(
        &combo, QStringLiteral("contentValues"), selection.items[1].get(), QStringLiteral("title"));
    // Bound after the list, so that "b" already has an entry to match when the value arrives.
    bindControl(&combo, QStringLiteral("value"), &selection.controller,
        QStringLiteral("selection.title"), Placeholders);
    QCOMPARE(combo.count(), 2);
    QCOMPARE(combo.currentText(), QStringLiteral("b"));

    // Without a selection no entry may stay current: index -1 makes the combo box show its
    // placeholder text.
    selection.select({});
    QCOMPARE(combo.currentIndex(), -1);
    QCOMPARE(combo.placeholderText(), QStringLiteral("None"));
}

void TestControlBinding::dateAndTextEditsFollowTheirValues()
{
    Selection selection;
    selection.select({ 0 });
    const QDateTime date(QDate(2024, 5, 6), QTime(7, 8));
    selection.items[0]->setDate(platform::Date::fromDateTime(date));
    selection.items[0]->setTitle(QStringLiteral("text"));
    QDateTimeEdit dateEdit;
    bindControl(&dateEdit, QStringLiteral("value"), &selection.controller,
        QStringLiteral("selection.date"));
    QPlainTextEdit textEdit;
    bindControl(&textEdit, QStringLiteral("value"), &selection.controller,
        QStringLiteral("selection.title"));
    QCOMPARE(dateEdit.dateTime(), date);
    QCOMPARE(textEdit.toPlainText(), QStringLiteral("text"));

    // Setting the widget from code is enough to write the value back; neither this edit nor the
    // text edit below needs a signal invoked by hand.
    dateEdit.setDateTime(date.addDays(1));
    QCOMPARE(selection.items[0]->date(), platform::Date::fromDateTime(date.addDays(1)));
    textEdit.setPlainText(QStringLiteral("edited"));
    QCOMPARE(selection.items[0]->title().toString(), QStringLiteral("edited"));
}

void TestControlBinding::enabledAndHiddenBindings()
{
    Item item;
    QLineEdit edit;
    bindControl(&edit, QStringLiteral("enabled"), &item, QStringLiteral("enabled"));
    // An int drives a yes-or-no state here: level 0 means not hidden, and level 1 means hidden.
    bindControl(&edit, QStringLiteral("hidden"), &item, QStringLiteral("level"));
    QVERIFY(edit.isEnabled());
    // A widget without a parent starts out hidden in Qt, so the binding must have shown it for
    // this to hold.
    QVERIFY(!edit.isHidden());
    item.setEnabled(false);
    QVERIFY(!edit.isEnabled());
    item.setLevel(1);
    QVERIFY(edit.isHidden());

    unbindControl(&edit, QStringLiteral("enabled"));
    item.setEnabled(true);
    // Unbinding leaves the widget as the last value left it: it stays disabled, and the new true
    // no longer reaches it.
    QVERIFY(!edit.isEnabled());
}

} // namespace

QTEST_MAIN(TestControlBinding)
#include "tst_controlbinding.moc"
