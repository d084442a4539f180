/*
 * Tests how token lists travel over the clipboard: a write leaves both a token form and joined
 * plain text, and a read prefers the token form but falls back to the text. The reading cases hand
 * a mime data object straight to the parser, so they do not touch the system clipboard.
 */
#include "tokenvalues.h"
#include "uikit/tokenpasteboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QTest>

namespace {

class TestTokenPasteboard : public QObject
{
    Q_OBJECT

private slots:
    void writesTokensAndPlainText();
    void readsWhatOthersPut_data();
    void readsWhatOthersPut();
    void reportsAWriteTheClipboardRefused();
};

void TestTokenPasteboard::writesTokensAndPlainText()
{
    const PZTokenList tokens { PZToken("MMM"), PZToken(" "), PZToken("d") };
    QVERIFY(PZTokenPasteboard::write(tokens));

    const QMimeData *held = QGuiApplication::clipboard()->mimeData();
    QVERIFY(held);
    QCOMPARE(held->text(), QStringLiteral("MMM d"));
    QCOMPARE(tokenValues(PZTokenPasteboard::read().value()), QStringList({ "MMM", " ", "d" }));
}

// Any program can put anything under our type; a form we cannot read falls back to the text.
void TestTokenPasteboard::readsWhatOthersPut_data()
{
    QTest::addColumn<QByteArray>("tokensForm");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("readable");
    QTest::addColumn<QStringList>("tokens");

    QTest::newRow("plain text only")
        << QByteArray() << "EEE, d" << true << QStringList { "EEE, d" };
    QTest::newRow("token form wins") << QByteArray(R"(["EEE",", ","d"])") << "ignored" << true
                                     << QStringList { "EEE", ", ", "d" };
    QTest::newRow("malformed token form")
        << QByteArray("[\"EEE\",") << "EEE" << true << QStringList { "EEE" };
    // This is valid JSON and a list, but its elements are not strings, so the form is rejected as
    // a whole and the text is used.
    QTest::newRow("token form of numbers")
        << QByteArray("[1,2]") << "d" << true << QStringList { "d" };
    // With no text to fall back on, an unusable token form makes the whole read fail.
    QTest::newRow("token form not a list")
        << QByteArray(R"({"a":"b"})") << QString() << false << QStringList();
    // One character past the limit gives no result at all, not a shortened one.
    QTest::newRow("too long") << QByteArray() << QString(PZTokenPasteboard::maximumLength + 1, 'd')
                              << false << QStringList();
    QTest::newRow("nothing of ours") << QByteArray() << QString() << false << QStringList();
}

void TestTokenPasteboard::readsWhatOthersPut()
{
    QFETCH(QByteArray, tokensForm);
    QFETCH(QString, text);
    QFETCH(bool, readable);
    QFETCH(QStringList, tokens);

    QMimeData data;
    // An empty column means the format is absent from the data, not present with empty content.
    if (!tokensForm.isEmpty())
        data.setData(PZTokenPasteboard::tokensMimeType(), tokensForm);
    if (!text.isEmpty())
        data.setText(text);
    const std::optional<PZTokenList> read = PZTokenPasteboard::tokensFromMimeData(&data);
    QCOMPARE(read.has_value(), readable);
    // Unreadable rows hold no value, so the optional is dereferenced only after this check.
    if (read)
        QCOMPARE(tokenValues(*read), tokens);
}

void TestTokenPasteboard::reportsAWriteTheClipboardRefused()
{
    // A refusal can be provoked only where the clipboard has no selection mode, so platforms that
    // support it skip the test.
    if (QGuiApplication::clipboard()->supportsSelection())
        QSKIP("this platform keeps a selection clipboard, so no write is refused here");
    QVERIFY(!PZTokenPasteboard::write({ PZToken("d") }, QClipboard::Selection));
}

} // namespace

QTEST_MAIN(TestTokenPasteboard)
#include "tst_tokenpasteboard.moc"
