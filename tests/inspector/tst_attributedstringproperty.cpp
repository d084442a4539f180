#include "editorfixture.h"

#include "editors/editorregistrations.h"
#include "inspector/inspectorattributedstringproperty.h"
#include "inspector/inspectorfontproperty.h"
#include "inspector/paragraphstylevalues.h"
#include "platform/attributedstrings.h"
#include "platform/keyedarchiver.h"
#include "platform/keyedunarchiver.h"
#include "platform/peertext.h"
#include "support/testkit/largetexts.h"
#include "uikit/colorpanel.h"
#include "uikit/segmentedcontrol.h"

#include <QLineEdit>
#include <QLocale>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <memory>

using platform::AttributedString;
using platform::Color;
using platform::ParagraphStyle;
namespace strings = platform::attributedstrings;
using Editor = PZInspectorAttributedStringProperty;

namespace {

const QString fontKey(strings::FontAttribute);
const QString colorKey(strings::ForegroundColorAttribute);
const QString styleKey(strings::ParagraphStyleAttribute);
const QString linkKey = QStringLiteral("NSLink");
const QString kernKey = QStringLiteral("NSKern");

QVariant color(double red, double green, double blue)
{
    return QVariant::fromValue(Color::rgb(red, green, blue));
}

QVariant paragraph(double headIndent, qint64 alignment = 4)
{
    ParagraphStyle style;
    style.properties.insert(QStringLiteral("NSHeadIndent"), headIndent);
    style.properties.insert(QStringLiteral("NSAlignment"), alignment);
    style.tabStops.append({ 36, 2 });
    return QVariant::fromValue(style);
}

// "Hello\nworld": a red first paragraph with a link and an indent of 4, a blue second one
// with kerning and an indent of 9; the attributes we do not edit must come back untouched.
AttributedString sample()
{
    return { QStringLiteral("Hello\nworld"),
        { { 6,
              { { colorKey, color(1, 0, 0) }, { linkKey, QStringLiteral("https://example.org") },
                  { fontKey, QVariant::fromValue(platform::Font { "Helvetica", 12 }) },
                  { styleKey, paragraph(4) } } },
            { 5,
                { { colorKey, color(0, 0, 1) }, { kernKey, 1.5 },
                    { fontKey, QVariant::fromValue(platform::Font { "Helvetica-Bold", 12 }) },
                    { styleKey, paragraph(9) } } } } };
}

QVariant value(const AttributedString &string)
{
    return QVariant::fromValue(string);
}

// What the target would receive: the value archived by our archiver and decoded again.
AttributedString overTheWire(const QVariant &value)
{
    platform::Error error;
    const QByteArray bytes = platform::archivedData(value, &error);
    if (error)
        qFatal("archiving failed: %s", qPrintable(error.localizedDescription()));
    const QVariant decoded = platform::unarchivedObject(bytes, &error);
    if (error)
        qFatal("decoding failed: %s", qPrintable(error.localizedDescription()));
    return decoded.value<AttributedString>();
}

ParagraphStyle styleAt(const AttributedString &text, qsizetype index)
{
    return strings::attributesAt(text, index).value(styleKey).value<ParagraphStyle>();
}

// Text in runs of the given length, red and blue in turn.
AttributedString longText(qsizetype length, qsizetype runLength = 10)
{
    AttributedString text;
    for (qsizetype n = 0; n < length; ++n)
        text.string += QLatin1Char("abcdefghi "[n % 10]);
    for (qsizetype start = 0; start < length; start += runLength)
        text.runs.append({ std::min<qsizetype>(runLength, length - start),
            { { colorKey, start / runLength % 2 ? color(0, 0, 1) : color(1, 0, 0) } } });
    return text;
}

// An owner with a controller over items, and an editor of the selection's "value" shown in
// a window so that it is installed.
struct Fixture : HostedEditor<Editor>
{
    explicit Fixture(const QVariant &one, const QVariant &two = {}, bool both = false)
        : HostedEditor(one, two.isValid() ? two : one, both)
    {
        host->resize(300, 260);
    }

    bool installed() const { return editor->isViewInstalled(); }
};

class TestAttributedStringProperty : public QObject
{
    Q_OBJECT

private slots:
    // The paragraph style's popover is made from its description, by class name.
    void initTestCase() { PZRegisterEditors(); }
    void cleanup() { PZInspectorAttributedStringProperty::setDescriptionLoader({}); }

    void showsTheFoldOfTwoSelectedObjects()
    {
        Fixture same(value(sample()), value(sample()), true);
        QTRY_VERIFY(same.installed());
        QCOMPARE(same.editor->textView()->toPlainText(), sample().string);
        QVERIFY(!same.editor->textView()->isReadOnly());

        AttributedString other = sample();
        other.string[0] = QLatin1Char('J');
        Fixture different(value(sample()), value(other), true);
        QTRY_VERIFY(different.installed());
        QVERIFY(different.editor->textView()->toPlainText().isEmpty());
        QCOMPARE(
            different.editor->textView()->placeholderString(), QStringLiteral("Multiple Values"));
        QVERIFY(different.editor->textView()->isReadOnly());
        // A marker is never written back.
        different.editor->userDidChangeValue(nullptr);
        QCOMPARE(different.first->writes + different.second->writes, 0);
    }

    void alignmentIsWrittenToEverySelectedObjectKeepingOtherAttributes()
    {
        Fixture fixture(value(sample()), value(sample()), true);
        QTRY_VERIFY(fixture.installed());
        fixture.editor->setSelectedRange({ 2, 6 }); // across both paragraphs
        fixture.editor->selectSegment(Editor::AlignRightSegment);

        QCOMPARE(fixture.first->writes, 1);
        QCOMPARE(fixture.second->writes, 1);
        QCOMPARE(fixture.owner.actions, 1);
        for (EditedItem *item : { fixture.first.get(), fixture.second.get() }) {
            const AttributedString sent = overTheWire(item->value());
            QCOMPARE(sent.string, sample().string);
            for (qsizetype i : { 0, 10 }) {
                const ParagraphStyle style = styleAt(sent, i);
                QCOMPARE(style.properties.value(QStringLiteral("NSAlignment")).toLongLong(), 1);
                QCOMPARE(style.tabStops, (QList<ParagraphStyle::TabStop> { { 36, 2 } }));
            }
            // Each paragraph keeps its own indent.
            QCOMPARE(
                styleAt(sent, 0).properties.value(QStringLiteral("NSHeadIndent")), QVariant(4.0));
            QCOMPARE(
                styleAt(sent, 10).properties.value(QStringLiteral("NSHeadIndent")), QVariant(9.0));
            QCOMPARE(strings::attributesAt(sent, 1).value(linkKey),
                QVariant(QStringLiteral("https://example.org")));
            QCOMPARE(strings::attributesAt(sent, 8).value(kernKey), QVariant(1.5));
            QCOMPARE(strings::attributesAt(sent, 8).value(fontKey),
                QVariant::fromValue(platform::Font { "Helvetica-Bold", 12 }));
        }
        QVERIFY(!fixture.editor->segmentedControl()->isSelected(Editor::AlignLeftSegment));
        QVERIFY(fixture.editor->segmentedControl()->isSelected(Editor::AlignRightSegment));

        // Aligning again to what the paragraphs have changes nothing and writes nothing.
        QTRY_COMPARE(fixture.editor->textView()->toPlainText(), sample().string);
        fixture.editor->setSelectedRange({ 2, 6 });
        fixture.editor->selectSegment(Editor::AlignRightSegment);
        QCOMPARE(fixture.first->writes, 1);
        QCOMPARE(fixture.owner.actions, 1);
    }

    void typingKeepsTheAttributesAroundIt()
    {
        Fixture fixture(value(sample()));
        QTRY_VERIFY(fixture.installed());
        fixture.editor->textView()->setFocus();
        fixture.editor->setSelectedRange({ 5, 0 }); // end of "Hello"
        QTest::keyClicks(fixture.editor->textView(), QStringLiteral("!!"));
        fixture.editor->setSelectedRange({ 13, 0 });
        QTest::keyClick(fixture.editor->textView(), Qt::Key_Backspace);
        QCOMPARE(fixture.first->writes, 0); // typing alone writes nothing
        QTest::keyClick(fixture.editor->textView(), Qt::Key_Return);

        QCOMPARE(fixture.first->writes, 1);
        const AttributedString sent = overTheWire(fixture.first->value());
        QCOMPARE(sent.string, QStringLiteral("Hello!!\nworl"));
        QCOMPARE(strings::attributesAt(sent, 6).value(linkKey),
            QVariant(QStringLiteral("https://example.org")));
        QCOMPARE(strings::attributesAt(sent, 6).value(colorKey), color(1, 0, 0));
        QCOMPARE(strings::attributesAt(sent, 11).value(kernKey), QVariant(1.5));
        QCOMPARE(styleAt(sent, 11).properties.value(QStringLiteral("NSHeadIndent")), QVariant(9.0));
    }

    void theCaretStaysAcrossUpdates_data()
    {
        QTest::addColumn<qulonglong>("location");
        QTest::addColumn<qulonglong>("length");
        QTest::addColumn<QString>("newText");
        QTest::addColumn<qulonglong>("expectedLocation");
        QTest::addColumn<qulonglong>("expectedLength");
        QTest::newRow("caret at the end, text unchanged")
            << 11ull << 0ull << "Hello\nworld" << 11ull << 0ull;
        QTest::newRow("caret at the end, text longer")
            << 11ull << 0ull << "Hello\nworld!!" << 11ull << 0ull;
        QTest::newRow("caret inside, text shorter") << 3ull << 0ull << "Hel" << 3ull << 0ull;
        QTest::newRow("selection cut at the new end") << 2ull << 6ull << "Hello" << 2ull << 3ull;
        QTest::newRow("past the new end") << 8ull << 2ull << "Hi" << 0ull << 0ull;
    }

    void theCaretStaysAcrossUpdates()
    {
        QFETCH(qulonglong, location);
        QFETCH(qulonglong, length);
        QFETCH(QString, newText);
        QFETCH(qulonglong, expectedLocation);
        QFETCH(qulonglong, expectedLength);
        Fixture fixture(value(sample()));
        QTRY_VERIFY(fixture.installed());
        fixture.editor->setSelectedRange({ location, length });
        fixture.first->setValue(value({ newText, { { newText.size(), {} } } }));
        QTRY_COMPARE(fixture.editor->textView()->toPlainText(), newText);
        QCOMPARE(fixture.editor->selectedRange(),
            (platform::Range { expectedLocation, expectedLength }));
    }

    void foldOfTheSelection_data()
    {
        QTest::addColumn<qulonglong>("location");
        QTest::addColumn<qulonglong>("length");
        QTest::addColumn<QVariant>("textColor");
        QTest::addColumn<QVariant>("headIndent");
        QTest::newRow("red and blue runs")
            << 2ull << 6ull << platform::multipleValuesMarker() << platform::multipleValuesMarker();
        QTest::newRow("within one run") << 1ull << 3ull << color(1, 0, 0) << QVariant(4.0);
        QTest::newRow("caret mid-word") << 8ull << 0ull << color(0, 0, 1) << QVariant(9.0);
        QTest::newRow("caret at the end") << 11ull << 0ull << color(0, 0, 1) << QVariant(9.0);
    }

    void foldOfTheSelection()
    {
        QFETCH(qulonglong, location);
        QFETCH(qulonglong, length);
        QFETCH(QVariant, textColor);
        QFETCH(QVariant, headIndent);
        Fixture fixture(value(sample()));
        QTRY_VERIFY(fixture.installed());
        fixture.editor->setSelectedRange({ location, length });
        fixture.editor->updateSegmentedControl();
        QVERIFY(platform::isEqual(fixture.editor->property("textColor"), textColor));
        QVERIFY(platform::isEqual(fixture.editor->property("headIndent"), headIndent));
        QVERIFY(fixture.editor->segmentedControl()->isSelected(Editor::AlignNaturalSegment));
    }

    void emptyTextIsSafeAndFoldsToNoSelection()
    {
        Fixture fixture(value({}));
        QTRY_VERIFY(fixture.installed());
        fixture.editor->updateSegmentedControl();
        for (const char *name :
            { "textColor", "backgroundColor", "font", "alignment", "lineSpacing" })
            QVERIFY2(platform::isMarker(
                         fixture.editor->property(name), platform::MarkerKind::NoSelection),
                name);
        for (int segment = Editor::AlignLeftSegment; segment <= Editor::AlignNaturalSegment;
             ++segment) {
            fixture.editor->selectSegment(segment);
            QVERIFY(fixture.editor->text().string.isEmpty());
        }
        fixture.editor->setProperty("lineSpacing", 4.0);
        fixture.editor->valuesDidFinishChanging();
        QCOMPARE(fixture.first->writes, 0);
    }

    void alignmentOnAnEmptyLastLine()
    {
        const AttributedString text { QStringLiteral("ab\n"), { { 3, {} } } };
        Fixture fixture(value(text));
        QTRY_VERIFY(fixture.installed());
        fixture.editor->setSelectedRange({ 3, 0 });
        fixture.editor->selectSegment(Editor::AlignCenterSegment);
        QCOMPARE(fixture.editor->text().string, text.string);
        QCOMPARE(fixture.editor->selectedRange(), (platform::Range { 3, 0 }));
    }

    void paragraphValuesKeepEachParagraphsOthers()
    {
        Fixture fixture(value(sample()));
        QTRY_VERIFY(fixture.installed());
        fixture.editor->setSelectedRange({ 0, 11 });
        fixture.editor->updateSegmentedControl();
        QVERIFY(platform::isMarker(
            fixture.editor->property("headIndent"), platform::MarkerKind::MultipleValues));
        fixture.editor->setProperty("lineSpacing", 6.0);
        fixture.editor->valuesDidFinishChanging();
        const AttributedString sent = overTheWire(fixture.first->value());
        QCOMPARE(styleAt(sent, 0).properties.value(QStringLiteral("NSLineSpacing")), QVariant(6.0));
        QCOMPARE(
            styleAt(sent, 10).properties.value(QStringLiteral("NSLineSpacing")), QVariant(6.0));
        QCOMPARE(styleAt(sent, 0).properties.value(QStringLiteral("NSHeadIndent")), QVariant(4.0));
        QCOMPARE(styleAt(sent, 10).properties.value(QStringLiteral("NSHeadIndent")), QVariant(9.0));
    }

    void nilOrEmptyWhenAllTextIsDeleted_data()
    {
        QTest::addColumn<bool>("allowsNil");
        QTest::newRow("allows nil") << true;
        QTest::newRow("empty string") << false;
    }

    void nilOrEmptyWhenAllTextIsDeleted()
    {
        QFETCH(bool, allowsNil);
        Fixture fixture(value(sample()));
        fixture.editor->setAllowsNilValues(allowsNil);
        QTRY_VERIFY(fixture.installed());
        fixture.editor->textView()->setFocus();
        fixture.editor->textView()->selectAll();
        QTest::keyClick(fixture.editor->textView(), Qt::Key_Delete);
        QTest::keyClick(fixture.editor->textView(), Qt::Key_Return);
        QCOMPARE(fixture.first->writes, 1);
        if (allowsNil)
            QVERIFY(!fixture.first->value().isValid());
        else
            QCOMPARE(fixture.first->value().value<AttributedString>().string, QString());
    }

    void aFontFromTheFontEditorGoesIntoTheSelection()
    {
        Fixture fixture(value(sample()));
        QTRY_VERIFY(fixture.installed());
        const QVariant font = QVariant::fromValue(platform::Font { "Courier", 20 });
        fixture.editor->setSelectedRange({ 4, 0 });
        fixture.editor->fontProperty()->setReflectedValue(font);
        fixture.editor->fontProperty()->userDidChangeValue(nullptr);
        QCOMPARE(fixture.first->writes, 0); // a caret changes no text
        fixture.editor->setSelectedRange({ 0, 2 });
        fixture.editor->fontProperty()->setReflectedValue(font);
        fixture.editor->fontProperty()->userDidChangeValue(nullptr);
        QCOMPARE(fixture.first->writes, 1);
        const AttributedString sent = overTheWire(fixture.first->value());
        QCOMPARE(strings::attributesAt(sent, 1).value(fontKey), font);
        QCOMPARE(strings::attributesAt(sent, 2).value(fontKey),
            QVariant::fromValue(platform::Font { "Helvetica", 12 }));
    }

    void aTextTooLongToShowWholeIsNeverWrittenBack_data()
    {
        QTest::addColumn<QString>("edit");
        QTest::newRow("typing, then Return") << "typing";
        QTest::newRow("an alignment") << "alignment";
        QTest::newRow("a font") << "font";
        QTest::newRow("paragraph values") << "paragraph";
        QTest::newRow("a colour") << "colour";
    }

    void aTextTooLongToShowWholeIsNeverWrittenBack()
    {
        QFETCH(QString, edit);
        const AttributedString whole = longText(platform::ShownFieldLimit * 3);
        Fixture fixture(value(whole));
        QTRY_VERIFY(fixture.installed());
        const QString shown = whole.string.left(platform::ShownFieldLimit) + QChar(0x2026);
        QCOMPARE(fixture.editor->textView()->toPlainText(), shown);
        QVERIFY(fixture.editor->textView()->isReadOnly());
        fixture.editor->textView()->setFocus();
        fixture.editor->setSelectedRange({ 0, 25 });
        if (edit == QLatin1String("typing")) {
            QTest::keyClicks(fixture.editor->textView(), QStringLiteral("typed"));
            QTest::keyClick(fixture.editor->textView(), Qt::Key_Return);
        } else if (edit == QLatin1String("alignment")) {
            fixture.editor->selectSegment(Editor::AlignRightSegment);
        } else if (edit == QLatin1String("font")) {
            fixture.editor->fontProperty()->setReflectedValue(
                QVariant::fromValue(platform::Font { "Courier", 20 }));
            fixture.editor->fontProperty()->userDidChangeValue(nullptr);
        } else if (edit == QLatin1String("paragraph")) {
            fixture.editor->setProperty("lineSpacing", 6.0);
            fixture.editor->valuesDidFinishChanging();
        } else {
            fixture.editor->setAttribute(colorKey, color(0, 1, 0));
            fixture.editor->userDidChangeValue(nullptr);
        }
        QCOMPARE(fixture.first->writes, 0);
        QCOMPARE(fixture.owner.actions, 0);
        QVERIFY(strings::sameContent(fixture.first->value().value<AttributedString>(), whole));
        // What shows is still the value's beginning as it came.
        QCOMPARE(fixture.editor->textView()->toPlainText(), shown);
        QVERIFY(!strings::attributesAt(fixture.editor->text(), 3).contains(styleKey));
        QCOMPARE(strings::attributesAt(fixture.editor->text(), 3).value(colorKey), color(1, 0, 0));
    }

    void thePartShownIsSaidAndEditingClosedUntilTheValueFits_data()
    {
        QTest::addColumn<qsizetype>("length");
        QTest::addColumn<qsizetype>("runLength");
        QTest::addColumn<qsizetype>("shown");
        QTest::newRow("more characters than are shown")
            << platform::ShownFieldLimit * 3 << qsizetype(10) << platform::ShownFieldLimit;
        QTest::newRow("more runs than are shown")
            << qsizetype(3000) << qsizetype(1) << qsizetype(1024);
        QTest::newRow("runs of three characters, more than are shown")
            << platform::ShownFieldLimit * 2 << qsizetype(3) << qsizetype(3072);
    }

    void thePartShownIsSaidAndEditingClosedUntilTheValueFits()
    {
        QFETCH(qsizetype, length);
        QFETCH(qsizetype, runLength);
        QFETCH(qsizetype, shown);
        const AttributedString whole = longText(length, runLength);
        Fixture fixture(value(whole));
        QTRY_VERIFY(fixture.installed());
        QVERIFY(fixture.editor->showsPart());
        QCOMPARE(
            fixture.editor->textView()->toPlainText(), whole.string.left(shown) + QChar(0x2026));
        QVERIFY(fixture.editor->partNote()->isVisible());
        QCOMPARE(fixture.editor->partNote()->text(),
            QStringLiteral("Showing the first %1 of %2 characters; too long to edit here.")
                .arg(QLocale().toString(shown), QLocale().toString(length)));
        QVERIFY(!fixture.editor->segmentedControl()->isEnabled());
        QVERIFY(!fixture.editor->fontProperty()->view()->isEnabled());

        // A value as long as the editor shows whole is shown whole, and edited again.
        const AttributedString fits = longText(platform::ShownFieldLimit);
        fixture.first->setValue(value(fits));
        QTRY_COMPARE(fixture.editor->textView()->toPlainText(), fits.string);
        QVERIFY(!fixture.editor->showsPart());
        QVERIFY(!fixture.editor->partNote()->isVisible());
        QVERIFY(!fixture.editor->textView()->isReadOnly());
        QVERIFY(fixture.editor->segmentedControl()->isEnabled());
        QVERIFY(fixture.editor->fontProperty()->view()->isEnabled());
        const int writes = fixture.first->writes;
        fixture.editor->setSelectedRange({ 0, 4 });
        fixture.editor->selectSegment(Editor::AlignRightSegment);
        QCOMPARE(fixture.first->writes, writes + 1);
        QCOMPARE(overTheWire(fixture.first->value()).string, fits.string);
    }

    // Numbers each within the editor's bounds that add up to a layout that would never finish,
    // or take seconds: the value shows clamped, read-only, and is never written back.
    void aValueTooCostlyToLayOutShowsClampedAndReadOnly_data()
    {
        QTest::addColumn<AttributedString>("costly");
        const QString spacing = QStringLiteral("NSParagraphSpacing");
        QTest::newRow("10 paragraphs of spacing 1e6") << testkit::paragraphsWith(10, spacing, 1e6);
        QTest::newRow("2048 paragraphs of spacing 8192")
            << testkit::paragraphsWith(2048, spacing, 8192);
        QTest::newRow("2048 lines at 5000 pt") << testkit::linesAtSizes(2048, { 5000 });
        QTest::newRow("1024 runs of missing families") << testkit::runsOfMissingFamilies(1024);
        QList<double> sizes;
        for (int size = 400; size < 1424; ++size)
            sizes.append(size);
        QTest::newRow("1024 runs of 400 to 1423 pt") << testkit::linesAtSizes(2048, sizes, 2);
        // A font engine for each size: over 100 ms to show, though within every other bound.
        QTest::newRow("4096 characters in one paragraph in 1024 runs of 10 to 380 pt")
            << testkit::paragraphOfSizes(1024, 10, 380);
        // A font engine for each size and script: 128 sizes over 16 scripts froze the inspector
        // for over 4 s.
        QTest::newRow("4096 characters at 128 sizes over 16 scripts")
            << testkit::sizesOverScripts(128, 16, 32);
    }

    void aValueTooCostlyToLayOutShowsClampedAndReadOnly()
    {
        QFETCH(AttributedString, costly);
        Fixture fixture(value(costly));
        QTRY_VERIFY(fixture.installed());
        QVERIFY(fixture.editor->showsPart());
        QCOMPARE(fixture.editor->textView()->toPlainText(), costly.string);
        QVERIFY(fixture.editor->partNote()->isVisible());
        QVERIFY2(fixture.editor->partNote()->text().contains(QStringLiteral("too costly")),
            qPrintable(fixture.editor->partNote()->text()));
        QVERIFY(fixture.editor->textView()->isReadOnly());
        QVERIFY(!fixture.editor->segmentedControl()->isEnabled());
        const QTextDocument *shown = fixture.editor->textView()->document();
        for (QTextBlock block = shown->begin(); block.isValid(); block = block.next()) {
            QVERIFY(block.blockFormat().bottomMargin() <= 64);
            for (auto it = block.begin(); !it.atEnd(); ++it)
                QVERIFY(it.fragment().charFormat().font().pointSizeF() <= 72);
        }
        const int writes = fixture.first->writes;
        fixture.editor->setSelectedRange({ 0, 4 });
        fixture.editor->selectSegment(Editor::AlignRightSegment);
        fixture.editor->userDidChangeValue(fixture.editor->textView());
        QCOMPARE(fixture.first->writes, writes);
    }

    // The text view's cursor makes a paragraph of each frame marker, which the cost of a value
    // does not count as one: a value holding them shows them as stand-ins, in one paragraph,
    // read-only, and is never written back.
    void frameMarkersShowAsStandIns_data()
    {
        QTest::addColumn<QChar>("marker");
        QTest::newRow("frame beginnings") << QChar(0xfdd0);
        QTest::newRow("frame ends") << QChar(0xfdd1);
    }

    void frameMarkersShowAsStandIns()
    {
        QFETCH(QChar, marker);
        // Laid out as Qt makes it, 2e6 pixels high: within what it lays out, past what a value
        // of one paragraph costs.
        AttributedString marked
            = testkit::paragraphsWith(10, QStringLiteral("NSParagraphSpacing"), 1e5);
        marked.string.replace(u'\n', marker);
        Fixture fixture(value(marked));
        QTRY_VERIFY(fixture.installed());
        QVERIFY(fixture.editor->showsPart());
        QCOMPARE(fixture.editor->textView()->toPlainText(),
            QString(marked.string).replace(marker, QChar(QChar::ReplacementCharacter)));
        QCOMPARE(fixture.editor->textView()->document()->blockCount(), 1);
        QVERIFY(fixture.editor->partNote()->isVisible());
        QVERIFY2(fixture.editor->partNote()->text().contains(QChar(QChar::ReplacementCharacter)),
            qPrintable(fixture.editor->partNote()->text()));
        QVERIFY(fixture.editor->textView()->isReadOnly());
        QVERIFY(!fixture.editor->segmentedControl()->isEnabled());
        const int writes = fixture.first->writes;
        fixture.editor->setSelectedRange({ 0, 4 });
        fixture.editor->selectSegment(Editor::AlignRightSegment);
        fixture.editor->userDidChangeValue(fixture.editor->textView());
        QCOMPARE(fixture.first->writes, writes);
    }

    // A cluster of more marks than a peer may write would hold the text view for seconds as Qt
    // shapes it: the marks past the bound show as stand-ins, read-only, never written back.
    void longClustersShowAsStandIns_data()
    {
        QTest::addColumn<QString>("text");
        const QString acute(1, QChar(0x0301));
        QTest::newRow("a letter under 4094 marks") << QStringLiteral("a") + acute.repeated(4094);
        QTest::newRow("marks split by non-joiners")
            << QStringLiteral("a") + (acute.repeated(29) + QChar(0x200C)).repeated(136);
    }

    void longClustersShowAsStandIns()
    {
        QFETCH(QString, text);
        Fixture fixture(value(AttributedString { text, {} }));
        QTRY_VERIFY(fixture.installed());
        QVERIFY(fixture.editor->showsPart());
        QString expected = text;
        QVERIFY(strings::breakLongClusters(&expected));
        QCOMPARE(fixture.editor->textView()->toPlainText(), expected);
        QVERIFY2(fixture.editor->partNote()->text().contains(QChar(QChar::ReplacementCharacter)),
            qPrintable(fixture.editor->partNote()->text()));
        QVERIFY(fixture.editor->textView()->isReadOnly());
        const int writes = fixture.first->writes;
        fixture.editor->userDidChangeValue(fixture.editor->textView());
        QCOMPARE(fixture.first->writes, writes);
    }

    void theColourPanelIsLetGoOfWithItsFlagsRestored()
    {
        PZColorPanel *panel = PZColorPanel::sharedColorPanel();
        panel->setAvoidsChangingFirstResponder(false);
        Fixture fixture(value(sample()));
        QTRY_VERIFY(fixture.installed());
        fixture.editor->setSelectedRange({ 0, 3 });
        fixture.editor->selectSegment(Editor::TextColorSegment);
        QVERIFY(fixture.editor->isColorPanelActive());
        QCOMPARE(panel->delegate(), fixture.editor);
        QVERIFY(panel->avoidsChangingFirstResponder());
        QCOMPARE(panel->color(), QColor(Qt::red));
        QCOMPARE(fixture.first->writes, 0); // showing the colour sends nothing back

        fixture.editor->selectSegment(Editor::BackgroundColorSegment);
        QVERIFY(fixture.editor->isColorPanelActive());
        QVERIFY(!fixture.editor->segmentedControl()->isSelected(Editor::TextColorSegment));
        QCOMPARE(panel->color(), QColor(Qt::black)); // no background colour

        panel->setColor(Qt::green);
        QCOMPARE(fixture.first->writes, 1);
        const AttributedString sent = overTheWire(fixture.first->value());
        QCOMPARE(strings::attributesAt(sent, 1).value(strings::BackgroundColorAttribute),
            QVariant::fromValue(Color::fromQColor(Qt::green)));

        panel->close();
        QVERIFY(!fixture.editor->isColorPanelActive());
        QVERIFY(!fixture.editor->segmentedControl()->isSelected(Editor::BackgroundColorSegment));
        QCOMPARE(panel->delegate(), nullptr);
        QVERIFY(!panel->avoidsChangingFirstResponder());
    }

    void anotherEditorTakingThePanelIsLeftAlone()
    {
        PZColorPanel *panel = PZColorPanel::sharedColorPanel();
        panel->setAvoidsChangingFirstResponder(false);
        Fixture one(value(sample()));
        Fixture two(value(sample()));
        QTRY_VERIFY(one.installed() && two.installed());
        one.editor->selectSegment(Editor::TextColorSegment);
        two.editor->selectSegment(Editor::TextColorSegment);
        panel->setColor(Qt::yellow);
        QVERIFY(!one.editor->isColorPanelActive());
        QVERIFY(!one.editor->segmentedControl()->isSelected(Editor::TextColorSegment));
        QCOMPARE(panel->delegate(), two.editor);
        QVERIFY(panel->avoidsChangingFirstResponder());
        two.editor->deactivateColorPanel();
        QVERIFY(!panel->avoidsChangingFirstResponder());
        panel->close();
    }

    void theParagraphPopoverShowsTheDescribedValues()
    {
        Fixture fixture(value(sample()));
        QTRY_VERIFY(fixture.installed());
        fixture.editor->selectSegment(Editor::MoreSegment);
        QCOMPARE(fixture.editor->paragraphStyleError(), QString());
        QVERIFY(fixture.editor->popover()->isVisible());
        QVERIFY(fixture.editor->popover()->findChildren<QLineEdit *>().size() >= 10);
        fixture.editor->popover()->close();
    }

    void aMissingParagraphDescriptionIsAClearError()
    {
        Editor::setDescriptionLoader([](QObject *, platform::Error *error) -> PZInspectorSlice * {
            *error = platform::Error(QStringLiteral("OcellanInspector"), 1,
                QStringLiteral(
                    "The inspector description \u201cPZParagraphStyle\u201d could not be found."));
            return nullptr;
        });
        const auto restore = qScopeGuard([] { Editor::setDescriptionLoader({}); });
        Fixture fixture(value(sample()));
        QTRY_VERIFY(fixture.installed());
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("PZParagraphStyle")));
        fixture.editor->selectSegment(Editor::MoreSegment);
        QVERIFY(fixture.editor->paragraphStyleError().contains(QStringLiteral("PZParagraphStyle")));
        QVERIFY(fixture.editor->popover()->isVisible());
        QVERIFY(fixture.editor->textView()->isEnabled());
        QVERIFY(!fixture.editor->segmentedControl()->isSelected(Editor::MoreSegment));
        fixture.editor->popover()->close();
    }
};

} // namespace

QTEST_MAIN(TestAttributedStringProperty)
#include "tst_attributedstringproperty.moc"
