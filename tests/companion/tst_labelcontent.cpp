// A label's rich text as a peer may give it: nothing the label does not hold already (an
// image, a table, a frame), no resource to load, and no layout past the bounds at the font the
// label will have; what the label holds stays writable back.
#include "companion/core/admission/labelcontent.h"
#include "support/testkit/largetexts.h"

#include <QApplication>
#include <QLabel>
#include <QTest>

namespace {

// Checks how a label's rich text and font are judged before a change, by asking titleRefusal and
// fontRefusal for a verdict on a QLabel that is never shown. Rows from the data methods give what
// the label holds, what is proposed, and a fragment of the refusal, where an empty fragment means
// the proposal must be accepted. The proposal is not applied to the label by the tests, so the
// held text stays the baseline for the verdict. Many rows come in pairs that differ in one
// respect, which pins a bound or shows that held content is exempt.
QString text(const char *latin1)
{
    return QString::fromLatin1(latin1);
}

// Twenty paragraphs of the style, one "x" each.
QString paragraphs(const char *style, int count = 20)
{
    // The style is filled in before the repeat, so one arg() call serves all the copies.
    return QStringLiteral("<p style=\"%1\">x</p>").arg(QLatin1String(style)).repeated(count);
}

// Serves as held and as proposed text; a row below edits "2024", which stands outside the table,
// so the table itself stays as held.
const char fewParagraphsAndATable[] = "<h2>Title</h2><p>By <b>someone</b>, <i>2024</i></p>"
                                      "<table><tr><td>Tags</td><td>a, b</td></tr></table>";
// Rows below replace "Name" and height="16" by exact match, so a change to either spelling here
// would leave those rows proposing the held text unchanged.
const char iconAndName[] = "<img src=\":/icons/logo.png\" width=\"16\" height=\"16\"> Name";

class LabelContentTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void titleIsJudgedByWhatItHolds_data();
    void titleIsJudgedByWhatItHolds();
    void fontIsJudgedByTheContentAtIt_data();
    void fontIsJudgedByTheContentAtIt();
};

// The reason is a fragment to be found in the refusal, so a row pins the rule that fired without
// fixing the whole sentence.
void LabelContentTest::titleIsJudgedByWhatItHolds_data()
{
    QTest::addColumn<QString>("held");
    QTest::addColumn<int>("format");
    QTest::addColumn<QString>("written");
    QTest::addColumn<QString>("reason");

    // The column is declared int and QTest checks the type of each value streamed into a row,
    // hence the casts of the enum here and below.
    const int automatic = int(Qt::AutoText);
    const QString height = text("pixels high");
    const QString image = text("an image that it does not hold");
    const QString resource = text("a resource to load");
    // Twenty margins of 1,000,000 px add up to about 20,000,000 px, from a text of under a
    // kilobyte.
    QTest::newRow("twenty paragraphs with a margin of 1000000 px")
        << QString() << automatic << paragraphs("margin-top:1000000px") << height;
    QTest::newRow("twenty lines of a height of 1000000 px")
        << QString() << automatic << paragraphs("line-height:1000000px") << height;
    QTest::newRow("a few paragraphs")
        << QString() << automatic << text("<h2>Title</h2><p>By <b>someone</b></p>") << QString();
    QTest::newRow("a few paragraphs and a table the label holds")
        << text(fewParagraphsAndATable) << automatic
        << QString::fromLatin1(fewParagraphsAndATable).replace(text("2024"), text("2025"))
        << QString();
    // The text accepted in the row above is refused here, because this label holds a paragraph and
    // no table: the verdict depends on the held content, not on the markup alone.
    QTest::newRow("a table the label does not hold")
        << text("<p>Tags</p>") << automatic << text(fewParagraphsAndATable)
        << text("a table that it does not hold");
    // The format must be set explicitly, since automatic detection recognises HTML but would take
    // this as plain text.
    QTest::newRow("Markdown") << QString() << int(Qt::MarkdownText)
                              << text("# Title\n\nSome *text*.") << QString();
    // These images name no source, so the refusal expected is the one for an image not held; the
    // rows below that name one expect the resource reason instead.
    QTest::newRow("twenty images 1000000 px high")
        << QString() << automatic << text("<img width=\"1\" height=\"1000000\"><br>").repeated(20)
        << image;
    QTest::newRow("an image 9000000 px high and two paragraphs")
        << QString() << automatic << text("<img width=\"10\" height=\"9000000\"><p>x</p><p>y</p>")
        << image;
    QTest::newRow("an image of a device")
        << QString() << automatic << text("<img src=\"/dev/zero\">") << resource;
    QTest::newRow("an image by a file URL")
        << QString() << automatic << text("<img src=\"file:///dev/zero\">") << resource;
    QTest::newRow("an image by a data URL")
        << QString() << automatic << text("<img src=\"data:image/png;base64,iVBORw0KGgo=\">")
        << resource;
    QTest::newRow("an image in Markdown")
        << QString() << int(Qt::MarkdownText) << text("![x](/dev/zero)") << resource;
    QTest::newRow("a background of the body")
        << QString() << automatic << text("<body background=\"/dev/zero\">x</body>") << resource;
    QTest::newRow("a background image in a style")
        << QString() << automatic << text("<p style=\"background-image:url(/dev/zero)\">x</p>")
        << resource;
    // The label holds no table either, yet the resource must be named in the refusal.
    QTest::newRow("a background of a table cell")
        << QString() << automatic
        << text("<table><tr><td background=\"/dev/zero\">x</td></tr></table>") << resource;
    QTest::newRow("a linked style sheet")
        << QString() << automatic
        << text("<html><head><link rel=\"stylesheet\" type=\"text/css\" href=\"/dev/zero\"></head>"
                "<body>x</body></html>")
        << resource;
    QTest::newRow("an imported style sheet")
        << QString() << automatic << text("<style>@import url(/dev/zero);</style><p>x</p>")
        << resource;
    QTest::newRow("the label's own image, its text edited")
        << text(iconAndName) << automatic
        << QString::fromLatin1(iconAndName).replace(text("Name"), text("Other")) << QString();
    // Holding an image once does not cover a second copy of it.
    QTest::newRow("the label's own image twice")
        << text(iconAndName) << automatic << text(iconAndName).repeated(2) << image;
    // The source is the held one and only the height differs, so a match by source alone would let
    // this through.
    QTest::newRow("the label's own image 9000000 px high")
        << text(iconAndName) << automatic
        << QString::fromLatin1(iconAndName)
               .replace(text("height=\"16\""), text("height=\"9000000\""))
        << image;

    // The text rules hold for what the document will hold, however the title spells it.
    const QString marks = text("combining marks, joiners and format characters in one cluster");
    // 769 is 0x301, the combining acute accent. The bound is 30 marks, so 31 is the first count
    // refused; the row with 30 below is the last accepted.
    QTest::newRow("31 marks as decimal references")
        << QString() << automatic << text("<b>a") + text("&#769;").repeated(31) + text("</b>")
        << text("31 ") + marks;
    QTest::newRow("678 marks as hexadecimal references")
        << QString() << automatic << text("<p>a") + text("&#x301;").repeated(678) + text("</p>")
        << text("678 ") + marks;
    // Each group is 29 marks and a non-joiner, and ten groups make 290 + 10 = 300. No run of marks
    // passes 30 by itself, so the row fails if a non-joiner ends the cluster or is left out of the
    // count.
    QTest::newRow("marks split by non-joiners, as references") << QString() << automatic
                                                               << text("<p>a")
            + (text("&#x301;").repeated(29) + text("&#x200C;")).repeated(10) + text("</p>")
                                                               << text("300 ") + marks;
    QTest::newRow("30 marks as references")
        << QString() << automatic << text("<b>a") + text("&#769;").repeated(30) + text("</b>")
        << QString();
    // Forty marks are past the bound, but the cluster is already held and just the word after it
    // changes.
    QTest::newRow("the label's own marks, the text after them edited")
        << text("<b>a") + QString(40, QChar(0x0301)) + text("</b> one") << automatic
        << text("<b>a") + QString(40, QChar(0x0301)) + text("</b> two") << QString();
    // Qt's markers, which a text view refuses too.
    const QString frame = text("which a text document keeps for the edge of a frame");
    const QString object = text("which a text document keeps for an image or another object");
    const int plain = int(Qt::PlainText);
    QTest::newRow("a plain title adding U+FDD0")
        << text("Notes") << plain << QStringLiteral("Notes\uFDD0") << text("U+FDD0, ") + frame;
    QTest::newRow("a plain title adding U+FDD1")
        << text("Notes") << automatic << QStringLiteral("x\uFDD1y") << text("U+FDD1, ") + frame;
    QTest::newRow("a plain title adding U+FFFC")
        << QString() << automatic << QStringLiteral("\uFFFC") << text("U+FFFC, ") + object;
    // Rich rows check for the code point alone, while the plain ones above also check the
    // explanation after it.
    QTest::newRow("a rich title adding U+FDD0")
        << QString() << automatic << QStringLiteral("<b>x\uFDD0</b>") << text("U+FDD0");
    QTest::newRow("a rich title adding U+FDD1 as a reference")
        << QString() << automatic << text("<b>x&#xfdd1;</b>") << text("U+FDD1");
    // 65532 is 0xFFFC in decimal, so the character shows up only once the reference is decoded.
    QTest::newRow("a rich title adding U+FFFC as a reference")
        << QString() << automatic << text("<i>x</i>&#65532;") << text("U+FFFC");
    QTest::newRow("Markdown adding U+FFFC as a reference")
        << QString() << int(Qt::MarkdownText) << text("*x* &#xFFFC;") << text("U+FFFC");
    // One marker is held and one is proposed, so nothing is added although the text on both sides
    // of it changes.
    QTest::newRow("a plain title with its own U+FFFC, edited around it")
        << QStringLiteral("a\uFFFCb") << plain << QStringLiteral("za\uFFFCbc") << QString();
    // 0x110000 is one past the last Unicode code point, and the second number does not fit in 32
    // bits. Neither may be mistaken for a marker or cause a refusal.
    QTest::newRow("a reference to no character")
        << QString() << automatic << text("<b>x&#x110000;&#99999999999;</b>") << QString();
    // A font engine for each font and script: a label of 36 scripts held its host for seconds.
    const QString scripts = text("fallback font engine");
    QTest::newRow("a rich title in 36 scripts")
        << QString() << automatic << text("<b>") + testkit::scriptWords(36) + text("</b>")
        << scripts;
    QString spans;
    // Sizes run from 8 to 127 px, so no two spans share one. Eight scripts at a single size are
    // accepted in the last row; here 120 sizes by 8 scripts make 960 combinations, which shows
    // that size counts as well as script.
    for (int span = 0; span < 120; ++span)
        spans += QStringLiteral("<span style=\"font-size:%1px\">%2</span>")
                     .arg(8 + span)
                     .arg(testkit::scriptWords(8));
    QTest::newRow("120 spans at sizes of their own, 8 scripts each")
        << QString() << automatic << spans << scripts;
    QTest::newRow("a rich title in 8 scripts")
        << QString() << automatic << text("<b>") + testkit::scriptWords(8) + text("</b>")
        << QString();
}

// Asks for two verdicts on the same label: the row's proposal, then the held text itself, which
// must pass even where it breaks a bound, as the forty marks do.
void LabelContentTest::titleIsJudgedByWhatItHolds()
{
    QFETCH(QString, held);
    QFETCH(int, format);
    QFETCH(QString, written);
    QFETCH(QString, reason);

    QLabel label;
    // The format is part of what is judged, as it decides whether the same characters are read as
    // markup, Markdown or plain text.
    label.setTextFormat(Qt::TextFormat(format));
    label.setText(held);
    const QString refusal = companion::labelcontent::titleRefusal(label, written);
    if (reason.isEmpty())
        QVERIFY2(refusal.isEmpty(), qPrintable(refusal));
    else
        QVERIFY2(refusal.contains(reason), qPrintable(refusal));
    // What the label holds may always be written back.
    QCOMPARE(companion::labelcontent::titleRefusal(label, held), QString());
}

// Here the text is fixed and the font is what is proposed, so a height that follows the font can
// pass at one size and fail at another.
void LabelContentTest::fontIsJudgedByTheContentAtIt_data()
{
    QTest::addColumn<QString>("held");
    QTest::addColumn<double>("pointSize");
    QTest::addColumn<QString>("reason");

    // A line height of 100000 % is 1000 times the natural one. Going from 12 pt to 512 pt makes
    // the same 120 lines about 43 times higher, which carries them over the bound.
    const QString tallLines = paragraphs("line-height:100000%", 120);
    QTest::newRow("120 lines of a height of 100000 % at 12 pt") << tallLines << 12.0 << QString();
    QTest::newRow("120 lines of a height of 100000 % at 512 pt")
        << tallLines << 512.0 << text("pixels high");
    QTest::newRow("a few paragraphs at 512 pt")
        << text("<h2>Title</h2><p>By <b>someone</b></p>") << 512.0 << QString();
    // Long plain text at the largest size tested must still pass, so the font size alone is no
    // ground for refusal.
    QTest::newRow("plain text at 512 pt") << QString(4096, u'x') << 512.0 << QString();
}

void LabelContentTest::fontIsJudgedByTheContentAtIt()
{
    QFETCH(QString, held);
    QFETCH(double, pointSize);
    QFETCH(QString, reason);

    QLabel label;
    label.setText(held);
    // A copy of the label's own font with only the size changed; it is passed to the check and not
    // set on the label.
    QFont font = label.font();
    font.setPointSizeF(pointSize);
    const QString refusal = companion::labelcontent::fontRefusal(label, font);
    if (reason.isEmpty())
        QVERIFY2(refusal.isEmpty(), qPrintable(refusal));
    else
        QVERIFY2(refusal.contains(reason), qPrintable(refusal));
}

} // namespace

// Supplies the QApplication that must exist before a QLabel can be built or text measured.
QTEST_MAIN(LabelContentTest)
#include "tst_labelcontent.moc"
