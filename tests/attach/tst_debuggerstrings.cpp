#include "attach/debuggerstrings.h"

#include <QRegularExpression>
#include <QTest>

namespace {

// Text placed into debugger commands and read back from the debugger's output.
class DebuggerStringsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void literalCannotChangeTheCommand_data();
    void literalCannotChangeTheCommand();
    void printedStrings_data();
    void printedStrings();
};

void DebuggerStringsTest::literalCannotChangeTheCommand_data()
{
    QTest::addColumn<QString>("text");

    QTest::newRow("plain path") << "/usr/local/lib/ocellan/Frameworks/OcellanRemote.framework";
    QTest::newRow("blanks") << "/home/a user/My Frameworks/x.so";
    QTest::newRow("quote ends the literal") << "/tmp/a\"); system(\"rm -rf ~";
    QTest::newRow("backquote substitution") << "/tmp/`process kill`/x";
    QTest::newRow("result reference") << "/tmp/$0/$1";
    QTest::newRow("newline starts a command") << "/tmp/a\nprocess kill\n";
    // These are real backslashes in the text; each must be escaped itself, as \134, or \101 would
    // come back as the letter A.
    QTest::newRow("backslash and digits") << "/tmp/\\101\\x41\\";
    QTest::newRow("non-ASCII") << QString::fromUtf8("/tmp/\xc3\xa9t\xc3\xa9/\xe2\x9c\x93");
    QTest::newRow("control characters") << QString::fromUtf8("/tmp/\x01\x1b[31m\t\r");
}

void DebuggerStringsTest::literalCannotChangeTheCommand()
{
    QFETCH(QString, text);

    // An octal escape ends after three digits, so a digit behind it stays text: \0121 is a newline
    // and then 1.
    const QByteArray literal = PZDebuggerStrings::cStringLiteral(text);
    // Quotes only at the ends; inside, safe characters and three-digit octal escapes.
    static const QRegularExpression safe(
        QStringLiteral(R"(^"(?:[A-Za-z0-9/._\-+,= ]|\\[0-7]{3})*"$)"));
    QVERIFY2(safe.match(QString::fromLatin1(literal)).hasMatch(), literal.constData());
    // The target's compiler reads back exactly the text's bytes.
    QCOMPARE(PZDebuggerStrings::unquotedCString(QString::fromLatin1(literal)), text);
}

void DebuggerStringsTest::printedStrings_data()
{
    QTest::addColumn<QString>("printed");
    QTest::addColumn<QString>("text");

    QTest::newRow("plain") << "\"No such file or directory\""
                           << "No such file or directory";
    QTest::newRow("quote and backslash") << R"("a\"b\\c")"
                                         << "a\"b\\c";
    QTest::newRow("newline and tab") << R"("a\nb\tc")"
                                     << "a\nb\tc";
    QTest::newRow("code point escape")
        << R"("\U00000001\u00e9")" << QString::fromUtf8("\x01\xc3\xa9");
    // The two escapes are bytes of one character, so decoding has to wait until both are
    // collected.
    QTest::newRow("UTF-8 bytes as \\x") << R"("\xc3\xa9")" << QString::fromUtf8("\xc3\xa9");
    // The b is a hex digit too, so \x must stop after two digits. The expected text is split in
    // two literals for the same reason: C++ would read \xbdb as one escape.
    QTest::newRow("invalid byte") << R"("a\xffb")"
                                  << QString::fromUtf8("a\xef\xbf\xbd"
                                                       "b");
    QTest::newRow("not quoted stays") << "<object>"
                                      << "<object>";
    // The last quote still closes the string, and the backslash with nothing after it is kept.
    QTest::newRow("trailing backslash") << "\"a\\\""
                                        << "a\\";
}

void DebuggerStringsTest::printedStrings()
{
    QFETCH(QString, printed);
    QFETCH(QString, text);
    QCOMPARE(PZDebuggerStrings::unquotedCString(printed), text);
}

} // namespace

QTEST_GUILESS_MAIN(DebuggerStringsTest)
#include "tst_debuggerstrings.moc"
