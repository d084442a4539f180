/*
 * Checks the editor for a view's autoresizing mask from the bit arithmetic up to the animated
 * example. The first tests exercise the free functions and the picker on their own: which bit a
 * part has, which part a point hits, what a click makes of a flag, and how frames follow a mask.
 * The later ones use a Fixture, where the picker's flags come from the selected objects' masks and
 * a click writes one bit back to them. Whether the superviews are flipped decides which bits mean
 * top and bottom, so it is set on the items before the editor is bound.
 */
#include "editedowner.h"
#include "geometryvalue.h"
#include "inspector/editorfixture.h"

#include "editors/autoresizingexampleview.h"
#include "editors/autoresizingmask.h"
#include "editors/autoresizingselectionview.h"
#include "editors/inspectorautoresizingproperty.h"
#include "platform/value.h"

#include <QTest>

using platform::multipleValuesMarker;
using platform::noSelectionMarker;
using platform::Rect;
using PZAutoresizing::Part;

// The macro specialises a Qt template and so has to stand outside any namespace. It lets Part be
// used as a test data column.
Q_DECLARE_METATYPE(PZAutoresizing::Part)

namespace {

// The picker's point (origin at the bottom left) as the widget's point.
QPoint widgetPoint(double x, double y)
{
    return QPoint(int(x), int(PZAutoresizingSelectionView::Side - y));
}

// Clicks a point that belongs to the given part alone. The two springs cross at (35, 35), where
// the width spring wins, so each is clicked 10 points off that centre: width at x 25, height at y
// 25. A part missing from the table would be clicked at (0, 0), the default point that QHash
// returns.
void clickPart(PZAutoresizingSelectionView *picker, Part part)
{
    static const QHash<Part, QPointF> centres = {
        { Part::Width, { 25, 35 } },
        { Part::Height, { 35, 25 } },
        { Part::MarginLeft, { 9, 35 } },
        { Part::MarginRight, { 61, 35 } },
        { Part::MarginBottom, { 35, 9 } },
        { Part::MarginTop, { 35, 61 } },
    };
    const QPointF centre = centres.value(part);
    QTest::mouseClick(picker, Qt::LeftButton, {}, widgetPoint(centre.x(), centre.y()));
}

// Reads each value as an unsigned 64-bit number, so masks compare alike whatever number type an
// item holds.
QVariantList masks(const EditedOwner &owner)
{
    QVariantList masks;
    for (const QVariant &value : owner.values())
        masks.append(platform::unsignedLongLongValue(value));
    return masks;
}

// Binds an editor to one mask per object, all sharing the given flipped state. An invalid flipped
// value stands for a state that is not known.
struct Fixture
{
    explicit Fixture(const QVariantList &values, const QVariant &flipped = {})
        : owner(values)
        , editor(new PZInspectorAutoresizingProperty(&owner))
    {
        for (EditedItem *item : owner.all())
            item->setInFlipped(flipped);
        editor->setKeyPath(QStringLiteral("items.selection.value"));
        editor->setFlippedKeyPath(QStringLiteral("items.selection.inFlipped"));
        editor->setActionName(QStringLiteral("Change Autoresizing Mask"));
        editor->setActionSelector(QStringLiteral("didEdit"));
        window = std::make_unique<EditorHost>(editor, &owner.undo());
    }
    PZAutoresizingSelectionView *picker() const { return editor->autoresizingSelectionView(); }

    // The editor is constructed with a pointer to the owner, so the owner must be declared first;
    // the window, which points to the owner's undo stack, is declared last and destroyed first.
    EditedOwner owner;
    PZInspectorAutoresizingProperty *editor;
    std::unique_ptr<EditorHost> window;
};

class AutoresizingTest : public QObject
{
    Q_OBJECT

private slots:
    void bitsOfParts_data()
    {
        QTest::addColumn<Part>("part");
        QTest::addColumn<quint64>("unflipped");
        QTest::addColumn<quint64>("flipped");
        QTest::newRow("left") << Part::MarginLeft << quint64(1) << quint64(1);
        QTest::newRow("width") << Part::Width << quint64(2) << quint64(2);
        QTest::newRow("right") << Part::MarginRight << quint64(4) << quint64(4);
        // Flipping exchanges the bits of the two vertical margins, 8 and 32; the horizontal parts
        // and the height keep theirs.
        QTest::newRow("bottom") << Part::MarginBottom << quint64(8) << quint64(32);
        QTest::newRow("height") << Part::Height << quint64(16) << quint64(16);
        QTest::newRow("top") << Part::MarginTop << quint64(32) << quint64(8);
    }
    void bitsOfParts()
    {
        QFETCH(Part, part);
        QFETCH(quint64, unflipped);
        QFETCH(quint64, flipped);
        QCOMPARE(PZAutoresizing::bitForPart(part, false), unflipped);
        QCOMPARE(PZAutoresizing::bitForPart(part, true), flipped);
    }

    void hitZones_data()
    {
        QTest::addColumn<QPointF>("point");
        QTest::addColumn<int>("part"); // -1: none
        // Both springs cover the centre, so this row fixes which of them is tested first.
        QTest::newRow("centre goes to the width spring") << QPointF(35, 35) << int(Part::Width);
        QTest::newRow("width spring") << QPointF(21, 32) << int(Part::Width);
        // The spring's range is half open: x 21 is inside, while x 51 on its right edge no longer
        // counts.
        QTest::newRow("width spring, right end excluded") << QPointF(51, 35) << -1;
        QTest::newRow("height spring") << QPointF(32, 21) << int(Part::Height);
        // The strut rows use points on the outermost edges, 0 and 70, which still belong to the
        // struts.
        QTest::newRow("left strut") << QPointF(0, 26) << int(Part::MarginLeft);
        QTest::newRow("right strut") << QPointF(70, 44) << int(Part::MarginRight);
        QTest::newRow("bottom strut") << QPointF(30, 0) << int(Part::MarginBottom);
        QTest::newRow("top strut") << QPointF(30, 70) << int(Part::MarginTop);
        QTest::newRow("corner") << QPointF(5, 5) << -1;
        QTest::newRow("between strut and spring") << QPointF(19.5, 35) << -1;
    }
    void hitZones()
    {
        QFETCH(QPointF, point);
        QFETCH(int, part);
        const std::optional<Part> hit = PZAutoresizingSelectionView::partAt(point);
        // An empty optional is turned into -1, so hits and misses can be compared as plain
        // numbers.
        QCOMPARE(hit ? int(*hit) : -1, part);
    }

    void clickValues_data()
    {
        QTest::addColumn<Part>("part");
        QTest::addColumn<QVariant>("before");
        QTest::addColumn<bool>("after");
        QTest::newRow("spring yes") << Part::Width << QVariant(true) << false;
        QTest::newRow("spring no") << Part::Width << QVariant(false) << true;
        QTest::newRow("spring nil") << Part::Height << QVariant() << true;
        // A mixed spring becomes flexible, but a mixed strut, in the last row, becomes fixed. In
        // both cases the first click switches the drawn part on.
        QTest::newRow("spring mixed") << Part::Height << multipleValuesMarker() << true;
        QTest::newRow("strut yes") << Part::MarginLeft << QVariant(true) << false;
        QTest::newRow("strut no") << Part::MarginLeft << QVariant(false) << true;
        QTest::newRow("strut nil") << Part::MarginTop << QVariant() << true;
        QTest::newRow("strut mixed") << Part::MarginTop << multipleValuesMarker() << false;
    }
    void clickValues()
    {
        QFETCH(Part, part);
        QFETCH(QVariant, before);
        QFETCH(bool, after);
        PZAutoresizingSelectionView picker;
        picker.setFlag(part, before);
        clickPart(&picker, part);
        // A click leaves a real bool behind, even where the flag was invalid or a marker before.
        QVERIFY(picker.flag(part).metaType() == QMetaType::fromType<bool>());
        QCOMPARE(picker.flag(part).toBool(), after);
    }

    void layersFollowFlags()
    {
        PZAutoresizingSelectionView picker;
        // A marker draws neither the on nor the off layer of its part, whereas the height, which
        // was never set, is drawn as off.
        picker.setFlexibleMarginLeft(multipleValuesMarker());
        picker.setFlexibleWidth(true);
        const QStringList layers = picker.layerNames();
        QCOMPARE(layers.first(), QStringLiteral("PZAutoresizingBackground"));
        QVERIFY(layers.contains(QStringLiteral("PZAutoresizingWidthOn")));
        QVERIFY(layers.contains(QStringLiteral("PZAutoresizingHeightOff")));
        QVERIFY(!layers.contains(QStringLiteral("PZAutoresizingMarginLeftOn")));
        QVERIFY(!layers.contains(QStringLiteral("PZAutoresizingMarginLeftOff")));
        clickPart(&picker, Part::MarginLeft);
        // For margins the layer is the reverse of the flag: the click turns the mixed margin into
        // false, not flexible, and that is drawn as a strut that is on.
        QVERIFY(picker.layerNames().contains(QStringLiteral("PZAutoresizingMarginLeftOn")));
    }

    void disabledPickerIgnoresClicks()
    {
        PZAutoresizingSelectionView picker;
        picker.setEnabled(false);
        clickPart(&picker, Part::Width);
        // The flag was never set, so an invalid value shows that the click changed nothing.
        QVERIFY(!picker.flexibleWidth().isValid());
    }

    void exampleFrames_data()
    {
        QTest::addColumn<quint64>("mask");
        QTest::addColumn<Rect>("frame");
        QTest::newRow("nothing flexible") << quint64(0) << Rect { { 6, 5 }, { 6, 6 } };
        // The example box is 55 by 33. With fixed margins of 6 at the sides and 5 above and below,
        // the width is 55 - 12 = 43 and the height 33 - 10 = 23.
        QTest::newRow("width and height") << quint64(18) << Rect { { 6, 5 }, { 43, 23 } };
        QTest::newRow("right and top") << quint64(36) << Rect { { 6, 5 }, { 6, 6 } };
        // Flexible parts share the spare room, but not equally: of the 37 spare points across, the
        // width takes 28 and becomes 34, and the right margin takes 9 and becomes 15, so that 6 +
        // 34 + 15 = 55.
        QTest::newRow("width, right, height, top") << quint64(54) << Rect { { 6, 5 }, { 34, 19 } };
        QTest::newRow("left and bottom") << quint64(9) << Rect { { 43, 22 }, { 6, 6 } };
        // Results are whole points, so margins need not come out even: 24 at the left and 6 for
        // the view leave 25 at the right.
        QTest::newRow("all margins") << quint64(45) << Rect { { 24, 12 }, { 6, 6 } };
        QTest::newRow("left, width, bottom, height")
            << quint64(27) << Rect { { 15, 8 }, { 34, 20 } };
        QTest::newRow("everything") << quint64(63) << Rect { { 15, 8 }, { 25, 16 } };
    }
    void exampleFrames()
    {
        QFETCH(quint64, mask);
        QFETCH(Rect, frame);
        PZAutoresizing::Flags flags;
        // Unpacks the mask with the unflipped bits, where 8 is the bottom and 32 the top margin.
        // Packing the flags again must give the same number, so both directions are covered.
        flags.marginLeft = mask & 1;
        flags.width = mask & 2;
        flags.marginRight = mask & 4;
        flags.marginBottom = mask & 8;
        flags.height = mask & 16;
        flags.marginTop = mask & 32;
        QCOMPARE(PZAutoresizing::maskForFlags(flags), mask);
        QCOMPARE(geometry(PZAutoresizing::exampleSubviewFrame(flags)), geometry(frame));
    }

    void subviewFollowsItsMask()
    {
        const Rect frame { { 6, 5 }, { 43, 23 } };
        const platform::Size rest { 55, 33 };
        // The superview grows by 88 - 55 = 33 across and 47 - 33 = 14 up. With mask 18 the width
        // becomes 43 + 33 = 76 and the height 23 + 14 = 37; with mask 1 the left edge moves from 6
        // to 39.
        const platform::Size grown { 88, 47 };
        // Width and height flexible: the margins stay.
        QCOMPARE(geometry(PZAutoresizing::autoresizedFrame(18, frame, rest, grown)),
            geometry(Rect { { 6, 5 }, { 76, 37 } }));
        // Nothing flexible: the subview stays where it is.
        QCOMPARE(
            geometry(PZAutoresizing::autoresizedFrame(0, frame, rest, grown)), geometry(frame));
        // Left margin flexible only: the subview keeps its size and its right margin.
        QCOMPARE(geometry(PZAutoresizing::autoresizedFrame(1, frame, rest, grown)),
            geometry(Rect { { 39, 5 }, { 43, 23 } }));
    }

    void readsMaskOfUnflippedView()
    {
        // 18 is 2 + 16, the bits of width and height, so those two flags read 1 and the four
        // margins 0.
        Fixture fixture({ 18 });
        PZAutoresizingSelectionView *picker = fixture.picker();
        QCOMPARE(picker->flexibleWidth(), QVariant(1));
        QCOMPARE(picker->flexibleHeight(), QVariant(1));
        for (Part part :
            { Part::MarginLeft, Part::MarginRight, Part::MarginBottom, Part::MarginTop })
            QCOMPARE(picker->flag(part), QVariant(0));
        QCOMPARE(geometry(fixture.editor->superView()->subviewFrame()),
            geometry(Rect { { 6, 5 }, { 43, 23 } }));
    }

    void flippedStateDecidesTopAndBottom_data()
    {
        QTest::addColumn<QVariant>("flipped");
        QTest::addColumn<bool>("topFlexible");
        QTest::addColumn<quint64>("topBit");
        QTest::newRow("flipped") << QVariant(true) << true << quint64(8);
        QTest::newRow("unflipped") << QVariant(false) << false << quint64(32);
        QTest::newRow("unknown counts as unflipped") << QVariant() << false << quint64(32);
    }
    void flippedStateDecidesTopAndBottom()
    {
        QFETCH(QVariant, flipped);
        QFETCH(bool, topFlexible);
        QFETCH(quint64, topBit);
        // Bit 8 alone is set: it reads as the top margin in a flipped superview and as the bottom
        // margin otherwise.
        Fixture fixture({ 8 }, flipped);
        QCOMPARE(platform::boolValue(fixture.picker()->flexibleMarginTop()), topFlexible);
        QCOMPARE(platform::boolValue(fixture.picker()->flexibleMarginBottom()), !topFlexible);

        // The second mask already has the width bit, so the click must add the top bit to it and
        // keep the 2.
        Fixture writing({ 0, 2 }, flipped);
        clickPart(writing.picker(), Part::MarginTop);
        QCOMPARE(masks(writing.owner), (QVariantList { topBit, topBit | 2 }));
    }

    void clickWritesOneBitKeepingOthers()
    {
        Fixture fixture({ 2, 18 });
        // The masks differ in bit 16 alone, so the height is mixed while the width is agreed on.
        QVERIFY(platform::isMarker(fixture.picker()->flexibleHeight()));
        QCOMPARE(fixture.picker()->flexibleWidth(), QVariant(1));
        clickPart(fixture.picker(), Part::Height);
        QCOMPARE(masks(fixture.owner), (QVariantList { 18, 18 }));
        // The second object already had 18, and a mask that would not change is not written again.
        QCOMPARE(fixture.owner.item(1)->writes, 0);
        clickPart(fixture.picker(), Part::MarginLeft);
        // The left margin is bit 1, so both masks go from 18 to 19.
        QCOMPARE(masks(fixture.owner), (QVariantList { 19, 19 }));
        QCOMPARE(fixture.owner.actions, 2);
        QCOMPARE(fixture.owner.undo().undoActionName(), QStringLiteral("Change Autoresizing Mask"));
    }

    void viewsWithoutMask()
    {
        Fixture fixture({ QVariant(), 18 });
        // No mask and a mask of 18 count as different values, not as 18 for both.
        QVERIFY(platform::isMarker(fixture.picker()->flexibleWidth()));
        fixture.owner.selectItems({ fixture.owner.item(0) });
        QVERIFY(!fixture.picker()->flexibleWidth().isValid());
        // A missing mask is written as 0 with the bit.
        clickPart(fixture.picker(), Part::Width);
        QCOMPARE(fixture.owner.item(0)->value(), QVariant::fromValue<quint64>(2));
    }

    // If the superviews differ in being flipped, bits 8 and 32 have no common meaning, so the
    // whole picker is disabled although the masks are equal.
    void disagreeingSuperviewsDisableThePicker()
    {
        Fixture fixture({ 18, 18 });
        fixture.owner.item(0)->setInFlipped(true);
        QVERIFY(platform::isMarker(fixture.editor->isFlipped()));
        QVERIFY(!fixture.editor->isInternalEnabled());
        QVERIFY(!fixture.picker()->isEnabled());
        // The flags carry the no selection marker here, not the multiple values one, even though
        // two objects are selected.
        QVERIFY(platform::isMarker(
            fixture.picker()->flexibleWidth(), platform::MarkerKind::NoSelection));
        QCOMPARE(
            geometry(fixture.editor->superView()->subviewFrame().size), geometry(platform::Size()));
        // With the first state cleared both are unknown again, which counts as agreement. The
        // picker recovers within the call, so nothing is polled.
        fixture.owner.item(0)->setInFlipped(QVariant());
        QVERIFY(fixture.picker()->isEnabled());
        QCOMPARE(fixture.picker()->flexibleWidth(), QVariant(1));
    }

    void noSelection()
    {
        Fixture fixture({ 18 });
        fixture.owner.select({});
        for (Part part : PZAutoresizing::AllParts)
            QVERIFY(platform::isMarker(fixture.picker()->flag(part)));
        // Without a usable mask the example's inner view shrinks to zero size instead of keeping
        // its last frame.
        QCOMPARE(
            geometry(fixture.editor->superView()->subviewFrame().size), geometry(platform::Size()));
    }

    void exampleAnimatesWhileHovered()
    {
        Fixture fixture({ 18 });
        PZAutoresizingExampleView *box = fixture.editor->superView();
        fixture.editor->mouseEntered();
        QVERIFY(fixture.editor->isAnimationRunning());
        // The box is 55 wide at rest, so a width above 70 can only be reached while the animation
        // is growing it.
        QTRY_VERIFY_WITH_TIMEOUT(box->width() > 70, 10000);
        // The red box grows with the grey one: its margins are fixed.
        const Rect grown = box->subviewFrame();
        QCOMPARE(grown.origin.x, 6.0);
        // The margins of 6 on both sides stay fixed, so the inner width trails the box by 12 at
        // each moment.
        QCOMPARE(grown.size.width, box->width() - 12.0);

        // A click restarts the cycle with the new mask.
        clickPart(fixture.picker(), Part::MarginLeft);
        QVERIFY(fixture.editor->isAnimationRunning());
        QCOMPARE(fixture.owner.item(0)->value(), QVariant::fromValue<quint64>(19));

        fixture.editor->mouseExited();
        // Leaving does not stop the animation at once, so its end is polled for before the resting
        // frames are compared.
        QTRY_VERIFY_WITH_TIMEOUT(!fixture.editor->isAnimationRunning(), 10000);
        QCOMPARE(box->geometry(), QRect(9, 9, 55, 33));
        // The mask is now 19, so left margin and width share the 37 spare points: 6 + 9 = 15 and 6
        // + 28 = 34, with the right margin still 6. The height keeps the 23 it had with mask 18.
        QCOMPARE(geometry(box->subviewFrame()), geometry(Rect { { 15, 5 }, { 34, 23 } }));
    }
};

} // namespace

QTEST_MAIN(AutoresizingTest)
#include "tst_autoresizing.moc"
