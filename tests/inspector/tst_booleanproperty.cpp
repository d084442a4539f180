/*
 * Runs the checkbox editor against an owner whose selected objects hold real values. The usual
 * path is to fill an EditedOwner, bind a PZInspectorBooleanProperty to selectedValue(), put it
 * into an EditorHost, wait until the view is installed, and then click or change values. Results
 * are read from three places: the objects, their write counters and the checkbox. View updates
 * arrive through the event loop, so the checkbox is read after a click only once
 * EditorHost::settle() or a QTRY_ macro has run.
 */
#include "editorfixture.h"

#include "inspector/inspectorbooleanproperty.h"
#include "platform/value.h"

#include <QCheckBox>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTest>

namespace {

// Counts its view updates.
class CountingBooleanProperty : public PZInspectorBooleanProperty
{
public:
    using PZInspectorBooleanProperty::PZInspectorBooleanProperty;
    // Forwards to the base class after counting, because oneUpdatePerBurst also checks that the
    // checkbox shows the right state.
    void updateView() override
    {
        ++updates;
        PZInspectorBooleanProperty::updateView();
    }
    // Set back to 0 before each measured burst, so updates caused by the setup are not counted.
    int updates = 0;
};

// The masks come back as qint64 while the test rows hold int; QVariant compares integers of
// different width by value, so the two lists can still match.
QVariantList masksOf(const QList<EditedItem *> &items)
{
    QVariantList masks;
    for (EditedItem *item : items)
        masks.append(qint64(platform::unsignedLongLongValue(item->value())));
    return masks;
}

class BooleanPropertyTest : public QObject
{
    Q_OBJECT

private slots:
    // Each object keeps its other bits; only objects whose value changes are written.
    void bitsAreWrittenObjectByObject_data()
    {
        // shownState is the state before the first click; written and writes describe the objects
        // after the last one, in the order of masks.
        QTest::addColumn<QVariantList>("masks");
        QTest::addColumn<int>("shownState");
        QTest::addColumn<int>("clicks");
        QTest::addColumn<QVariantList>("written");
        QTest::addColumn<QList<int>>("writes");
        // The edited bit has the value 2. 15 and 2 contain it and 13 (8+4+1) does not, hence the
        // mixed state. Turning it on changes only 13 to 15, so only the middle object is written.
        QTest::newRow("mixed, click turns on")
            << QVariantList { 15, 13, 2 } << int(Qt::PartiallyChecked) << 1
            << QVariantList { 15, 15, 2 } << QList<int> { 0, 1, 0 };
        // Continues from 15, 15, 2: the second click clears the bit everywhere, giving 13, 13, 0.
        // The counters add up over both clicks, so the middle object has 2 writes and the others
        // 1.
        QTest::newRow("mixed, second click turns off")
            << QVariantList { 15, 13, 2 } << int(Qt::PartiallyChecked) << 2
            << QVariantList { 13, 13, 0 } << QList<int> { 1, 2, 1 };
        // 6 is 4+2, so clearing the bit has to leave 4 rather than 0.
        QTest::newRow("all set, click clears") << QVariantList { 2, 6 } << int(Qt::Checked) << 1
                                               << QVariantList { 0, 4 } << QList<int> { 1, 1 };
        QTest::newRow("none set, click sets") << QVariantList { 0, 8 } << int(Qt::Unchecked) << 1
                                              << QVariantList { 2, 10 } << QList<int> { 1, 1 };
    }
    void bitsAreWrittenObjectByObject()
    {
        QFETCH(QVariantList, masks);
        QFETCH(int, shownState);
        QFETCH(int, clicks);
        QFETCH(QVariantList, written);
        QFETCH(QList<int>, writes);
        EditedOwner owner;
        // Selects every object by its index.
        QList<int> all;
        for (int i = 0; i < masks.size(); ++i)
            all.append(i);
        const QList<EditedItem *> items = owner.setValues(masks, all);
        PZInspectorBooleanProperty editor(&owner);
        editor.setTitle(QStringLiteral("Minimize"));
        editor.setKeyPath(selectedValue());
        // This is a mask, not a bit position: 2 stands for the second lowest bit.
        editor.setBits(quint64(2));
        EditorHost host(&editor);
        QTRY_VERIFY(editor.isViewInstalled());
        QCOMPARE(int(editor.checkbox()->checkState()), shownState);
        // Settling after each click lets the checkbox take up the new values before the next click
        // toggles it.
        for (int i = 0; i < clicks; ++i) {
            editor.checkbox()->click();
            EditorHost::settle();
        }
        QCOMPARE(masksOf(items), written);
        for (int i = 0; i < items.size(); ++i)
            QCOMPARE(items[i]->writes, writes[i]);
        // A click gives all objects the same bit, so the mixed state must be gone whichever way it
        // went.
        QVERIFY(editor.checkbox()->checkState() != Qt::PartiallyChecked);
    }

    // Markers and nil are shown, and a click from the mixed state writes a plain value.
    void showsValuesAndMarkers_data()
    {
        // The selected column holds indexes into values; an empty list means that objects exist
        // but none is selected.
        QTest::addColumn<QVariantList>("values");
        QTest::addColumn<QList<int>>("selected");
        QTest::addColumn<int>("state");
        QTest::addColumn<bool>("enabled");
        // The only object holds true, so an unchecked box proves that unselected values are not
        // shown.
        QTest::newRow("nothing selected")
            << QVariantList { true } << QList<int> {} << int(Qt::Unchecked) << false;
        // Nil looks the same as false; only the disabled state tells the two apart.
        QTest::newRow("nil") << QVariantList { QVariant() } << QList<int> { 0 }
                             << int(Qt::Unchecked) << false;
        QTest::newRow("yes") << QVariantList { true } << QList<int> { 0 } << int(Qt::Checked)
                             << true;
        QTest::newRow("no") << QVariantList { false } << QList<int> { 0 } << int(Qt::Unchecked)
                            << true;
        // The checkbox stays enabled when objects disagree, so that a click can bring them into
        // line.
        QTest::newRow("disagree") << QVariantList { true, false } << QList<int> { 0, 1 }
                                  << int(Qt::PartiallyChecked) << true;
    }
    void showsValuesAndMarkers()
    {
        QFETCH(QVariantList, values);
        QFETCH(QList<int>, selected);
        QFETCH(int, state);
        QFETCH(bool, enabled);
        EditedOwner owner;
        const QList<EditedItem *> items = owner.setValues(values, selected);
        PZInspectorBooleanProperty editor(&owner);
        editor.setKeyPath(selectedValue());
        EditorHost host(&editor);
        QTRY_VERIFY(editor.isViewInstalled());
        QCOMPARE(int(editor.checkbox()->checkState()), state);
        QCOMPARE(editor.checkbox()->isEnabled(), enabled);
        // Setting the checkbox from the values must not be taken for a user's edit, which would
        // write back to the objects.
        for (EditedItem *item : items)
            QCOMPARE(item->writes, 0);
    }

    // Without setBits the whole value is the boolean. The first object is already true and gets no
    // write; the second goes from false to true with one.
    void mixedClickWritesOnToEveryObject()
    {
        EditedOwner owner;
        const QList<EditedItem *> items = owner.setValues({ true, false }, { 0, 1 });
        PZInspectorBooleanProperty editor(&owner);
        editor.setKeyPath(selectedValue());
        EditorHost host(&editor);
        QTRY_VERIFY(editor.isViewInstalled());
        editor.checkbox()->click();
        EditorHost::settle();
        QVERIFY(platform::boolValue(items[0]->value()));
        QVERIFY(platform::boolValue(items[1]->value()));
        QCOMPARE(items[0]->writes, 0);
        QCOMPARE(items[1]->writes, 1);
        QCOMPARE(editor.checkbox()->checkState(), Qt::Checked);
    }

    // Only a plain true enables the checkbox; nil and the marker for multiple values count as
    // false.
    void enabledKeyPathDecides_data()
    {
        QTest::addColumn<QVariant>("flag");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("yes") << QVariant(true) << true;
        QTest::newRow("no") << QVariant(false) << false;
        QTest::newRow("nil") << QVariant() << false;
        QTest::newRow("multiple values") << platform::multipleValuesMarker() << false;
    }
    void enabledKeyPathDecides()
    {
        QFETCH(QVariant, flag);
        QFETCH(bool, enabled);
        EditedOwner owner;
        // The edited value is a plain true, which would enable the checkbox by itself, so a
        // disabled one can only come from the flag.
        owner.setValues({ true }, { 0 });
        owner.setFlag(flag);
        PZInspectorBooleanProperty editor(&owner);
        editor.setKeyPath(selectedValue());
        editor.setEnabledKeyPath(QStringLiteral("flag"));
        EditorHost host(&editor);
        QTRY_VERIFY(editor.isViewInstalled());
        QCOMPARE(editor.checkbox()->isEnabled(), enabled);
        // The flag decides about enabling alone: a disabled checkbox still shows the value.
        QCOMPARE(editor.checkbox()->checkState(), Qt::Checked);
    }

    // Ten changes in one pass give one update, after the pass; the writes of a click give none
    // while they happen and one afterwards.
    void oneUpdatePerBurst()
    {
        EditedOwner owner;
        const QList<EditedItem *> items = owner.setValues({ 0, 0 }, { 0, 1 });
        CountingBooleanProperty editor(&owner);
        editor.setKeyPath(selectedValue());
        editor.setBits(quint64(1));
        EditorHost host(&editor);
        QTRY_VERIFY(editor.isViewInstalled());
        // Lets updates still pending from the setup run out; otherwise a late one would be counted
        // in the burst.
        EditorHost::settle();
        editor.updates = 0;
        // Odd numbers go to items[1] and even ones to items[0], which end at 9 and 10. Bit 1 is
        // set in 9 but not in 10, so the checkbox has to end up mixed.
        for (int i = 1; i <= 10; ++i)
            items[i % 2]->setValue(i);
        // The event loop has not run since the changes, so 0 shows that the update is deferred.
        QCOMPARE(editor.updates, 0);
        QTRY_COMPARE(editor.updates, 1);
        // QTRY_COMPARE stops as soon as the count reaches 1; this extra pass would expose a second
        // update.
        EditorHost::settle();
        QCOMPARE(editor.updates, 1);
        QCOMPARE(editor.checkbox()->checkState(), Qt::PartiallyChecked);

        editor.updates = 0;
        editor.checkbox()->click();
        QCOMPARE(editor.updates, 0);
        QTRY_COMPARE(editor.updates, 1);
        QCOMPARE(editor.checkbox()->checkState(), Qt::Checked);
    }

    // The edit ends with the undo action name and then the owner's action.
    void clickEndsTheEdit()
    {
        EditedOwner owner;
        EditorHost *host = nullptr;
        PZInspectorBooleanProperty editor(&owner);
        editor.setKeyPath(selectedValue());
        editor.setActionName(QStringLiteral("Set Enabled"));
        editor.setActionSelector(QStringLiteral("didEdit"));
        host = new EditorHost(&editor);
        // The values are set after the host exists because they need its undo manager.
        owner.setValues({ false }, { 0 }, host->undo());
        // With nothing selected the checkbox is disabled, so its becoming enabled shows that the
        // new selection has reached the view.
        QTRY_VERIFY(editor.checkbox()->isEnabled());
        EditorHost::settle();
        editor.checkbox()->click();
        // Checked before the event loop runs again: the owner's action is sent within click()
        // itself.
        QCOMPARE(owner.actions, 1);
        EditorHost::settle();
        QCOMPARE(host->undo()->undoActionName(), QStringLiteral("Set Enabled"));
        delete host;
    }

    // A window that brings only its own undo manager (no responder with an undoManager key)
    // still gets the edit's name.
    void editInAPlainWindowNamesTheWindowsUndo()
    {
        EditedOwner owner;
        PZInspectorBooleanProperty editor(&owner);
        editor.setKeyPath(selectedValue());
        editor.setActionName(QStringLiteral("Set Enabled"));
        QWidget window;
        auto *layout = new QVBoxLayout(&window);
        layout->addWidget(editor.view());
        window.show();
        // Taken from the window itself, as there is no EditorHost here to supply one.
        platform::UndoManager *undo = platform::undoManager(&window);
        QVERIFY(undo);
        owner.setValues({ false }, { 0 }, undo);
        QTRY_VERIFY(editor.checkbox()->isEnabled());
        EditorHost::settle();
        editor.checkbox()->click();
        EditorHost::settle();
        QCOMPARE(undo->undoActionName(), QStringLiteral("Set Enabled"));
    }

    // The limit is strict. With a checkbox 60 wide, 2 * (60 + 4) = 128 is still too narrow and 129
    // is enough.
    void tilingFollowsTheCheckboxWidth()
    {
        EditedOwner owner;
        PZInspectorBooleanProperty editor(&owner);
        editor.setTitle(QStringLiteral("Close"));
        editor.view();
        const int width = editor.checkbox()->sizeHint().width();
        QVERIFY(editor.canTileIntoColumnsWithWidth(2 * (width + 4) + 1));
        QVERIFY(!editor.canTileIntoColumnsWithWidth(2 * (width + 4)));
    }

    // A title wider than the column it is given ends in an ellipsis rather than being cut off.
    void titleTooWideEndsInAnEllipsis()
    {
        EditedOwner owner({ qint64(1) });
        PZInspectorBooleanProperty editor(&owner);
        editor.setKeyPath(selectedValue());
        const QString title = QStringLiteral("Translates Mask Into Constraints");
        editor.setTitle(title);
        EditorHost host(&editor);
        host.setFixedWidth(150);
        QTRY_VERIFY(editor.isViewInstalled());
        EditorHost::settle();
        QCheckBox *checkbox = editor.checkbox();
        // Guards the premise: if a style made the whole title fit into 150 pixels, the comparison
        // below would prove nothing.
        QVERIFY(checkbox->width() < checkbox->sizeHint().width());
        // Must be grabbed before the text is changed, because the same checkbox also draws the
        // reference picture.
        const QImage shown = checkbox->grab().toImage();

        QStyleOptionButton option;
        option.initFrom(checkbox);
        option.text = title;
        // Asks the style for the space left to the label beside the indicator, so the expected cut
        // follows the style in use instead of a fixed margin.
        const int room = checkbox->style()
                             ->subElementRect(QStyle::SE_CheckBoxContents, &option, checkbox)
                             .width();
        const QString cut = checkbox->fontMetrics().elidedText(title, Qt::ElideRight, room);
        QVERIFY(cut.endsWith(QChar(0x2026)));
        // The shortened title fits, so drawing it gives the picture that the full title should
        // have produced, with the same font, size and state.
        checkbox->setText(cut);
        const QImage expected = checkbox->grab().toImage();
        checkbox->setText(title);
        QVERIFY2(shown == expected, qPrintable(QStringLiteral("not drawn as \"%1\"").arg(cut)));
        QCOMPARE(checkbox->text(), title);
    }
};

} // namespace

// The test class is declared in a .cpp file, so its generated moc code has to be included here.
QTEST_MAIN(BooleanPropertyTest)
#include "tst_booleanproperty.moc"
