#include "companion/core/values/fontnames.h"

#include <QTest>

namespace {

class FontNamesTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void names_data();
    void names();
};

void FontNamesTest::names_data()
{
    QTest::addColumn<QString>("styleName");
    QTest::addColumn<int>("weight");
    QTest::addColumn<QString>("name");

    // A face chosen by its name leaves the weight as it was: the name alone tells the face.
    QTest::newRow("face chosen by its name") << "Bold" << int(QFont::Normal) << "DejaVu Sans-Bold";
    QTest::newRow("face chosen by a name of no weight word")
        << "Condensed Bold" << int(QFont::Normal) << "DejaVu Sans-Condensed Bold";
    QTest::newRow("regular face chosen by its name")
        << "Book" << int(QFont::Normal) << "DejaVu Sans";
    QTest::newRow("face of a weight") << QString() << int(QFont::Bold) << "DejaVu Sans-Bold";
    QTest::newRow("regular face") << QString() << int(QFont::Normal) << "DejaVu Sans";
}

// A font's face travels in its name, whether the font was given a weight or a face by name.
void FontNamesTest::names()
{
    QFETCH(QString, styleName);
    QFETCH(int, weight);
    QFETCH(QString, name);

    QFont font(QStringLiteral("DejaVu Sans"));
    font.setWeight(QFont::Weight(weight));
    font.setStyleName(styleName);
    QCOMPARE(companion::fontnames::name(font), name);
}

} // namespace

QTEST_MAIN(FontNamesTest)
#include "tst_fontnames.moc"
