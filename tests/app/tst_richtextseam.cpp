// Rich text across the seam, with the sample application as a process of its own: its text view
// holds a bold run and a red run, the inspector's Text editor shows them, and what is typed or
// chosen there reaches the text view's document with the runs it did not touch as they were. An
// attribute the text view cannot hold, or an edit its document cannot make in place (across the
// edge of a table), is refused with a message, and nothing changes.
#include "app/componentsinspector.h"
#include "app/mainwindowcontroller.h"
#include "connection/interfacecomponent.h"
#include "connection/interfaceserver.h"
#include "connection/interfacetreenode.h"
#include "editorusage.h"
#include "inspector/inspectorattributedstringproperty.h"
#include "inspector/inspectorfontproperty.h"
#include "inspector/inspectortextview.h"
#include "objectmodel/keyvaluecoding.h"
#include "objectmodel/undomanager.h"
#include "platform/attributedstrings.h"
#include "platform/value.h"
#include "platform/valuetypes.h"
#include "samplesession.h"
#include "uikit/segmentedcontrol.h"

#include <QFontInfo>
#include <QMainWindow>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextFrame>
#include <QTextTable>

#include <memory>

namespace {

namespace strings = platform::attributedstrings;

const char boldAndRed[] = "<p>Edit <b>this</b> <span style=\"color:red\">red</span> text</p>";
const char tableBetweenParagraphs[]
    = "<p>Above</p><table><tr><td>cell1</td><td>cell2</td></tr></table><p>Below</p>";
const char tableText[] = "Above\ncell1\ncell2\n\nBelow";

class RichTextSeamTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void typingKeepsTheBoldAndTheRedRuns();
    void italicRunShowsItalic();
    void alignmentReachesTheDocumentAndUndoes();
    void attributeTheTextViewCannotHoldIsRefused();
    void deleteAcrossATableEdgeIsRefused();
    void editInATableCellUndoesToTheTable();
    void hangingIndentTakesAnEdit();
    void carriageReturnBeforeALineFeedIsRefused();
    void sizeStepOverMixedFacesKeepsEachFace();

private:
    // The sample's text view's document as it holds it now.
    std::unique_ptr<QTextDocument> targetDocument();
    QTextCharFormat targetFormatAt(int position);
    PZInspectorAttributedStringProperty *showTextEditor(
        const QString &shown = QStringLiteral("Edit this red text"));
    bool setTargetDocument(const QString &html);
    // Puts the editor's caret at the position, presses the keys there, then Return, as a person
    // does in the inspector's Text editor.
    static bool pressKeysAt(PZInspectorAttributedStringProperty *editor, int position,
        const QList<Qt::Key> &keys, const QString &typed = {});
    // The window's status bar message once the target's refusal arrives.
    QString refusalMessage(QSignalSpy *messages);

    SampleSession m_session;
};

void RichTextSeamTest::initTestCase()
{
    SampleSession::setUpApplication();
}

void RichTextSeamTest::init()
{
    SampleSession::clearPreferences();
    QVERIFY(m_session.startSampleProcess({}));
    QVERIFY2(m_session.sampleProcess()->setValue(QStringLiteral("textView"),
                 QStringLiteral("document"), QString::fromLatin1(boldAndRed)),
        qPrintable(m_session.sampleProcess()->lastError()));
    QVERIFY(m_session.refresh());
}

void RichTextSeamTest::cleanup()
{
    m_session.stop();
}

std::unique_ptr<QTextDocument> RichTextSeamTest::targetDocument()
{
    auto document = std::make_unique<QTextDocument>();
    document->setHtml(m_session.sampleProcess()
                          ->value(QStringLiteral("textView"), QStringLiteral("documentHtml"))
                          .toString());
    return document;
}

QTextCharFormat RichTextSeamTest::targetFormatAt(int position)
{
    const std::unique_ptr<QTextDocument> document = targetDocument();
    QTextCursor cursor(document.get());
    cursor.setPosition(position + 1);
    return cursor.charFormat();
}

PZInspectorAttributedStringProperty *RichTextSeamTest::showTextEditor(const QString &shown)
{
    PZInterfaceTreeNode *node = m_session.nodeMatching([](const PZInterfaceComponent &component) {
        return component.properties().value(QStringLiteral("identifier")).toString()
            == QStringLiteral("textView");
    });
    if (!node)
        return nullptr;
    m_session.interface()->setSelectedTreeNodes({ node->weak_from_this().lock() });
    auto *editor = qobject_cast<PZInspectorAttributedStringProperty *>(editorusage::shownEditor(
        m_session.controller()->componentsInspector(), QStringLiteral("pzAttributedString")));
    if (!editor
        || !QTest::qWaitFor([editor, shown] { return editorusage::shownText(editor) == shown; }))
        return nullptr;
    return editor;
}

bool RichTextSeamTest::setTargetDocument(const QString &html)
{
    if (!m_session.sampleProcess()->setValue(
            QStringLiteral("textView"), QStringLiteral("document"), html)) {
        qWarning() << m_session.sampleProcess()->lastError();
        return false;
    }
    return m_session.refresh();
}

bool RichTextSeamTest::pressKeysAt(PZInspectorAttributedStringProperty *editor, int position,
    const QList<Qt::Key> &keys, const QString &typed)
{
    QWidget *window = editor->view()->window();
    window->activateWindow();
    if (!QTest::qWaitForWindowActive(window))
        return false;
    QTextEdit *view = editor->textView();
    view->setFocus();
    QTextCursor cursor = view->textCursor();
    cursor.setPosition(position);
    view->setTextCursor(cursor);
    for (const Qt::Key key : keys)
        QTest::keyClick(view, key);
    QTest::keyClicks(view, typed);
    QTest::keyClick(view, Qt::Key_Return);
    return true;
}

QString RichTextSeamTest::refusalMessage(QSignalSpy *messages)
{
    if (!messages->wait(20000))
        return QStringLiteral("(no message)");
    return messages->constLast().constFirst().toString();
}

void RichTextSeamTest::typingKeepsTheBoldAndTheRedRuns()
{
    PZInspectorAttributedStringProperty *editor = showTextEditor();
    QVERIFY(editor);
    const QString failure = editorusage::edit(editor, QStringLiteral("end= now"));
    QVERIFY2(failure.isEmpty(), qPrintable(failure));

    QTRY_COMPARE(targetDocument()->toPlainText(), QStringLiteral("Edit this red text now"));
    QCOMPARE(targetFormatAt(5).fontWeight(), int(QFont::Bold));
    QCOMPARE(targetFormatAt(10).foreground().color(), QColor(Qt::red));
    QCOMPARE(targetFormatAt(19).fontWeight(), int(QFont::Normal));
    QVERIFY(!targetFormatAt(19).hasProperty(QTextFormat::ForegroundBrush));
}

// An italic run in the target's default font comes as that font's italic face, which the family
// drawing it here may name otherwise ("Oblique"): the editor draws it slanted all the same.
void RichTextSeamTest::italicRunShowsItalic()
{
    QVERIFY2(m_session.sampleProcess()->setValue(QStringLiteral("textView"),
                 QStringLiteral("document"), QStringLiteral("<p>Edit <i>this</i> text</p>")),
        qPrintable(m_session.sampleProcess()->lastError()));
    QVERIFY(m_session.refresh());
    PZInspectorAttributedStringProperty *editor = showTextEditor(QStringLiteral("Edit this text"));
    QVERIFY(editor);
    QTextCursor cursor(editor->textView()->document());
    cursor.setPosition(6);
    QVERIFY(QFontInfo(cursor.charFormat().font()).italic());
    cursor.setPosition(2);
    QVERIFY(!QFontInfo(cursor.charFormat().font()).italic());
}

// Centre chosen for the paragraph in the editor centres the target's paragraph; the window's
// Undo gives it back its own alignment, its runs untouched.
void RichTextSeamTest::alignmentReachesTheDocumentAndUndoes()
{
    PZInspectorAttributedStringProperty *editor = showTextEditor();
    QVERIFY(editor);
    const Qt::Alignment before = targetDocument()->begin().blockFormat().alignment();
    editor->setSelectedRange({ 2, 0 });
    PZSegmentedControl *segments = editor->segmentedControl();
    QTest::mouseClick(segments, Qt::LeftButton, {},
        segments->segmentRect(PZInspectorAttributedStringProperty::AlignCenterSegment)
            .center()
            .toPoint());

    QTRY_COMPARE(targetDocument()->begin().blockFormat().alignment() & Qt::AlignHorizontal_Mask,
        Qt::AlignHCenter);
    QCOMPARE(targetFormatAt(5).fontWeight(), int(QFont::Bold));
    QCOMPARE(targetFormatAt(10).foreground().color(), QColor(Qt::red));

    platform::undoManager(m_session.controller()->window())->undo();
    QTRY_COMPARE(targetDocument()->begin().blockFormat().alignment(), before);
    QCOMPARE(targetFormatAt(5).fontWeight(), int(QFont::Bold));
    QCOMPARE(targetFormatAt(10).foreground().color(), QColor(Qt::red));
}

// Hyphenation, which a Qt document does not do, set in the paragraph values: the window says
// why the text did not change, and the target's document stays as it was.
void RichTextSeamTest::attributeTheTextViewCannotHoldIsRefused()
{
    PZInspectorAttributedStringProperty *editor = showTextEditor();
    QVERIFY(editor);
    const QString before = targetDocument()->toHtml();
    QSignalSpy messages(m_session.controller()->window()->statusBar(), &QStatusBar::messageChanged);
    QTest::ignoreMessage(
        QtWarningMsg, QRegularExpression(QStringLiteral("refused the edit of pzAttributedString")));
    editor->setSelectedRange({ 0, 4 });
    editor->setProperty("hyphenationFactor", 0.5);
    editor->valuesDidFinishChanging();

    QVERIFY(messages.wait(20000));
    const QString message = messages.constLast().constFirst().toString();
    QVERIFY2(message.contains(QStringLiteral("cannot hold \"NSHyphenationFactor\" of 0.5")),
        qPrintable(message));
    QCOMPARE(targetDocument()->toHtml(), before);
    // Nothing is left to undo.
    QVERIFY(!platform::undoManager(m_session.controller()->window())->canUndo());
}

// Delete pressed after "Above": the paragraph would join the table's first cell, which the
// document can only do by replacing the whole table. The window says why, the target's table
// stays as it was and nothing is left to undo.
void RichTextSeamTest::deleteAcrossATableEdgeIsRefused()
{
    QVERIFY(setTargetDocument(QString::fromLatin1(tableBetweenParagraphs)));
    PZInspectorAttributedStringProperty *editor = showTextEditor(QString::fromLatin1(tableText));
    QVERIFY(editor);
    const QString before = targetDocument()->toHtml();
    QSignalSpy messages(m_session.controller()->window()->statusBar(), &QStatusBar::messageChanged);
    QTest::ignoreMessage(
        QtWarningMsg, QRegularExpression(QStringLiteral("refused the edit of pzAttributedString")));
    QVERIFY(pressKeysAt(editor, 5, { Qt::Key_Delete }));

    const QString message = refusalMessage(&messages);
    QVERIFY2(message.contains(QStringLiteral("cannot hold an edit across the edge of a table")),
        qPrintable(message));
    QCOMPARE(targetDocument()->toHtml(), before);
    QVERIFY(!platform::undoManager(m_session.controller()->window())->canUndo());
}

// Typing at the end of the first cell reaches that cell; the window's Undo gives the target its
// document back as it was, the table whole.
void RichTextSeamTest::editInATableCellUndoesToTheTable()
{
    QVERIFY(setTargetDocument(QString::fromLatin1(tableBetweenParagraphs)));
    PZInspectorAttributedStringProperty *editor = showTextEditor(QString::fromLatin1(tableText));
    QVERIFY(editor);
    const QString before = targetDocument()->toHtml();
    QVERIFY(pressKeysAt(editor, 11, {}, QStringLiteral(" more")));

    QTRY_COMPARE(
        targetDocument()->toPlainText(), QStringLiteral("Above\ncell1 more\ncell2\n\nBelow"));
    {
        const std::unique_ptr<QTextDocument> document = targetDocument();
        auto *table = qobject_cast<QTextTable *>(document->rootFrame()->childFrames().value(0));
        QVERIFY(table);
        QTextCursor cell = table->cellAt(0, 0).firstCursorPosition();
        cell.setPosition(table->cellAt(0, 0).lastPosition(), QTextCursor::KeepAnchor);
        QCOMPARE(cell.selectedText(), QStringLiteral("cell1 more"));
    }

    platform::undoManager(m_session.controller()->window())->undo();
    QTRY_COMPARE(targetDocument()->toHtml(), before);
}

// A first line hanging left of its paragraph's margin, as the target's own document has it, is
// read, and text typed into that paragraph is taken with the indent kept.
void RichTextSeamTest::hangingIndentTakesAnEdit()
{
    QVERIFY(setTargetDocument(QStringLiteral("<p style=\"text-indent:-20px\">Hanging</p>")));
    PZInspectorAttributedStringProperty *editor = showTextEditor(QStringLiteral("Hanging"));
    QVERIFY(editor);
    const qreal indent = targetDocument()->begin().blockFormat().textIndent();
    QVERIFY(indent < 0);
    const QString failure = editorusage::edit(editor, QStringLiteral("end= more"));
    QVERIFY2(failure.isEmpty(), qPrintable(failure));

    QTRY_COMPARE(targetDocument()->toPlainText(), QStringLiteral("Hanging more"));
    QCOMPARE(targetDocument()->begin().blockFormat().textIndent(), indent);
}

// A string whose paragraphs end in "\r\n", with a bold run after it: the document would take the
// pair as one character and embolden the wrong letters, so the write is refused and the target
// keeps its document.
void RichTextSeamTest::carriageReturnBeforeALineFeedIsRefused()
{
    QVERIFY(showTextEditor());
    PZInterfaceTreeNode *node = m_session.nodeMatching([](const PZInterfaceComponent &component) {
        return component.properties().value(QStringLiteral("identifier")).toString()
            == QStringLiteral("textView");
    });
    QVERIFY(node);
    const QString before = targetDocument()->toHtml();
    QSignalSpy messages(m_session.controller()->window()->statusBar(), &QStatusBar::messageChanged);
    QTest::ignoreMessage(
        QtWarningMsg, QRegularExpression(QStringLiteral("refused the edit of pzAttributedString")));
    const QVariantMap bold { { QStringLiteral("NSFont"),
        QVariant::fromValue(platform::Font { QStringLiteral("DejaVu Sans-Bold"), 12 }) } };
    platform::setValue(node->component().get(),
        QVariant::fromValue(platform::AttributedString {
            QStringLiteral("Edit\r\nthis"), { { 6, {} }, { 4, bold } } }),
        QStringLiteral("pzAttributedString"));

    const QString message = refusalMessage(&messages);
    QVERIFY2(message.contains(QStringLiteral("cannot hold a carriage return before a line feed")),
        qPrintable(message));
    QCOMPARE(targetDocument()->toHtml(), before);
}

// All the text selected (a bold word among plain ones, so "Multiple Fonts"), then the font
// editor's stepper one step up: every run is a point larger in the target, the bold word still
// bold and the plain ones plain.
void RichTextSeamTest::sizeStepOverMixedFacesKeepsEachFace()
{
    PZInspectorAttributedStringProperty *editor = showTextEditor();
    QVERIFY(editor);
    const double size
        = strings::attributesAt(editor->reflectedValue().value<platform::AttributedString>(), 0)
              .value(strings::FontAttribute)
              .value<platform::Font>()
              .size;
    QVERIFY(size > 0);
    QWidget *window = editor->view()->window();
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window));
    editor->textView()->setFocus();
    QTest::keyClick(editor->textView(), Qt::Key_A, Qt::ControlModifier);
    QTRY_VERIFY(platform::isMarker(editor->property("font")));
    QTest::keyClick(editor->fontProperty()->stepper(), Qt::Key_Up);

    QTRY_COMPARE(targetFormatAt(5).fontPointSize(), size + 1);
    QCOMPARE(targetFormatAt(5).fontWeight(), int(QFont::Bold));
    QCOMPARE(targetFormatAt(2).fontPointSize(), size + 1);
    QCOMPARE(targetFormatAt(2).fontWeight(), int(QFont::Normal));
    QCOMPARE(targetFormatAt(10).foreground().color(), QColor(Qt::red));
}

} // namespace

QTEST_MAIN(RichTextSeamTest)
#include "tst_richtextseam.moc"
