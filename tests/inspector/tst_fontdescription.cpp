/*
 * Checks what FontDescription makes of a platform font's name and size: the text shown for it, the
 * Qt font that draws it and the platform font it turns back into. Each _data slot builds the table
 * for the slot of the same name, which Qt Test runs once for each row. Two of the tests depend on
 * the installed fonts and skip themselves where these do not fit, so a full pass can cover less on
 * one machine than on another.
 */
#include "inspector/fontdescription.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QTest>

namespace {

class TestFontDescription : public QObject
{
    Q_OBJECT

private slots:
    void text_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<double>("size");
        QTest::addColumn<QString>("expected");
        // The text joins family, face and rounded size with blanks. A name without a face means
        // the regular one, which is not spelled out.
        QTest::newRow("regular face left out") << "Lucida Grande" << 13.0 << "Lucida Grande 13";
        QTest::newRow("other face named") << "Helvetica-Bold" << 12.0 << "Helvetica Bold 12";
        QTest::newRow("a fraction below half rounds down") << "Helvetica" << 12.4 << "Helvetica 12";
        QTest::newRow("above half rounds up") << "Helvetica" << 12.6 << "Helvetica 13";
        // Nothing follows the hyphen, so there is no face to split off and the hyphen stays in the
        // family.
        QTest::newRow("hyphen at the end is part of the name") << "Odd-" << 9.0 << "Odd- 9";
        QTest::newRow("face with blank")
            << "Avenir Next-Demi Bold" << 11.0 << "Avenir Next Demi Bold 11";
    }

    void text()
    {
        QFETCH(QString, name);
        QFETCH(double, size);
        QFETCH(QString, expected);
        QCOMPARE(FontDescription::fromFont({ name, size }).text(), expected);
    }

    // A face the family lacks by name is drawn by its weight and slant: the default family's
    // fonts come from targets as "Sans Serif-Italic", which the family drawing it (DejaVu Sans)
    // names "Oblique".
    void drawnFace_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("drawn");
        QTest::newRow("regular") << "Sans Serif"
                                 << "Book";
        QTest::newRow("italic of the alias") << "Sans Serif-Italic"
                                             << "Oblique";
        QTest::newRow("bold italic of the alias") << "Sans Serif-Bold Italic"
                                                  << "Bold Oblique";
        QTest::newRow("italic of a family with oblique faces") << "DejaVu Sans-Italic"
                                                               << "Oblique";
        QTest::newRow("a face by its own name") << "DejaVu Sans-Bold Oblique"
                                                << "Bold Oblique";
        QTest::newRow("bold") << "Sans Serif-Bold"
                              << "Bold";
    }

    void drawnFace()
    {
        QFETCH(QString, name);
        QFETCH(QString, drawn);
        // Asked of Qt itself, not of the code under test: a fault there must fail, not skip.
        if (QFontInfo(QFont(QStringLiteral("Sans Serif"))).family() != u"DejaVu Sans")
            QSKIP("Sans Serif is not drawn by DejaVu Sans on this machine");
        // QFontInfo reports the font that Qt matched, where QFont would only repeat what was asked
        // for.
        QCOMPARE(QFontInfo(FontDescription::fromFont({ name, 12 }).toQFont()).styleName(), drawn);
    }

    void aFamilyOfThisMachineIsNotSplit()
    {
        const QStringList families = QFontDatabase::families();
        // A name with a hyphen looks like family and face. Only the list of installed families
        // tells that it is whole, so the test has to borrow a real one.
        const auto hyphenated = std::find_if(families.cbegin(), families.cend(),
            [](const QString &family) { return family.contains(QLatin1Char('-')); });
        if (hyphenated == families.cend())
            QSKIP("no family with a hyphen on this machine");
        const FontDescription description = FontDescription::fromFont({ *hyphenated, 10 });
        QCOMPARE(description.family, *hyphenated);
        QCOMPARE(description.face, FontDescription::regularFace());
    }

    void aFontThatIsNotHereKeepsItsNameAndSize()
    {
        // The size has a fraction so that the round trip through toFont() would show it if the
        // rounding done for text() reached the stored size.
        const platform::Font absent { QStringLiteral("NoSuchFamilyAnywhere-Heavy"), 17.25 };
        const FontDescription description = FontDescription::fromFont(absent);
        QCOMPARE(description.family, QStringLiteral("NoSuchFamilyAnywhere"));
        QCOMPARE(description.face, QStringLiteral("Heavy"));
        QCOMPARE(description.toFont(), absent);
        QVERIFY(FontDescription::faces(description.family).isEmpty());
    }
};

} // namespace

QTEST_MAIN(TestFontDescription)
#include "tst_fontdescription.moc"
