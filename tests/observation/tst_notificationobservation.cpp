/*
 * Checks observations of named notifications: which posts reach the block, what happens when the
 * sender is destroyed, and what cancelling does. Most tests use a center of their own, so that
 * posts elsewhere cannot disturb the counts. The last test files observations under an owner and a
 * context and removes them together.
 */
#include "observation/notificationobservation.h"
#include "observation/observations.h"

#include <QTest>

using platform::Notification;
using platform::NotificationCenter;

namespace {
const QString Name = QStringLiteral("KvoTestNotification");
// Only the address of this variable serves as the context; its value plays no part.
const char Context = 0;
}

namespace {

class NotificationObservationTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void senderFilter_data();
    void senderFilter();
    void destroyedSenderDoesNotOpenTheFilter();
    void defaultCentreAndCancel();
    void namesUnderOneContext();
};

void NotificationObservationTest::senderFilter_data()
{
    QTest::addColumn<bool>("filtered");
    QTest::addColumn<int>("expected");
    // Four notifications are posted, one of them under another name. Any sender gives 3, counting
    // the post without a sender; the filter leaves 1.
    QTest::newRow("any sender") << false << 3;
    QTest::newRow("one sender") << true << 1;
}

void NotificationObservationTest::senderFilter()
{
    QFETCH(bool, filtered);
    QFETCH(int, expected);
    NotificationCenter center;
    QObject sender, other;
    int heard = 0;
    auto observation = PZNotificationObservation::observationWithCenter(&center, Name,
        filtered ? &sender : nullptr,
        [&](PZNotificationObservation *, const Notification &) { ++heard; });
    center.post(Name, &sender);
    center.post(Name, &other);
    center.post(Name);
    center.post(QStringLiteral("OtherName"), &sender);
    QCOMPARE(heard, expected);
    observation->cancel();
}

// Once its sender is gone, an observation of that sender must not hear sender-less posts.
void NotificationObservationTest::destroyedSenderDoesNotOpenTheFilter()
{
    NotificationCenter center;
    auto *sender = new QObject;
    int heard = 0;
    auto observation = PZNotificationObservation::observationWithCenter(
        &center, Name, sender, [&](PZNotificationObservation *, const Notification &) { ++heard; });
    center.post(Name, sender);
    QCOMPARE(heard, 1);
    delete sender;
    // A null sender in the filter means any sender. If the filter merely turned null when its
    // sender was destroyed, this post and the next would be heard and the count would pass 1.
    center.post(Name);
    QObject other;
    center.post(Name, &other);
    QCOMPARE(heard, 1);
    observation->cancel();
}

void NotificationObservationTest::defaultCentreAndCancel()
{
    int heard = 0;
    PZNotificationObservation *seen = nullptr;
    auto observation = PZNotificationObservation::observationWithCenter(
        nullptr, Name, nullptr, [&](PZNotificationObservation *delivered, const Notification &) {
            seen = delivered;
            ++heard;
        });
    // A null center stands for the default one.
    QCOMPARE(observation->center(), NotificationCenter::defaultCenter());
    NotificationCenter::defaultCenter()->post(Name);
    QCOMPARE(heard, 1);
    QCOMPARE(seen, observation.get());

    observation->cancel();
    // Cancelling twice is allowed. Afterwards the observation no longer names a center, and posts
    // do not reach its block.
    observation->cancel();
    QVERIFY(observation->isCancelled());
    QCOMPARE(observation->center(), nullptr);
    NotificationCenter::defaultCenter()->post(Name);
    QCOMPARE(heard, 1);
}

void NotificationObservationTest::namesUnderOneContext()
{
    QObject owner;
    NotificationCenter center;
    QStringList heard;
    // One call observes both names with the same block, and both observations are filed under one
    // context.
    addObservationWithCenter(
        &owner, &center, QStringList { QStringLiteral("A"), QStringLiteral("B") }, nullptr,
        [&](PZNotificationObservation *, const Notification &notification) {
            heard.append(notification.name);
        },
        &Context);
    center.post(QStringLiteral("B"));
    center.post(QStringLiteral("A"));
    // A single removal ends both observations, so the last post of A is missing from the list. The
    // order heard is that of the posts, B before A, not that of the names.
    removeAllObservationsForContext(&owner, &Context);
    center.post(QStringLiteral("A"));
    QCOMPARE(heard, (QStringList { QStringLiteral("B"), QStringLiteral("A") }));
}

} // namespace

QTEST_GUILESS_MAIN(NotificationObservationTest)
#include "tst_notificationobservation.moc"
