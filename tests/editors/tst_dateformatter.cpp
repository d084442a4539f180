/*
 * Checks date formatters made for two behaviors, one reading ICU-style patterns and one reading
 * percent conversions, against a fixed sample date, 1984-10-11 19:05:42 UTC. The _data slots fill
 * rows that Qt Test feeds one at a time to the slot of the same name, which creates a formatter,
 * sets its format and compares the text. The expected texts hold just for English names and UTC,
 * so the locale and zone are set once before the first test. One test changes ICU's process-wide
 * default zone and has to put it back for the rest.
 */
#include "usenglishutc.h"

#include "editors/dateformatter.h"
#include "editors/percentdateformatter.h"

#include <QTest>

#include <unicode/timezone.h>

using Behavior = PZDateFormatBehavior;
// Data columns travel through Qt's meta-type system, so the enum is made known to it ahead of
// addColumn<Behavior> and QFETCH.
Q_DECLARE_METATYPE(PZDateFormatBehavior)

class TestDateFormatter : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { useUnitedStatesEnglishOnUtc(); }

    void formatsTheSampleDate_data();
    void formatsTheSampleDate();
    void followsTheUsersTimeZone_data();
    void followsTheUsersTimeZone();
    void percentTwelveHourClock_data();
    void percentTwelveHourClock();
};

void TestDateFormatter::formatsTheSampleDate_data()
{
    QTest::addColumn<Behavior>("behavior");
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("text");

    const Behavior pattern = Behavior::Pattern;
    const Behavior percent = Behavior::Percent;
    QTest::newRow("pattern: medium date") << pattern << "MMM d, yyyy"
                                          << "Oct 11, 1984";
    QTest::newRow("pattern: quoted literal") << pattern << "yyyy-MM-dd'T'HH:mm:ss"
                                             << "1984-10-11T19:05:42";
    QTest::newRow("pattern: leap-month marker prints nothing") << pattern << "MMMl"
                                                               << "Oct";
    QTest::newRow("pattern: empty") << pattern << ""
                                    << "";
    // One unknown letter empties the whole result, even though the "d" before it is valid.
    QTest::newRow("pattern: letter unknown to ICU") << pattern << "d T"
                                                    << "";

    QTest::newRow("percent: names") << percent << "%a %A %b %B %p"
                                    << "Thu Thursday Oct October PM";
    QTest::newRow("percent: default widths") << percent << "%d %H %I %j %m %M %S %y"
                                             << "11 19 07 285 10 05 42 84";
    // The width is a minimum: 7 loses its leading zero, but 285 and 42 keep all their digits.
    QTest::newRow("percent: width one") << percent << "%1d %1H %1I %1j %1m %1M %1S %1y"
                                        << "11 19 7 285 10 5 42 84";
    // "%Y" takes no width, so "%5Y" is copied through as plain text while "%4d" pads 11 to 0011.
    QTest::newRow("percent: wider") << percent << "%4d %5Y"
                                    << "0011 %5Y";
    // A width too large for an integer type must not overflow; it ends up as ten digits.
    QTest::newRow("percent: width clamped") << percent << "%99999999999999999999d"
                                            << "0000000011";
    QTest::newRow("percent: width zero") << percent << "%0M"
                                         << "5";
    QTest::newRow("percent: weeks and weekday") << percent << "%U %W %w"
                                                << "41 41 4";
    QTest::newRow("percent: both millisecond conversions") << percent << "%F %f"
                                                           << "000 000";
    QTest::newRow("percent: time zone") << percent << "%z %Z"
                                        << "+0000 UTC";
    // U+202F is a narrow no-break space; an ordinary space before PM would fail the comparison.
    QTest::newRow("percent: composites")
        << percent << "%x|%X|%c"
        << "10/11/84|7:05:42\u202FPM|Oct 11, 1984, 7:05:42\u202FPM";
    QTest::newRow("percent: percent sign") << percent << "100%%"
                                           << "100%";
    QTest::newRow("percent: unknown conversions stay") << percent << "%e %1b %q"
                                                       << "%e %1b %q";
    // Digits that reach the end of the format without a conversion letter are kept along with
    // their percent sign.
    QTest::newRow("percent: trailing percent and digits") << percent << "%Y %12"
                                                          << "1984 %12";
    QTest::newRow("percent: quotes mean nothing") << percent << "'%d'"
                                                  << "'11'";
    QTest::newRow("percent: empty") << percent << ""
                                    << "";
}

void TestDateFormatter::formatsTheSampleDate()
{
    QFETCH(Behavior, behavior);
    QFETCH(QString, format);
    QFETCH(QString, text);

    const auto formatter = PZDateFormatter::create(behavior);
    formatter->setDateFormat(format);
    QCOMPARE(formatter->stringFromDate(PZDateFormatter::sampleDate()), text);
}

// No zone is set on a formatter: 19:05:42 UTC is already the 12th, a Friday, in Tokyo.
void TestDateFormatter::followsTheUsersTimeZone_data()
{
    QTest::addColumn<Behavior>("behavior");
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("text");

    QTest::newRow("pattern") << Behavior::Pattern << "EEEE d H"
                             << "Friday 12 4";
    QTest::newRow("percent") << Behavior::Percent << "%A %1d %1H %z"
                             << "Friday 12 4 +0900";
}

void TestDateFormatter::followsTheUsersTimeZone()
{
    QFETCH(Behavior, behavior);
    QFETCH(QString, format);
    QFETCH(QString, text);

    // adoptDefault takes ownership of the zone. The formatter is created while Tokyo is the
    // default, and 19:05 plus nine hours gives 04:05 on the 12th.
    icu::TimeZone::adoptDefault(icu::TimeZone::createTimeZone("Asia/Tokyo"));
    const auto formatter = PZDateFormatter::create(behavior);
    // UTC returns before the comparison because a failing QCOMPARE leaves the function at once,
    // which would leave Tokyo set for later tests. It also shows that the formatter keeps the zone
    // it was created under.
    icu::TimeZone::adoptDefault(icu::TimeZone::createTimeZone("UTC"));
    formatter->setDateFormat(format);
    QCOMPARE(formatter->stringFromDate(PZDateFormatter::sampleDate()), text);
}

// "%I" counts the hours 12, 1 … 11 twice a day: midnight and noon are 12, never 0.
void TestDateFormatter::percentTwelveHourClock_data()
{
    QTest::addColumn<int>("hour");
    QTest::addColumn<QString>("text");
    QTest::newRow("midnight") << 0 << "12 AM";
    QTest::newRow("one in the morning") << 1 << "01 AM";
    QTest::newRow("noon") << 12 << "12 PM";
    QTest::newRow("one in the afternoon") << 13 << "01 PM";
}

void TestDateFormatter::percentTwelveHourClock()
{
    QFETCH(int, hour);
    QFETCH(QString, text);
    // The sample date is 19:05:42 UTC; the same day at the hour.
    platform::Date date = PZDateFormatter::sampleDate();
    // For hour 0 this subtracts 19 hours, 5 minutes and 42 seconds, 68742 seconds in all, landing
    // on midnight of the same day.
    date.timeIntervalSinceReferenceDate += (hour - 19) * 3600 - 5 * 60 - 42;
    const auto formatter = PZDateFormatter::create(Behavior::Percent);
    formatter->setDateFormat(QStringLiteral("%I %p"));
    QCOMPARE(formatter->stringFromDate(date), text);
}

QTEST_GUILESS_MAIN(TestDateFormatter)
#include "tst_dateformatter.moc"
