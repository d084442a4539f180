// The texts of the target list: a target's display name as it is, the process id added exactly
// where listed targets share a display name, and a claim of a process that is not the
// connection's told.
#include "app/targettitles.h"

#include <QTest>

// addColumn and QFETCH carry each value by its metatype, so the list type must be declared to the
// metatype system before the first use below. The macro has to stay outside any class or
// namespace.
Q_DECLARE_METATYPE(QList<PZTargetName>)

class TargetTitlesTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // QTest pairs this slot with titles() by the _data suffix: it runs first, and titles() then
    // runs once for each row. Renaming one without the other breaks the pairing.
    void titles_data();
    void titles();
};

void TargetTitlesTest::titles_data()
{
    // Each row must stream its values in the order and of the types of these columns: first the
    // targets, then one title per target.
    QTest::addColumn<QList<PZTargetName>>("targets");
    QTest::addColumn<QStringList>("expected");
    const QString designer = QStringLiteral("designer (tern)");
    const QString sample = QStringLiteral("ocellan-sample (tern)");
    // Targets whose process holds their connection, unless a row says otherwise.
    constexpr PZTargetName::Claim Owned = PZTargetName::Claim::Owned;
    QTest::newRow("none") << QList<PZTargetName>() << QStringList();
    // Differing process ids alone add nothing to names that are already distinct.
    QTest::newRow("unique names keep the name")
        << QList<PZTargetName> { { designer, 101, {}, Owned }, { sample, 102, {}, Owned } }
        << QStringList { designer, sample };
    // Titles keep the order of the targets. The name between the two that clash stays bare, so a
    // suffix goes only to the targets that share a name.
    QTest::newRow("one name twice on one host")
        << QList<PZTargetName> { { designer, 101, {}, Owned }, { sample, 102, {}, Owned },
               { designer, 103, {}, Owned } }
        << QStringList { QStringLiteral("designer (tern) [pid 101]"), sample,
               QStringLiteral("designer (tern) [pid 103]") };
    // The host is part of the display name, so these two differ even though both have process id
    // 101.
    QTest::newRow("one name on two hosts") << QList<PZTargetName> {
        { designer, 101, {}, Owned }, { QStringLiteral("designer (heron)"), 101, {}, Owned }
    } << QStringList { designer, QStringLiteral("designer (heron)") };
    // Process id 0 means not told, so no "[pid 0]" appears. The other target still gets its id,
    // which is enough to separate the two.
    QTest::newRow("a process id not told yet")
        << QList<PZTargetName> { { designer, 0, {}, Owned }, { designer, 103, {}, Owned } }
        << QStringList { designer, QStringLiteral("designer (tern) [pid 103]") };
    // A peer that claims another's name and process id: the connections tell them apart.
    QTest::newRow("one name and process id twice")
        << QList<PZTargetName> { { designer, 101, QStringLiteral("127.0.0.1:40001"), Owned },
               { sample, 102, QStringLiteral("127.0.0.1:40002"), Owned },
               { designer, 101, QStringLiteral("127.0.0.1:40003"), Owned } }
        << QStringList { QStringLiteral("designer (tern) [pid 101, from 127.0.0.1:40001]"), sample,
               QStringLiteral("designer (tern) [pid 101, from 127.0.0.1:40003]") };
    // With no process id to show, the address stands alone in the brackets. The claim is left out
    // here and takes its default.
    QTest::newRow("one name twice, neither told its process id")
        << QList<PZTargetName> { { designer, 0, QStringLiteral("[::1]:40001") },
               { designer, 0, QStringLiteral("[::1]:40002") } }
        << QStringList { QStringLiteral("designer (tern) [from [::1]:40001]"),
               QStringLiteral("designer (tern) [from [::1]:40002]") };
    // Whether a connection is the process it claims to be, where the system tells.
    using Claim = PZTargetName::Claim;
    const QString from1 = QStringLiteral("127.0.0.1:40001");
    const QString from2 = QStringLiteral("127.0.0.1:40002");
    // "[not process 101]" and "[pid 101]" already differ, so neither title needs its address,
    // though both targets have one.
    QTest::newRow("a process id claimed by another process's connection")
        << QList<PZTargetName> { { designer, 101, from1, Claim::NotOwned },
               { designer, 101, from2, Claim::Owned } }
        << QStringList { QStringLiteral("designer (tern) [not process 101]"),
               QStringLiteral("designer (tern) [pid 101]") };
    // NotOwned marks even a unique name, whereas CannotTell leaves one bare.
    QTest::newRow("a false claim is told under a name of its own too") << QList<PZTargetName> {
        { designer, 101, from1, Claim::NotOwned }, { sample, 102, from2, Claim::CannotTell }
    } << QStringList { QStringLiteral("designer (tern) [not process 101]"), sample };
    QTest::newRow("a claim that cannot be told, where the process id shows")
        << QList<PZTargetName> { { designer, 101, from1, Claim::CannotTell },
               { designer, 101, from2, Claim::CannotTell } }
        << QStringList {
               QStringLiteral("designer (tern) [pid 101, unverified, from %1]").arg(from1),
               QStringLiteral("designer (tern) [pid 101, unverified, from %1]").arg(from2)
           };
    // Both would read "[not process 101]", so the address is added to each.
    QTest::newRow("two false claims")
        << QList<PZTargetName> { { designer, 101, from1, Claim::NotOwned },
               { designer, 101, from2, Claim::NotOwned } }
        << QStringList { QStringLiteral("designer (tern) [not process 101, from %1]").arg(from1),
               QStringLiteral("designer (tern) [not process 101, from %1]").arg(from2) };
    // Unlike CannotTell, Unchecked shows on a unique name, but only with a process id: the second
    // target has 0 and stays bare.
    QTest::newRow("a claim not checked yet") << QList<PZTargetName> {
        { designer, 101, from1, Claim::Unchecked }, { sample, 0, from2, Claim::Unchecked }
    } << QStringList { QStringLiteral("designer (tern) [pid 101, unchecked]"), sample };
    // A name is text, never a format.
    QTest::newRow("markers in the name")
        << QList<PZTargetName> { { QStringLiteral("%2 & <b>%1</b> (tern)"), 7, {}, Owned },
               { QStringLiteral("%2 & <b>%1</b> (tern)"), 8, {}, Owned } }
        << QStringList { QStringLiteral("%2 & <b>%1</b> (tern) [pid 7]"),
               QStringLiteral("%2 & <b>%1</b> (tern) [pid 8]") };
}

void TargetTitlesTest::titles()
{
    QFETCH(QList<PZTargetName>, targets);
    QFETCH(QStringList, expected);
    // Comparing whole lists checks the number and order of the titles as well as their texts.
    QCOMPARE(PZTargetTitles(targets), expected);
}

// Runs on a QCoreApplication, so the test needs no display; a row or check that needs widgets or
// fonts would need another main.
QTEST_GUILESS_MAIN(TargetTitlesTest)
#include "tst_targettitles.moc"
