/*
 * Checks the text PZValueText::text() gives for values held in a QVariant. text_data() fills a
 * table with a value and its expected text in each row, and Qt Test then runs text() once per row.
 * initTestCase() runs ahead of both, because names and numbers can depend on the default locales.
 */
#include "inspector/valuetext.h"
#include "platform/value.h"
#include "platform/valuetypes.h"

#include <QApplication>
#include <QDateTime>
#include <QLocale>
#include <QTest>

#include <unicode/locid.h>

namespace {

// Values of every kind as messages name them: as the inspector's editors show them, never in a
// debug form.
class TestValueText : public QObject
{
    Q_OBJECT

private slots:
    // The texts are those of a user in the United States, whatever the machine's locale: Qt's
    // and ICU's default locales are set before the first formatter is made.
    void initTestCase()
    {
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        // ICU calls do nothing when the status they are given already holds a failure, so it has
        // to start as U_ZERO_ERROR.
        UErrorCode status = U_ZERO_ERROR;
        icu::Locale::setDefault(icu::Locale("en_US"), status);
        QVERIFY(U_SUCCESS(status));
    }

    void text_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("expected");
        // An invalid QVariant stands for nil.
        QTest::newRow("nil") << QVariant() << "no value";
        QTest::newRow("integer") << QVariant(42) << "42";
        QTest::newRow("fraction") << QVariant(-4.25) << "-4.25";
        QTest::newRow("flag") << QVariant(true) << "on";
        // The line break turns into a space, so the text stays on one line, and curly quotes are
        // put around it.
        QTest::newRow("text") << QVariant(QStringLiteral("Push\nMe")) << "\u201cPush Me\u201d";
        QTest::newRow("point") << QVariant::fromValue(platform::Point { 3, -2.5 }) << "X 3, Y -2.5";
        QTest::newRow("size") << QVariant::fromValue(platform::Size { 80, 24 })
                              << "Width 80, Height 24";
        // A negative width is shown as it is; the rectangle is not normalised first.
        QTest::newRow("rect") << QVariant::fromValue(platform::Rect { { 200, 30 }, { -50, 28 } })
                              << "X 200, Y 30, Width -50, Height 28";
        QTest::newRow("range") << QVariant::fromValue(platform::Range { 3, 4 })
                               << "Location 3, Length 4";
        // A colour that matches a listed one is shown by name. The components 0.1, 0.25, 0.5
        // further down match none, so they are written out, followed by a fourth value of 1 that
        // the call does not pass.
        QTest::newRow("listed colour")
            << QVariant::fromValue(platform::Color::rgb(1, 0, 0)) << "Red";
        // The name is split at its capitals and its first letter raised; the list name "System" is
        // not shown.
        QTest::newRow("named colour") << QVariant::fromValue(
            platform::Color::named(QStringLiteral("System"), QStringLiteral("controlTextColor")))
                                      << "Control Text Color";
        QTest::newRow("colour of components")
            << QVariant::fromValue(platform::Color::rgb(0.1, 0.25, 0.5)) << "0.1, 0.25, 0.5, 1";
        QTest::newRow("font") << QVariant::fromValue(platform::Font { "Helvetica-Bold", 12 })
                              << "Helvetica Bold 12";
        // Seconds are written even when they are zero, and the order is year, month, day despite
        // the United States locale.
        QTest::newRow("date") << QVariant::fromValue(
            platform::Date::fromDateTime(QDateTime(QDate(2024, 5, 17), QTime(9, 30))))
                              << "2024-05-17 09:30:00";
        QTest::newRow("attributed string")
            << QVariant::fromValue(platform::AttributedString { QStringLiteral("Bold"), {} })
            << "\u201cBold\u201d";
    }

    void text()
    {
        QFETCH(QVariant, value);
        QFETCH(QString, expected);
        QCOMPARE(PZValueText::text(value), expected);
    }
};

} // namespace

QTEST_MAIN(TestValueText)
#include "tst_valuetext.moc"
