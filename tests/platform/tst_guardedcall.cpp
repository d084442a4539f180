#include "platform/assertion.h"
#include "platform/connectentry.h"
#include "platform/dispatch.h"
#include "platform/guardedcall.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTest>
#include <QTimer>

namespace {

constexpr const char *childVariable = "OCELLAN_GUARDED_CALL_CHILD";

// Runs one test function of this program in a child process that checks nested guards, and
// answers its output and whether it ended normally.
std::pair<QByteArray, bool> runChild(const char *function)
{
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(childVariable), QStringLiteral("1"));
    environment.insert(QStringLiteral("OCELLAN_CHECK_NESTED_GUARDS"), QStringLiteral("1"));
    child.setProcessEnvironment(environment);
    child.start(QCoreApplication::applicationFilePath(), { QString::fromLatin1(function) });
    if (!child.waitForFinished(30000))
        return { "the child did not end", false };
    const QByteArray output = child.readAllStandardOutput() + child.readAllStandardError();
    return { output, child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0 };
}

class tst_GuardedCall : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // A failure is reported with the file and line of the assertion, and the caller carries on.
    void failureIsReportedAndTheCallerCarriesOn()
    {
        QStringList reported;
        const platform::CaughtFailureHandler previous = platform::setCaughtFailureHandler(
            [&reported](const QString &reason) { reported.append(reason); });
        const int line = __LINE__ + 2;
        const bool completed
            = platform::guardedCall("test", [] { PZAssert(false, QStringLiteral("broken")); });
        platform::setCaughtFailureHandler(previous);
        QVERIFY(!completed);
        QCOMPARE(reported,
            QStringList {
                QStringLiteral("test (tests/platform/tst_guardedcall.cpp:%1): broken").arg(line) });
        QVERIFY(platform::hasCaughtFailure());
        platform::clearCaughtFailure();
    }

    // Under the check a guarded call within another ends the process with both names, also
    // within a signal's delivery; an isolated call within a guarded one is the deliberate form
    // and passes.
    void nestedGuardsFailUnderTheCheck_data()
    {
        QTest::addColumn<QByteArray>("function");
        QTest::addColumn<bool>("passes");
        QTest::addColumn<QByteArray>("failure");
        QTest::newRow("guarded within guarded") << QByteArray("guardedWithinGuardedChild") << false
                                                << QByteArray("Guarded twice: inner within outer");
        QTest::newRow("isolated within guarded")
            << QByteArray("isolatedWithinGuardedChild") << true << QByteArray();
        QTest::newRow("guarded within a signal's delivery within guarded")
            << QByteArray("guardedWithinSignalWithinGuardedChild") << false
            << QByteArray("Guarded twice: inner within signal");
        QTest::newRow("guarded from an event loop run within guarded")
            << QByteArray("guardedFromLoopWithinGuardedChild") << true << QByteArray();
        QTest::newRow("guarded within guarded in a running event loop")
            << QByteArray("guardedWithinGuardedInLoopChild") << false
            << QByteArray("Guarded twice: inner within outer");
    }
    void nestedGuardsFailUnderTheCheck()
    {
        QFETCH(QByteArray, function);
        QFETCH(bool, passes);
        QFETCH(QByteArray, failure);
        const auto [output, ended] = runChild(function.constData());
        QVERIFY2(ended == passes, output.constData());
        QVERIFY2(output.contains(failure), output.constData());
    }

    void guardedWithinGuardedChild()
    {
        if (!qEnvironmentVariableIsSet(childVariable))
            QSKIP("runs only as the child of nestedGuardsFailUnderTheCheck");
        platform::guardedCall("outer", [] { platform::guardedCall("inner", [] {}); });
    }

    void isolatedWithinGuardedChild()
    {
        if (!qEnvironmentVariableIsSet(childVariable))
            QSKIP("runs only as the child of nestedGuardsFailUnderTheCheck");
        bool ran = false;
        QVERIFY(platform::guardedCall(
            "outer", [&ran] { platform::isolatedCall("inner", [&ran] { ran = true; }); }));
        QVERIFY(ran);
    }

    // An event loop run within a guarded call (a menu's, a drag's) enters our code anew: the
    // work it dispatches is an entry of its own.
    void guardedFromLoopWithinGuardedChild()
    {
        if (!qEnvironmentVariableIsSet(childVariable))
            QSKIP("runs only as the child of nestedGuardsFailUnderTheCheck");
        bool ran = false;
        QVERIFY(platform::guardedCall("outer", [&ran] {
            QEventLoop loop;
            platform::dispatchToMain([&] {
                ran = true;
                loop.quit();
            });
            loop.exec();
        }));
        QVERIFY(ran);
    }

    // Within a running event loop a guarded call within another is still a nesting.
    void guardedWithinGuardedInLoopChild()
    {
        if (!qEnvironmentVariableIsSet(childVariable))
            QSKIP("runs only as the child of nestedGuardsFailUnderTheCheck");
        QEventLoop loop;
        QTimer::singleShot(0, &loop, [&loop] {
            platform::guardedCall("outer", [] { platform::guardedCall("inner", [] {}); });
            loop.quit();
        });
        loop.exec();
    }

    // A signal our guarded code makes an object emit is delivered, not a nesting; a guarded
    // call the slot makes still is one.
    void guardedWithinSignalWithinGuardedChild()
    {
        if (!qEnvironmentVariableIsSet(childVariable))
            QSKIP("runs only as the child of nestedGuardsFailUnderTheCheck");
        QObject sender;
        platform::connectEntry("signal", &sender, &QObject::objectNameChanged, &sender,
            [] { platform::guardedCall("inner", [] {}); });
        platform::guardedCall(
            "outer", [&sender] { sender.setObjectName(QStringLiteral("renamed")); });
    }
};

} // namespace

QTEST_GUILESS_MAIN(tst_GuardedCall)
#include "tst_guardedcall.moc"
