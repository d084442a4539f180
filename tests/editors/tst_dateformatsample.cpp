/*
 * Checks the text that date formats produce, both for pattern letters and for percent conversions.
 * PZDateFormatSample renders whole formats and PZDateFormatTokenDelegate renders single tokens;
 * the presets of both go through them and are compared with fixed texts. The locale and time zone
 * are set once at the start, since the expected texts depend on them. Further tests cover values
 * that are no format at all and the step from a property type's name to its behaviour.
 */
#include "usenglishutc.h"

#include "editors/dateformatpresets.h"
#include "editors/dateformatsample.h"
#include "editors/dateformattokendelegate.h"

#include "platform/value.h"

#include <QTest>

using Behavior = PZDateFormatBehavior;
// Makes the enum a type that QVariant knows, which the test columns and QFETCH rely on.
Q_DECLARE_METATYPE(PZDateFormatBehavior)

class TestDateFormatSample : public QObject
{
    Q_OBJECT

private slots:
    // QTest runs this slot once before the others, so no text is formatted under the machine's own
    // settings.
    void initTestCase() { useUnitedStatesEnglishOnUtc(); }

    void formatPresets_data();
    void formatPresets();
    void tokenPresets_data();
    void tokenPresets();
    void markersAndOddValues_data();
    void markersAndOddValues();
    void behaviourOfPropertyTypes_data();
    void behaviourOfPropertyTypes();
    void unknownPropertyTypeHasNoBehaviour();
};

// Every preset of both advanced editors, shown by a sample of its behaviour.
void TestDateFormatSample::formatPresets_data()
{
    QTest::addColumn<Behavior>("behavior");
    QTest::addColumn<QStringList>("samples");

    // All eight texts show the same day, month first in the first four and day first in the rest.
    // The two behaviours write their presets differently but must produce the same list.
    const QStringList samples { "10/11/84", "Oct 11, 1984", "October 11, 1984",
        "Thursday, October 11, 1984", "11/10/84", "11 Oct 1984", "11 October 1984",
        "Thursday, 11 October 1984" };
    QTest::newRow("pattern") << Behavior::Pattern << samples;
    QTest::newRow("percent") << Behavior::Percent << samples;
}

void TestDateFormatSample::formatPresets()
{
    QFETCH(Behavior, behavior);
    QFETCH(QStringList, samples);

    PZDateFormatSample sample(behavior);
    QStringList shown;
    for (QLatin1StringView preset : PZDateFormatPresets(behavior))
        shown.append(sample.displayForValue(QString(preset)).text);
    // Whole lists are compared, so a preset that is added, removed or moved fails as well as one
    // that formats wrongly.
    QCOMPARE(shown, samples);
}

// Every preset token of both basic editors, as its token shows it.
void TestDateFormatSample::tokenPresets_data()
{
    QTest::addColumn<Behavior>("behavior");
    QTest::addColumn<QStringList>("displays");

    // Day 285 is right for a leap year: the nine months before October 1984 have 274 days, and 274
    // + 11 = 285.
    QTest::newRow("pattern") << Behavior::Pattern
                             << QStringList { "11 Day of Month", "Oct Month", "1984 Year",
                                    "285 Day of Year", "41 Week of Year", "Thu Weekday",
                                    "Q4 Quarter", "AD Era", "7 Hour", "05 Minute", "42 Second",
                                    "PM Period", "UTC Zone" };
    // This set has no week, quarter or era, pads the hour, and shows the zone as an offset.
    QTest::newRow("percent") << Behavior::Percent
                             << QStringList { "11 Day", "Oct Month", "1984 Year", "Thu Weekday",
                                    "285 Day Year", "07 Hour", "05 Minute", "42 Second",
                                    "PM Period", "+0000 Time Zone" };
}

void TestDateFormatSample::tokenPresets()
{
    QFETCH(Behavior, behavior);
    QFETCH(QStringList, displays);

    PZDateFormatTokenDelegate delegate(behavior);
    QStringList shown;
    for (const PZDateFormatTokenPreset &preset : PZDateFormatTokenPresets(behavior)) {
        // The label is joined to the text so that a token paired with the wrong label is caught
        // too.
        shown.append(delegate.displayStringForSymbol(QString(preset.token)) + QLatin1Char(' ')
            + QString::fromLatin1(preset.label));
    }
    QCOMPARE(shown, displays);
}

void TestDateFormatSample::markersAndOddValues_data()
{
    QTest::addColumn<Behavior>("behavior");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("placeholder");
    QTest::addColumn<QString>("text");

    // The same five cases run for both behaviours, because these values must be sorted out before
    // any format syntax comes into play.
    for (const Behavior behavior : { Behavior::Pattern, Behavior::Percent }) {
        const char *name = behavior == Behavior::Pattern ? "pattern" : "percent";
        // A marker brings its own wording, which takes the place of the placeholder set on the
        // sample.
        QTest::addRow("%s: no selection", name)
            << behavior << platform::noSelectionMarker() << "No Selection"
            << "";
        QTest::addRow("%s: multiple values", name)
            << behavior << platform::multipleValuesMarker() << "Multiple Values"
            << "";
        QTest::addRow("%s: nil", name) << behavior << QVariant() << "Pick a format"
                                       << "";
        QTest::addRow("%s: empty", name) << behavior << QVariant(QString()) << "Pick a format"
                                         << "";
        // QVariant could convert 42 to the string "42"; the sample must treat it as no format
        // instead.
        QTest::addRow("%s: not a string", name) << behavior << QVariant(42) << "Pick a format"
                                                << "";
    }
}

void TestDateFormatSample::markersAndOddValues()
{
    QFETCH(Behavior, behavior);
    QFETCH(QVariant, value);
    QFETCH(QString, placeholder);
    QFETCH(QString, text);

    PZDateFormatSample sample(behavior);
    // The placeholder differs from the markers' wording, so the rows can tell which of the two was
    // used.
    sample.setPlaceholder(QStringLiteral("Pick a format"));
    const PZDateFormatSample::Display display = sample.displayForValue(value);
    QCOMPARE(display.placeholder, placeholder);
    QCOMPARE(display.text, text);
}

// Each description type formats with its own behaviour: the percent sample shows a date for
// "%b %1d, %Y", not ICU's reading of it as a pattern.
void TestDateFormatSample::behaviourOfPropertyTypes_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("sample");

    QTest::newRow("date-format-sample") << "date-format-sample"
                                        << "MMM d, yyyy"
                                        << "Oct 11, 1984";
    QTest::newRow("pre-ten-four-date-format-sample") << "pre-ten-four-date-format-sample"
                                                     << "%b %1d, %Y"
                                                     << "Oct 11, 1984";
    // Editor types are looked up in the same way as sample types, so the mapping covers both.
    QTest::newRow("basic-pre-ten-four-date-format") << "basic-pre-ten-four-date-format"
                                                    << "%1m/%1d/%y"
                                                    << "10/11/84";
    QTest::newRow("advanced-ten-four-date-format") << "advanced-ten-four-date-format"
                                                   << "M/d/yy"
                                                   << "10/11/84";
}

void TestDateFormatSample::behaviourOfPropertyTypes()
{
    QFETCH(QString, type);
    QFETCH(QString, format);
    QFETCH(QString, sample);

    // An empty result ends the test here, before the optional is dereferenced below.
    const std::optional<Behavior> behavior = PZDateFormatBehaviorForPropertyType(type);
    QVERIFY(behavior);
    QCOMPARE(PZDateFormatSample(*behavior).displayForValue(format).text, sample);
}

void TestDateFormatSample::unknownPropertyTypeHasNoBehaviour()
{
    // A type that has nothing to do with dates gives an empty optional rather than a default
    // behaviour, so a caller can tell that it is not one of these types.
    QCOMPARE(PZDateFormatBehaviorForPropertyType(QStringLiteral("frame")), std::nullopt);
}

// No widgets are made here, so a core application is enough.
QTEST_GUILESS_MAIN(TestDateFormatSample)
#include "tst_dateformatsample.moc"
