// Rich text across the seam, with the sample application as a process of its own: its text view
// holds a bold run and a red run, the inspector's Text editor shows them, and what is typed or
// chosen there reaches the text view's document with the runs it did not touch as they were. An
// attribute the text view cannot hold is refused with a message, and nothing changes.
#include "app/componentsinspector.h"
#include "app/mainwindowcontroller.h"
#include "connection/interfacecomponent.h"
#include "connection/interfaceserver.h"
#include "connection/interfacetreenode.h"
#include "editorusage.h"
#include "inspector/inspectorattributedstringproperty.h"
#include "inspector/inspectortextview.h"
#include "objectmodel/undomanager.h"
#include "platform/value.h"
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

#include <memory>

namespace {

const char boldAndRed[] = "<p>Edit <b>this</b> <span style=\"color:red\">red</span> text</p>";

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

private:
    // The sample's text view's document as it holds it now.
    std::unique_ptr<QTextDocument> targetDocument();
    QTextCharFormat targetFormatAt(int position);
    PZInspectorAttributedStringProperty *showTextEditor(
        const QString &shown = QStringLiteral("Edit this red text"));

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

} // namespace

QTEST_MAIN(RichTextSeamTest)
#include "tst_richtextseam.moc"
