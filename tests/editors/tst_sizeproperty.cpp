/*
 * Checks an inspector editor that shows the width and height of one or more sizes, with an
 * optional checkbox that tells whether a size is set at all. The fixture creates items with the
 * given sizes, gives each a fallback size and hosts the configured editor in a window. Reading
 * merges the items: equal parts show their number and differing parts a marker. Writing goes the
 * other way, item by item, so a changed width leaves each item's own height alone. The checkbox
 * writes an item's fallback when switched on and an empty value when switched off.
 */
#include "editedowner.h"
#include "geometryvalue.h"
#include "inspector/editorfixture.h"

#include "editors/editorregistrations.h"
#include "editors/inspectorsizeproperty.h"
#include "inspector/editorregistry.h"
#include "platform/value.h"

#include <QCheckBox>
#include <QTest>

using platform::Size;

namespace {

QVariant size(double width, double height)
{
    return QVariant::fromValue(Size { width, height });
}

// Without the checkbox argument the non-nil key path stays unset, and the editor then has no
// nonNilProperty() at all.
struct Fixture
{
    explicit Fixture(const QVariantList &values, bool checkbox = true)
        : owner(values)
        , editor(new PZInspectorSizeProperty(&owner))
    {
        editor->setKeyPath(QStringLiteral("items.selection.value"));
        editor->setTitle(QStringLiteral("Minimum Size"));
        editor->setActionName(QStringLiteral("Change Size"));
        if (checkbox)
            editor->setNonNilValueKeyPath(QStringLiteral("items.selection.fallback"));
        // Each item needs a fallback before a test clicks the checkbox, since that is the size
        // written into an empty item.
        for (EditedItem *item : owner.all())
            item->setFallback(size(100, 50));
        window = std::make_unique<EditorHost>(editor, &owner.undo());
    }

    EditedOwner owner;
    PZInspectorSizeProperty *editor;
    std::unique_ptr<EditorHost> window;
};

// Shown in place of a number when the items disagree.
const QVariant many = platform::multipleValuesMarker();

class SizePropertyTest : public QObject
{
    Q_OBJECT

private slots:
    void shownValues_data()
    {
        QTest::addColumn<QVariantList>("sizes");
        QTest::addColumn<QVariant>("width");
        QTest::addColumn<QVariant>("height");
        QTest::addColumn<QVariant>("nonNil");
        QTest::newRow("same width") << QVariantList { size(400, 300), size(400, 200) }
                                    << QVariant(400) << many << QVariant(1);
        // Both sizes are set: the checkbox is on though the widths differ.
        QTest::newRow("different widths") << QVariantList { size(400, 300), size(500, 300) } << many
                                          << QVariant(300) << QVariant(1);
        QTest::newRow("no sizes") << QVariantList { QVariant(), QVariant() } << QVariant()
                                  << QVariant() << QVariant(0);
        // A missing size differs from any set one, so both fields and the checkbox show the
        // marker.
        QTest::newRow("one size missing")
            << QVariantList { size(400, 300), QVariant() } << many << many << many;
    }
    void shownValues()
    {
        QFETCH(QVariantList, sizes);
        QFETCH(QVariant, width);
        QFETCH(QVariant, height);
        QFETCH(QVariant, nonNil);
        Fixture fixture(sizes);
        QVERIFY(platform::isEqual(fixture.editor->width(), width));
        QVERIFY(platform::isEqual(fixture.editor->height(), height));
        QVERIFY(platform::isEqual(fixture.editor->nonNil(), nonNil));
        // The marker is tested first because it means neither on nor off and has to give the
        // partial state.
        const Qt::CheckState state = platform::isMarker(nonNil) ? Qt::PartiallyChecked
            : platform::boolValue(nonNil)                       ? Qt::Checked
                                                                : Qt::Unchecked;
        QTRY_COMPARE(fixture.editor->nonNilProperty()->checkbox()->checkState(), state);
    }

    void fieldWrites_data()
    {
        QTest::addColumn<QVariantList>("sizes");
        QTest::addColumn<QString>("field");
        QTest::addColumn<double>("value");
        QTest::addColumn<QVariantList>("written");
        // Each item keeps its own width: 400 by 300 becomes 400 by 250, and 500 by 300 becomes 500
        // by 250.
        QTest::newRow("height of two sizes")
            << QVariantList { size(400, 300), size(500, 300) } << QStringLiteral("height") << 250.0
            << QVariantList { size(400, 250), size(500, 250) };
        // A missing size counts as 0 by 0 when one field is set, so the height comes out as 0.
        QTest::newRow("width of a missing size")
            << QVariantList { QVariant() } << QStringLiteral("width") << 500.0
            << QVariantList { size(500, 0) };
        // The value passes through a float, so 0.1 is stored as about 0.1000000015.
        QTest::newRow("single precision") << QVariantList { size(1, 1) } << QStringLiteral("width")
                                          << 0.1 << QVariantList { size(double(0.1f), 1) };
    }
    void fieldWrites()
    {
        QFETCH(QVariantList, sizes);
        QFETCH(QString, field);
        QFETCH(double, value);
        QFETCH(QVariantList, written);
        Fixture fixture(sizes, false);
        QVERIFY(!fixture.editor->nonNilProperty());
        // Sets the field by name through Qt's property system. A name the editor does not declare
        // would just become a dynamic property and nothing would reach the items.
        fixture.editor->setProperty(field.toLatin1(), value);
        QCOMPARE(fixture.owner.values(), written);
    }

    // A marker describes the selection and is no number, so setting one must leave both items
    // unwritten.
    void markerIsNeverWritten()
    {
        Fixture fixture({ size(400, 300), size(500, 300) });
        fixture.editor->setWidth(platform::multipleValuesMarker());
        fixture.editor->setWidth(platform::noSelectionMarker());
        QCOMPARE(fixture.owner.item(0)->writes, 0);
        QCOMPARE(fixture.owner.item(1)->writes, 0);
    }

    void checkboxSwitchesTheSizeOnAndOff()
    {
        Fixture fixture({ QVariant(), QVariant() });
        // click() does nothing on a disabled button, so the test waits until the editor has
        // enabled it.
        QTRY_VERIFY(fixture.editor->nonNilProperty()->checkbox()->isEnabled());
        fixture.editor->nonNilProperty()->checkbox()->click();
        QCOMPARE(fixture.owner.values(), (QVariantList { size(100, 50), size(100, 50) }));
        QTRY_COMPARE(fixture.editor->nonNilProperty()->checkbox()->checkState(), Qt::Checked);
        QCOMPARE(fixture.owner.undo().undoActionName(), QStringLiteral("Change Size"));
        fixture.editor->nonNilProperty()->checkbox()->click();
        QCOMPARE(fixture.owner.values(), (QVariantList { QVariant(), QVariant() }));
        QTRY_COMPARE(fixture.editor->nonNilProperty()->checkbox()->checkState(), Qt::Unchecked);
    }

    void mixedClickKeepsRealSizes()
    {
        Fixture fixture({ size(400, 300), QVariant() });
        // Differs from the fixture's 100 by 50 to show that the fallback comes from the item being
        // filled.
        fixture.owner.item(1)->setFallback(size(7, 8));
        QTRY_COMPARE(
            fixture.editor->nonNilProperty()->checkbox()->checkState(), Qt::PartiallyChecked);
        // Clicking the partly checked box switches on, not off, so no existing size is lost.
        fixture.editor->nonNilProperty()->checkbox()->click();
        // The set size stays; the missing one gets its own object's default.
        QCOMPARE(fixture.owner.values(), (QVariantList { size(400, 300), size(7, 8) }));
        QCOMPARE(fixture.owner.item(0)->writes, 0);
        QTRY_COMPARE(fixture.editor->nonNilProperty()->checkbox()->checkState(), Qt::Checked);
    }

    // The built-in layout makes the editor by its class name through the editor registry.
    void madeFromItsClassName()
    {
        // Registration has to come first, as the registry finds the class by its name.
        PZRegisterEditors();
        EditedOwner owner(QVariantList {});
        platform::Error error;
        const std::unique_ptr<PZInspectorNode> editor
            = PZEditorRegistry::shared().create(u"PZInspectorSizeProperty", &owner, {}, &error);
        // qobject_cast gives null both for a null editor and for one of another class, and the
        // registry's error text is then printed.
        QVERIFY2(qobject_cast<PZInspectorSizeProperty *>(editor.get()),
            qPrintable(error.localizedDescription()));
    }
};

} // namespace

QTEST_MAIN(SizePropertyTest)
#include "tst_sizeproperty.moc"
