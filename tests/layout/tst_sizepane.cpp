// The Size pane at work over stub components: the checkboxes that switch a value between nil
// and the default the component offers, the holding priorities of split views, the rectangle
// editors of views that a layout places, the rectangle chooser, and the arrange items of the
// "Position Graphic" pull-down with the responder chain that answers them.
#include "editors/inspectorboundsproperty.h"
#include "editors/inspectorprioritieslistproperty.h"
#include "editors/inspectorsizeproperty.h"
#include "inspector/inspector.h"
#include "inspector/inspectorbooleanproperty.h"
#include "inspector/inspectorchooser.h"
#include "inspector/inspectorchooserchoice.h"
#include "inspector/inspectormenuactionproperty.h"
#include "inspector/inspectornumberproperty.h"
#include "inspector/inspectorplane.h"
#include "inspector/inspectorsection.h"
#include "inspector/inspectorslice.h"
#include "inspector/inspectorsliver.h"
#include "inspector/inspectortextenumerationproperty.h"
#include "layout/layoutmanagedframes.h"
#include "layoutfixture.h"
#include "objectmodel/itemaction.h"
#include "objectmodel/responder.h"
#include "platform/value.h"
#include "platform/valuetypes.h"

#include <QAbstractItemView>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QTest>

namespace {

const QStringList windowTypes = { QStringLiteral("NSWindow") };
const QStringList viewTypes = { QStringLiteral("NSView") };
// Types and categories are kept in separate lists because PZStubComponent takes them as separate
// arguments. The rows of paneShowsTheInspectorsOfTheCommonTypes join them again with a "|"
// between.
const QStringList segmentedTypes = { QStringLiteral("NSSegmentedControl"),
    QStringLiteral("NSControl"), QStringLiteral("NSView") };
const QStringList segmentedCategories = { QStringLiteral("NSSegmentedControlCategory") };
const QStringList tableViewTypes
    = { QStringLiteral("NSTableView"), QStringLiteral("NSControl"), QStringLiteral("NSView") };
const QStringList splitViewTypes = { QStringLiteral("NSSplitView"), QStringLiteral("NSView") };

// Boxes the size in the platform's own type, so that platform::isEqual can hold an expected value
// against what an editor wrote.
QVariant size(double width, double height)
{
    return QVariant::fromValue(platform::Size { width, height });
}

// The origin and the size nest as two pairs: rect(10, 20, 30, 40) has its origin at (10, 20), a
// width of 30 and a height of 40.
QVariant rect(double x, double y, double width, double height)
{
    return QVariant::fromValue(platform::Rect { { x, y }, { width, height } });
}

// Components of the types given, one per property map, inspected in the Size pane.
struct Scene : ShownLayout
{
    // Kept in the order of the property maps, so the tests can match components[index] with
    // after[index]. The components are created with the owner as their parent, and this list only
    // points to them.
    QList<PZStubComponent *> components;

    // The base is built before the body runs, so the owner already exists when the components are
    // parented to it.
    Scene(const QStringList &types, const QStringList &categories,
        const QList<QVariantMap> &properties)
        : ShownLayout(2)
    {
        for (const QVariantMap &values : properties)
            components.append(new PZStubComponent(types, categories, values, &owner));
        // One call with the whole list makes several components a multiple selection; a call for
        // each would replace the selection every time.
        owner.inspect(components);
    }

    // A match says only that the pane holds such an inspector, not that it shows, so callers wait
    // for isVisible() on their own. Without a match the result is null, which callers check before
    // use.
    PZInspector *inspector(const QString &title) const
    {
        for (PZInspector *candidate : pane(2).inspectors())
            if (candidate->title() == title)
                return candidate;
        return nullptr;
    }
};

// Appends the editors in layout order. It goes into every choice of a chooser, not just the
// current one, so an editor can be found while its choice is hidden. Nodes that are neither
// slivers nor choosers are skipped.
void collectEditors(const QList<PZInspectorNode *> &nodes, QList<PZInspectorProperty *> &editors)
{
    for (PZInspectorNode *node : nodes) {
        if (auto *sliver = qobject_cast<PZInspectorSliver *>(node))
            editors += sliver->properties();
        else if (auto *chooser = qobject_cast<PZInspectorChooser *>(node))
            for (PZInspectorChooserChoice *choice : chooser->choices())
                collectEditors(choice->sliversAndChoosers(), editors);
    }
}

// Walks slices, then sections, then their nodes. The list is built afresh on each call and takes
// no account of visibility.
QList<PZInspectorProperty *> editorsOf(const PZInspector &inspector)
{
    QList<PZInspectorProperty *> editors;
    for (PZInspectorSlice *slice : inspector.slices())
        for (PZInspectorSection *section : slice->sections())
            collectEditors(section->sliversAndChoosers(), editors);
    return editors;
}

// The editor of the key (or, for an editor without one, of the class given).
template <typename Editor> Editor *editorOf(const PZInspector &inspector, const QString &key = {})
{
    // The dot makes the key match a whole last component of the path: "frame" fits a path ending
    // in ".frame", but not one whose last component merely ends in those letters. The class has to
    // fit as well, and the first editor that passes both tests wins.
    for (PZInspectorProperty *editor : editorsOf(inspector))
        if (auto *typed = qobject_cast<Editor *>(editor);
            typed && (key.isEmpty() || editor->keyPath().endsWith(u'.' + key)))
            return typed;
    return nullptr;
}

// The "Show" chooser that heads the View inspector.
PZInspectorChooser *showChooser(const PZInspector &inspector)
{
    // Relies on the first slice, its first section and that section's first node being there. If
    // that node is not a chooser the cast gives null, which the callers check.
    return qobject_cast<PZInspectorChooser *>(
        inspector.slices()[0]->sections()[0]->sliversAndChoosers()[0]);
}

// The checkbox that switches the key between nil and a value, of a size or a number editor.
QCheckBox *nilCheckbox(const PZInspector &inspector, const QString &key)
{
    // A size editor keeps its checkbox in a nested boolean property, which may be absent, while a
    // number editor has the checkbox itself. Null therefore covers both a missing editor and a
    // missing checkbox, and callers poll until they get one.
    if (auto *sizeEditor = editorOf<PZInspectorSizeProperty>(inspector, key))
        return sizeEditor->nonNilProperty() ? sizeEditor->nonNilProperty()->checkbox() : nullptr;
    if (auto *number = editorOf<PZInspectorNumberProperty>(inspector, key))
        return number->nonNilCheckbox();
    return nullptr;
}

// Answers the arrange actions for the window it is the controller of, noting what it received.
class ArrangeResponder : public QObject, public platform::Responder
{
public:
    // Registers a handler for all ten arrange actions whatever is enabled, so a refusal comes from
    // validateAction and not from a missing handler.
    explicit ArrangeResponder(const QStringList &enabled)
        : m_enabled(enabled)
    {
        const QStringList actions
            = { QStringLiteral("centerHorizontally"), QStringLiteral("centerVertically"),
                  QStringLiteral("fillHorizontally"), QStringLiteral("fillVertically"),
                  QStringLiteral("alignTopEdges"), QStringLiteral("alignVerticalCenters"),
                  QStringLiteral("alignBottomEdges"), QStringLiteral("alignLeftEdges"),
                  QStringLiteral("alignHorizontalCenters"), QStringLiteral("alignRightEdges") };
        // The name is captured by value: the loop variable refers into a local list that is gone
        // once the constructor returns, while the handlers run much later.
        for (const QString &action : actions)
            setAction(action, [this, action](QObject *sender) {
                received.append({ action, sender });
            });
    }

    // Decides by name alone and ignores the sender, so an action that has a handler is still
    // refused unless the test listed it.
    bool validateAction(const QString &action, QObject *) const override
    {
        return m_enabled.contains(action);
    }

    // One entry per delivery, in order of arrival. The sender is kept so that a test can tell
    // which menu item the action came from.
    QList<QPair<QString, QObject *>> received;

private:
    QStringList m_enabled;
};

// Qt Test runs the slots in the order declared and calls the partner ending in _data first to fill
// the rows. Each slot builds its own layout and components, so no selection or rectangle choice
// carries over from one test to the next.
class SizePaneTest : public QObject
{
    Q_OBJECT

private slots:
    void nilCheckboxSwitchesBetweenNilAndTheOfferedValue_data();
    void nilCheckboxSwitchesBetweenNilAndTheOfferedValue();
    void typingIntoAnUnsetSizeTurnsItsCheckboxOn();
    void holdingPrioritiesShowOneRowPerPane_data();
    void holdingPrioritiesShowOneRowPerPane();
    void rectangleEditorsOfLayoutManagedViewsAreDisabled_data();
    void rectangleEditorsOfLayoutManagedViewsAreDisabled();
    void rectangleEditorFollowsTheLayoutManagedKey();
    void chosenRectangleStaysForTheNextSelection();
    void showPopUpPicksTheRectangle();
    void tableColumnEditsItsWidthAndShowsItsBounds();
    void arrangeItemsAreValidatedAndSentAlongTheResponderChain();
    void paneShowsTheInspectorsOfTheCommonTypes_data();
    void paneShowsTheInspectorsOfTheCommonTypes();
    void matrixAutoRecalculationOnlyOnNewerToolkits_data();
    void matrixAutoRecalculationOnlyOnNewerToolkits();
};

void SizePaneTest::nilCheckboxSwitchesBetweenNilAndTheOfferedValue_data()
{
    // Each row must stream its values in the order of these columns, and QFETCH then reads them by
    // name. A plain literal such as "Window" is accepted for a QString column because Qt Test
    // turns it into a QString.
    QTest::addColumn<QString>("inspector");
    QTest::addColumn<QStringList>("types");
    QTest::addColumn<QStringList>("categories");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QList<QVariantMap>>("components");
    QTest::addColumn<Qt::CheckState>("shown");
    // What a number field shows before the click (its text, or its placeholder while empty);
    // nothing to check for a size editor.
    QTest::addColumn<QString>("field");
    // The key's value in each component after one click.
    QTest::addColumn<QVariantList>("after");

    // The value and the default offered for it are two separate keys of the component. A click may
    // write only the first.
    const QString minSize = QStringLiteral("pzContentMinSize");
    const QString minDefault = QStringLiteral("pzDefaultContentMinSize");
    // Both windows have a minimum, so the box starts checked although the sizes differ (100 by 80
    // and 200 by 90). The click takes the value away from both, hence two empty variants.
    QTest::newRow("minimum size off writes nil to every window")
        << "Window" << windowTypes << QStringList() << minSize
        << QList<QVariantMap> { { { minSize, size(100, 80) }, { minDefault, size(50, 40) } },
               { { minSize, size(200, 90) }, { minDefault, size(60, 40) } } }
        << Qt::Checked << QString() << QVariantList { QVariant(), QVariant() };
    // The minimum is left out of the map, so the box starts unchecked and the click copies 50 by
    // 40 from the default key.
    QTest::newRow("minimum size on writes the offered size")
        << "Window" << windowTypes << QStringList() << minSize
        << QList<QVariantMap> { { { minDefault, size(50, 40) } } } << Qt::Unchecked << QString()
        << QVariantList { size(50, 40) };
    // Only the window without a minimum gets its own offered size.
    QTest::newRow("minimum size mixed turns on")
        << "Window" << windowTypes << QStringList() << minSize
        << QList<QVariantMap> { { { minDefault, size(50, 40) } },
               { { minSize, size(200, 90) }, { minDefault, size(60, 40) } } }
        << Qt::PartiallyChecked << QString() << QVariantList { size(50, 40), size(200, 90) };
    QTest::newRow("maximum size on writes the offered size")
        << "Window" << windowTypes << QStringList() << QStringLiteral("pzContentMaxSize")
        << QList<QVariantMap> { { { QStringLiteral("pzDefaultContentMaxSize"), size(800, 600) } } }
        << Qt::Unchecked << QString() << QVariantList { size(800, 600) };

    // In these keys MaxYEdge is the top border and MinYEdge the bottom one, as the row names show.
    const QString top = QStringLiteral("pzContentBorderThicknessMaxYEdge");
    const QString topDefault = QStringLiteral("pzDefaultContentBorderThicknessMaxYEdge");
    // The expected field is an empty string, which means that the field has neither text nor a
    // placeholder.
    QTest::newRow("nil top border: Manual off, empty field, on writes the offered thickness")
        << "Window" << windowTypes << QStringList() << top
        << QList<QVariantMap> { { { topDefault, 32 } } } << Qt::Unchecked << QString()
        << QVariantList { 32 };
    QTest::newRow("top border set: Manual on, off writes nil")
        << "Window" << windowTypes << QStringList() << top
        << QList<QVariantMap> { { { top, 10 }, { topDefault, 32 } } } << Qt::Checked
        << QStringLiteral("10") << QVariantList { QVariant() };
    // Unlike the mixed minimum size, where the window that has a size keeps it, the click here
    // gives every window its own offered value: the first goes from nil to 22, and the second from
    // 5 to 30, not staying at 5.
    QTest::newRow("bottom border differs: mixed, a click turns it on")
        << "Window" << windowTypes << QStringList()
        << QStringLiteral("pzContentBorderThicknessMinYEdge")
        << QList<QVariantMap> { { { QStringLiteral("pzDefaultContentBorderThicknessMinYEdge"),
                                    22 } },
               { { QStringLiteral("pzContentBorderThicknessMinYEdge"), 5 },
                   { QStringLiteral("pzDefaultContentBorderThicknessMinYEdge"), 30 } } }
        << Qt::PartiallyChecked << QStringLiteral("Multiple Values") << QVariantList { 22, 30 };

    // The offered width comes from the autosize key. While the width is nil, the field has no text
    // and shows its placeholder "Auto".
    const QString width = QStringLiteral("pzWidthForInspectedSegment");
    const QString autosize = QStringLiteral("pzAutosizeValueForInspectedSegment");
    QTest::newRow("segment sizing itself: Fixed off, Auto, on writes the offered width")
        << "Segmented Control" << segmentedTypes << segmentedCategories << width
        << QList<QVariantMap> { { { autosize, 57 } } } << Qt::Unchecked << QStringLiteral("Auto")
        << QVariantList { 57 };
    QTest::newRow("segment with a width: Fixed on, off writes nil")
        << "Segmented Control" << segmentedTypes << segmentedCategories << width
        << QList<QVariantMap> { { { width, 40 }, { autosize, 57 } } } << Qt::Checked
        << QStringLiteral("40") << QVariantList { QVariant() };

    // Two keys that differ only by prefix: pzRowHeight is nil while the height is automatic,
    // whereas the plain rowHeight holds a number in either state. Turning the box on copies that
    // number, here 17, into pzRowHeight.
    const QString rowHeight = QStringLiteral("pzRowHeight");
    QTest::newRow("automatic row height: Fixed off, on writes the row height")
        << "Table View" << tableViewTypes << QStringList() << rowHeight
        << QList<QVariantMap> { { { QStringLiteral("rowHeight"), 17 } } } << Qt::Unchecked
        << QStringLiteral("Automatic") << QVariantList { 17 };
    // Both keys hold 24, so the box starts on. The click must empty pzRowHeight and leave
    // rowHeight alone, which the check of the writes below enforces.
    QTest::newRow("fixed row height: off writes nil")
        << "Table View" << tableViewTypes << QStringList() << rowHeight
        << QList<QVariantMap> { { { rowHeight, 24 }, { QStringLiteral("rowHeight"), 24 } } }
        << Qt::Checked << QStringLiteral("24") << QVariantList { QVariant() };
}

void SizePaneTest::nilCheckboxSwitchesBetweenNilAndTheOfferedValue()
{
    QFETCH(QString, inspector);
    QFETCH(QStringList, types);
    QFETCH(QStringList, categories);
    QFETCH(QString, key);
    QFETCH(QList<QVariantMap>, components);
    QFETCH(Qt::CheckState, shown);
    QFETCH(QString, field);
    QFETCH(QVariantList, after);

    Scene scene(types, categories, components);
    PZInspector *node = scene.inspector(inspector);
    QVERIFY(node);
    QTRY_VERIFY(node->isVisible());
    // The lookup is repeated on each poll because the checkbox may not exist yet. The pointer is
    // fetched for keeps only after this wait.
    QTRY_VERIFY(nilCheckbox(*node, key) && nilCheckbox(*node, key)->isVisible());
    QCheckBox *checkbox = nilCheckbox(*node, key);
    // The checkbox starts off: wait until the editor has read the values.
    if (auto *sizeEditor = editorOf<PZInspectorSizeProperty>(*node, key))
        QTRY_VERIFY(!platform::isMarker(sizeEditor->nonNil(), platform::MarkerKind::NoSelection));
    QTRY_VERIFY(checkbox->isEnabled());
    QTRY_COMPARE(checkbox->checkState(), shown);
    // Applies to number editors only; size rows leave the field column empty and skip this block.
    // The placeholder counts only while the field has no text, so "Auto" and "Multiple Values" are
    // matched as placeholders and "40" as text.
    if (auto *number = editorOf<PZInspectorNumberProperty>(*node, key)) {
        QLineEdit *text = number->textField();
        QTRY_COMPARE(text->text().isEmpty() ? text->placeholderText() : text->text(), field);
    }

    // The loop below reads the components without waiting, so the write has to happen within the
    // click itself.
    checkbox->click();
    for (qsizetype index = 0; index < scene.components.size(); ++index) {
        const PZStubComponent *component = scene.components[index];
        // On failure the message carries the component's index and its recorded writes, since the
        // final value alone would not tell a missing write from a wrong one.
        QVERIFY2(platform::isEqual(component->properties().value(key), after[index]),
            qPrintable(QStringLiteral("component %1: %2")
                           .arg(index)
                           .arg(QDebug::toString(component->writes()))));
        // Whatever was written must have gone to the edited key, and must be a real value and not
        // a marker such as the one for multiple values. A component with no writes passes, which
        // leaves room for a window that keeps its own size.
        for (const auto &[written, value] : component->writes()) {
            QCOMPARE(written, key);
            QVERIFY(!platform::isMarker(value));
        }
    }
}

// A width typed while the checkbox is off gives the window a maximum: the checkbox shows it.
void SizePaneTest::typingIntoAnUnsetSizeTurnsItsCheckboxOn()
{
    const QString key = QStringLiteral("pzContentMaxSize");
    // The maximum is present as an explicit null object here, whereas the table rows above leave
    // an unset key out of the map.
    Scene scene(windowTypes, {},
        { { { key, platform::nullObject() },
            { QStringLiteral("pzDefaultContentMaxSize"), size(800, 600) } } });
    PZInspector *node = scene.inspector(QStringLiteral("Window"));
    QVERIFY(node);
    auto *editor = editorOf<PZInspectorSizeProperty>(*node, key);
    QVERIFY(editor);
    QTRY_VERIFY(nilCheckbox(*node, key) && nilCheckbox(*node, key)->isVisible());
    QCheckBox *checkbox = nilCheckbox(*node, key);
    // An unchecked box looks the same before and after the values are read. Waiting for the marker
    // to go makes the next comparison speak about the component's nil and not about the initial
    // state.
    QTRY_VERIFY(!platform::isMarker(editor->nonNil(), platform::MarkerKind::NoSelection));
    QCOMPARE(checkbox->checkState(), Qt::Unchecked);
    // Field 0 is the width. value(0) gives null for an empty list where an index would not be
    // allowed, so the check below catches missing fields.
    auto *width = qobject_cast<PZInspectorNumberProperty *>(editor->fields().value(0));
    QVERIFY(width);
    QTRY_VERIFY(width->textField() && width->textField()->isVisible());

    QLineEdit *field = width->textField();
    // Selecting everything first makes the typed digits replace any text in the field; Return then
    // commits the edit.
    field->selectAll();
    QTest::keyClicks(field, QStringLiteral("500"));
    QTest::keyClick(field, Qt::Key_Return);
    // Only the width was typed. The height becomes 0 and is not filled from the offered 800 by
    // 600, which is used only when the checkbox is clicked.
    QVERIFY(platform::isEqual(scene.components[0]->properties().value(key), size(500, 0)));
    QTRY_COMPARE(checkbox->checkState(), Qt::Checked);
    QCOMPARE(editor->nonNil(), QVariant(1));
}

void SizePaneTest::holdingPrioritiesShowOneRowPerPane_data()
{
    // The outer list has one entry per split view, the inner one a priority per pane: { { 490, 1
    // }, { 490, 1 } } is two split views of two panes each.
    QTest::addColumn<QList<QVariantList>>("priorities");
    QTest::addColumn<QStringList>("rows");
    // The row edited (from 0) and the value typed; no edit for -1.
    QTest::addColumn<int>("edited");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QList<QVariantList>>("after");

    // Rows count from 0 but titles from 1, so row 1 is "Pane 2". Typing 300 there turns 250, 250,
    // 250 into 250, 300, 250.
    QTest::newRow("three panes, pane 2 set to 300")
        << QList<QVariantList> { { 250, 250, 250 } } << QStringList { "Pane 1", "Pane 2", "Pane 3" }
        << 1 << "300" << QList<QVariantList> { { 250, 300, 250 } };
    // Every selected split view gets the same whole list.
    QTest::newRow("two split views that agree")
        << QList<QVariantList> { { 490, 1 }, { 490, 1 } } << QStringList { "Pane 1", "Pane 2" } << 0
        << "12" << QList<QVariantList> { { 12, 1 }, { 12, 1 } };
    // The lists are compared whole: the first panes agree on 250, yet no row shows for them
    // because the second panes differ.
    QTest::newRow("two split views that differ: no rows")
        << QList<QVariantList> { { 250, 250 }, { 250, 300 } } << QStringList() << -1 << ""
        << QList<QVariantList> { { 250, 250 }, { 250, 300 } };
}

void SizePaneTest::holdingPrioritiesShowOneRowPerPane()
{
    QFETCH(QList<QVariantList>, priorities);
    QFETCH(QStringList, rows);
    QFETCH(int, edited);
    QFETCH(QString, typed);
    QFETCH(QList<QVariantList>, after);

    const QString key = QStringLiteral("pzHoldingPriorities");
    QList<QVariantMap> components;
    for (const QVariantList &list : priorities)
        components.append({ { key, list } });
    Scene scene(splitViewTypes, {}, components);
    PZInspector *node = scene.inspector(QStringLiteral("Split View"));
    QVERIFY(node);
    QTRY_VERIFY(node->isVisible());
    auto *editor = editorOf<PZInspectorPrioritiesListProperty>(*node, key);
    QVERIFY(editor);
    QTRY_VERIFY(editor->isViewInstalled());
    QTRY_VERIFY(editor->section() && editor->section()->isViewLoaded());
    QCOMPARE(editor->section()->title(), QStringLiteral("Holding Priorities"));
    // This lambda hides the fixture's function of the same name within this test. It counts only
    // visible slivers, so a row that exists but is hidden does not appear in the result.
    const auto shownTitles = [editor] {
        QStringList titles;
        for (PZInspectorSliver *sliver : editor->valueSlivers())
            if (sliver->isVisible())
                titles.append(sliver->title());
        return titles;
    };
    QTRY_COMPARE(shownTitles(), rows);

    // Indexing with edited is allowed because the comparison above has already ended the test if
    // the rows were not the expected ones.
    if (edited >= 0) {
        auto *row = qobject_cast<PZInspectorNumberProperty *>(editor->valueProperties()[edited]);
        QVERIFY(row);
        // The rows are in the inspector's view, not only made.
        QTRY_VERIFY(row->textField() && row->textField()->isVisible());
        QLineEdit *field = row->textField();
        field->selectAll();
        QTest::keyClicks(field, typed);
        QTest::keyClick(field, Qt::Key_Return);
    }
    // The inner list is wrapped in a variant because the component stores all priorities under one
    // key; an edit of one row rewrites the whole list.
    for (qsizetype index = 0; index < scene.components.size(); ++index)
        QTRY_VERIFY2(platform::isEqual(
                         scene.components[index]->properties().value(key), QVariant(after[index])),
            qPrintable(QStringLiteral("split view %1").arg(index)));
    // Comparing the values would not reveal a write that put the same list back, so the record of
    // writes has to be empty: showing a selection that differs must not change it.
    if (edited < 0)
        QVERIFY(scene.components[0]->writes().isEmpty());
}

void SizePaneTest::rectangleEditorsOfLayoutManagedViewsAreDisabled_data()
{
    // One entry per selected view, giving its layoutManaged value. An invalid variant stands for a
    // view that does not have the key at all.
    QTest::addColumn<QVariantList>("managed");
    QTest::addColumn<bool>("enabled");

    QTest::newRow("a view in a layout") << QVariantList { true } << false;
    QTest::newRow("a free view") << QVariantList { false } << true;
    QTest::newRow("a view that reports nothing") << QVariantList { QVariant() } << true;
    // One managed view is enough to disable the editor for the whole selection, even when it is
    // not the first.
    QTest::newRow("one of two views in a layout") << QVariantList { false, true } << false;
    QTest::newRow("two free views") << QVariantList { false, false } << true;
}

void SizePaneTest::rectangleEditorsOfLayoutManagedViewsAreDisabled()
{
    QFETCH(QVariantList, managed);
    QFETCH(bool, enabled);

    QList<QVariantMap> components;
    for (const QVariant &value : managed) {
        // The two rectangles have different widths, 30 and 26, so the text in the width field
        // shows which of them an editor is reading.
        QVariantMap properties { { QStringLiteral("frame"), rect(10, 20, 30, 40) },
            { QStringLiteral("pzAlignmentRect"), rect(12, 22, 26, 36) },
            { QStringLiteral("pzInFlippedView"), true } };
        // An invalid value is left out and not stored, so that the view truly reports nothing for
        // the key.
        if (value.isValid())
            properties.insert(QStringLiteral("layoutManaged"), value);
        components.append(properties);
    }
    Scene scene(viewTypes, {}, components);
    PZInspector *node = scene.inspector(QStringLiteral("View"));
    QVERIFY(node);
    QTRY_VERIFY(node->isVisible());
    const QString toolTip = enabled ? QString() : PZLayoutManagedFrameToolTip();
    // Type 0 is the frame and type 1 the alignment rectangle. Setting the type on the owner makes
    // the chooser switch, which installs the view of the editor examined in that pass. Both passes
    // use the same selection.
    for (quint32 type : { 0u, 1u }) {
        scene.owner.setRectangleType(type);
        auto *editor = editorOf<PZInspectorBoundsProperty>(
            *node, type == 0 ? QStringLiteral("frame") : QStringLiteral("pzAlignmentRect"));
        QVERIFY(editor);
        QTRY_VERIFY(editor->isViewInstalled() && editor->fields().size() == 4);
        // The rectangle still shows.
        auto *width = qobject_cast<PZInspectorNumberProperty *>(editor->fields()[2]);
        QVERIFY(width);
        // The text arrives with the values and so is polled. It must be there in disabled rows
        // too: disabling blocks editing and does not blank the rectangle.
        QTRY_COMPARE(width->textField()->text(), type == 0 ? QStringLiteral("30") : "26");
        QCOMPARE(editor->isEnabled(), enabled);
        QTRY_COMPARE(width->textField()->isEnabled(), enabled);
        // The tool tip explains a disabled editor and must be empty for an enabled one, so a text
        // left over from another state would fail here.
        QCOMPARE(editor->view()->toolTip(), toolTip);
    }
}

void SizePaneTest::rectangleEditorFollowsTheLayoutManagedKey()
{
    Scene scene(viewTypes, {},
        { { { QStringLiteral("frame"), rect(0, 0, 50, 20) },
            { QStringLiteral("layoutManaged"), false } } });
    PZInspector *node = scene.inspector(QStringLiteral("View"));
    QVERIFY(node);
    auto *editor = editorOf<PZInspectorBoundsProperty>(*node, QStringLiteral("frame"));
    QVERIFY(editor);
    QTRY_VERIFY(editor->isViewInstalled());
    QVERIFY(editor->isEnabled());

    // A refresh reports that a layout now places the view, then that it no longer does.
    scene.components[0]->setValueForUndefinedKey(true, QStringLiteral("layoutManaged"));
    QTRY_VERIFY(!editor->isEnabled());
    QCOMPARE(editor->view()->toolTip(), PZLayoutManagedFrameToolTip());
    // Going back to false must clear both effects, the disabled state and the tool tip, so each is
    // checked again.
    scene.components[0]->setValueForUndefinedKey(false, QStringLiteral("layoutManaged"));
    QTRY_VERIFY(editor->isEnabled());
    QVERIFY(editor->view()->toolTip().isEmpty());

    // Another view selected: the editor follows the new selection.
    auto *managed = new PZStubComponent(viewTypes, {},
        { { QStringLiteral("frame"), rect(0, 0, 5, 5) },
            { QStringLiteral("layoutManaged"), true } },
        &scene.owner);
    // The editor was enabled just before, so its turning disabled can only come from the new
    // selection. The same editor pointer is used on, as the inspector keeps its editors when the
    // selection changes.
    scene.owner.inspect({ managed });
    QTRY_VERIFY(!editor->isEnabled());
}

void SizePaneTest::chosenRectangleStaysForTheNextSelection()
{
    Scene scene(viewTypes, {}, { { { QStringLiteral("frame"), rect(0, 0, 50, 20) } } });
    PZInspector *node = scene.inspector(QStringLiteral("View"));
    QVERIFY(node);
    QTRY_VERIFY(node->isVisible());
    PZInspectorChooser *chooser = showChooser(*node);
    QVERIFY(chooser);
    // The pane places its inspectors' views at the next turn of the event loop, and the chooser
    // picks its choice when its view is installed there.
    QTRY_VERIFY(chooser->currentChoice());
    QTRY_COMPARE(chooser->currentChoice()->title(), QStringLiteral("Frame Rectangle"));

    // The choice is held by the owner as a number and the chooser follows it, which is why it can
    // outlast the selection: 0 is "Frame Rectangle" and 1 is "Layout Rectangle".
    scene.owner.setRectangleType(1);
    QTRY_COMPARE(chooser->currentChoice()->title(), QStringLiteral("Layout Rectangle"));
    // This view has only the alignment rectangle, and the choice must come through the change of
    // selection unaltered.
    auto *other = new PZStubComponent(
        viewTypes, {}, { { QStringLiteral("pzAlignmentRect"), rect(1, 2, 3, 4) } }, &scene.owner);
    scene.owner.inspect({ other });
    QTRY_VERIFY(node->isVisible());
    QCOMPARE(chooser->currentChoice()->title(), QStringLiteral("Layout Rectangle"));
    QCOMPARE(scene.owner.rectangleType(), 1u);
}

// "Show" as a person uses it: a click opens its pop-up, a click on an item picks it; the pane
// then shows that rectangle's editor over the view's values, and the owner keeps the choice.
void SizePaneTest::showPopUpPicksTheRectangle()
{
    Scene scene(viewTypes, {},
        { { { QStringLiteral("frame"), rect(0, 0, 50, 20) },
            { QStringLiteral("pzAlignmentRect"), rect(1, 2, 3, 4) } } });
    PZInspector *node = scene.inspector(QStringLiteral("View"));
    QVERIFY(node);
    QTRY_VERIFY(node->isVisible());
    PZInspectorChooser *chooser = showChooser(*node);
    QVERIFY(chooser);
    QTRY_VERIFY(chooser->currentChoice());
    QComboBox *popUp = chooser->property()->popUpButton();
    QTRY_VERIFY(popUp->isVisible());
    // Both editors are found up front although only one choice is current, because the search goes
    // into all choices. Visibility must therefore be tested apart from existence.
    auto *frame = editorOf<PZInspectorBoundsProperty>(*node, QStringLiteral("frame"));
    auto *layoutRect
        = editorOf<PZInspectorBoundsProperty>(*node, QStringLiteral("pzAlignmentRect"));
    QVERIFY(frame && layoutRect);
    // Gives an empty string unless the editor's view is loaded and visible, so waiting for "50"
    // waits for the view and its value together. Index 2 is the width, after the two origin
    // fields.
    const auto shownWidth = [](PZInspectorBoundsProperty *editor) {
        auto *width = qobject_cast<PZInspectorNumberProperty *>(editor->fields().value(2));
        return editor->isViewLoaded() && editor->view()->isVisible() && width
            ? width->textField()->text()
            : QString();
    };
    QTRY_COMPARE(shownWidth(frame), QStringLiteral("50"));

    // Reports success as a result, so that the QVERIFY around the call ends the whole test; inside
    // the lambda it could leave only the lambda.
    const auto pick = [popUp](const QString &title) {
        QTest::mouseClick(popUp, Qt::LeftButton);
        QAbstractItemView *list = popUp->view();
        if (!QTest::qWaitFor([list] { return list->isVisible(); }))
            return false;
        const int row = popUp->findText(title);
        // visualRect answers in the coordinates of the list's viewport, so the mouse events go to
        // the viewport and not to the list.
        const QRect item = list->visualRect(popUp->model()->index(row, popUp->modelColumn()));
        QTest::mouseMove(list->viewport(), item.center());
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, item.center());
        // Waiting until the list has closed lets the next pick start with a click that opens it
        // again.
        return QTest::qWaitFor([list] { return !list->isVisible(); });
    };
    QVERIFY(pick(QStringLiteral("Layout Rectangle")));
    QTRY_COMPARE(chooser->currentChoice()->title(), QStringLiteral("Layout Rectangle"));
    QCOMPARE(popUp->currentText(), QStringLiteral("Layout Rectangle"));
    QCOMPARE(scene.owner.rectangleType(), 1u);
    QTRY_COMPARE(shownWidth(layoutRect), QStringLiteral("3"));
    // The width of 3 is already on show at this point, so the frame's editor must be hidden: only
    // one rectangle shows at a time.
    QVERIFY(!frame->view()->isVisible());

    QVERIFY(pick(QStringLiteral("Frame Rectangle")));
    QTRY_COMPARE(chooser->currentChoice()->title(), QStringLiteral("Frame Rectangle"));
    QCOMPARE(scene.owner.rectangleType(), 0u);
    QTRY_COMPARE(shownWidth(frame), QStringLiteral("50"));
    QVERIFY(!layoutRect->view()->isVisible());
}

// A column's width is its own; its bounds are the header's, shared by every column (the
// companion reports them read-only).
void SizePaneTest::tableColumnEditsItsWidthAndShowsItsBounds()
{
    Scene scene({ QStringLiteral("NSTableColumn") }, {},
        { { { QStringLiteral("width"), 120 }, { QStringLiteral("minWidth"), 20 },
            { QStringLiteral("maxWidth"), 1000 } } });
    // The column's types include neither NSControl nor NSView, so its own inspector stands alone,
    // without the generic ones that follow it for a table view.
    QTRY_COMPARE(shownTitles(scene.pane(2)), QStringList { QStringLiteral("Table Column") });
    PZInspector *node = scene.inspector(QStringLiteral("Table Column"));
    QVERIFY(node);
    auto *width = editorOf<PZInspectorNumberProperty>(*node, QStringLiteral("width"));
    QVERIFY(width);
    QVERIFY(width->isEnabled());
    QTRY_VERIFY(width->textField() && width->textField()->text() == QStringLiteral("120"));
    for (const QString &bound : { QStringLiteral("minWidth"), QStringLiteral("maxWidth") })
        QVERIFY2(editorOf<PZInspectorNumberProperty>(*node, bound), qPrintable(bound));
}

void SizePaneTest::arrangeItemsAreValidatedAndSentAlongTheResponderChain()
{
    Scene scene(viewTypes, {}, { { { QStringLiteral("frame"), rect(0, 0, 50, 20) } } });
    // Two of the ten actions, from different groups of the menu, so the check of enabled items
    // cannot pass by a whole group being switched on.
    ArrangeResponder responder(
        { QStringLiteral("centerHorizontally"), QStringLiteral("fillVertically") });
    platform::setWindowController(&scene.window, &responder);
    PZInspector *node = scene.inspector(QStringLiteral("View"));
    QVERIFY(node);
    // Found by its class, as no key is given.
    auto *pullDown = editorOf<PZInspectorMenuActionProperty>(*node);
    QVERIFY(pullDown);
    QTRY_VERIFY(pullDown->menu() && pullDown->popUpButton()->isVisible());
    QCOMPARE(pullDown->popUpButton()->text(), QStringLiteral("Position Graphic"));

    QMenu *menu = pullDown->menu();
    // Sent by hand in place of opening the menu: the items are validated on this signal, so their
    // enabled state is current only after it.
    emit menu->aboutToShow();
    QStringList shown;
    QStringList enabled;
    // Separators are listed with a leading "-" followed by their title, so a bare "-" is one
    // without a title. The enabled list holds action names and not titles, to compare with what
    // the responder was given.
    for (QAction *item : menu->actions()) {
        shown.append(item->isSeparator() ? QStringLiteral("-") + item->text() : item->text());
        if (item->isEnabled() && !item->isSeparator())
            enabled.append(platform::itemAction(item));
    }
    QCOMPARE(shown,
        QStringList({ "-Position in Canvas", "Center Horizontally", "Center Vertically",
            "-Fill Canvas", "Fill Canvas Horizontally", "Fill Canvas Vertically", "-",
            "-Align Vertically", "Top Edges", "Vertical Centers", "Bottom Edges",
            "-Align Horizontally", "Left Edges", "Horizontal Centers", "Right Edges" }));
    // The group titles never, the commands as the responder validates them.
    QCOMPARE(enabled, QStringList({ "centerHorizontally", "fillVertically" }));

    // Separators count in the index: 0 is the title "Position in Canvas", so 1 is "Center
    // Horizontally". In the same way, 8 below is "Top Edges", which the responder does not enable.
    QAction *center = menu->actions()[1];
    center->trigger();
    QCOMPARE(responder.received.size(), 1);
    QCOMPARE(responder.received[0].first, QStringLiteral("centerHorizontally"));
    // The sender has to be the menu item itself, not the menu or the pull-down that holds it.
    QCOMPARE(responder.received[0].second, center);
    // A command the responder refuses is not sent, even when triggered another way.
    menu->actions()[8]->trigger();
    QCOMPARE(responder.received.size(), 1);

    // Without a responder for them, every command stays disabled.
    platform::setWindowController(&scene.window, nullptr);
    // The signal is sent again because removing the controller does not by itself stand for a
    // fresh validation; the menu asks anew when it is about to show.
    emit menu->aboutToShow();
    for (QAction *item : menu->actions())
        QVERIFY(!item->isEnabled() || item->isSeparator());
}

void SizePaneTest::paneShowsTheInspectorsOfTheCommonTypes_data()
{
    // Each component as its types, then its categories after a "|".
    QTest::addColumn<QList<QStringList>>("selection");
    QTest::addColumn<QStringList>("shown");
    const QStringList window = { "NSWindow" };
    const QStringList toolbarItem = { "NSToolbarItem" };
    const QStringList tableView = tableViewTypes;
    const QStringList tabView = { "NSTabView", "NSView" };
    const QStringList button = { "NSButton", "NSControl", "NSView" };
    const QStringList buttonCell = { "NSButtonCell", "NSActionCell", "NSCell" };
    const QStringList segmentedCell
        = { "NSSegmentedCell", "NSActionCell", "NSCell", "|", "NSSegmentedControlCategory" };
    const QStringList segmented = segmentedTypes + QStringList { "|" } + segmentedCategories;
    // The parentheses make the inner << append to the list. Without them the list and the window's
    // types would be streamed into the row as separate columns.
    QTest::newRow("a window alone") << (QList<QStringList>() << window) << QStringList { "Window" };
    QTest::newRow("a window with a toolbar item")
        << (QList<QStringList>() << window << toolbarItem) << QStringList {};
    QTest::newRow("a table view") << (QList<QStringList>() << tableView)
                                  << QStringList { "Table View", "Control", "View" };
    // NSView is the one type the two have in common, so the table view's own inspector and
    // "Control" both drop out.
    QTest::newRow("a table view with a tab view")
        << (QList<QStringList>() << tableView << tabView) << QStringList { "View" };
    QTest::newRow("a push button")
        << (QList<QStringList>() << button) << QStringList { "Control", "View" };
    QTest::newRow("the push button's cell")
        << (QList<QStringList>() << buttonCell) << QStringList { "Cell" };
    QTest::newRow("a view with a cell")
        << (QList<QStringList>() << button << buttonCell) << QStringList {};
    QTest::newRow("a segmented cell")
        << (QList<QStringList>() << segmentedCell) << QStringList { "Cell" };
    // The control and its cell share only the category, and that alone brings up no inspector in
    // this pane.
    QTest::newRow("a segmented control with its cell")
        << (QList<QStringList>() << segmented << segmentedCell) << QStringList {};
}

void SizePaneTest::paneShowsTheInspectorsOfTheCommonTypes()
{
    QFETCH(QList<QStringList>, selection);
    QFETCH(QStringList, shown);
    // Scene gives all its components the same types, while here each has its own, so the layout is
    // filled by hand.
    ShownLayout layout(2);
    QList<PZStubComponent *> components;
    for (const QStringList &names : selection) {
        // With no bar the index is -1, and mid(0, -1) returns the whole list, so every name is a
        // type. For the segmented cell the bar is at 3: names 0 to 2 are types and the one at 4 is
        // a category.
        const qsizetype bar = names.indexOf(QStringLiteral("|"));
        components.append(new PZStubComponent(
            names.mid(0, bar), bar < 0 ? QStringList() : names.mid(bar + 1), {}, &layout.owner));
    }
    layout.owner.inspect(components);
    QTRY_COMPARE(shownTitles(layout.pane(2)), shown);
}

void SizePaneTest::matrixAutoRecalculationOnlyOnNewerToolkits_data()
{
    QTest::addColumn<bool>("available");
    QTest::newRow("10.8 and later") << true;
    QTest::newRow("older") << false;
}

// The matrix's last row ("Auto Recalculates Cell Size") shows only where the toolkit has it.
void SizePaneTest::matrixAutoRecalculationOnlyOnNewerToolkits()
{
    QFETCH(bool, available);
    // Both branches end up as a pointer to the base class, so the rest of the test is the same for
    // either owner. The owner is declared before the inspector built on it and is therefore
    // destroyed after it.
    std::unique_ptr<PZStubLayoutOwner> owner
        = available ? std::make_unique<PZStubLayoutOwner>() : std::make_unique<OlderToolkitOwner>();
    ShownInspector shown(1149, *owner);
    // The matrix reports autorecalculatesCellSize as true in both rows, so a difference in
    // visibility can come only from the owner.
    owner->inspect({ new PZStubComponent(
        { QStringLiteral("NSMatrix"), QStringLiteral("NSControl"), QStringLiteral("NSView") }, {},
        { { QStringLiteral("autorecalculatesCellSize"), true } }, owner.get()) });
    QTRY_VERIFY(shown.inspector()->isVisible());
    // The row under test is the fourth sliver. Its key path is checked before its visibility, so
    // that a change in the order of the rows fails there and not as a puzzling result further on.
    PZInspectorSliver *last = shown.sliver(1, 4);
    QVERIFY(last);
    auto *checkbox = qobject_cast<PZInspectorBooleanProperty *>(last->properties().value(0));
    QVERIFY(checkbox);
    QVERIFY(checkbox->keyPath().endsWith(QStringLiteral(".autorecalculatesCellSize")));
    QVERIFY(last->title().isEmpty());
    QTRY_COMPARE(last->isVisible(), available);
    // The other three rows must show with either owner: the condition hides one row and not the
    // section.
    for (int sliver = 1; sliver <= 3; ++sliver)
        QVERIFY(shown.sliver(1, sliver)->isVisible());
}

} // namespace

// Supplies main(), which creates the application object and runs the slots. The moc output is
// included after it because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(SizePaneTest)
#include "tst_sizepane.moc"
