/*
 * Checks the token based date format editors and the sample field that shows a fixed date through
 * the edited format. An Editing object ties two items, the editor for the chosen behaviour and a
 * host window together. A format is split into tokens for the field; typing, choosing a variant or
 * dropping a preset changes those tokens alone, and the joined text reaches the items when Return
 * or userDidChangeValue commits it. Changes in the other direction, from the items to the views,
 * arrive through a delayed update, so the tests poll for them.
 */
#include "usenglishutc.h"

#include "editors/dateformattokendelegate.h"
#include "editors/inspectorbasicpretenfourdateformatproperty.h"
#include "editors/inspectorbasictenfourdateformatproperty.h"
#include "editors/inspectordateformatsampleproperty.h"
#include "inspector/editorfixture.h"
#include "platform/value.h"
#include "uikit/tokenpasteboard.h"
#include "uikit/tokenvalues.h"

#include <QApplication>
#include <QLabel>
#include <QMimeData>
#include <QTest>

#include <algorithm>
#include <memory>

using Behavior = PZDateFormatBehavior;
// The macro has to stand outside any namespace; it lets the behaviour be used as a test data
// column.
Q_DECLARE_METATYPE(PZDateFormatBehavior)

namespace {

// Collects what the user sees for each token, as told by the field's delegate, not the token's own
// value: the token "MMM" gives "Oct".
QStringList displayStrings(PZTokenField *field)
{
    QStringList result;
    for (const PZToken &token : field->tokens())
        result.append(field->delegate()->displayStringForToken(field, token));
    return result;
}

// Counts its view updates.
class CountingEditor : public PZInspectorBasicDateFormatProperty
{
public:
    using PZInspectorBasicDateFormatProperty::PZInspectorBasicDateFormatProperty;
    // Counts before passing the call on, so the count covers each update whatever the base class
    // then does.
    void updateView() override
    {
        ++updates;
        PZInspectorBasicDateFormatProperty::updateView();
    }
    int updates = 0;
};

// Picks the editor class for a behaviour; the caller owns the result. Any behaviour other than
// Pattern gets the percent editor.
std::unique_ptr<PZInspectorBasicDateFormatProperty> makeEditor(Behavior behavior, QObject *owner)
{
    if (behavior == Behavior::Pattern)
        return std::make_unique<PZInspectorBasicTenFourDateFormatProperty>(owner);
    return std::make_unique<PZInspectorBasicPreTenFourDateFormatProperty>(owner);
}

// A basic editor over the selected items' value, counting its view updates.
struct Editing
{
    Editing(Behavior behavior, const QVariantList &formats, const QList<int> &selected)
    {
        // The values and the selection are in place before the editor exists, so it finds them as
        // soon as its key path is set.
        items = owner.setValues(formats, selected);
        editor = makeEditor(behavior, &owner);
        editor->setKeyPath(selectedValue());
        editor->setActionSelector(QStringLiteral("didEdit"));
        host = std::make_unique<EditorHost>(editor.get());
        host->resize(280, 400);
    }

    QVariant value(int index) const { return items[index]->value(); }
    // Adds up the counters of exactly two items, so the formats given must have two entries even
    // when fewer are selected.
    int writes() const { return items[0]->writes + items[1]->writes; }

    // Members are destroyed in reverse order: the host first, then the editor it shows, and last
    // the owner that the editor was constructed with.
    EditedOwner owner;
    QList<EditedItem *> items;
    std::unique_ptr<PZInspectorBasicDateFormatProperty> editor;
    std::unique_ptr<EditorHost> host;
};

class TestBasicDateFormatProperty : public QObject
{
    Q_OBJECT

private slots:
    // Month names such as "Oct" depend on the locale and the shown day on the time zone. QTest
    // calls this before the other tests, so both are fixed before anything is formatted.
    void initTestCase() { useUnitedStatesEnglishOnUtc(); }

    void showsTheFormatAsTokens_data()
    {
        QTest::addColumn<Behavior>("behavior");
        QTest::addColumn<QString>("format");
        QTest::addColumn<QStringList>("tokens");
        QTest::addColumn<QStringList>("shown");

        // The format is cut where letters and literal text meet, and ", " stays one token. The
        // shown strings are those of the sample date, 11 October 1984; literal text stands for
        // itself.
        QTest::newRow("pattern") << Behavior::Pattern << "MMM d, yyyy"
                                 << QStringList { "MMM", " ", "d", ", ", "yyyy" }
                                 << QStringList { "Oct", " ", "11", ", ", "1984" };
        QTest::newRow("percent") << Behavior::Percent << "%1d/%1m/%y"
                                 << QStringList { "%1d", "/", "%1m", "/", "%y" }
                                 << QStringList { "11", "/", "10", "/", "84" };
    }
    void showsTheFormatAsTokens()
    {
        QFETCH(Behavior, behavior);
        QFETCH(QString, format);
        QFETCH(QStringList, tokens);
        QFETCH(QStringList, shown);

        Editing editing(behavior, { format, format }, { 0, 1 });
        QTRY_VERIFY(editing.editor->isViewInstalled());
        // The tokens are polled because they are filled in by an update that may follow the
        // installation of the view.
        QTRY_COMPARE(tokenValues(editing.editor->tokens()), tokens);
        QCOMPARE(displayStrings(editing.editor->tokenField()), shown);
    }

    // The presets of each behaviour, in order, each a read-only field of one token beside its
    // label; their tokens offer no variants.
    void presetsStandUnderTheField_data()
    {
        QTest::addColumn<Behavior>("behavior");
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("firstToken");
        QTest::addColumn<QString>("firstLabel");
        QTest::addColumn<QString>("lastToken");
        QTest::addColumn<QString>("lastLabel");

        QTest::newRow("pattern") << Behavior::Pattern << 13 << "d"
                                 << "Day of Month"
                                 << "z"
                                 << "Zone";
        QTest::newRow("percent") << Behavior::Percent << 10 << "%d"
                                 << "Day"
                                 << "%z"
                                 << "Time Zone";
    }
    void presetsStandUnderTheField()
    {
        QFETCH(Behavior, behavior);
        QFETCH(int, count);
        QFETCH(QString, firstToken);
        QFETCH(QString, firstLabel);
        QFETCH(QString, lastToken);
        QFETCH(QString, lastLabel);

        // Empty formats leave the main field without tokens; the presets do not depend on the
        // edited value.
        Editing editing(behavior, { QString(), QString() }, { 0, 1 });
        QTRY_VERIFY(editing.editor->isViewInstalled());
        const QList<PZTokenField *> fields = editing.editor->presetFields();
        const QList<QLabel *> labels = editing.editor->presetLabels();
        QCOMPARE(fields.size(), count);
        QCOMPARE(labels.size(), count);
        QCOMPARE(tokenValues(fields.first()->tokens()), QStringList { firstToken });
        QCOMPARE(labels.first()->text(), firstLabel);
        QCOMPARE(tokenValues(fields.last()->tokens()), QStringList { lastToken });
        QCOMPARE(labels.last()->text(), lastLabel);
        for (PZTokenField *field : fields) {
            QVERIFY(!field->isEditable());
            QVERIFY(!field->delegate()->hasMenuForToken(field, field->tokens().first()));
            QWidget *root = editing.editor->view();
            // Both positions are mapped to the editor's root view, as the fields may have
            // different parents. Widget coordinates grow downwards, so a larger y means lower; it
            // is polled until the layout has settled.
            QTRY_VERIFY(field->mapTo(root, QPoint()).y()
                > editing.editor->tokenField()->mapTo(root, QPoint()).y());
        }
    }

    // Both selected objects get the joined tokens, once each, and the edit ends with the
    // owner's action; ending the same edit again writes nothing.
    void commitWritesTheFormatOnce()
    {
        Editing editing(Behavior::Pattern, { "d", "d" }, { 0, 1 });
        QTRY_VERIFY(editing.editor->isViewInstalled());
        PZTokenField *field = editing.editor->tokenField();
        field->setFocus();
        // A range of length 0 at the last position puts the caret behind "d", so the typed text is
        // appended.
        field->setSelectedRange({ field->positionCount(), 0 });
        QTest::keyClicks(field, QStringLiteral(" MMM"));
        // Typing splits the text at once: the four keys give a literal token and a month token,
        // still without a write.
        QCOMPARE(tokenValues(field->tokens()), QStringList({ "d", " ", "MMM" }));
        QCOMPARE(editing.writes(), 0);

        QTest::keyClick(field, Qt::Key_Return);
        QCOMPARE(editing.value(0), QVariant(QStringLiteral("d MMM")));
        QCOMPARE(editing.value(1), QVariant(QStringLiteral("d MMM")));
        QCOMPARE(editing.writes(), 2);
        QCOMPARE(editing.owner.actions, 1);

        // The field still holds "d MMM", which is now the stored value too, so neither the writes
        // nor the actions go up.
        editing.editor->userDidChangeValue(field);
        QCOMPARE(editing.writes(), 2);
        QCOMPARE(editing.owner.actions, 1);
    }

    // A variant replaces its token in the field only; the format reaches the objects at the
    // commit.
    void variantRewritesTheFormatAtCommit()
    {
        Editing editing(Behavior::Pattern, { "MMM d", "MMM d" }, { 0, 1 });
        QTRY_VERIFY(editing.editor->isViewInstalled());
        PZTokenField *field = editing.editor->tokenField();
        QTRY_COMPARE(tokenValues(field->tokens()), QStringList({ "MMM", " ", "d" }));
        // Position 0 with length 1 selects the first token, "MMM", which is the one the variant is
        // to replace.
        field->setSelectedRange({ 0, 1 });
        const QList<PZTokenMenuItem> menu
            = field->delegate()->menuForToken(field, field->tokens().first());
        // Menu titles are the variants as the sample date shows them, so the full month name is
        // found as "October". This relies on the English locale set in initTestCase.
        const auto october = std::find_if(menu.begin(), menu.end(),
            [](const PZTokenMenuItem &item) { return item.title == QStringLiteral("October"); });
        QVERIFY(october != menu.end());
        // The chosen title stands for "MMMM", so the token changes from the short to the full
        // month name.
        field->delegate()->tokenMenuItemChosen(field, *october);
        QCOMPARE(tokenValues(field->tokens()), QStringList({ "MMMM", " ", "d" }));
        QCOMPARE(editing.writes(), 0);

        editing.editor->userDidChangeValue(field);
        QCOMPARE(editing.value(0), QVariant(QStringLiteral("MMMM d")));
        QCOMPARE(editing.value(1), QVariant(QStringLiteral("MMMM d")));
        QCOMPARE(editing.writes(), 2);
    }

    // A dropped preset token lands in the field, is split with its neighbours and is written
    // at the commit.
    void droppedPresetIsWrittenAtCommit()
    {
        // The format starts with a space so that the dropped token stays separate from "%d" and
        // the result reads "%b %d".
        Editing editing(Behavior::Percent, { " %d", " %d" }, { 0, 1 });
        QTRY_VERIFY(editing.editor->isViewInstalled());
        PZTokenField *field = editing.editor->tokenField();
        QTRY_COMPARE(tokenValues(field->tokens()), QStringList({ " ", "%d" }));
        QMimeData data;
        // The pasteboard format is a JSON array of token strings, here with one entry.
        data.setData(PZTokenPasteboard::tokensMimeType(), QByteArray("[\"%b\"]"));
        // One point from the left edge and halfway down, so the drop lands in front of the first
        // token.
        const QPoint point(1, field->height() / 2);
        QDragEnterEvent enter(point, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        // A drop follows a drag enter event, as in Qt's own drag sequence. sendEvent returns after
        // the event is handled, so the data may live on the stack.
        QApplication::sendEvent(field, &enter);
        QDropEvent drop(point, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(field, &drop);
        QCOMPARE(tokenValues(field->tokens()), QStringList({ "%b", " ", "%d" }));

        editing.editor->userDidChangeValue(field);
        QCOMPARE(editing.value(0), QVariant(QStringLiteral("%b %d")));
        QCOMPARE(editing.value(1), QVariant(QStringLiteral("%b %d")));
    }

    // Objects that disagree, or an empty selection, show an empty field with the marker's text;
    // ending an edit without typing never writes the marker or wipes their formats, while typed
    // text goes to every selected object.
    void markersArePlaceholdersAndNeverWritten_data()
    {
        QTest::addColumn<QVariantList>("formats");
        QTest::addColumn<QList<int>>("selected");
        QTest::addColumn<QString>("placeholder");

        QTest::newRow("multiple values")
            << QVariantList { "MMM", "d" } << QList<int> { 0, 1 } << "Multiple Values";
        QTest::newRow("no selection")
            << QVariantList { "MMM", "d" } << QList<int> {} << "No Selection";
        // Objects without a format are not a marker case: they agree on having none, so the
        // placeholder stays empty.
        QTest::newRow("nil") << QVariantList { QVariant(), QVariant() } << QList<int> { 0, 1 }
                             << "";
    }
    void markersArePlaceholdersAndNeverWritten()
    {
        QFETCH(QVariantList, formats);
        QFETCH(QList<int>, selected);
        QFETCH(QString, placeholder);

        Editing editing(Behavior::Pattern, formats, selected);
        QTRY_VERIFY(editing.editor->isViewInstalled());
        PZTokenField *field = editing.editor->tokenField();
        QTRY_COMPARE(field->placeholderText(), placeholder);
        QVERIFY(field->tokens().isEmpty());
        // The field stays editable under a marker, because typing is how differing formats are
        // replaced by a common one.
        QVERIFY(field->isEditable());

        // Committing the untouched empty field must leave the items as they were, with no write
        // and no action.
        editing.editor->userDidChangeValue(field);
        QCOMPARE(editing.writes(), 0);
        QCOMPARE(editing.value(0), formats[0]);
        QCOMPARE(editing.value(1), formats[1]);
        QCOMPARE(editing.owner.actions, 0);

        // With nothing selected there is no object for typed text to go to, so that row ends here.
        if (selected.isEmpty())
            return;
        field->setFocus();
        QTest::keyClicks(field, QStringLiteral("yyyy"));
        editing.editor->userDidChangeValue(field);
        QCOMPARE(editing.value(0), QVariant(QStringLiteral("yyyy")));
        QCOMPARE(editing.value(1), QVariant(QStringLiteral("yyyy")));
        QCOMPARE(editing.owner.actions, 1);
    }

    // Twenty changes in one pass give one update, after the pass.
    void oneUpdatePerBurst()
    {
        EditedOwner owner;
        const QList<EditedItem *> items = owner.setValues({ "d", "d" }, { 0, 1 });
        CountingEditor editor(&owner, Behavior::Pattern);
        editor.setKeyPath(selectedValue());
        EditorHost host(&editor);
        QTRY_VERIFY(editor.isViewInstalled());
        // Updates still due from the installation are let through first; otherwise they would be
        // counted with the burst.
        EditorHost::settle();
        editor.updates = 0;
        // Ten rounds over two items make twenty changes, and the format grows from "MMM d" to "MMM
        // " with ten letters d. Within each round the items disagree for a moment.
        for (int i = 1; i <= 10; ++i) {
            items[0]->setValue(QStringLiteral("MMM ") + QString(i, QLatin1Char('d')));
            items[1]->setValue(QStringLiteral("MMM ") + QString(i, QLatin1Char('d')));
        }
        // The event loop has not run since the first change, so no update may have happened yet.
        QCOMPARE(editor.updates, 0);
        QTRY_COMPARE(editor.updates, 1);
        // Lets the event loop run once more, so that a second, late update would show up in the
        // count.
        EditorHost::settle();
        QCOMPARE(editor.updates, 1);
        // The single update shows the last state: ten equal letters form one token, and no marker
        // is left from the moments of disagreement.
        QCOMPARE(tokenValues(editor.tokens()), QStringList({ "MMM", " ", "dddddddddd" }));
    }

    // The sample shows the sample date through the format of its behaviour, and the markers
    // as an empty box with their text.
    void sampleShowsTheFormattedDate_data()
    {
        QTest::addColumn<bool>("percent");
        QTest::addColumn<QVariantList>("formats");
        QTest::addColumn<QList<int>>("selected");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("placeholder");

        // This row and the next write the same date in the two notations, so they expect the same
        // text.
        QTest::newRow("pattern") << false << QVariantList { "MMM d, yyyy", "MMM d, yyyy" }
                                 << QList<int> { 0, 1 } << "Oct 11, 1984"
                                 << "";
        QTest::newRow("percent") << true << QVariantList { "%b %1d, %Y", "%b %1d, %Y" }
                                 << QList<int> { 0, 1 } << "Oct 11, 1984"
                                 << "";
        QTest::newRow("multiple values")
            << false << QVariantList { "d", "y" } << QList<int> { 0, 1 } << ""
            << "Multiple Values";
        QTest::newRow("no selection") << false << QVariantList { "d", "y" } << QList<int> {} << ""
                                      << "No Selection";
    }
    void sampleShowsTheFormattedDate()
    {
        QFETCH(bool, percent);
        QFETCH(QVariantList, formats);
        QFETCH(QList<int>, selected);
        QFETCH(QString, text);
        QFETCH(QString, placeholder);

        EditedOwner owner;
        owner.setValues(formats, selected);
        PZInspectorDateFormatSampleProperty sample(&owner);
        sample.setKeyPath(selectedValue());
        // Chooses the notation the format is read in: percent codes if true, letter patterns if
        // false.
        sample.setPreTenFourFormat(percent);
        EditorHost host(&sample);
        QTRY_VERIFY(sample.isViewInstalled());
        QCOMPARE(sample.shownPlaceholder(), placeholder);
        // In the marker rows the expected text is empty and the field's own text has to be the
        // placeholder.
        QCOMPARE(sample.textField()->text(), text.isEmpty() ? placeholder : text);
    }

    // The sample follows the format after the delayed update, never inside the change.
    void sampleFollowsTheFormat()
    {
        EditedOwner owner;
        const QList<EditedItem *> items = owner.setValues({ "yyyy" }, { 0 });
        PZInspectorDateFormatSampleProperty sample(&owner);
        sample.setKeyPath(selectedValue());
        EditorHost host(&sample);
        QTRY_COMPARE(sample.textField()->text(), QStringLiteral("1984"));
        items[0]->setValue(QStringLiteral("MMMM"));
        // Compared without polling: directly after the change the old year must still be shown.
        QCOMPARE(sample.textField()->text(), QStringLiteral("1984"));
        QTRY_COMPARE(sample.textField()->text(), QStringLiteral("October"));
        // The single write is the test's own setValue; the sample reads the format and stores
        // nothing back.
        QCOMPARE(items[0]->writes, 1);
    }
};

} // namespace

QTEST_MAIN(TestBasicDateFormatProperty)
#include "tst_basicdateformatproperty.moc"
