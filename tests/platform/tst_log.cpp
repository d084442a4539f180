#include "platform/log.h"
#include "platform/logbudget.h"
#include "platform/platformlog.h"

#include <QElapsedTimer>
#include <QTest>

namespace {

// What one message carried, as Qt's logging hands it on.
struct Record
{
    QtMsgType type = QtWarningMsg;
    QString category;
    QString file;
    int line = 0;
    QString message;
};

QList<Record> records;

Q_LOGGING_CATEGORY(testLog, "ocellan.test")
// Declared as the modules declare theirs.
Q_LOGGING_CATEGORY(quietLog, "ocellan.test.quiet", QtInfoMsg)

void record(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    records.append({ type, QString::fromLatin1(context.category), QString::fromLatin1(context.file),
        context.line, message });
}

class LogTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void messageCarriesFileNameAndLine();
    void patternGivesFileLineAndText();
    void testsCanExpectAMessage();
    void debugMessagesAreOffUntilTheRulesTurnThemOn();
    void budgetLeavesOutAFlood();
    void quietTimeRefillsTheBudgetUpToItsBurst();
};

void LogTest::messageCarriesFileNameAndLine()
{
    records.clear();
    const QtMessageHandler previous = qInstallMessageHandler(record);
    platform::writeLog(
        testLog(), "/src/connection/server.cpp", 42, QStringLiteral("Dropped ünïcode 100%"));
    qInstallMessageHandler(previous);

    QCOMPARE(records.size(), 1);
    QCOMPARE(records.first().category, QStringLiteral("ocellan.test"));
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
    PZLog(platformLog, QStringLiteral("expected"));
}

// A debug message is neither written nor even made while its category's debug messages are off,
// and carries its category, file and line once the logging rules turn them on.
void LogTest::debugMessagesAreOffUntilTheRulesTurnThemOn()
{
    records.clear();
    const QtMessageHandler previous = qInstallMessageHandler(record);
    int made = 0;
    PZDebugLog(quietLog, (++made, QStringLiteral("off")));
    PZLog(quietLog, QStringLiteral("warned"));
    QLoggingCategory::setFilterRules(QStringLiteral("ocellan.test.quiet.debug=true"));
    PZDebugLog(quietLog, (++made, QStringLiteral("on")));
    QLoggingCategory::setFilterRules(QString());
    qInstallMessageHandler(previous);

    QCOMPARE(made, 1);
    QCOMPARE(records.size(), 2);
    QCOMPARE(records.at(0).type, QtWarningMsg);
    QCOMPARE(records.at(0).message, QStringLiteral("warned"));
    QCOMPARE(records.at(1).type, QtDebugMsg);
    QCOMPARE(records.at(1).category, QStringLiteral("ocellan.test.quiet"));
    QCOMPARE(records.at(1).file, QStringLiteral("tst_log.cpp"));
    QVERIFY(records.at(1).line > 0);
    QCOMPARE(records.at(1).message, QStringLiteral("on"));
}

// A budget writes its burst, counts what it leaves out, and the next line written says so.
void LogTest::budgetLeavesOutAFlood()
{
    records.clear();
    const QtMessageHandler previous = qInstallMessageHandler(record);
    platform::LogBudget budget(3, 0);
    int made = 0;
    for (int n = 0; n < 10; ++n)
        PZLogWithin(testLog, budget, (++made, QStringLiteral("line %1").arg(n)));
    const qint64 leftOut = budget.leftOut();
    platform::writeLog(testLog(), "log.cpp", 1, QStringLiteral("next"), budget.takeLeftOut());
    qInstallMessageHandler(previous);

    QCOMPARE(leftOut, 7);
    QCOMPARE(budget.leftOut(), 0);
    // The text of a line left out is not even made.
    QCOMPARE(made, 3);
    QStringList messages;
    for (const Record &entry : std::as_const(records))
        messages.append(entry.message);
    QCOMPARE(messages,
        (QStringList { QStringLiteral("line 0"), QStringLiteral("line 1"), QStringLiteral("line 2"),
            QStringLiteral("7 more lines of the same source were left out"),
            QStringLiteral("next") }));
}

// Time without lines gives back the steady rate's lines, but never more than the burst: a source
// quiet for long floods no more than a fresh one.
void LogTest::quietTimeRefillsTheBudgetUpToItsBurst()
{
    constexpr int burst = 2;
    constexpr int perSecond = 20;
    platform::LogBudget budget(burst, perSecond);
    QVERIFY(budget.take());
    QVERIFY(budget.take());
    QVERIFY(!budget.take());

    // Ten lines' worth of quiet.
    QElapsedTimer quiet;
    quiet.start();
    QTRY_VERIFY_WITH_TIMEOUT(quiet.hasExpired(10 * 1000 / perSecond), 10000);
    int taken = 0;
    for (int line = 0; line < 10; ++line)
        taken += budget.take() ? 1 : 0;
    // The burst, and at most two lines more should this thread wait 100 ms while taking them.
    QVERIFY2(taken >= burst && taken <= burst + 2,
        qPrintable(QStringLiteral("%1 lines taken after the quiet").arg(taken)));
}

} // namespace

QTEST_GUILESS_MAIN(LogTest)
#include "tst_log.moc"
