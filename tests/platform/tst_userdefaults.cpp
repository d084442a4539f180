/*
 * Checks how UserDefaults keeps settings in memory and in its file, one fresh temporary directory
 * per test. Persistence is observed through a second instance opened on the same file, either
 * after the first has gone out of scope or, through valueInFile(), while it is still alive. The
 * last two tests set a write delay, so memory and file differ for a while; they need the event
 * loop to run before the two agree again.
 */
#include "platform/assertion.h"
#include "platform/notificationcenter.h"
#include "platform/terminationsignals.h"
#include "platform/userdefaults.h"
#include "platform/valuetypes.h"
#include "support/testkit/assertionfailure.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <csignal>

using platform::UserDefaults;

namespace {

class tst_UserDefaults : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void registeredDefaultsAnswerButAreNeverWritten();
    void unsetKeysReadAsOffAndEmpty();
    void storedValueOverridesRegisteredDefault();
    void valuesKeepTheirKindAcrossInstances_data();
    void valuesKeepTheirKindAcrossInstances();
    void changesPostNotification();
    void nonPropertyListValueFails();
    void unreadableLinesAreSkipped();
    void aBurstOfChangesIsWrittenOnceAfterTheDelay();
    void unwrittenChangesAreWrittenWhenTheApplicationQuits_data();
    void unwrittenChangesAreWrittenWhenTheApplicationQuits();

private:
    // Valid only after init() has made the directory. The file itself is not created here, so a
    // test's first instance starts without one.
    QString fileName() const { return m_dir->filePath(QStringLiteral("defaults.defaults")); }
    // What another instance reads from the file now.
    QVariant valueInFile(const QString &key) const { return UserDefaults(fileName()).value(key); }
    // Replaced before each test and data row; destroying the old directory deletes the files left
    // in it.
    std::unique_ptr<QTemporaryDir> m_dir;
};

void tst_UserDefaults::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    // A failure here makes Qt Test skip the test function that would follow.
    QVERIFY(m_dir->isValid());
}

void tst_UserDefaults::registeredDefaultsAnswerButAreNeverWritten()
{
    {
        UserDefaults defaults(fileName());
        defaults.registerDefaults({ { "PZAutomaticallyRefreshKey", true }, { "PZOtherKey", 3 } });
        // A second registration merges into the first: PZOtherKey goes from 3 to 4, while the
        // other key still answers true.
        defaults.registerDefaults({ { "PZOtherKey", 4 } });
        QCOMPARE(defaults.value("PZAutomaticallyRefreshKey"), QVariant(true));
        QCOMPARE(defaults.value("PZOtherKey"), QVariant(4));
        QVERIFY(!defaults.contains("PZAutomaticallyRefreshKey"));
        defaults.setValue("PZStoredKey", 1);
    }
    UserDefaults reopened(fileName());
    // Nothing is registered on this instance, so a valid value could only have come from the file.
    // The stored key below shows that the file was in fact written.
    QVERIFY(!reopened.value("PZAutomaticallyRefreshKey").isValid());
    QCOMPARE(reopened.value("PZStoredKey"), QVariant(1));
}

void tst_UserDefaults::unsetKeysReadAsOffAndEmpty()
{
    UserDefaults defaults(fileName());
    QVERIFY(!defaults.value("PZFilterCellsKey").isValid());
    QVERIFY(!defaults.contains("PZFilterCellsKey"));
    QCOMPARE(defaults.boolForKey("PZFilterCellsKey"), false);
    QCOMPARE(defaults.integerForKey("PZFilterCellsKey"), 0);
    QVERIFY(defaults.stringForKey("PZFilterStringKey").isEmpty());
}

void tst_UserDefaults::storedValueOverridesRegisteredDefault()
{
    UserDefaults defaults(fileName());
    defaults.registerDefaults({ { "PZAlwaysOnTopKey", false } });
    defaults.setValue("PZAlwaysOnTopKey", true);
    QVERIFY(defaults.contains("PZAlwaysOnTopKey"));
    QCOMPARE(defaults.boolForKey("PZAlwaysOnTopKey"), true);
    defaults.remove("PZAlwaysOnTopKey");
    QVERIFY(!defaults.contains("PZAlwaysOnTopKey"));
    // Removing drops only the stored true, and the registered false answers again.
    QCOMPARE(defaults.value("PZAlwaysOnTopKey"), QVariant(false));
    defaults.setValue("PZAlwaysOnTopKey", true);
    // Storing an invalid QVariant counts as removing the key.
    defaults.setValue("PZAlwaysOnTopKey", QVariant());
    QVERIFY(!defaults.contains("PZAlwaysOnTopKey"));
}

void tst_UserDefaults::valuesKeepTheirKindAcrossInstances_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::newRow("bool") << QVariant(true);
    QTest::newRow("int") << QVariant(-7);
    QTest::newRow("64-bit") << QVariant(qint64(1) << 40);
    // 18446744073709551615 is beyond the signed 64-bit range, so reading it back as signed would
    // fail.
    QTest::newRow("unsigned") << QVariant(std::numeric_limits<quint64>::max());
    QTest::newRow("double") << QVariant(0.1);
    // The file holds one entry per line with '=' after the key, so a newline or '=' in a value
    // must not be taken for structure.
    QTest::newRow("text") << QVariant(QStringLiteral("a=b %20\nnext line, ünïcode"));
    QTest::newRow("empty text") << QVariant(QString(""));
    // The length is given because the data begins with a zero byte, where a C string would end.
    QTest::newRow("data") << QVariant(QByteArray("\x00\x01\xff", 3));
    QTest::newRow("list of texts") << QVariant(QStringList { "a", "b" });
    QTest::newRow("dictionary") << QVariant(
        QVariantMap { { "x", 1 }, { "y", QVariantList { true, QStringLiteral("z") } } });
}

void tst_UserDefaults::valuesKeepTheirKindAcrossInstances()
{
    QFETCH(QVariant, value);
    const QString key = QStringLiteral("PZ key/with = odd characters");
    {
        UserDefaults defaults(fileName());
        defaults.setValue(key, value);
        defaults.setValue("PZNeighbourKey", 1);
    }
    UserDefaults reopened(fileName());
    const QVariant read = reopened.value(key);
    // The type is compared separately because QVariant equality converts between numbers: int 1
    // equals a 64-bit 1.
    QCOMPARE(read.metaType(), value.metaType());
    QCOMPARE(read, value);
    QCOMPARE(reopened.value("PZNeighbourKey"), QVariant(1));
}

void tst_UserDefaults::changesPostNotification()
{
    UserDefaults defaults(fileName());
    QStringList changedKeys;
    auto *center = platform::NotificationCenter::defaultCenter();
    const auto id = center->addObserver(platform::UserDefaultsDidChangeNotification, &defaults,
        [&](const platform::Notification &notification) {
            changedKeys << notification.userInfo.value("key").toString();
        });
    defaults.registerDefaults({ { "PZA", 1 } });
    defaults.setValue("PZA", 2);
    defaults.setValue("PZA", 2);
    // Equal in number to the stored 2 but of another type, so it counts as a change. With the
    // first set and the first remove that makes three; the registration, the repeated set and the
    // second remove post nothing.
    defaults.setValue("PZA", 2.0);
    defaults.remove("PZA");
    defaults.remove("PZA");
    // The observer holds a reference to changedKeys, so it must go before that list does.
    center->removeObserver(id);
    QCOMPARE(changedKeys, (QStringList { "PZA", "PZA", "PZA" }));
}

void tst_UserDefaults::nonPropertyListValueFails()
{
    UserDefaults defaults(fileName());
    const QString failure = testkit::assertionFailureOf([&] {
        defaults.setValue("PZColorKey", QVariant::fromValue(platform::Color::rgb(1, 0, 0)));
    });
    QVERIFY2(failure.startsWith("Attempt to insert non-property list object"), qPrintable(failure));
    QVERIFY(failure.endsWith("for key PZColorKey"));
    // The refused value must leave no entry behind.
    QVERIFY(!defaults.contains("PZColorKey"));
}

void tst_UserDefaults::unreadableLinesAreSkipped()
{
    QFile file(fileName());
    QVERIFY(file.open(QIODevice::WriteOnly));
    // In turn: no '=', an empty key, an unknown kind, a bad number and a bad variant. The good
    // line comes last, so it is read only if none of these stops the reading.
    file.write("garbage without equals\n=b:true\nPZBadKind=q:1\nPZBadNumber=i:abc\n"
               "PZBadVariant=v:!!!\nPZGood=b:true\n");
    file.close();
    UserDefaults defaults(fileName());
    QCOMPARE(defaults.value("PZGood"), QVariant(true));
    QVERIFY(!defaults.contains("PZBadKind"));
    QVERIFY(!defaults.contains("PZBadNumber"));
    QVERIFY(!defaults.contains("PZBadVariant"));
}

// A search field stores its text per keystroke: the file is written once, a moment after the
// first change, with the last value of each key.
void tst_UserDefaults::aBurstOfChangesIsWrittenOnceAfterTheDelay()
{
    UserDefaults defaults(fileName());
    defaults.setValue("PZGone", true);
    // Puts the key in the file now, so that its later removal can be seen as still pending there.
    defaults.synchronize();
    QCOMPARE(valueInFile("PZGone"), QVariant(true));

    defaults.setWriteDelay(std::chrono::milliseconds(50));
    QString text;
    // The loop never returns to the event loop, so no timer can fire during it, however long it
    // takes.
    for (int keystroke = 0; keystroke < 200; ++keystroke) {
        text.append(QChar(u'a' + keystroke % 26));
        defaults.setValue("PZFilterStringKey", text);
        QCOMPARE(defaults.value("PZFilterStringKey"), QVariant(text));
    }
    defaults.remove("PZGone");
    QVERIFY(!defaults.contains("PZGone"));
    QVERIFY(defaults.hasUnwrittenChanges());
    QVERIFY(!valueInFile("PZFilterStringKey").isValid());
    QCOMPARE(valueInFile("PZGone"), QVariant(true));

    // Waiting here runs the event loop, which lets the delayed write happen.
    QTRY_VERIFY(!defaults.hasUnwrittenChanges());
    QCOMPARE(valueInFile("PZFilterStringKey"), QVariant(text));
    QVERIFY(!valueInFile("PZGone").isValid());
    QCOMPARE(defaults.value("PZFilterStringKey"), QVariant(text));
}

void tst_UserDefaults::unwrittenChangesAreWrittenWhenTheApplicationQuits_data()
{
    QTest::addColumn<bool>("signalled");
    QTest::newRow("quit") << false;
    // As the session ends the application.
    QTest::newRow("SIGTERM") << true;
}

void tst_UserDefaults::unwrittenChangesAreWrittenWhenTheApplicationQuits()
{
    QFETCH(bool, signalled);
    UserDefaults defaults(fileName());
    // Far longer than the test runs, so only the quit can cause the write.
    defaults.setWriteDelay(std::chrono::hours(1));
    defaults.setValue("PZFilterStringKey", QStringLiteral("last"));
    QVERIFY(!valueInFile("PZFilterStringKey").isValid());
    if (signalled) {
        // Must come before the raise: by default SIGTERM would end the test process itself.
        platform::quitOnTerminationSignals();
        QTimer::singleShot(0, qApp, [] { ::raise(SIGTERM); });
    } else {
        // Posted through a timer because quit() has no effect before exec() has started the loop.
        QTimer::singleShot(0, qApp, &QCoreApplication::quit);
    }
    QSignalSpy quitting(qApp, &QCoreApplication::aboutToQuit);
    QCoreApplication::exec();
    QCOMPARE(quitting.count(), 1);
    // Checked while the instance is still alive, so its destruction cannot account for the write.
    QVERIFY(!defaults.hasUnwrittenChanges());
    QCOMPARE(valueInFile("PZFilterStringKey"), QVariant(QStringLiteral("last")));
}

} // namespace

QTEST_MAIN(tst_UserDefaults)
#include "tst_userdefaults.moc"
