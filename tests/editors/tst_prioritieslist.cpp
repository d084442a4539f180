/*
 * Checks an inspector editor that shows a list of numbers as one titled row per element and writes
 * edits back to every edited item. The fixture builds items holding the given values, points the
 * editor at them by key path and hosts it in a window with the owner's undo stack. Elements appear
 * in a dictionary under the keys a to z, which limits a list to 26 elements. An edit changes one
 * key and then notifies the editor, which writes the complete list back. Tests wait with
 * QTRY_COMPARE where the editor catches up through the event loop.
 */
#include "editedowner.h"
#include "inspector/editorfixture.h"

#include "editors/inspectorprioritieslistproperty.h"
#include "inspector/inspectorsection.h"
#include "inspector/inspectorsliver.h"
#include "objectmodel/keyvaluecoding.h"
#include "platform/value.h"

#include <QTest>

namespace {

struct Fixture
{
    explicit Fixture(const QVariantList &values)
        : owner(values)
        , editor(new PZInspectorPrioritiesListProperty(&owner))
    {
        editor->setKeyPath(QStringLiteral("items.selection.value"));
        editor->setTitle(QStringLiteral("Holding Priorities"));
        // "%li" is replaced by the element's number counted from one, so index 0 gives "Pane 1".
        editor->setPropertyTitles(QStringLiteral("Pane %li"));
        editor->setMinimum(1);
        editor->setMaximum(490);
        editor->setActionName(QStringLiteral("Change Holding Priorities"));
        window = std::make_unique<EditorHost>(editor, &owner.undo());
    }
    QStringList titles() const
    {
        QStringList titles;
        for (PZInspectorSliver *sliver : editor->valueSlivers())
            titles.append(sliver->title());
        return titles;
    }
    // Takes the two steps of a row edit: the new value goes into the dictionary, then the editor
    // is told, and that call brings about the write to the items.
    void editElement(const QString &key, const QVariant &value) const
    {
        platform::setValueForKeyPath(editor, value, QStringLiteral("valuesDictionary.") + key);
        editor->elementValueDidChange();
    }

    // Members are built in this order and destroyed in reverse: the editor needs the owner's
    // address, and the window, which holds a pointer to its undo stack, goes first.
    EditedOwner owner;
    PZInspectorPrioritiesListProperty *editor;
    std::unique_ptr<EditorHost> window;
};

// The repeated 250 makes sure that rows are told apart by position, not by value.
const QVariantList panes { 250, 250, 1 };

class PrioritiesListTest : public QObject
{
    Q_OBJECT

private slots:
    void oneRowPerElement()
    {
        Fixture fixture({ panes, panes });
        QCOMPARE(fixture.titles(),
            (QStringList {
                QStringLiteral("Pane 1"), QStringLiteral("Pane 2"), QStringLiteral("Pane 3") }));
        QCOMPARE(fixture.editor->valuesDictionary(),
            (QVariantMap { { QStringLiteral("a"), 250 }, { QStringLiteral("b"), 250 },
                { QStringLiteral("c"), 1 } }));
        QCOMPARE(fixture.editor->section()->title(), QStringLiteral("Holding Priorities"));
    }

    void elementEditWritesTheWholeList()
    {
        Fixture fixture({ panes, panes });
        // Both items receive 250, 300, 1: the untouched elements are written along with the
        // second.
        fixture.editElement(QStringLiteral("b"), 300);
        const QVariantList written { 250, 300, 1 };
        QCOMPARE(fixture.owner.values(), (QVariantList { written, written }));
        QCOMPARE(
            fixture.owner.undo().undoActionName(), QStringLiteral("Change Holding Priorities"));
    }

    void emptiedElementWritesNothing()
    {
        // The QVariant wrapper makes the list the value of a single item; bare braces around panes
        // could be taken as a copy of it, giving three items.
        Fixture fixture({ QVariant(panes) });
        fixture.editElement(QStringLiteral("b"), QVariant());
        QCOMPARE(fixture.owner.item(0)->writes, 0);
        QTRY_COMPARE(fixture.editor->valuesDictionary().value(QStringLiteral("b")), QVariant(250));
    }

    void rowsFollowTheLength()
    {
        Fixture fixture({ QVariant(panes) });
        const QList<PZInspectorSliver *> three = fixture.editor->valueSlivers();
        fixture.owner.item(0)->setValue(QVariantList { 250, 250 });
        QTRY_COMPARE(fixture.editor->valueSlivers().size(), 2);
        // Compares pointers: shortening and lengthening the list keeps the existing row objects
        // for the elements that remain.
        QCOMPARE(fixture.editor->valueSlivers(), three.mid(0, 2));
        fixture.owner.item(0)->setValue(panes);
        QTRY_COMPARE(fixture.editor->valueSlivers().size(), 3);
        QCOMPARE(fixture.editor->valueSlivers().mid(0, 2), three.mid(0, 2));
    }

    void unshowableLists_data()
    {
        QTest::addColumn<QVariantList>("values");
        QVariantList tooLong;
        // Gives 27 elements, one more than there are letters for keys.
        for (int i = 0; i < 27; ++i)
            tooLong.append(i);
        QTest::newRow("lists that differ") << QVariantList { panes, QVariantList { 1, 2 } };
        QTest::newRow("more than 26") << QVariantList { QVariant(tooLong) };
        QTest::newRow("no list") << QVariantList { QVariant() };
    }
    void unshowableLists()
    {
        QFETCH(QVariantList, values);
        Fixture fixture(values);
        QVERIFY(fixture.editor->valueSlivers().isEmpty());
        QVERIFY(fixture.editor->section()->sliversAndChoosers().isEmpty());
        // Even an edit forced past the missing rows must leave the items unwritten.
        fixture.editElement(QStringLiteral("a"), 5);
        for (EditedItem *item : fixture.owner.all())
            QCOMPARE(item->writes, 0);
    }

    void twentySixElements()
    {
        QVariantList values;
        for (int i = 0; i < 26; ++i)
            values.append(i);
        Fixture fixture({ QVariant(values) });
        QCOMPARE(fixture.editor->valuesDictionary().value(QStringLiteral("z")), QVariant(25));
        QCOMPARE(fixture.titles().last(), QStringLiteral("Pane 26"));
    }

    void titlesAreNotFormats()
    {
        Fixture fixture({ QVariantList { 1 } });
        // Only the first "%li" is replaced and the rest stays literal; a printf-style call would
        // try to read arguments for "%s" and "%n".
        fixture.editor->setPropertyTitles(QStringLiteral("%s %n 100% Pane %li %li"));
        QCOMPARE(fixture.editor->titleForIndex(1), QStringLiteral("%s %n 100% Pane 2 %li"));
    }
};

} // namespace

QTEST_MAIN(PrioritiesListTest)
#include "tst_prioritieslist.moc"
