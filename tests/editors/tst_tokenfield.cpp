/*
 * Drives a field that edits date formats as tokens mixed with plain text, by sending it key, menu,
 * clipboard and drop events. Except for the screenshot, each test builds a fresh Fields, acts on
 * one of its fields, then compares tokens, the selected range or signal counts. A range is a start
 * and a length in positions: a token takes one position, plain text one per character. The
 * clipboard is shared by the whole process, so each test that reads it first puts its own content
 * there.
 */
#include "usenglishutc.h"

#include "editors/dateformatpresets.h"
#include "editors/dateformattokendelegate.h"
#include "uikit/tokenfield.h"
#include "uikit/tokenpasteboard.h"
#include "uikit/tokenvalues.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QGridLayout>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

using Behavior = PZDateFormatBehavior;
Q_DECLARE_METATYPE(PZDateFormatBehavior)

namespace {

// An editable field and one preset field sharing a delegate, as a basic editor has them.
struct Fields
{
    explicit Fields(Behavior behavior)
        : delegate(behavior)
    {
        field.resize(300, 30);
        delegate.setTokenField(&field);
        delegate.addPresetField(&preset);
        preset.setEditable(false);
        preset.setFrame(false);
    }

    // Only fills the field; it does not make the widget visible, so a test that needs that calls
    // field.show() itself.
    void show(const QString &format) { field.setTokens(delegate.syntax().tokensForString(format)); }

    PZTokenField field;
    PZTokenField preset;
    // Declared last, so it is built after both fields and destroyed before them: the fields it was
    // handed outlive it.
    PZDateFormatTokenDelegate delegate;
};

// Sends the event straight to the field and answers the menu it opened, a child of the field; null
// when no child menu is visible.
QMenu *popUpMenuOver(PZTokenField &field, QPoint point)
{
    QContextMenuEvent event(QContextMenuEvent::Mouse, point, field.mapToGlobal(point));
    QApplication::sendEvent(&field, &event);
    const QList<QMenu *> menus = field.findChildren<QMenu *>();
    for (QMenu *menu : menus) {
        if (menu->isVisible())
            return menu;
    }
    return nullptr;
}

// Flattens a menu for comparison: a separator becomes "-", and a checked action gets " *" after
// its text, as in "Oct *".
QStringList titles(const QMenu *menu)
{
    QStringList result;
    for (const QAction *action : menu->actions())
        result.append(action->isSeparator() ? QStringLiteral("-")
                                            : action->text() + (action->isChecked() ? " *" : ""));
    return result;
}

class TestTokenField : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { useUnitedStatesEnglishOnUtc(); }

    void typingBecomesTokens_data();
    void typingBecomesTokens();
    void typingInsideKeepsTheCaretAfterTheText();
    void deletingRemovesWholeTokens();
    void choosingAVariantReplacesTheToken();
    void presetTokensHaveNoMenu();
    void aVariantWithoutSelectionChangesNothing();
    void copyAndPasteRoundTrip();
    void pastedTextIsSplit();
    void cutRemovesWhatTheClipboardTook();
    void droppedTokensAreInsertedAndSplit_data();
    void droppedTokensAreInsertedAndSplit();
    void endingAnEditIsAnnounced();
    void aReadOnlyFieldIgnoresTyping();
    void growsWithItsContent();
    void screenshot();
};

void TestTokenField::typingBecomesTokens_data()
{
    QTest::addColumn<Behavior>("behavior");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("tokens");
    // The expected positionCount(): one per token plus one per character of plain text. "EEEE,
    // MMMM d" gives 1 + 2 + 1 + 1 + 1 = 6.
    QTest::addColumn<int>("positions");

    QTest::newRow("pattern: month and day")
        << Behavior::Pattern << "MMM d" << QStringList { "MMM", " ", "d" } << 3;
    QTest::newRow("pattern: long date") << Behavior::Pattern << "EEEE, MMMM d"
                                        << QStringList { "EEEE", ", ", "MMMM", " ", "d" } << 6;
    QTest::newRow("pattern: quoted text stays text")
        << Behavior::Pattern << "'at' h" << QStringList { "'at' ", "h" } << 6;
    QTest::newRow("percent: month and day")
        << Behavior::Percent << "%b %1d" << QStringList { "%b", " ", "%1d" } << 3;
    // The pair %% is a literal percent sign, so the d after it starts no token and the three
    // characters count 3.
    QTest::newRow("percent: percent sign is text")
        << Behavior::Percent << "%%d" << QStringList { "%%d" } << 3;
}

void TestTokenField::typingBecomesTokens()
{
    QFETCH(Behavior, behavior);
    QFETCH(QString, typed);
    QFETCH(QStringList, tokens);
    QFETCH(int, positions);

    Fields fields(behavior);
    QSignalSpy edited(&fields.field, &PZTokenField::textEdited);
    // The keys come one at a time, so the field also passes through unfinished formats, such as an
    // opening quote without its closing one.
    QTest::keyClicks(&fields.field, typed);
    QCOMPARE(tokenValues(fields.field.tokens()), tokens);
    QCOMPARE(fields.field.positionCount(), positions);
    QCOMPARE(edited.count(), typed.size());
}

// The caret starts between "MMM" and the space. An M extends the token to "MMMM", still one
// position, so the caret stays at 1; the comma is text with a position of its own, so the caret
// moves to 2.
void TestTokenField::typingInsideKeepsTheCaretAfterTheText()
{
    Fields fields(Behavior::Pattern);
    fields.show(QStringLiteral("MMM d"));
    fields.field.setSelectedRange({ 1, 0 });

    QTest::keyClick(&fields.field, 'M');
    QCOMPARE(tokenValues(fields.field.tokens()), QStringList({ "MMMM", " ", "d" }));
    QCOMPARE(fields.field.selectedRange(), PZTokenField::Range({ 1, 0 }));

    QTest::keyClick(&fields.field, ',');
    QCOMPARE(tokenValues(fields.field.tokens()), QStringList({ "MMMM", ", ", "d" }));
    QCOMPARE(fields.field.selectedRange(), PZTokenField::Range({ 2, 0 }));
}

void TestTokenField::deletingRemovesWholeTokens()
{
    Fields fields(Behavior::Percent);
    fields.show(QStringLiteral("%b %1d"));
    // Position 3 is the end, since "%b", the space and "%1d" take one each. Backspace there
    // removes all three characters of "%1d" at once.
    fields.field.setSelectedRange({ 3, 0 });

    QTest::keyClick(&fields.field, Qt::Key_Backspace);
    QCOMPARE(tokenValues(fields.field.tokens()), QStringList({ "%b", " " }));
    fields.field.setSelectedRange({ 0, 0 });
    QTest::keyClick(&fields.field, Qt::Key_Delete);
    QCOMPARE(tokenValues(fields.field.tokens()), QStringList({ " " }));
}

void TestTokenField::choosingAVariantReplacesTheToken()
{
    Fields fields(Behavior::Pattern);
    fields.field.show();
    fields.show(QStringLiteral("MMM d"));
    QSignalSpy edited(&fields.field, &PZTokenField::textEdited);

    QMenu *menu = popUpMenuOver(fields.field, QPoint(10, fields.field.height() / 2));
    QVERIFY(menu);
    // The variants are titled by what they print for October, and the check mark is on the one the
    // token holds now.
    QCOMPARE(titles(menu), QStringList({ "10", "10 (Padded)", "Oct *", "October", "O" }));
    // Opening the menu selected the token under the pointer, which tells the later choice what to
    // replace.
    QCOMPARE(fields.field.selectedRange(), PZTokenField::Range({ 0, 1 }));

    menu->actions().at(3)->trigger();
    QCOMPARE(tokenValues(fields.field.tokens()), QStringList({ "MMMM", " ", "d" }));
    QCOMPARE(fields.field.selectedRange(), PZTokenField::Range({ 0, 1 }));
    QCOMPARE(edited.count(), 1);
}

// The preset still offers the plain editing menu; what it lacks is the list of variants an
// editable field shows for the same token.
void TestTokenField::presetTokensHaveNoMenu()
{
    Fields fields(Behavior::Pattern);
    fields.preset.resize(100, 20);
    fields.preset.show();
    fields.preset.setTokens({ PZToken("MMM") });

    QMenu *menu = popUpMenuOver(fields.preset, QPoint(10, fields.preset.height() / 2));
    QVERIFY(menu);
    QCOMPARE(titles(menu), QStringList({ "Cut", "Copy", "Paste", "-", "Select All" }));
}

// Calls the delegate directly, with no menu to select the token first. The range is empty, so the
// choice has nothing to replace.
void TestTokenField::aVariantWithoutSelectionChangesNothing()
{
    Fields fields(Behavior::Pattern);
    fields.show(QStringLiteral("MMM d"));
    fields.field.setSelectedRange({ 1, 0 });

    fields.delegate.tokenMenuItemChosen(&fields.field,
        { PZTokenMenuItem::Choice, QStringLiteral("October"), QStringLiteral("MMMM") });
    QCOMPARE(tokenValues(fields.field.tokens()), QStringList({ "MMM", " ", "d" }));
}

void TestTokenField::copyAndPasteRoundTrip()
{
    Fields fields(Behavior::Pattern);
    fields.show(QStringLiteral("EEE, MMM d"));
    fields.field.selectAll();
    QTest::keySequence(&fields.field, QKeySequence::Copy);
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("EEE, MMM d"));

    fields.field.setTokens({});
    QTest::keySequence(&fields.field, QKeySequence::Paste);
    QCOMPARE(tokenValues(fields.field.tokens()), QStringList({ "EEE", ", ", "MMM", " ", "d" }));
}

// The clipboard holds only plain text here, so the field has to split the string by its delegate's
// syntax, with the hyphens as text between tokens.
void TestTokenField::pastedTextIsSplit()
{
    Fields fields(Behavior::Percent);
    QGuiApplication::clipboard()->setText(QStringLiteral("%Y-%m-%d"));
    QTest::keySequence(&fields.field, QKeySequence::Paste);
    QCOMPARE(tokenValues(fields.field.tokens()), QStringList({ "%Y", "-", "%m", "-", "%d" }));
}

void TestTokenField::cutRemovesWhatTheClipboardTook()
{
    Fields fields(Behavior::Pattern);
    fields.show(QStringLiteral("MMM d, y"));
    // Positions 1 and 2 hold the space and "d"; the text ", " begins at 3 and stays.
    fields.field.setSelectedRange({ 1, 2 });

    QVERIFY(fields.field.cut());
    QCOMPARE(tokenValues(fields.field.tokens()), QStringList({ "MMM", ", ", "y" }));
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral(" d"));
}

// What a preset field's drag carries (the token form) or another program's (plain text) lands
// where it is dropped and is split at once.
void TestTokenField::droppedTokensAreInsertedAndSplit_data()
{
    QTest::addColumn<bool>("asTokens");
    QTest::addColumn<QString>("dropped");
    QTest::addColumn<QStringList>("tokens");

    QTest::newRow("preset token") << true << "MMM" << QStringList { "MMM", " ", "d" };
    QTest::newRow("plain text") << false << "EEE, MMM"
                                << QStringList { "EEE", ", ", "MMM", " ", "d" };
}

void TestTokenField::droppedTokensAreInsertedAndSplit()
{
    QFETCH(bool, asTokens);
    QFETCH(QString, dropped);
    QFETCH(QStringList, tokens);

    Fields fields(Behavior::Pattern);
    fields.show(QStringLiteral(" d"));
    QSignalSpy edited(&fields.field, &PZTokenField::textEdited);
    QMimeData data;
    if (asTokens)
        data.setData(
            PZTokenPasteboard::tokensMimeType(), QByteArray("[\"") + dropped.toUtf8() + "\"]");
    else
        data.setText(dropped);

    // One pixel from the left edge is before the first character, so the drop lands ahead of the "
    // d" already there.
    const QPoint point(1, fields.field.height() / 2);
    QDragEnterEvent enter(point, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&fields.field, &enter);
    // In a real drag Qt delivers no drop unless the drag was accepted; the drop below is sent by
    // hand regardless, so acceptance is checked separately.
    QVERIFY(enter.isAccepted());
    QDropEvent drop(point, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&fields.field, &drop);
    QCOMPARE(tokenValues(fields.field.tokens()), tokens);
    QVERIFY(drop.isAccepted());
    QCOMPARE(edited.count(), 1);
}

void TestTokenField::endingAnEditIsAnnounced()
{
    Fields fields(Behavior::Pattern);
    QSignalSpy finished(&fields.field, &PZTokenField::editingFinished);
    QSignalSpy returned(&fields.field, &PZTokenField::returnPressed);

    QTest::keyClicks(&fields.field, QStringLiteral("d"));
    QTest::keyClick(&fields.field, Qt::Key_Return);
    QCOMPARE(returned.count(), 1);
    QCOMPARE(finished.count(), 1);
    QCOMPARE(tokenValues(fields.field.tokens()), QStringList({ "d" }));
}

// Uses the preset, which Fields makes read-only: keys change nothing and send no signal, while
// selecting and copying still work.
void TestTokenField::aReadOnlyFieldIgnoresTyping()
{
    Fields fields(Behavior::Pattern);
    fields.preset.setTokens({ PZToken("MMM") });
    QSignalSpy edited(&fields.preset, &PZTokenField::textEdited);

    QTest::keyClicks(&fields.preset, QStringLiteral("d"));
    QTest::keyClick(&fields.preset, Qt::Key_Backspace);
    QCOMPARE(tokenValues(fields.preset.tokens()), QStringList({ "MMM" }));
    QCOMPARE(edited.count(), 0);

    fields.preset.selectAll();
    QVERIFY(fields.preset.copy());
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("MMM"));
}

// Measures at a fixed width of 120 without showing the widget: the long format has to wrap there,
// so it needs more height than "d".
void TestTokenField::growsWithItsContent()
{
    Fields fields(Behavior::Pattern);
    fields.show(QStringLiteral("d"));
    const int oneLine = fields.field.heightForWidth(120);
    fields.show(QStringLiteral("EEEE, MMMM d, yyyy 'at' h:mm:ss a zzzz"));
    QVERIFY(fields.field.heightForWidth(120) > oneLine);
}

// The basic editor's arrangement: the field over rows of preset tokens with labels. Saved as
// a PNG when OCELLAN_SCREENSHOT_DIR names a folder, for looking at it.
void TestTokenField::screenshot()
{
    // Declared before the delegate, so the delegate is destroyed first and the fields, children of
    // the panel, are deleted after it.
    QWidget panel;
    panel.setWindowTitle(QStringLiteral("Date format"));
    auto *column = new QVBoxLayout(&panel);
    column->setContentsMargins(8, 8, 8, 8);
    column->setSpacing(8);
    auto *field = new PZTokenField(&panel);
    PZDateFormatTokenDelegate delegate(Behavior::Pattern);
    delegate.setTokenField(field);
    column->addWidget(field);
    auto *rows = new QGridLayout;
    rows->setHorizontalSpacing(8);
    rows->setVerticalSpacing(4);
    const QList<PZDateFormatTokenPreset> presets = PZDateFormatTokenPresets(Behavior::Pattern);
    for (int row = 0; row < presets.size(); ++row) {
        auto *preset = new PZTokenField(&panel);
        preset->setEditable(false);
        preset->setFrame(false);
        preset->setFixedWidth(75);
        delegate.addPresetField(preset);
        preset->setTokens({ PZToken(QString(presets[row].token)) });
        rows->addWidget(preset, row, 0);
        auto *label = new QLabel(QString::fromLatin1(presets[row].label), &panel);
        rows->addWidget(label, row, 1);
    }
    column->addLayout(rows);
    column->addStretch();
    panel.resize(260, 420);
    panel.show();
    QVERIFY(QTest::qWaitForWindowExposed(&panel));
    field->setTokens(
        delegate.syntax().tokensForString(QStringLiteral("EEEE, MMMM d, yyyy 'at' h:mm a")));
    field->setFocus();
    // A widget has keyboard focus only in the active window, and activation may arrive late, hence
    // the wait that follows.
    QApplication::setActiveWindow(&panel);
    QTRY_VERIFY_WITH_TIMEOUT(field->hasFocus(), 10000);
    // Selects "MMMM": "EEEE" is position 0 and ", " takes 1 and 2.
    field->setSelectedRange({ 3, 1 });
    // The field grows to show every line of its tokens.
    QTRY_VERIFY_WITH_TIMEOUT(field->height() >= field->heightForWidth(field->width()), 10000);
    // The wait above would also pass if nothing wrapped; this shows that the format took more than
    // the minimum height.
    QVERIFY(field->height() > field->minimumSizeHint().height());

    const QImage image = panel.grab().toImage();
    QVERIFY(!image.isNull());
    // Without the variable the test still checks that the panel renders, but writes no file.
    const QByteArray folder = qgetenv("OCELLAN_SCREENSHOT_DIR");
    if (!folder.isEmpty())
        QVERIFY(image.save(QString::fromLocal8Bit(folder) + QStringLiteral("/tokenfield.png")));
}

} // namespace

// Supplies a main() that creates the QApplication widgets need. The .moc include follows because
// the Q_OBJECT class is declared in a .cpp file.
QTEST_MAIN(TestTokenField)
#include "tst_tokenfield.moc"
