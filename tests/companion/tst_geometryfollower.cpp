#include "companion/core/display/geometryfollower.h"
#include "platform/assertion.h"
#include "platform/guardedcall.h"

#include <QResizeEvent>
#include <QScopeGuard>
#include <QTest>
#include <QWidget>

#include <new>

namespace {

// The follower's filter sees the host's events, those the host sends from within its own calls
// too: a failure of what it calls is reported there and never unwinds into the host.
class GeometryFollowerTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void failureWhenFollowingStaysInTheCompanion();
};

void GeometryFollowerTest::failureWhenFollowingStaysInTheCompanion()
{
    QStringList reports;
    const auto restore = platform::setCaughtFailureHandler(
        [&reports](const QString &reason) { reports.append(reason); });
    const auto restoreHandler = qScopeGuard([&] { platform::setCaughtFailureHandler(restore); });
    int changes = 0;
    companion::GeometryFollower follower([&changes] {
        if (++changes == 1)
            throw std::bad_alloc();
    });
    QWidget parent;
    auto *child = new QWidget(&parent);
    follower.follow(child);

    // The host resizes its widget within a call of its own.
    QResizeEvent resize(QSize(40, 30), QSize(20, 10));
    QCoreApplication::sendEvent(child, &resize);
    QCOMPARE(changes, 1);
    QCOMPARE(reports, QStringList { QStringLiteral("companion.followGeometry: std::bad_alloc") });

    QCoreApplication::sendEvent(child, &resize);
    QCOMPARE(changes, 2);
    QCOMPARE(reports.size(), 1);
    platform::clearCaughtFailure();
}

} // namespace

QTEST_MAIN(GeometryFollowerTest)
#include "tst_geometryfollower.moc"
