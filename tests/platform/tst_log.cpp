#include "platform/log.h"

#include <QTest>

namespace {

// What one message carried, as Qt's logging hands it on.
struct Record
{
    QString category;
    QString file;
    int line = 0;
    QString message;
};

QList<Record> records;

void record(QtMsgType, const QMessageLogContext &context, const QString &message)
{
    records.append({ QString::fromLatin1(context.category), QString::fromLatin1(context.file),
        context.line, message });
}

} // namespace

class LogTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void categoryOfTheWritingModule_data();
    void categoryOfTheWritingModule();
    void messageCarriesFileNameAndLine();
    void patternGivesFileLineAndText();
    void testsCanExpectAMessage();
};

void LogTest::categoryOfTheWritingModule_data()
{
    QTest::addColumn<QString>("sourceFile");
    QTest::addColumn<QString>("category");

    QTest::newRow("platform") << "/src/platform/value.cpp"
                              << "ocellan.platform";
    QTest::newRow("wire") << "/src/wire/fields.cpp"
                          << "ocellan.wire";
    QTest::newRow("connection") << "/work/src/connection/server.cpp"
                                << "ocellan.connection";
    QTest::newRow("observation") << "../src/observation/blocks.cpp"
                                 << "ocellan.observation";
    QTest::newRow("attach") << "src/attach/attachtask.cpp"
                            << "ocellan.attach";
    QTest::newRow("companion") << "/x/companion/core/companionsession.cpp"
                               << "ocellan.companion";
    QTest::newRow("companion's start") << "/x/companion/library/startup.cpp"
                                       << "ocellan.companion";
    QTest::newRow("another folder") << "/tests/support/peer.cpp"
                                    << "ocellan";
    QTest::newRow("no folder") << "main.cpp"
                               << "ocellan";
}

void LogTest::categoryOfTheWritingModule()
{
    QFETCH(QString, sourceFile);
    QFETCH(QString, category);
    QCOMPARE(QString::fromLatin1(platform::logCategory(qPrintable(sourceFile)).categoryName()),
        category);
}

void LogTest::messageCarriesFileNameAndLine()
{
    records.clear();
    const QtMessageHandler previous = qInstallMessageHandler(record);
    platform::writeLog("/src/connection/server.cpp", 42, QStringLiteral("Dropped ünïcode 100%"));
    qInstallMessageHandler(previous);

    QCOMPARE(records.size(), 1);
    QCOMPARE(records.first().category, QStringLiteral("ocellan.connection"));
    QCOMPARE(records.first().file, QStringLiteral("server.cpp"));
    QCOMPARE(records.first().line, 42);
    QCOMPARE(records.first().message, QStringLiteral("Dropped ünïcode 100%"));
}

void LogTest::patternGivesFileLineAndText()
{
    platform::installLogMessagePattern();
    const QMessageLogContext context("server.cpp", 42, nullptr, "ocellan.connection");
    const QString line = qFormatLogMessage(QtWarningMsg, context, QStringLiteral("text"));
    qSetMessagePattern(QString());
    QCOMPARE(line, QStringLiteral("<server.cpp:42> text"));
}

void LogTest::testsCanExpectAMessage()
{
    QTest::ignoreMessage(QtWarningMsg, "expected");
    PZLog(QStringLiteral("expected"));
}

QTEST_GUILESS_MAIN(LogTest)
#include "tst_log.moc"
