/*
 * Tests colorstring::colorFromString, which turns text made of a colour space name and its
 * components into a platform::Color. One table lists the accepted forms with the space, numbers
 * and name they give. A second lists texts that must be refused; refusal is an assertion failure,
 * whose message testkit::assertionFailureOf returns for comparison. The last test repeats a
 * successful read under different numeric locales.
 */
#include "inspector/colorstring.h"
#include "platform/assertion.h"
#include "support/testkit/assertionfailure.h"

#include <QScopeGuard>
#include <QTest>

#include <clocale>

using platform::Color;

namespace {

class ColorStringTest : public QObject
{
    Q_OBJECT

private slots:
    void readsEveryForm_data()
    {
        // A colour given by numbers has an empty name, and a named one has no components.
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("space");
        QTest::addColumn<QList<double>>("components");
        QTest::addColumn<QString>("name");
        // Alpha is the last number, so white spaces take 2 numbers, RGB spaces 4 and CMYK 5.
        QTest::newRow("calibrated white")
            << "NSCalibratedWhiteColorSpace 1 1" << int(Color::CalibratedWhite)
            << QList<double> { 1, 1 } << "";
        QTest::newRow("calibrated black")
            << "NSCalibratedWhiteColorSpace 0 1" << int(Color::CalibratedWhite)
            << QList<double> { 0, 1 } << "";
        QTest::newRow("orange") << "NSCalibratedRGBColorSpace 1 0.5 0 1"
                                << int(Color::CalibratedRGB) << QList<double> { 1, 0.5, 0, 1 }
                                << "";
        // Components are not clamped to the range 0 to 1: 1.5 comes back as 1.5.
        QTest::newRow("out of range kept")
            << "NSDeviceRGBColorSpace 1.5 0 0 1" << int(Color::DeviceRGB)
            << QList<double> { 1.5, 0, 0, 1 } << "";
        QTest::newRow("device white")
            << "NSDeviceWhiteColorSpace 0.5 0.25" << int(Color::DeviceWhite)
            << QList<double> { 0.5, 0.25 } << "";
        QTest::newRow("cmyk") << "NSDeviceCMYKColorSpace 0 1 0 0.5 1" << int(Color::DeviceCMYK)
                              << QList<double> { 0, 1, 0, 0.5, 1 } << "";
        QTest::newRow("newline separates")
            << "NSCalibratedWhiteColorSpace\n0.5 1" << int(Color::CalibratedWhite)
            << QList<double> { 0.5, 1 } << "";
        // Only the number of components is enforced, not their spelling: "x 1" gives 0 and 1
        // instead of a failure.
        QTest::newRow("unreadable number is 0")
            << "NSCalibratedWhiteColorSpace x 1" << int(Color::CalibratedWhite)
            << QList<double> { 0, 1 } << "";
        // Each name serves as row title, as part of the text and as the expected colour name.
        for (const char *name :
            { "textColor", "textBackgroundColor", "controlColor", "controlTextColor",
                "controlBackgroundColor", "controlAlternatingRowColor", "gridColor" }) {
            QTest::newRow(name)
                << QStringLiteral("NSNamedColorSpace System %1").arg(QLatin1String(name))
                << int(Color::Named) << QList<double> {} << QString::fromLatin1(name);
        }
    }
    void readsEveryForm()
    {
        QFETCH(QString, text);
        QFETCH(int, space);
        QFETCH(QList<double>, components);
        QFETCH(QString, name);
        const Color color = colorstring::colorFromString(text);
        QCOMPARE(int(color.space), space);
        QCOMPARE(color.components, components);
        QCOMPARE(color.colorName, name);
    }

    void rejectsBadText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("reason");
        // The blank separates an empty first piece from the rest, and that piece is taken as the
        // space name; hence nothing follows "space " in the message.
        QTest::newRow("leading blank") << " NSCalibratedWhiteColorSpace 1 1"
                                       << "Unsupported color space ";
        // Space names are matched with regard to case.
        QTest::newRow("lower case") << "nscalibratedwhitecolorspace 1 1"
                                    << "Unsupported color space nscalibratedwhitecolorspace";
        // A named colour needs exactly two pieces after the space name, the list and the colour;
        // this row has one and the next has three.
        QTest::newRow("list name alone") << "NSNamedColorSpace System"
                                         << "Unexpected count of color components";
        QTest::newRow("three names") << "NSNamedColorSpace System textColor x"
                                     << "Unexpected count of color components";
        // The count is right here, so the failure comes from looking up the name.
        QTest::newRow("unknown name")
            << "NSNamedColorSpace System noSuchColor"
            << "No color found in color list System with name noSuchColor";
        QTest::newRow("missing alpha") << "NSCalibratedRGBColorSpace 1 0 0"
                                       << "Unexpected count of color components";
        // Separators are not merged: the two blanks enclose an empty piece, which makes three
        // components where two are expected.
        QTest::newRow("doubled separator") << "NSCalibratedWhiteColorSpace  1 1"
                                           << "Unexpected count of color components";
        QTest::newRow("space name alone") << "NSDeviceCMYKColorSpace"
                                          << "Unexpected count of color components";
        // A null string gets a message of its own instead of being reported as an unsupported
        // space.
        QTest::newRow("missing text") << QString() << "Incorrect color format: ";
    }
    void rejectsBadText()
    {
        QFETCH(QString, text);
        QFETCH(QString, reason);
        // The whole message is compared, so rewording an assertion in the parser means changing
        // this table too.
        const QString failure
            = testkit::assertionFailureOf([&] { colorstring::colorFromString(text); });
        QCOMPARE(failure, reason);
    }

    // The user's numeric locale must not change what a colour string means: under a
    // comma-decimal locale "0.5" is still a half.
    void readsNumbersWhateverTheLocale_data()
    {
        // German and French write a decimal comma. A parser that followed the locale would stop at
        // the point in "0.5" and read 0.
        QTest::addColumn<QByteArray>("locale");
        QTest::newRow("C") << QByteArray("C");
        QTest::newRow("German") << QByteArray("de_DE.UTF-8");
        QTest::newRow("French") << QByteArray("fr_FR.UTF-8");
    }
    void readsNumbersWhateverTheLocale()
    {
        QFETCH(QByteArray, locale);
        // Passing nullptr only asks for the current locale. The result is copied into a QByteArray
        // because later setlocale calls may overwrite the returned string.
        const QByteArray previous = std::setlocale(LC_NUMERIC, nullptr);
        // The locale belongs to the whole process, and a failing check returns early, so a guard
        // restores it on every way out.
        const auto restore = qScopeGuard([&] { std::setlocale(LC_NUMERIC, previous.constData()); });
        // setlocale returns null and changes nothing when the locale is missing; without this
        // check the row would pass under the old locale.
        QVERIFY2(std::setlocale(LC_NUMERIC, locale.constData()),
            "locale not installed: run scripts/setup.sh");
        // The last number also covers exponent notation: 1e-1 has to be read as 0.1.
        const Color color = colorstring::colorFromString("NSCalibratedRGBColorSpace 1 0.5 0 1e-1");
        QCOMPARE(color.components, (QList<double> { 1, 0.5, 0, 0.1 }));
    }
};

} // namespace

QTEST_MAIN(ColorStringTest)
#include "tst_colorstring.moc"
