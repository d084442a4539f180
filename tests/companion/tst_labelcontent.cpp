// A label's rich text as a peer may give it: nothing the label does not hold already (an
// image, a table, a frame), no resource to load, and no layout past the bounds at the font the
// label will have; what the label holds stays writable back.
#include "companion/core/labelcontent.h"

#include <QApplication>
#include <QLabel>
#include <QTest>

namespace {

QString text(const char *latin1)
{
    return QString::fromLatin1(latin1);
}

// Twenty paragraphs of the style, one "x" each.
QString paragraphs(const char *style, int count = 20)
{
    return QStringLiteral("<p style=\"%1\">x</p>").arg(QLatin1String(style)).repeated(count);
}

const char fewParagraphsAndATable[] = "<h2>Title</h2><p>By <b>someone</b>, <i>2024</i></p>"
                                      "<table><tr><td>Tags</td><td>a, b</td></tr></table>";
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

void LabelContentTest::titleIsJudgedByWhatItHolds_data()
{
    QTest::addColumn<QString>("held");
    QTest::addColumn<int>("format");
    QTest::addColumn<QString>("written");
    QTest::addColumn<QString>("reason");

    const int automatic = int(Qt::AutoText);
    const QString height = text("pixels high");
    const QString image = text("an image that it does not hold");
    const QString resource = text("a resource to load");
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
    QTest::newRow("a table the label does not hold")
        << text("<p>Tags</p>") << automatic << text(fewParagraphsAndATable)
        << text("a table that it does not hold");
    QTest::newRow("Markdown") << QString() << int(Qt::MarkdownText)
                              << text("# Title\n\nSome *text*.") << QString();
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
    QTest::newRow("the label's own image twice")
        << text(iconAndName) << automatic << text(iconAndName).repeated(2) << image;
    QTest::newRow("the label's own image 9000000 px high")
        << text(iconAndName) << automatic
        << QString::fromLatin1(iconAndName)
               .replace(text("height=\"16\""), text("height=\"9000000\""))
        << image;
}

void LabelContentTest::titleIsJudgedByWhatItHolds()
{
    QFETCH(QString, held);
    QFETCH(int, format);
    QFETCH(QString, written);
    QFETCH(QString, reason);

    QLabel label;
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

void LabelContentTest::fontIsJudgedByTheContentAtIt_data()
{
    QTest::addColumn<QString>("held");
    QTest::addColumn<double>("pointSize");
    QTest::addColumn<QString>("reason");

    const QString tallLines = paragraphs("line-height:100000%", 120);
    QTest::newRow("120 lines of a height of 100000 % at 12 pt") << tallLines << 12.0 << QString();
    QTest::newRow("120 lines of a height of 100000 % at 512 pt")
        << tallLines << 512.0 << text("pixels high");
    QTest::newRow("a few paragraphs at 512 pt")
        << text("<h2>Title</h2><p>By <b>someone</b></p>") << 512.0 << QString();
    QTest::newRow("plain text at 512 pt") << QString(4096, u'x') << 512.0 << QString();
}

void LabelContentTest::fontIsJudgedByTheContentAtIt()
{
    QFETCH(QString, held);
    QFETCH(double, pointSize);
    QFETCH(QString, reason);

    QLabel label;
    label.setText(held);
    QFont font = label.font();
    font.setPointSizeF(pointSize);
    const QString refusal = companion::labelcontent::fontRefusal(label, font);
    if (reason.isEmpty())
        QVERIFY2(refusal.isEmpty(), qPrintable(refusal));
    else
        QVERIFY2(refusal.contains(reason), qPrintable(refusal));
}

} // namespace

QTEST_MAIN(LabelContentTest)
#include "tst_labelcontent.moc"
