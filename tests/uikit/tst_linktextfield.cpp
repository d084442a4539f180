/*
 * Checks where PZLinkTextField finds links in its HTML and which of them a click opens. A
 * UrlRecorder is registered as the handler for every scheme under test before the first test, so
 * opened links end in its list instead of the desktop. Click tests show the field, take a link's
 * rectangle from linkInfos and click inside or beside it. The recorder is shared by all tests, so
 * each click test empties it first.
 */
#include "uikit/linktextfield.h"

#include <QDesktopServices>
#include <QSignalSpy>
#include <QTest>

namespace {

// Stands in for the desktop: records every link handed to it.
class UrlRecorder : public QObject
{
    Q_OBJECT

public:
    QList<QUrl> opened;

public slots:
    // QDesktopServices calls the handler by name through the meta-object, so this must stay a slot
    // called "open".
    void open(const QUrl &url) { opened.append(url); }
};

class tst_LinkTextField : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void noLinkRunMeansNoInfos();
    void wrappedRunHasOneInfoPerLine();
    void clickOpensOnlyWebAndMailLinks_data();
    void clickOpensOnlyWebAndMailLinks();
    void clickBesideLinksOpensNothing();

private:
    // A member, so it outlives the handlers that point to it until cleanupTestCase removes them.
    UrlRecorder m_recorder;
};

void tst_LinkTextField::initTestCase()
{
    // Schemes that must not open are registered too: if one did open, it would be recorded and
    // fail the test rather than start a program.
    for (const char *scheme : { "http", "https", "mailto", "file", "ftp", "javascript" })
        QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), &m_recorder, "open");
}

void tst_LinkTextField::cleanupTestCase()
{
    for (const char *scheme : { "http", "https", "mailto", "file", "ftp", "javascript" })
        QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
}

void tst_LinkTextField::noLinkRunMeansNoInfos()
{
    PZLinkTextField field;
    field.resize(200, 30);
    field.setHtml(QStringLiteral("plain <b>text</b>"));
    QVERIFY(field.linkInfos().isEmpty());
}

void tst_LinkTextField::wrappedRunHasOneInfoPerLine()
{
    PZLinkTextField field;
    field.resize(120, 30);
    field.setHtml(QStringLiteral(
        "See <a href=\"https://example.org/a\">the long documentation page here</a> now"));
    const QList<PZLinkInfo> infos = field.linkInfos();
    QVERIFY2(infos.size() >= 2, qPrintable(QString::number(infos.size())));
    for (const PZLinkInfo &info : infos) {
        // "See " is 4 characters and the link text 32. Each line's info describes the whole run;
        // only the rectangle belongs to the line.
        QCOMPARE(info.location, 4);
        QCOMPARE(info.length, 32);
        QCOMPARE(info.url, QStringLiteral("https://example.org/a"));
    }
    // The second piece starts below the first, with half a pixel for rounding.
    QVERIFY(infos[1].rect.top() >= infos[0].rect.bottom() - 0.5);
}

void tst_LinkTextField::clickOpensOnlyWebAndMailLinks_data()
{
    QTest::addColumn<QString>("link");
    QTest::addColumn<bool>("opens");
    QTest::newRow("http") << "http://example.org/" << true;
    QTest::newRow("https") << "https://example.org/" << true;
    QTest::newRow("mailto") << "mailto:someone@example.org" << true;
    // Schemes are case-insensitive, so this counts as https.
    QTest::newRow("upper-case scheme") << "HTTPS://example.org/" << true;
    QTest::newRow("local file") << "file:///etc/passwd" << false;
    QTest::newRow("ftp") << "ftp://example.org/" << false;
    QTest::newRow("script") << "javascript:alert(1)" << false;
    QTest::newRow("not a URL") << "just words" << false;
}

void tst_LinkTextField::clickOpensOnlyWebAndMailLinks()
{
    QFETCH(QString, link);
    QFETCH(bool, opens);
    m_recorder.opened.clear();
    PZLinkTextField field;
    field.resize(300, 30);
    // Escaping keeps quotes or ampersands in a link from breaking the attribute.
    field.setHtml(QStringLiteral("<a href=\"%1\">link</a>").arg(link.toHtmlEscaped()));
    field.show();
    QVERIFY(QTest::qWaitForWindowExposed(&field));
    const QList<PZLinkInfo> infos = field.linkInfos();
    QCOMPARE(infos.size(), 1);
    QSignalSpy opened(&field, &PZLinkTextField::linkOpened);
    // Link rectangles are in the field's coordinates but the click goes to the viewport: a centre
    // at 20, 14 with the viewport at 2, 2 is clicked at 18, 12.
    const QPoint point = infos[0].rect.center().toPoint() - field.viewport()->pos();
    QTest::mouseClick(field.viewport(), Qt::LeftButton, {}, point);
    QCOMPARE(m_recorder.opened.size(), opens ? 1 : 0);
    // The signal must agree with the recorder, so a refused link is not reported as opened.
    QCOMPARE(opened.count(), opens ? 1 : 0);
}

void tst_LinkTextField::clickBesideLinksOpensNothing()
{
    m_recorder.opened.clear();
    PZLinkTextField field;
    field.resize(300, 30);
    field.setHtml(QStringLiteral("<a href=\"https://example.org/\">link</a> and more words"));
    field.show();
    QVERIFY(QTest::qWaitForWindowExposed(&field));
    // value(0) yields an empty info if no link was found, where indexing would assert.
    const QRectF link = field.linkInfos().value(0).rect;
    // On the link's line but 40 to its right, over the plain words.
    QTest::mouseClick(field.viewport(), Qt::LeftButton, {},
        QPoint(int(link.right()) + 40, int(link.center().y())) - field.viewport()->pos());
    QVERIFY(m_recorder.opened.isEmpty());
}

} // namespace

QTEST_MAIN(tst_LinkTextField)
#include "tst_linktextfield.moc"
