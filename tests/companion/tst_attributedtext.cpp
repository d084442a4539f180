// A text view's document as an attributed string and back: the attributes a string carries
// become the document's formats, what is read is what is drawn, a string read and written back
// changes nothing, an edit changes only what it changed, and what no format can hold is
// refused with the reason.
#include "companion/core/admission/attributedtext.h"
#include "platform/attributedstrings.h"
#include "platform/valuetypes.h"

#include <QApplication>
#include <QImage>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>

#include <functional>

namespace {

namespace strings = platform::attributedstrings;
using platform::AttributedString;
using platform::ParagraphStyle;

// The document of the issue: a bold run and a red run in one paragraph.
const char boldAndRed[] = "<p>Edit <b>this</b> <span style=\"color:red\">red</span> text</p>";
// A table of two cells between two paragraphs, and what it reads.
const char tableBetweenParagraphs[]
    = "<p>Above</p><table><tr><td>cell1</td><td>cell2</td></tr></table><p>Below</p>";
const char tableText[] = "Above\ncell1\ncell2\n\nBelow";

QVariant style(const QVariantMap &properties, const QList<ParagraphStyle::TabStop> &tabs = {})
{
    return QVariant::fromValue(ParagraphStyle { properties, tabs });
}

// A colour as the colour panel of the inspector gives it.
QVariant color(const QColor &color)
{
    return QVariant::fromValue(platform::Color::fromQColor(color));
}

// The text of each cell of the table, its paragraphs joined by line feeds.
QStringList cellTexts(const QTextTable &table)
{
    QStringList texts;
    for (int row = 0; row < table.rows(); ++row) {
        for (int column = 0; column < table.columns(); ++column) {
            const QTextTableCell cell = table.cellAt(row, column);
            QTextCursor cursor = cell.firstCursorPosition();
            cursor.setPosition(cell.lastCursorPosition().position(), QTextCursor::KeepAnchor);
            texts.append(cursor.selectedText().replace(QChar::ParagraphSeparator, u'\n'));
        }
    }
    return texts;
}

// The text with the one set of attributes over all of it.
AttributedString uniform(const QString &text, const QVariantMap &attributes)
{
    return AttributedString { text, { { text.size(), attributes } } };
}

// Each style value at the platform's initial value, as Ocellan's paragraph editor writes them:
// its floats as floats.
ParagraphStyle initialStyle()
{
    ParagraphStyle style;
    for (const strings::ParagraphValue &value : { strings::AlignmentValue,
             strings::FirstLineHeadIndentValue, strings::HeadIndentValue, strings::TailIndentValue,
             strings::DefaultTabIntervalValue, strings::LineHeightMultipleValue,
             strings::MaximumLineHeightValue, strings::MinimumLineHeightValue,
             strings::LineSpacingValue, strings::ParagraphSpacingValue,
             strings::ParagraphSpacingBeforeValue, strings::LineBreakModeValue,
             strings::HeaderLevelValue, strings::WritingDirectionValue })
        style.properties.insert(QString(value.key), value.initial);
    style.properties.insert(QString(strings::HyphenationFactorValue.key), 0.0f);
    style.properties.insert(QString(strings::TighteningFactorValue.key), 0.05f);
    return style;
}

QTextCharFormat charFormatAt(const QTextDocument &document, int position)
{
    QTextCursor cursor(const_cast<QTextDocument *>(&document));
    cursor.setPosition(position + 1);
    return cursor.charFormat();
}

class AttributedTextTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void attributesBecomeFormats_data();
    void attributesBecomeFormats();
    void readingAndWritingBackChangesNothing_data();
    void readingAndWritingBackChangesNothing();
    void editKeepsTheRunsItDidNotTouch();
    void textAloneKeepsTheFormats();
    void refusesWhatNoFormatHolds_data();
    void refusesWhatNoFormatHolds();
    void editAcrossATableEdgeIsRefused_data();
    void editAcrossATableEdgeIsRefused();
    void editAcrossAFrameEdgeIsRefused();
    void editInsideATableKeepsIt_data();
    void editInsideATableKeepsIt();
    void carriageReturnBeforeALineFeedIsRefused();
    void paragraphValuesOfTheDocumentAreWrittenBack_data();
    void paragraphValuesOfTheDocumentAreWrittenBack();
    void refusesWritesOfTooManyChanges_data();
    void refusesWritesOfTooManyChanges();
    void refusesMoreRunsThanMayBe_data();
    void refusesMoreRunsThanMayBe();
    void refusesMarkersAPeerAdds_data();
    void refusesMarkersAPeerAdds();
    void plainTextIsPricedInTheFormatItTakes_data();
    void plainTextIsPricedInTheFormatItTakes();
    void emptyParagraphsHoldTheirRunsFont_data();
    void emptyParagraphsHoldTheirRunsFont();
};

void AttributedTextTest::attributesBecomeFormats_data()
{
    // The attributes given to all of "Hello world", and a property of the character format
    // (or of the block format) the document then has, with its value.
    QTest::addColumn<QVariantMap>("attributes");
    QTest::addColumn<bool>("block");
    QTest::addColumn<int>("property");
    QTest::addColumn<QVariant>("expected");

    const auto character = [](const char *name, const QVariantMap &attributes,
                               QTextFormat::Property property, const QVariant &expected) {
        QTest::newRow(name) << attributes << false << int(property) << expected;
    };
    const auto block = [](const char *name, const QVariantMap &properties,
                           const QList<ParagraphStyle::TabStop> &tabs,
                           QTextFormat::Property property, const QVariant &expected) {
        QTest::newRow(name) << QVariantMap { { strings::ParagraphStyleAttribute,
            style(properties, tabs) } }
                            << true << int(property) << expected;
    };
    const auto paragraph
        = [&](const char *name, const QVariantMap &properties, QTextFormat::Property property,
              const QVariant &expected) { block(name, properties, {}, property, expected); };
    character("bold face",
        { { strings::FontAttribute,
            QVariant::fromValue(platform::Font { QStringLiteral("DejaVu Sans-Bold"), 15 }) } },
        QTextFormat::FontWeight, int(QFont::Bold));
    character("font size",
        { { strings::FontAttribute,
            QVariant::fromValue(platform::Font { QStringLiteral("DejaVu Sans"), 15 }) } },
        QTextFormat::FontPointSize, 15.0);
    character("foreground colour", { { strings::ForegroundColorAttribute, color(Qt::red) } },
        QTextFormat::ForegroundBrush, QBrush(QColor(255, 0, 0)));
    character("background colour", { { strings::BackgroundColorAttribute, color(Qt::blue) } },
        QTextFormat::BackgroundBrush, QBrush(QColor(0, 0, 255)));
    paragraph("centred", { { QStringLiteral("NSAlignment"), 2 } }, QTextFormat::BlockAlignment,
        int(Qt::AlignHCenter));
    paragraph("right", { { QStringLiteral("NSAlignment"), 1 } }, QTextFormat::BlockAlignment,
        int(Qt::AlignRight | Qt::AlignAbsolute));
    paragraph("justified", { { QStringLiteral("NSAlignment"), 3 } }, QTextFormat::BlockAlignment,
        int(Qt::AlignJustify));
    paragraph("head indent", { { QStringLiteral("NSHeadIndent"), 20.0 } },
        QTextFormat::BlockLeftMargin, 20.0);
    paragraph("first line indent",
        { { QStringLiteral("NSHeadIndent"), 20.0 },
            { QStringLiteral("NSFirstLineHeadIndent"), 32.0 } },
        QTextFormat::TextIndent, 12.0);
    paragraph("tail indent", { { QStringLiteral("NSTailIndent"), -15.0 } },
        QTextFormat::BlockRightMargin, 15.0);
    paragraph("spacing before", { { QStringLiteral("NSParagraphSpacingBefore"), 6.0 } },
        QTextFormat::BlockTopMargin, 6.0);
    paragraph("spacing after", { { QStringLiteral("NSParagraphSpacing"), 9.0 } },
        QTextFormat::BlockBottomMargin, 9.0);
    paragraph("line spacing", { { QStringLiteral("NSLineSpacing"), 4.0 } },
        QTextFormat::LineHeightType, int(QTextBlockFormat::LineDistanceHeight));
    paragraph("line height multiple", { { QStringLiteral("NSLineHeightMultiple"), 1.5 } },
        QTextFormat::LineHeight, 150.0);
    paragraph("fixed line height",
        { { QStringLiteral("NSMinLineHeight"), 20.0 },
            { QStringLiteral("NSMaxLineHeight"), 20.0 } },
        QTextFormat::LineHeightType, int(QTextBlockFormat::FixedHeight));
    paragraph("right to left", { { QStringLiteral("NSWritingDirection"), 1 } },
        QTextFormat::LayoutDirection, int(Qt::RightToLeft));
    paragraph(
        "header level", { { QStringLiteral("NSHeaderLevel"), 2 } }, QTextFormat::HeadingLevel, 2);
    block("tab stops", {}, { { 40, 0 }, { 120, 1 } }, QTextFormat::TabPositions,
        QVariant::fromValue(
            QList<QVariant> { QVariant::fromValue(QTextOption::Tab(40, QTextOption::LeftTab)),
                QVariant::fromValue(QTextOption::Tab(120, QTextOption::RightTab)) }));
}

void AttributedTextTest::attributesBecomeFormats()
{
    QFETCH(QVariantMap, attributes);
    QFETCH(bool, block);
    QFETCH(int, property);
    QFETCH(QVariant, expected);

    QTextDocument document;
    document.setPlainText(QStringLiteral("Hello world"));
    const AttributedString given = uniform(QStringLiteral("Hello world"), attributes);
    QCOMPARE(companion::attributedtext::refusal(given, document), QString());
    companion::attributedtext::write(given, companion::qtvalues::Whose::Peer, &document);

    const QTextFormat format = block ? QTextFormat(document.begin().blockFormat())
                                     : QTextFormat(charFormatAt(document, 3));
    QCOMPARE(format.property(property), expected);
    // What was written reads back as it was given.
    const QVariantMap read = strings::attributesAt(companion::attributedtext::read(document), 3);
    for (auto it = attributes.cbegin(); it != attributes.cend(); ++it)
        QCOMPARE(read.value(it.key()), it.value());
}

void AttributedTextTest::readingAndWritingBackChangesNothing_data()
{
    QTest::addColumn<QString>("html");

    QTest::newRow("bold and red runs") << QString::fromLatin1(boldAndRed);
    QTest::newRow("heading and paragraphs")
        << QStringLiteral("<h2>Title</h2><p>One <i>two</i></p><p align=\"center\">three</p>");
    QTest::newRow("margins and line height")
        << QStringLiteral("<p style=\"margin-left:24px; margin-right:12px; margin-top:6px; "
                          "margin-bottom:9px; text-indent:10px; line-height:150%\">Spaced</p>");
    QTest::newRow("background, underline and link")
        << QStringLiteral("<p><span style=\"background-color:#ffff00\">marked</span> "
                          "<u>under</u> <a href=\"https://example.org\">link</a></p>");
    QTest::newRow("empty paragraphs and a line break")
        << QStringLiteral("<p>first<br>second</p><p></p><p align=\"right\">last</p>");
    QTest::newRow("list and table")
        << QStringLiteral("<ul><li>one</li><li>two</li></ul>"
                          "<table><tr><td>a</td><td><b>b</b></td></tr></table><p>end</p>");
    QTest::newRow("right to left") << QStringLiteral("<p dir=\"rtl\">\u05e9\u05dc\u05d5\u05dd</p>");
}

void AttributedTextTest::readingAndWritingBackChangesNothing()
{
    QFETCH(QString, html);

    QTextDocument document;
    document.setHtml(html);
    const QString before = document.toHtml();
    const AttributedString read = companion::attributedtext::read(document);
    QVERIFY(strings::runsCoverText(read));
    QCOMPARE(read.string.size(), document.characterCount() - 1);
    QCOMPARE(companion::attributedtext::refusal(read, document), QString());

    companion::attributedtext::write(read, companion::qtvalues::Whose::Peer, &document);
    QCOMPARE(document.toHtml(), before);

    // Into a document that holds the text alone, the string brings every attribute it reports.
    QTextDocument plain;
    plain.setPlainText(read.string);
    companion::attributedtext::write(read, companion::qtvalues::Whose::Peer, &plain);
    QVERIFY2(strings::sameContent(companion::attributedtext::read(plain), read),
        qPrintable(QDebug::toString(companion::attributedtext::read(plain))));
}

// Typing at the end of the text, as the inspector's editor sends it, keeps the bold run and the
// red run; the old string written back gives the document as it was.
void AttributedTextTest::editKeepsTheRunsItDidNotTouch()
{
    QTextDocument document;
    document.setHtml(QString::fromLatin1(boldAndRed));
    const QString before = document.toHtml();
    const AttributedString read = companion::attributedtext::read(document);
    const AttributedString edited = strings::withText(read, read.string + QStringLiteral(" now"));

    companion::attributedtext::write(edited, companion::qtvalues::Whose::Peer, &document);
    QCOMPARE(document.toPlainText(), QStringLiteral("Edit this red text now"));
    QCOMPARE(charFormatAt(document, 5).fontWeight(), int(QFont::Bold));
    QCOMPARE(charFormatAt(document, 10).foreground().color(), QColor(Qt::red));
    QCOMPARE(charFormatAt(document, 19).fontWeight(), int(QFont::Normal));
    QVERIFY(!charFormatAt(document, 19).hasProperty(QTextFormat::ForegroundBrush));
    QVERIFY(strings::sameContent(companion::attributedtext::read(document), edited));

    companion::attributedtext::write(read, companion::qtvalues::Whose::Peer, &document);
    QCOMPARE(document.toHtml(), before);
}

// A text without runs (a plain string from a peer) changes the characters, not the formats.
void AttributedTextTest::textAloneKeepsTheFormats()
{
    QTextDocument document;
    document.setHtml(QString::fromLatin1(boldAndRed));
    companion::attributedtext::write(
        AttributedString { QStringLiteral("Edit this red text now"), {} },
        companion::qtvalues::Whose::Peer, &document);
    QCOMPARE(document.toPlainText(), QStringLiteral("Edit this red text now"));
    QCOMPARE(charFormatAt(document, 5).fontWeight(), int(QFont::Bold));
    QCOMPARE(charFormatAt(document, 10).foreground().color(), QColor(Qt::red));
}

void AttributedTextTest::refusesWhatNoFormatHolds_data()
{
    QTest::addColumn<QVariantMap>("attributes");
    // A part of the reason; empty for attributes that are held.
    QTest::addColumn<QString>("reason");

    const auto paragraph
        = [](const char *name, const QVariantMap &properties, const QString &reason,
              const QList<ParagraphStyle::TabStop> &tabs = {}) {
              QTest::newRow(name) << QVariantMap {
                  { strings::ParagraphStyleAttribute, style(properties, tabs) }
              } << reason;
          };
    QTest::newRow("underline") << QVariantMap { { QStringLiteral("NSUnderline"), 1 } }
                               << QStringLiteral("the attribute \"NSUnderline\"");
    QTest::newRow("font of 9999 points") << QVariantMap { { strings::FontAttribute,
        QVariant::fromValue(platform::Font { QStringLiteral("Serif"), 9999 }) } }
                                         << QStringLiteral("the font \"Serif\" of 9999 points");
    QTest::newRow("colour of a list the application lacks")
        << QVariantMap { { strings::ForegroundColorAttribute,
               QVariant::fromValue(platform::Color::named(
                   QStringLiteral("Crayons"), QStringLiteral("Tangerine"))) } }
        << QStringLiteral("the colour \"Tangerine\"");
    QTest::newRow("font that is a text")
        << QVariantMap { { strings::FontAttribute, QStringLiteral("Serif") } }
        << QStringLiteral("a font that is none");
    paragraph("hyphenation", { { QStringLiteral("NSHyphenationFactor"), 0.5 } },
        QStringLiteral("\"NSHyphenationFactor\" of 0.5"));
    paragraph("tab interval", { { QStringLiteral("NSDefaultTabInterval"), 36.0 } },
        QStringLiteral("\"NSDefaultTabInterval\" of 36"));
    paragraph("truncation by character", { { QStringLiteral("NSLineBreakMode"), 4 } },
        QStringLiteral("\"NSLineBreakMode\" of 4"));
    paragraph("tail indent from the leading margin", { { QStringLiteral("NSTailIndent"), 300.0 } },
        QStringLiteral("\"NSTailIndent\" of 300"));
    paragraph("alignment of no kind", { { QStringLiteral("NSAlignment"), 7 } },
        QStringLiteral("\"NSAlignment\" of 7"));
    paragraph("indent past any window", { { QStringLiteral("NSHeadIndent"), 1e9 } },
        QStringLiteral("\"NSHeadIndent\" of 1e+09"));
    paragraph("first line left of the margin",
        { { QStringLiteral("NSFirstLineHeadIndent"), -20.0 } },
        QStringLiteral("\"NSFirstLineHeadIndent\" of -20"));
    paragraph("line spacing and a multiple",
        { { QStringLiteral("NSLineSpacing"), 4.0 },
            { QStringLiteral("NSLineHeightMultiple"), 1.5 } },
        QStringLiteral("more than one of line spacing"));
    paragraph("maximum line height alone", { { QStringLiteral("NSMaxLineHeight"), 30.0 } },
        QStringLiteral("a maximum line height of 30"));
    paragraph("value of no style", { { QStringLiteral("NSTextBlocks"), 1 } },
        QStringLiteral("the paragraph value \"NSTextBlocks\""));
    paragraph("decimal tab stop", {}, QStringLiteral("a tab stop of alignment 3"), { { 40, 3 } });
    paragraph("tab stops without end", {}, QStringLiteral("300 tab stops"),
        QList<ParagraphStyle::TabStop>(300, { 40, 0 }));
    paragraph("as many tab stops as may be", {}, QString(),
        QList<ParagraphStyle::TabStop>(256, { 40, 0 }));
    paragraph("one tab stop more than may be", {}, QStringLiteral("257 tab stops"),
        QList<ParagraphStyle::TabStop>(257, { 40, 0 }));
    paragraph("largest line height multiple", { { QStringLiteral("NSLineHeightMultiple"), 16.0 } },
        QString());
    paragraph("line height multiple past the largest",
        { { QStringLiteral("NSLineHeightMultiple"), 16.5 } },
        QStringLiteral("a line height multiple of 16.5"));
    QTest::newRow("every value at its initial value")
        << QVariantMap { { strings::ParagraphStyleAttribute, QVariant::fromValue(initialStyle()) } }
        << QString();
}

void AttributedTextTest::refusesWhatNoFormatHolds()
{
    QFETCH(QVariantMap, attributes);
    QFETCH(QString, reason);

    QTextDocument document;
    document.setPlainText(QStringLiteral("Hello"));
    const AttributedString given = uniform(QStringLiteral("Hello"), attributes);
    const QString refusal = companion::attributedtext::refusal(given, document);
    if (reason.isEmpty())
        QCOMPARE(refusal, QString());
    else
        QVERIFY2(refusal.contains(reason), qPrintable(refusal));
}

void AttributedTextTest::editAcrossATableEdgeIsRefused_data()
{
    // The text of the document with the table, edited; the reason.
    QTest::addColumn<QString>("edited");
    QTest::addColumn<QString>("reason");

    const auto row = [](const char *name, const char *edited, const char *reason) {
        QTest::newRow(name) << QString::fromLatin1(edited) << QString::fromLatin1(reason);
    };
    const char table[] = "an edit across the edge of a table";
    row("line feed after the paragraph above deleted", "Abovecell1\ncell2\n\nBelow", table);
    row("from the second cell into the paragraph below", "Above\ncell1\ncelow", table);
    row("from the first cell into the second", "Above\ncelll2\n\nBelow",
        "an edit across the edge of a table cell");
    row("the whole table", "Above\nBelow", table);
    row("the line feed before the table typed over", "Above cell1\ncell2\n\nBelow", table);
}

// Qt would widen each of these edits to the whole table or both cells and replace them: the
// table's cells would be lost, and giving back the old text would not bring them back.
void AttributedTextTest::editAcrossATableEdgeIsRefused()
{
    QFETCH(QString, edited);
    QFETCH(QString, reason);

    QTextDocument document;
    document.setHtml(QString::fromLatin1(tableBetweenParagraphs));
    const AttributedString read = companion::attributedtext::read(document);
    QCOMPARE(read.string, QString::fromLatin1(tableText));

    for (const AttributedString &given :
        { strings::withText(read, edited), AttributedString { edited, {} } }) {
        QCOMPARE(companion::attributedtext::refusal(given, document), reason);
    }
}

// A frame of the document's own (no table), after a paragraph: joining the two is refused.
void AttributedTextTest::editAcrossAFrameEdgeIsRefused()
{
    QTextDocument document;
    QTextCursor cursor(&document);
    cursor.insertText(QStringLiteral("Before"));
    cursor.insertFrame(QTextFrameFormat());
    cursor.insertText(QStringLiteral("Inside"));
    const AttributedString read = companion::attributedtext::read(document);
    QCOMPARE(read.string, QStringLiteral("Before\nInside\n"));

    QCOMPARE(companion::attributedtext::refusal(
                 strings::withText(read, QStringLiteral("BeforeInside\n")), document),
        QStringLiteral("an edit across the edge of a frame"));
    QCOMPARE(companion::attributedtext::refusal(
                 strings::withText(read, QStringLiteral("Before\nInside, more\n")), document),
        QString());
}

void AttributedTextTest::editInsideATableKeepsIt_data()
{
    // The document, its text edited, and the text of each cell after the edit.
    QTest::addColumn<QString>("html");
    QTest::addColumn<QString>("edited");
    QTest::addColumn<QStringList>("cells");

    const QString table = QString::fromLatin1(tableBetweenParagraphs);
    const QStringList cells { QStringLiteral("cell1"), QStringLiteral("cell2") };
    QTest::newRow("typed at the end of a cell")
        << table << QStringLiteral("Above\ncell1 more\ncell2\n\nBelow")
        << QStringList { QStringLiteral("cell1 more"), QStringLiteral("cell2") };
    QTest::newRow("a cell's text deleted") << table << QStringLiteral("Above\n\ncell2\n\nBelow")
                                           << QStringList { QString(), QStringLiteral("cell2") };
    QTest::newRow("a cell's paragraph split")
        << table << QStringLiteral("Above\nce\nll1\ncell2\n\nBelow")
        << QStringList { QStringLiteral("ce\nll1"), QStringLiteral("cell2") };
    QTest::newRow("the empty paragraph after the table deleted")
        << table << QStringLiteral("Above\ncell1\ncell2\nBelow") << cells;
    QTest::newRow("the empty paragraph before the table deleted") << QStringLiteral(
        "<p>Above</p><p></p><table><tr><td>cell1</td><td>cell2</td></tr>"
        "</table><p>Below</p>") << QString::fromLatin1(tableText) << cells;
    // The empty paragraph at the end of the first cell reads as the line feed of its edge does.
    const QString twoCells = QStringLiteral("<table><tr><td>one</td><td>two</td></tr></table>");
    QTest::newRow("an empty paragraph at the end of a cell deleted")
        << QStringLiteral("<table><tr><td><p>one</p><p></p></td><td>two</td></tr></table>")
        << QStringLiteral("\none\ntwo\n")
        << QStringList { QStringLiteral("one"), QStringLiteral("two") };
    QTest::newRow("an empty paragraph given back at the end of a cell")
        << twoCells << QStringLiteral("\none\n\ntwo\n")
        << QStringList { QStringLiteral("one\n"), QStringLiteral("two") };
    // Text typed at the start of a cell, ending in a line break, stays in that cell, though
    // the same text could end the cell before.
    QTest::newRow("a line typed at the start of the second cell")
        << twoCells << QStringLiteral("\none\nnew\ntwo\n")
        << QStringList { QStringLiteral("one"), QStringLiteral("new\ntwo") };
    QTest::newRow("a line typed at the start of the first cell")
        << table << QStringLiteral("Above\nnew\ncell1\ncell2\n\nBelow")
        << QStringList { QStringLiteral("new\ncell1"), QStringLiteral("cell2") };
    QTest::newRow("two lines typed at the start of the second cell")
        << twoCells << QStringLiteral("\none\nnew\n\ntwo\n")
        << QStringList { QStringLiteral("one"), QStringLiteral("new\n\ntwo") };
}

// An edit inside a cell changes only the characters it replaces; the old string written back,
// as Ocellan's Undo does, gives the document as it was, its table whole.
void AttributedTextTest::editInsideATableKeepsIt()
{
    QFETCH(QString, html);
    QFETCH(QString, edited);
    QFETCH(QStringList, cells);

    QTextDocument document;
    document.setHtml(html);
    const QString before = document.toHtml();
    const AttributedString read = companion::attributedtext::read(document);
    const AttributedString given = strings::withText(read, edited);
    QCOMPARE(companion::attributedtext::refusal(given, document), QString());

    companion::attributedtext::write(given, companion::qtvalues::Whose::Peer, &document);
    QCOMPARE(companion::attributedtext::read(document).string, edited);
    const QList<QTextFrame *> frames = document.rootFrame()->childFrames();
    QCOMPARE(frames.size(), 1);
    auto *table = qobject_cast<QTextTable *>(frames.constFirst());
    QVERIFY(table);
    QCOMPARE(table->columns(), 2);
    QCOMPARE(cellTexts(*table), cells);

    QCOMPARE(companion::attributedtext::refusal(read, document), QString());
    companion::attributedtext::write(read, companion::qtvalues::Whose::Peer, &document);
    QCOMPARE(document.toHtml(), before);
}

// The document takes "\r\n" as one paragraph break, so every run after it would start one
// character early: the bold "two" would begin at the "w".
void AttributedTextTest::carriageReturnBeforeALineFeedIsRefused()
{
    QTextDocument document;
    document.setPlainText(QStringLiteral("one two"));
    const QString before = document.toHtml();
    const QVariantMap bold { { strings::FontAttribute,
        QVariant::fromValue(platform::Font { QStringLiteral("DejaVu Sans-Bold"), 12 }) } };
    const AttributedString given { QStringLiteral("one\r\ntwo"), { { 5, {} }, { 3, bold } } };
    const QString refusal = companion::attributedtext::refusal(given, document);
    QVERIFY2(refusal.contains(QStringLiteral("a carriage return before a line feed")),
        qPrintable(refusal));
    QCOMPARE(document.toHtml(), before);
}

void AttributedTextTest::paragraphValuesOfTheDocumentAreWrittenBack_data()
{
    QTest::addColumn<QString>("html");

    QTest::newRow("hanging first line")
        << QStringLiteral("<p style=\"text-indent:-20px\">Hanging</p><p>Plain</p>");
    QTest::newRow("negative margin")
        << QStringLiteral("<p style=\"margin-left:-20px\">Hanging</p>");
    QTest::newRow("line height multiple of 20")
        << QStringLiteral("<p style=\"line-height:2000%\">Tall</p>");
}

// The document's own paragraph values, which a peer could not give it, are read and written
// back, also with an edit of the text or of another value of the same paragraph.
void AttributedTextTest::paragraphValuesOfTheDocumentAreWrittenBack()
{
    QFETCH(QString, html);

    QTextDocument document;
    document.setHtml(html);
    const QTextBlockFormat format = document.begin().blockFormat();
    const AttributedString read = companion::attributedtext::read(document);
    QCOMPARE(companion::attributedtext::refusal(read, document), QString());

    AttributedString edited = strings::withText(read, QStringLiteral("More ") + read.string);
    QVariant style = strings::attributesAt(edited, 0).value(strings::ParagraphStyleAttribute);
    auto centred = style.value<ParagraphStyle>();
    centred.properties.insert(QString(strings::AlignmentValue.key), 2);
    strings::setAttribute(
        &edited, strings::ParagraphStyleAttribute, QVariant::fromValue(centred), 0, 1);
    const QString refusal = companion::attributedtext::refusal(edited, document);
    QVERIFY2(refusal.isEmpty(), qPrintable(refusal));

    companion::attributedtext::write(edited, companion::qtvalues::Whose::Peer, &document);
    QVERIFY(document.begin().text().startsWith(QStringLiteral("More ")));
    const QTextBlockFormat written = document.begin().blockFormat();
    QCOMPARE(written.alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    QCOMPARE(written.textIndent(), format.textIndent());
    QCOMPARE(written.leftMargin(), format.leftMargin());
    QCOMPARE(written.lineHeight(), format.lineHeight());
}

// A document of the paragraphs, each "line", with the block format given to every one.
using DocumentMaker = std::function<void(QTextDocument *)>;

DocumentMaker paragraphs(int count, const QTextBlockFormat &format = {})
{
    return [=](QTextDocument *document) {
        QTextCursor cursor(document);
        cursor.setBlockFormat(format);
        for (int i = 0; i < count; ++i) {
            if (i > 0)
                cursor.insertBlock(format);
            cursor.insertText(QStringLiteral("line"));
        }
    };
}

// A document of lines of 50 spans each, every other span red.
DocumentMaker colourSpans(int count)
{
    return [=](QTextDocument *document) {
        QTextCursor cursor(document);
        QTextCharFormat red;
        red.setForeground(Qt::red);
        for (int i = 0; i < count; ++i) {
            if (i > 0 && i % 50 == 0)
                cursor.insertBlock();
            cursor.insertText(QStringLiteral("ab"), i % 2 ? red : QTextCharFormat());
        }
    };
}

// What the peer writes, made from what it read of the document.
using Edit = std::function<AttributedString(const AttributedString &)>;

// The text the peer read, in one run of the attributes given.
Edit inOneRun(const QVariantMap &attributes)
{
    return [=](const AttributedString &read) { return uniform(read.string, attributes); };
}

// The peer's own read with a character typed at the beginning, as the inspector writes it.
AttributedString typedAtTheBeginning(const AttributedString &read)
{
    AttributedString edited = read;
    strings::replaceCharacters(&edited, 0, 0, QStringLiteral("z"), strings::attributesAt(read, 0));
    return edited;
}

void AttributedTextTest::refusesMoreRunsThanMayBe_data()
{
    QTest::addColumn<int>("runs");
    QTest::addColumn<bool>("refused");
    QTest::newRow("as many runs as may be") << 1'024 << false;
    QTest::newRow("one run more than may be") << 1'025 << true;
}

// Runs that alternate red and plain, one character each, so that none could be merged.
void AttributedTextTest::refusesMoreRunsThanMayBe()
{
    QFETCH(int, runs);
    QFETCH(bool, refused);
    const QVariantMap red { { strings::ForegroundColorAttribute, color(Qt::red) } };
    AttributedString given { QString(runs, u'a'), {} };
    for (int i = 0; i < runs; ++i)
        given.runs.append({ 1, i % 2 ? red : QVariantMap() });
    QTextDocument document;
    document.setPlainText(given.string);
    const QString refusal = companion::attributedtext::refusal(given, document);
    if (refused)
        QVERIFY2(refusal.contains(QStringLiteral("%1 runs").arg(runs)), qPrintable(refusal));
    else
        QCOMPARE(refusal, QString());
}

} // namespace

Q_DECLARE_METATYPE(DocumentMaker)
Q_DECLARE_METATYPE(Edit)

// The changes are those the write makes against the document it replaces, not the peer's runs.
void AttributedTextTest::refusesWritesOfTooManyChanges_data()
{
    QTest::addColumn<DocumentMaker>("document");
    QTest::addColumn<Edit>("edit");
    QTest::addColumn<bool>("refused");

    const QVariantMap centred { { strings::ParagraphStyleAttribute,
        style({ { QString(strings::AlignmentValue.key), 2 } }) } };
    QTest::newRow("one run centring 32768 paragraphs")
        << paragraphs(32'768) << inOneRun(centred) << true;
    QTest::newRow("one run over 30000 colour spans") << colourSpans(30'000) << inOneRun({}) << true;
    QTest::newRow("a character typed into 32768 paragraphs")
        << paragraphs(32'768) << Edit(typedAtTheBeginning) << false;
    QTest::newRow("one run centring 2000 paragraphs")
        << paragraphs(2000) << inOneRun(centred) << false;
    QTest::newRow("32768 lines pasted into an empty document") << DocumentMaker(
        [](QTextDocument *) {}) << Edit([](const AttributedString &read) {
        return uniform(QStringLiteral("line\n").repeated(32'768),
            read.runs.isEmpty() ? QVariantMap() : read.runs.first().attributes);
    }) << false;
}

void AttributedTextTest::refusesWritesOfTooManyChanges()
{
    QFETCH(DocumentMaker, document);
    QFETCH(Edit, edit);
    QFETCH(bool, refused);

    QTextDocument target;
    document(&target);
    const AttributedString written = edit(companion::attributedtext::read(target));
    QCOMPARE(companion::attributedtext::refusal(written, target), QString());
    const QString refusal = companion::attributedtext::costRefusal(written, target);
    if (refused)
        QVERIFY2(refusal.contains(QStringLiteral("format changes")), qPrintable(refusal));
    else
        QVERIFY2(refusal.isEmpty(), qPrintable(refusal));
}

namespace {

// A document of the text, an image between its first and second characters.
DocumentMaker withImage(const QString &text)
{
    return [=](QTextDocument *document) {
        QTextCursor cursor(document);
        cursor.insertText(text.left(1));
        QImage image(4, 4, QImage::Format_ARGB32);
        image.fill(Qt::blue);
        cursor.insertImage(image);
        cursor.insertText(text.mid(1));
    };
}

} // namespace

// Qt's cursor makes a paragraph of each frame marker and lays the object character out as an
// object: neither is counted as what it becomes, so a peer may add none. What the document holds
// already is written back.
void AttributedTextTest::refusesMarkersAPeerAdds_data()
{
    QTest::addColumn<DocumentMaker>("document");
    QTest::addColumn<QString>("written");
    // A part of the reason; empty for a text the document takes.
    QTest::addColumn<QString>("reason");

    const DocumentMaker letter
        = [](QTextDocument *document) { document->setPlainText(QStringLiteral("x")); };
    const QString frame = QStringLiteral("which a text document keeps for the edge of a frame");
    QTest::newRow("frame beginnings after letters")
        << letter << QStringLiteral("x\uFDD0").repeated(1024)
        << QStringLiteral("the character U+FDD0, ") + frame;
    QTest::newRow("a frame end between letters")
        << letter << QStringLiteral("x\uFDD1y") << QStringLiteral("U+FDD1, ") + frame;
    QTest::newRow("a frame beginning in a table's document")
        << DocumentMaker([](QTextDocument *document) {
               document->setHtml(QString::fromLatin1(tableBetweenParagraphs));
           })
        << QString::fromLatin1(tableText) + QStringLiteral("\uFDD0") << QStringLiteral("U+FDD0");
    QTest::newRow("an object character")
        << letter << QStringLiteral("x\uFFFC")
        << QStringLiteral("the character U+FFFC, which a text document keeps for an image or "
                          "another object");
    QTest::newRow("an object character beside the image held")
        << withImage(QStringLiteral("ab")) << QStringLiteral("a\uFFFC\uFFFCb")
        << QStringLiteral("U+FFFC");
    QTest::newRow("the image held, with the text around it edited")
        << withImage(QStringLiteral("ab")) << QStringLiteral("za\uFFFCb") << QString();
    QTest::newRow("paragraph separators, which are paragraphs")
        << letter << QStringLiteral("x\u2029y\u2029") << QString();
    // Qt shapes a letter and its marks as one cluster, in time that grows faster than their
    // number: Unicode's stream-safe form, 30 in a row at most, is what any script needs.
    const QString acute(1, QChar(0x0301));
    const QString marks
        = QStringLiteral("combining marks, joiners and format characters in one cluster");
    QTest::newRow("a letter under 4094 combining marks")
        << letter << (QStringLiteral("a") + acute.repeated(4094) + u'\n').repeated(16)
        << QStringLiteral("4094 ") + marks;
    QTest::newRow("a letter under 30 combining marks")
        << letter << QStringLiteral("a") + acute.repeated(30) << QString();
    // Qt's shaper makes one cluster of the marks of a line split every 30 by U+200C.
    QTest::newRow("a letter under 4094 marks split by zero-width non-joiners")
        << letter << QStringLiteral("a") + (acute.repeated(29) + QChar(0x200C)).repeated(136)
        << QStringLiteral("4080 ") + marks;
    const DocumentMaker marked = [acute](QTextDocument *document) {
        document->setPlainText(QStringLiteral("a") + acute.repeated(20) + QStringLiteral("b"));
    };
    QTest::newRow("marks added to those a letter holds")
        << marked << QStringLiteral("a") + acute.repeated(31) + QStringLiteral("b")
        << QStringLiteral("31 ") + marks;
    // What the application holds stays writable: only the rows an edit touches are judged.
    const DocumentMaker heavy = [acute](QTextDocument *document) {
        document->setPlainText(QStringLiteral("a") + acute.repeated(40) + QStringLiteral("b"));
    };
    QTest::newRow("a letter under more marks of its own, the text after it edited")
        << heavy << QStringLiteral("a") + acute.repeated(40) + QStringLiteral("bc") << QString();
}

void AttributedTextTest::refusesMarkersAPeerAdds()
{
    QFETCH(DocumentMaker, document);
    QFETCH(QString, written);
    QFETCH(QString, reason);

    QTextDocument target;
    document(&target);
    const QString before = target.toRawText();
    for (const AttributedString &given :
        { AttributedString { written, {} }, uniform(written, {}) }) {
        const QString refusal = companion::attributedtext::refusal(given, target);
        if (reason.isEmpty())
            QVERIFY2(refusal.isEmpty(), qPrintable(refusal));
        else
            QVERIFY2(refusal.contains(reason), qPrintable(refusal));
    }
    if (reason.isEmpty()) {
        companion::attributedtext::write(
            AttributedString { written, {} }, companion::qtvalues::Whose::Peer, &target);
        QCOMPARE(companion::attributedtext::read(target).string,
            QString(written).replace(QChar::ParagraphSeparator, u'\n'));
    } else {
        QCOMPARE(target.toRawText(), before);
    }
}

// A text without runs takes the format of the character before it and the paragraph it lands
// in, as typing would: the lines it makes are priced in them, as the document will lay them out.
void AttributedTextTest::plainTextIsPricedInTheFormatItTakes_data()
{
    QTest::addColumn<QVariantMap>("first");
    QTest::addColumn<QString>("plain");
    // A part of the reason; empty for a text the document takes.
    QTest::addColumn<QString>("reason");

    const auto paragraphValue = [](const strings::ParagraphValue &value, double number) {
        return QVariantMap { { strings::ParagraphStyleAttribute,
            style({ { QString(value.key), number } }) } };
    };
    const QVariantMap large { { strings::FontAttribute,
        QVariant::fromValue(platform::Font { QString(), 512 }) } };
    const QString lines = QStringLiteral("x\n").repeated(32'768);
    const QString high = QStringLiteral("pixels high");
    QTest::newRow("32768 lines after a letter of a minimum line height of 8192")
        << paragraphValue(strings::MinimumLineHeightValue, 8192) << lines << high;
    QTest::newRow("32768 lines after a letter of spacing 8192")
        << paragraphValue(strings::ParagraphSpacingValue, 8192) << lines << high;
    QTest::newRow("32768 lines after a letter at 512 pt") << large << lines << high;
    QTest::newRow("16 lines of 4095 tabs over a letter with 256 tab stops")
        << QVariantMap { { strings::ParagraphStyleAttribute,
               style({}, QList<ParagraphStyle::TabStop>(256, { 40, 0 })) } }
        << (QString(4095, u'\t') + u'\n').repeated(16) << QStringLiteral("tab stops worth");
    QTest::newRow("a few lines after a letter at 512 pt")
        << large << QStringLiteral("x\n").repeated(3) << QString();
    QTest::newRow("32768 lines after a plain letter") << QVariantMap() << lines << QString();
}

void AttributedTextTest::plainTextIsPricedInTheFormatItTakes()
{
    QFETCH(QVariantMap, first);
    QFETCH(QString, plain);
    QFETCH(QString, reason);

    QTextDocument document;
    const AttributedString letter = uniform(QStringLiteral("x"), first);
    QCOMPARE(companion::attributedtext::refusal(letter, document), QString());
    QCOMPARE(companion::attributedtext::costRefusal(letter, document), QString());
    companion::attributedtext::write(letter, companion::qtvalues::Whose::Peer, &document);

    const AttributedString given { plain, {} };
    QCOMPARE(companion::attributedtext::refusal(given, document), QString());
    const QString refusal = companion::attributedtext::costRefusal(given, document);
    if (reason.isEmpty())
        QVERIFY2(refusal.isEmpty(), qPrintable(refusal));
    else
        QVERIFY2(refusal.contains(reason), qPrintable(refusal));
}

// An empty paragraph draws its line in its own character format, which a written string's run
// gives it as it gives its characters theirs: the lines are as tall as the string was priced.
void AttributedTextTest::emptyParagraphsHoldTheirRunsFont_data()
{
    QTest::addColumn<QString>("held");
    QTest::newRow("empty lines the write makes") << QStringLiteral("x");
    QTest::newRow("empty lines the document holds") << QStringLiteral("x\n\n\n");
}

void AttributedTextTest::emptyParagraphsHoldTheirRunsFont()
{
    QFETCH(QString, held);

    const auto font = [](double size) {
        return QVariantMap { { strings::FontAttribute,
            QVariant::fromValue(platform::Font { QString(), size }) } };
    };
    QTextDocument document;
    companion::attributedtext::write(
        uniform(QStringLiteral("x"), font(512)), companion::qtvalues::Whose::Peer, &document);
    companion::attributedtext::write(
        AttributedString { held, {} }, companion::qtvalues::Whose::Peer, &document);
    const AttributedString given { QStringLiteral("x\n\n\n"),
        { { 1, font(512) }, { 3, font(12) } } };
    QCOMPARE(companion::attributedtext::refusal(given, document), QString());
    QCOMPARE(companion::attributedtext::costRefusal(given, document), QString());
    companion::attributedtext::write(given, companion::qtvalues::Whose::Peer, &document);

    // The last paragraph, whose line feed the string does not hold, keeps its own.
    QCOMPARE(document.blockCount(), 4);
    for (QTextBlock block = document.begin().next(); block.next().isValid(); block = block.next())
        QCOMPARE(block.charFormat().font().pointSizeF(), 12.0);
}

QTEST_MAIN(AttributedTextTest)
#include "tst_attributedtext.moc"
