/*
 * Checks how the inspector's nodes behave together as a tree: a tabbed inspector holds panes,
 * panes hold groups, then come slices, sections, and slivers or choosers with the editors at the
 * bottom. Calls such as refresh and commitEditing travel down the tree to probe editors, which log
 * them, count updates or report a chosen baseline. Tests of rules and geometry work on nodes
 * without a window. Tests of behaviour that needs an installed view put it into a shown window and
 * wait for isViewInstalled() before they change anything.
 */
#include "editedowner.h"

#include "inspector/inspector.h"
#include "inspector/inspectorchooser.h"
#include "inspector/inspectorplane.h"
#include "inspector/inspectorproperty.h"
#include "inspector/inspectorsection.h"
#include "inspector/inspectorslice.h"
#include "inspector/inspectorsliver.h"
#include "inspector/tabbedinspector.h"
#include "observation/transformers.h"
#include "platform/value.h"
#include "uikit/separator.h"
#include "uikit/stackview.h"
#include "uikit/tabbar.h"
#include "uikit/tabbaritem.h"
#include "uikit/textbaseline.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTest>

namespace {

// Records the forwarded calls in one shared journal and answers commitEditing as told.
class JournalProperty : public PZInspectorProperty
{
public:
    // The journal is borrowed and has to outlive the property. Sharing one list between several
    // probes records the order of calls across them, not just within each. By default a probe
    // agrees to commit and refuses to share a row.
    JournalProperty(
        QObject *owner, QString name, QStringList *journal, bool commits = true, bool tiles = false)
        : PZInspectorProperty(owner)
        , m_name(std::move(name))
        , m_journal(journal)
        , m_commits(commits)
        , m_tiles(tiles)
    { }
    // The recording overrides do not call the base class, so an entry in the journal is their
    // whole effect.
    void refresh() override { m_journal->append(m_name + QStringLiteral(".refresh")); }
    void prepareForReuse() override { m_journal->append(m_name + QStringLiteral(".reuse")); }
    // The entry is made before the answer is given, so a refusal is recorded too and the journal
    // shows who was asked last.
    bool commitEditing() override
    {
        m_journal->append(m_name + QStringLiteral(".commit"));
        return m_commits;
    }
    void discardEditing() override { m_journal->append(m_name + QStringLiteral(".discard")); }
    // Accepts one exact width, so sliverPairsEditors also pins the width a sliver asks about. If
    // it offered anything but 165, no two probes would share a row.
    bool canTileIntoColumnsWithWidth(qreal width) override { return m_tiles && width == 165; }

private:
    QString m_name;
    QStringList *m_journal;
    bool m_commits;
    bool m_tiles;
};

// Behaves the same under another type, for the case where two editors both fit but may not share a
// row because their classes differ.
class OtherJournalProperty : public JournalProperty
{
public:
    using JournalProperty::JournalProperty;
};

// Returns its input unchanged, so a marker or nil reaches the rule.
class IdentityTransformer : public platform::ValueTransformer
{
public:
    QVariant transformedValue(const QVariant &value) const override { return value; }
};

// Shows the owner's flag; what it last showed and how often it looked.
class FlagProperty : public PZInspectorProperty
{
public:
    using PZInspectorProperty::PZInspectorProperty;
    // Reads the flag at the moment of the update. While updates are held back, shown keeps the old
    // value and the counter stands still, so a skipped update can be told from a completed one.
    void updateView() override
    {
        ++updates;
        shown = reflectedValue();
    }
    QVariant shown;
    int updates = 0;
};

// An editor whose baseline view, a line edit, sits the given distance below its view's top and
// whose effective baseline is raised by the given offset; it may share a row with its kind.
class BaselineProbe : public PZInspectorProperty
{
public:
    BaselineProbe(QObject *owner, int top, qreal offset)
        : PZInspectorProperty(owner)
        , m_top(top)
        , m_offset(offset)
    { }
    // Null until loadView has run, so the editor's view has to be loaded before its baseline is
    // measured.
    QWidget *viewForBaselineAlignment() override { return m_field; }
    qreal baselineOffsetFromView() const override { return m_offset; }
    bool canTileIntoColumnsWithWidth(qreal) override { return true; }

protected:
    // The first inset pushes the line edit down by m_top. Probes with different tops therefore
    // have baselines at different heights until the sliver moves one of them.
    void loadView() override
    {
        auto *root = new PZVerticalStackView;
        root->setEdgeInsets(PZEdgeInsets { qreal(m_top), 0, 2, 0 });
        m_field = new QLineEdit(root);
        setView(root);
    }

private:
    int m_top;
    qreal m_offset;
    QLineEdit *m_field = nullptr;
};

// The effective baseline of an editor in the sliver's coordinates.
qreal effectiveBaseline(QWidget *sliver, PZInspectorProperty *editor)
{
    // The view's top in the sliver, plus the distance from there to the text baseline, minus the
    // offset: y grows downwards, so raising means subtracting. A field at y 12 with its baseline
    // 15 below its top and an offset of 4 gives 12 + 15 - 4 = 23. Valid only once the layouts have
    // run.
    QWidget *view = editor->viewForBaselineAlignment();
    return view->mapTo(sliver, QPoint(0, 0)).y() + textbaseline::fromTop(view, view->height())
        - editor->baselineOffsetFromView();
}

// A widget's own geometry is relative to its direct parent, which need not be the ancestor of
// interest, hence the mapping. The ancestor has to be a real ancestor of the view, as mapTo
// requires.
QRect frameIn(QWidget *ancestor, QWidget *view)
{
    return QRect(view->mapTo(ancestor, QPoint(0, 0)), view->size());
}

// Lays out the view and everything inside it, as the event loop would.
void activateLayouts(QWidget *view)
{
    // A pass goes from the outer layout inwards, and activating an inner one can change size hints
    // the outer one has already used. Further passes let this settle; three is a fixed number, not
    // a test for convergence.
    for (int pass = 0; pass < 3; ++pass) {
        if (view->layout())
            view->layout()->activate();
        for (QWidget *child : view->findChildren<QWidget *>())
            if (child->layout())
                child->layout()->activate();
    }
}

class InspectorTreeTest : public QObject
{
    Q_OBJECT

private slots:
    // Without a transformer the value counts by its truth: 1 shows the slice, while 0, nil and
    // null hide it. The transformed rows put the not-empty transformer in between, which has to
    // answer false for both markers and for an empty list.
    void visibilityRule_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<bool>("transformed");
        QTest::addColumn<bool>("visible");
        QTest::newRow("one") << QVariant(1) << false << true;
        QTest::newRow("zero") << QVariant(0) << false << false;
        QTest::newRow("nil") << QVariant() << false << false;
        QTest::newRow("null") << platform::nullObject() << false << false;
        QTest::newRow("multiple values") << platform::multipleValuesMarker() << true << false;
        QTest::newRow("no selection") << platform::noSelectionMarker() << true << false;
        QTest::newRow("not empty list") << QVariant(QVariantList { 1 }) << true << true;
        QTest::newRow("empty list") << QVariant(QVariantList {}) << true << false;
    }
    void visibilityRule()
    {
        QFETCH(QVariant, value);
        QFETCH(bool, transformed);
        QFETCH(bool, visible);
        EditedOwner owner;
        owner.setFlag(value);
        PZInspectorSlice slice(&owner);
        if (transformed) {
            // Registration has to come before the lookup by name below. It runs again for each
            // transformed row, so repeating it must do no harm.
            PZRegisterValueTransformers();
            slice.setVisibleValueTransformer(
                platform::ValueTransformer::valueTransformer(PZIsNotEmptyTransformerName));
        }
        slice.setVisibleKeyPath(QStringLiteral("flag"));
        QCOMPARE(slice.isVisible(), visible);
    }

    void creationNodesFollowTheOwner()
    {
        EditedOwner owner;
        owner.setFlag(true);
        PZInspector group(&owner);
        PZInspectorSection section(&owner);
        QVERIFY(group.isVisible());
        // The group follows the flag at once, with neither a window nor a turn of the event loop.
        group.setVisibleKeyPath(QStringLiteral("flag"));
        owner.setFlag(false);
        QVERIFY(!group.isVisible());
        owner.setFlag(true);
        QVERIFY(group.isVisible());
        // A section follows only while installed; without a key path it stays as it is.
        section.setVisibleKeyPath(QStringLiteral("flag"));
        owner.setFlag(false);
        QVERIFY(section.isVisible());
    }

    // Refresh, reuse and discard reach all three editors in order. Commit stops at the first
    // refusal: b answers false, so c is not asked and the section itself returns false.
    void forwardingStopsAtTheFirstRefusal()
    {
        EditedOwner owner;
        QStringList journal;
        auto *sliver = new PZInspectorSliver(&owner);
        sliver->setProperties({ new JournalProperty(&owner, "a", &journal),
            new JournalProperty(&owner, "b", &journal, false),
            new JournalProperty(&owner, "c", &journal) });
        PZInspectorSection section(&owner);
        section.setSliversAndChoosers({ sliver });
        section.refresh();
        section.prepareForReuse();
        QVERIFY(!section.commitEditing());
        section.discardEditing();
        // The journal is compared as a whole, so a call that is out of order, repeated or left out
        // fails the test.
        QCOMPARE(journal,
            QStringList({ "a.refresh", "b.refresh", "c.refresh", "a.reuse", "b.reuse", "c.reuse",
                "a.commit", "b.commit", "a.discard", "b.discard", "c.discard" }));
    }

    void sliverPairsEditors_data()
    {
        QTest::addColumn<QList<int>>("kinds"); // 0 tiles, 1 does not tile, 2 tiles, other class
        QTest::addColumn<QList<int>>("rowSizes");
        // Editors are paired from the front, at most two to a row: three give rows of 2 and 1,
        // four give 2 and 2.
        QTest::newRow("three that tile") << QList<int> { 0, 0, 0 } << QList<int> { 2, 1 };
        QTest::newRow("different classes") << QList<int> { 0, 2 } << QList<int> { 1, 1 };
        // Both editors have to accept the width. The first would, the second does not, so each
        // gets a row of its own.
        QTest::newRow("second does not fit") << QList<int> { 0, 1 } << QList<int> { 1, 1 };
        QTest::newRow("four that tile") << QList<int> { 0, 0, 0, 0 } << QList<int> { 2, 2 };
        QTest::newRow("none") << QList<int> {} << QList<int> {};
    }
    void sliverPairsEditors()
    {
        QFETCH(QList<int>, kinds);
        QFETCH(QList<int>, rowSizes);
        EditedOwner owner;
        QStringList journal;
        QList<PZInspectorProperty *> editors;
        for (int kind : kinds) {
            if (kind == 2)
                editors.append(new OtherJournalProperty(&owner, "x", &journal, true, true));
            else
                editors.append(new JournalProperty(&owner, "x", &journal, true, kind == 0));
        }
        PZInspectorSliver sliver(&owner);
        sliver.setProperties(editors);
        // Called for its effect, loading the view, before the rows are read.
        sliver.view();
        QList<int> sizes;
        for (const auto &row : sliver.rows())
            sizes.append(int(row.size()));
        QCOMPARE(sizes, rowSizes);
    }

    void sliverGeometry()
    {
        EditedOwner owner;
        QStringList journal;
        auto *first = new JournalProperty(&owner, "a", &journal);
        auto *second = new JournalProperty(&owner, "b", &journal);
        PZInspectorSliver sliver(&owner);
        sliver.setTitle(QStringLiteral("Title"));
        sliver.setProperties({ first, second });
        QWidget *view = sliver.view();
        // The minimum heights give the editors a definite size. Together they make 20 + 30 = 50,
        // the height the sliver is given next, so there is no spare room to distribute.
        first->view()->setMinimumHeight(20);
        second->view()->setMinimumHeight(30);
        view->resize(300, 50);
        activateLayouts(view);
        // The probes do not tile, so they stand one below the other, the second at y 20. They
        // begin at x 82 and end 5 before the right edge, 300 - 82 - 5 = 213 wide. The label takes
        // 0 to 79, which leaves a gap of 3.
        QCOMPARE(frameIn(view, first->view()), QRect(82, 0, 300 - 82 - 5, 20));
        QCOMPARE(frameIn(view, second->view()), QRect(82, 20, 300 - 82 - 5, 30));
        QVERIFY(sliver.label());
        QCOMPARE(sliver.label()->geometry().x(), 0);
        QCOMPARE(sliver.label()->geometry().width(), 79);

        // Full width gives up the title column, so the editors move from x 82 to x 4. Calling
        // updateView() directly applies the change without a turn of the event loop.
        sliver.setFullWidth(true);
        sliver.updateView();
        activateLayouts(view);
        QCOMPARE(frameIn(view, first->view()).x(), 4);
        // Either no label or a hidden one will do; the test fixes what is seen, not how it is
        // achieved.
        QVERIFY(!sliver.label() || sliver.label()->isHidden());
    }

    void sliverBaselines_data()
    {
        QTest::addColumn<bool>("titled");
        QTest::addColumn<int>("firstTop");
        QTest::addColumn<qreal>("firstOffset");
        QTest::addColumn<int>("secondTop");
        QTest::addColumn<qreal>("secondOffset");
        QTest::newRow("alike") << true << 3 << 0.0 << 3 << 0.0;
        // The first line edit sits 10 lower than the second (12 against 2), so the second editor
        // has to move down by 10.
        QTest::newRow("first lower") << true << 12 << 0.0 << 2 << 0.0;
        QTest::newRow("second lower") << false << 2 << 0.0 << 12 << 0.0;
        // Both line edits sit 3 below the top, but the first one's effective baseline is raised by
        // 6. Its view has to stand 6 lower than the second's for the two to meet.
        QTest::newRow("offsets differ") << true << 3 << 6.0 << 3 << 0.0;
        // Top less offset is 2 - 0 = 2 for the first and 10 - 4 = 6 for the second, so the first
        // view has to stand 4 lower.
        QTest::newRow("both differ") << true << 2 << 0.0 << 10 << 4.0;
    }
    void sliverBaselines()
    {
        // The label and the second of two tiled editors stand on the first editor's effective
        // baseline (its baseline view's, raised by its offset).
        QFETCH(bool, titled);
        QFETCH(int, firstTop);
        QFETCH(qreal, firstOffset);
        QFETCH(int, secondTop);
        QFETCH(qreal, secondOffset);
        EditedOwner owner;
        auto *first = new BaselineProbe(&owner, firstTop, firstOffset);
        auto *second = new BaselineProbe(&owner, secondTop, secondOffset);
        PZInspectorSliver sliver(&owner);
        if (titled)
            sliver.setTitle(QStringLiteral("Title"));
        sliver.setProperties({ first, second });
        QWidget *view = sliver.view();
        QCOMPARE(sliver.rows().size(), 1);
        // The height comes from the sliver's own size hint, so the hint has to include the room
        // taken by shifting an editor down. The check on the second editor's bottom edge below
        // fails if it does not.
        view->resize(300, view->sizeHint().height());
        activateLayouts(view);
        const qreal baseline = effectiveBaseline(view, first);
        QCOMPARE(effectiveBaseline(view, second), baseline);
        // QRect::bottom() is top + height - 1, so an editor ending flush with the sliver still
        // passes.
        QVERIFY(frameIn(view, second->view()).bottom() < view->height());
        if (titled) {
            QWidget *label = sliver.label();
            const qreal labelBaseline = label->y() + textbaseline::fromTop(label, label->height());
            // Widgets stand on whole pixels while a baseline may be fractional, hence the
            // tolerance of half a pixel.
            QVERIFY2(qAbs(labelBaseline - baseline) <= 0.5,
                qPrintable(QStringLiteral("%1 / %2").arg(labelBaseline).arg(baseline)));
        }
    }

    void sliceSeparators()
    {
        EditedOwner owner;
        PZInspectorSlice slice(&owner);
        slice.setUsesAlternatingBackgroundColors(true);
        QList<PZInspectorSection *> sections;
        for (int i = 0; i < 4; ++i)
            sections.append(new PZInspectorSection(&owner));
        slice.setSections(sections);
        // Four sections and the three lines between them make 7 direct children, with the lines at
        // the odd positions 1, 3 and 5. Searching direct children only keeps widgets inside the
        // sections out of the count.
        const QList<QWidget *> subviews
            = slice.view()->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
        QCOMPARE(subviews.size(), 7);
        for (int i = 0; i < subviews.size(); ++i)
            QCOMPARE(qobject_cast<PZSeparator *>(subviews[i]) != nullptr, i % 2 == 1);
        QCOMPARE(
            sections[1]->view()->backgroundColor(), PZInspectorSlice::alternateBackgroundColor());
        // Only the alternate section gets a colour. Sections 0 and 2 keep an invalid one, meaning
        // that none is set.
        QVERIFY(!sections[0]->view()->backgroundColor().isValid());
        QVERIFY(!sections[2]->view()->backgroundColor().isValid());
    }

    void hiddenSectionTakesItsLineAlong()
    {
        EditedOwner owner;
        EditedItem shown;
        QWidget window;
        PZInspectorSlice slice(&owner);
        QList<PZInspectorSection *> sections;
        for (int i = 0; i < 3; ++i)
            sections.append(new PZInspectorSection(&owner));
        slice.setSections(sections);
        slice.view()->setParent(&window);
        window.show();
        // Installation may take turns of the event loop. The macro keeps events running until the
        // condition holds or ten seconds have passed.
        QTRY_VERIFY_WITH_TIMEOUT(slice.isViewInstalled(), 10000);
        sections[2]->setVisible(false);
        // The children are section 0, line, section 1, line, section 2. Index 3 is thus the line
        // before the hidden section and has to go with it, while the line at index 1 still
        // separates two visible sections.
        const QList<QWidget *> subviews
            = slice.view()->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
        QTRY_VERIFY(subviews[3]->isHidden());
        QVERIFY(sections[2]->view()->isHidden());
        QVERIFY(!subviews[1]->isHidden());
    }

    void chooserSwitchesWithoutWriting()
    {
        EditedOwner owner;
        owner.setFlag(5); // matches no choice
        QWidget window;
        auto *chooser = new PZInspectorChooser(&owner);
        chooser->setKeyPath(QStringLiteral("flag"));
        QList<PZInspectorChooserChoice *> choices;
        // The value 2 occurs twice, which shows that the first match wins: setting the flag to 2
        // below selects choices[1], not choices[2].
        for (int value : { 1, 2, 2 }) {
            auto *choice = new PZInspectorChooserChoice(&owner);
            choice->setTitle(QString::number(value));
            choice->setValue(value);
            choices.append(choice);
        }
        chooser->setChoices(choices);
        chooser->view()->setParent(&window);
        window.show();
        QTRY_VERIFY_WITH_TIMEOUT(chooser->isViewInstalled(), 10000);
        // No match at the first install: no choice's rows.
        QCOMPARE(chooser->currentChoice(), nullptr);
        // An index of -1 means that the container shows no child, in step with the null
        // currentChoice().
        QCOMPARE(chooser->containerView()->selectedChildViewControllerIndex(), -1);

        owner.setFlag(2);
        QCOMPARE(chooser->currentChoice(), choices[1]);
        QCOMPARE(chooser->containerView()->selectedChildViewControllerIndex(), 1);
        owner.setFlag(1);
        QCOMPARE(chooser->currentChoice(), choices[0]);
        owner.setFlag(platform::multipleValuesMarker());
        QCOMPARE(chooser->currentChoice(), nullptr);
        QCOMPARE(chooser->containerView()->selectedChildViewControllerIndex(), -1);
        // Switching to no choice must not write back: the owner still holds the marker, not nil or
        // the value of some choice.
        QCOMPARE(owner.flag(), platform::multipleValuesMarker());

        // Picking an item writes through the pop-up, and the owner's change switches.
        QComboBox *popUp = chooser->property()->popUpButton();
        // The item is looked up by its title, so the test does not assume that positions in the
        // pop-up match those in the list of choices.
        chooser->property()->selectItemAtIndex(popUp->findText(QStringLiteral("1")));
        QCOMPARE(owner.flag(), QVariant(1));
        QCOMPARE(chooser->currentChoice(), choices[0]);
        // Deleted by hand, while the owner and the window, both locals, still exist.
        delete chooser;
    }
    void sectionTitleComesAndGoes()
    {
        EditedOwner owner;
        QWidget window;
        PZInspectorSection section(&owner);
        auto *sliver = new PZInspectorSliver(&owner);
        section.setSliversAndChoosers({ sliver });
        section.view()->setParent(&window);
        window.show();
        QTRY_VERIFY_WITH_TIMEOUT(section.isViewInstalled(), 10000);
        // A lambda, because findChildren returns a snapshot: the retrying comparisons below have
        // to fetch a fresh list on each attempt.
        const auto subviews
            = [&] { return section.view()->findChildren<QWidget *>(Qt::FindDirectChildrenOnly); };
        QCOMPARE(subviews(), QList<QWidget *>({ sliver->view() }));
        QCOMPARE(qobject_cast<PZStackView *>(section.view())->edgeInsets(),
            PZEdgeInsets({ 2, 0, 2, 0 }));
        // The view changes later than the title, so the comparison retries until the label
        // container appears ahead of the sliver.
        section.setTitle(QStringLiteral("General"));
        QTRY_COMPARE(
            subviews(), QList<QWidget *>({ section.labelContainerView(), sliver->view() }));
        QCOMPARE(section.label()->text(), QStringLiteral("General"));
        section.setTitle(QString());
        // The label container has to leave the view and not merely be hidden, since findChildren
        // also returns hidden children.
        QTRY_COMPARE(subviews(), QList<QWidget *>({ sliver->view() }));
    }

    // Child lists set one after another in one pass of the event loop rebuild the installed
    // section's view once, with the last list: the rebuild waits for the end of the pass.
    void childListsSetInOnePassRebuildOnce()
    {
        EditedOwner owner;
        QWidget window;
        PZInspectorSection section(&owner);
        section.setSliversAndChoosers({ new PZInspectorSliver(&owner) });
        section.view()->setParent(&window);
        window.show();
        QTRY_VERIFY_WITH_TIMEOUT(section.isViewInstalled(), 10000);
        // Clears events left over from the installation, so that late work from it is not counted
        // as part of the rebuild under test.
        QCoreApplication::processEvents();

        // Counts the widgets that are given to the section's view. Qt delivers ChildAdded at the
        // moment of parenting, so a rebuild inside a setter would show at once. Returning false
        // lets the view handle the event as usual.
        struct AddedCounter : QObject
        {
            int added = 0;
            bool eventFilter(QObject *, QEvent *event) override
            {
                if (event->type() == QEvent::ChildAdded)
                    ++added;
                return false;
            }
        } counter;
        section.view()->installEventFilter(&counter);
        PZInspectorSliver *last = nullptr;
        for (int i = 0; i < 3; ++i) {
            last = new PZInspectorSliver(&owner);
            section.setSliversAndChoosers({ last });
        }
        // Nothing has been added yet although three lists were set, so the setters themselves do
        // not rebuild.
        QCOMPARE(counter.added, 0);
        QTRY_COMPARE(section.view()->findChildren<QWidget *>(Qt::FindDirectChildrenOnly),
            QList<QWidget *>({ last->view() }));
        // One more pass gives a second, late rebuild the chance to show up before the count is
        // checked.
        QCoreApplication::processEvents();
        // The section has no title, so a rebuild adds just the view of the last sliver. One
        // rebuild per list would have counted three.
        QCOMPARE(counter.added, 1);
        section.view()->removeEventFilter(&counter);
    }

    // An editor out of sight skips the updates it is asked for and catches up when shown, by a
    // pane switch or by its hidden container coming back.
    void hiddenEditorsUpdateWhenShown_data()
    {
        QTest::addColumn<bool>("byPaneSwitch");
        QTest::newRow("pane switch") << true;
        QTest::newRow("container shown") << false;
    }

    void hiddenEditorsUpdateWhenShown()
    {
        QFETCH(bool, byPaneSwitch);
        EditedOwner owner;
        owner.setFlag(1);
        QList<PZInspectorPlane *> panes;
        QList<FlagProperty *> editors;
        // Builds two complete chains from editor to pane. Both editors read the same flag, so one
        // change concerns a visible editor and a hidden one alike.
        for (int i = 0; i < 2; ++i) {
            auto *editor = new FlagProperty(&owner);
            editor->setKeyPath(QStringLiteral("flag"));
            auto *sliver = new PZInspectorSliver(&owner);
            sliver->setProperties({ editor });
            auto *section = new PZInspectorSection(&owner);
            section->setSliversAndChoosers({ sliver });
            auto *slice = new PZInspectorSlice(&owner);
            slice->setSections({ section });
            auto *group = new PZInspector(&owner);
            group->setSlices({ slice });
            auto *pane = new PZInspectorPlane(&owner);
            pane->setInspectors({ group });
            panes.append(pane);
            editors.append(editor);
        }
        PZTabbedInspector tabbed(&owner);
        tabbed.setPanes(panes);
        tabbed.selectInspector(0);
        QWidget window;
        tabbed.view()->setParent(&window);
        window.resize(300, 400);
        window.show();
        QTRY_VERIFY_WITH_TIMEOUT(tabbed.isViewInstalled(), 10000);
        // Hiding the parent of the editor's view takes the editor out of sight without hiding its
        // own view or switching the pane.
        QWidget *container = editors[0]->view()->parentWidget();
        if (!byPaneSwitch)
            container->hide();

        owner.setFlag(2);
        for (FlagProperty *editor : std::as_const(editors))
            editor->setNeedsUpdateView();
        // Either the editor of the pane that is not selected, or the one in the selected pane
        // whose container was just hidden.
        FlagProperty *hidden = byPaneSwitch ? editors[1] : editors[0];
        QVERIFY(hidden->updateViewWaitsForShow());
        // Taken after the update was requested, so the comparison below covers the time the editor
        // spends waiting.
        const int hiddenUpdates = hidden->updates;
        // Once the visible editor shows 2, the requested updates have had their turn, so an
        // unchanged count on the hidden one means more than having looked too early. With the
        // container hidden there is no visible editor to wait for.
        if (byPaneSwitch)
            QTRY_COMPARE_WITH_TIMEOUT(editors[0]->shown, QVariant(2), 10000);
        QCoreApplication::processEvents();
        QCOMPARE(hidden->updates, hiddenUpdates);

        if (byPaneSwitch)
            tabbed.selectInspector(1);
        else
            container->show();
        // Compared without waiting: the missed update has to run while the editor is being shown,
        // before selectInspector() or show() returns.
        QCOMPARE(hidden->shown, QVariant(2));
        QVERIFY(!hidden->updateViewWaitsForShow());
    }

    void tabbedInspectorSwitchesPanes()
    {
        EditedOwner owner;
        QStringList journal;
        QList<PZInspectorPlane *> panes;
        QList<JournalProperty *> probes;
        for (int i = 0; i < 3; ++i) {
            // Only p1 refuses to commit (i != 1 is false for it), and the names p0 to p2 tell in
            // the journal which pane was reached.
            auto *probe
                = new JournalProperty(&owner, QStringLiteral("p%1").arg(i), &journal, i != 1);
            auto *sliver = new PZInspectorSliver(&owner);
            sliver->setProperties({ probe });
            auto *section = new PZInspectorSection(&owner);
            section->setSliversAndChoosers({ sliver });
            auto *slice = new PZInspectorSlice(&owner);
            slice->setSections({ section });
            auto *group = new PZInspector(&owner);
            group->setSlices({ slice });
            auto *pane = new PZInspectorPlane(&owner);
            pane->setTitle(QStringLiteral("Pane %1").arg(i));
            pane->setInspectors({ group });
            panes.append(pane);
        }
        PZTabbedInspector tabbed(&owner);
        tabbed.setPanes(panes);
        // Selected before loading: refreshed at once and again at loading, never recycled.
        tabbed.selectInspector(1);
        QWidget window;
        tabbed.view()->setParent(&window);
        // view() has loaded the tree by now. Besides the two refreshes of p1 the journal is empty,
        // so the panes that are not selected have not been touched.
        QCOMPARE(journal, QStringList({ "p1.refresh", "p1.refresh" }));
        window.resize(300, 400);
        window.show();
        QTRY_VERIFY_WITH_TIMEOUT(tabbed.isViewInstalled(), 10000);
        const QList<PZTabBarItem *> items = tabbed.tabBar()->items();
        QCOMPARE(items.size(), 3);
        for (int i = 0; i < 3; ++i) {
            // The digit keys are consecutive in Qt::Key, so the panes get Ctrl+1, Ctrl+2 and
            // Ctrl+3 in order.
            QCOMPARE(items[i]->shortcut(), QKeySequence(Qt::CTRL | Qt::Key(Qt::Key_1 + i)));
            QCOMPARE(items[i]->toolTip(), QStringLiteral("Pane %1").arg(i));
        }
        QCOMPARE(tabbed.tabBar()->selectedItem(), items[1]);
        // Pane 1 refuses to commit: its tab stays.
        QCOMPARE(
            tabbed.tabBarShouldSelectItem(tabbed.tabBar(), items[0]), std::optional<bool>(false));
        // Selecting from code goes through although pane 1 has just refused to commit; the refusal
        // answers tabBarShouldSelectItem and does not block this call. Current pane, selected tab
        // and container index have to agree afterwards.
        tabbed.selectInspector(2);
        QCOMPARE(tabbed.currentInspector(), panes[2]);
        QCOMPARE(tabbed.tabBar()->selectedItem(), items[2]);
        QCOMPARE(tabbed.containerView()->selectedChildViewControllerIndex(), 2);
        // The question is now put to pane 2, whose editor agrees to commit, so leaving it is
        // allowed.
        QCOMPARE(
            tabbed.tabBarShouldSelectItem(tabbed.tabBar(), items[0]), std::optional<bool>(true));
    }
};

} // namespace

QTEST_MAIN(InspectorTreeTest)
#include "tst_inspectortree.moc"
