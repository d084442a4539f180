/*
 * Tests readFontFace(), which turns the name of a face into a weight and a slant, or into an empty
 * optional when the name does not read as one. Each row pairs a name with the expected optional;
 * the test function compares presence first, then the two fields.
 */
#include "platform/fontfaces.h"

#include <QTest>

#include <optional>

using platform::FontFace;
using platform::readFontFace;

using MaybeFace = std::optional<FontFace>;
// Lets QFETCH and addColumn() carry the optional inside a QVariant.
Q_DECLARE_METATYPE(MaybeFace)

namespace {

class tst_FontFaces : public QObject
{
    Q_OBJECT

private slots:
    void readsTheWeightAndSlantAFaceTells_data()
    {
        QTest::addColumn<QString>("face");
        QTest::addColumn<MaybeFace>("read");

        const auto face = [](int weight, QFont::Style style = QFont::StyleNormal) {
            return MaybeFace(FontFace { weight, style });
        };
        QTest::newRow("a weight") << "Bold" << face(QFont::Bold);
        QTest::newRow("a weight and a slant")
            << "Bold Italic" << face(QFont::Bold, QFont::StyleItalic);
        // With no weight word the weight falls back to Normal; "Bold" above likewise leaves the
        // slant at StyleNormal.
        QTest::newRow("a slant alone") << "Oblique" << face(QFont::Normal, QFont::StyleOblique);
        QTest::newRow("a weight of two words, semi") << "Semi Bold" << face(QFont::DemiBold);
        QTest::newRow("a weight of two words, demi") << "Demi Bold" << face(QFont::DemiBold);
        QTest::newRow("a weight of two words, extra")
            << "Extra Light Italic" << face(QFont::ExtraLight, QFont::StyleItalic);
        QTest::newRow("a weight of two words in one") << "SemiBold" << face(QFont::DemiBold);
        QTest::newRow("words in any case") << "sEMI bOLD" << face(QFont::DemiBold);
        QTest::newRow("a regular face") << "Book" << face(QFont::Normal);
        // Two words of the same sort give no face at all, rather than the first or the last of
        // them.
        QTest::newRow("two weights") << "Bold Light" << MaybeFace();
        QTest::newRow("two slants") << "Italic Oblique" << MaybeFace();
        QTest::newRow("a word of no weight or slant") << "Condensed Bold" << MaybeFace();
        QTest::newRow("a prefix alone") << "Semi" << MaybeFace();
        QTest::newRow("nothing") << " " << MaybeFace();
        QTest::newRow("longer than any face") << QString(65, u'x') << MaybeFace();
    }

    void readsTheWeightAndSlantAFaceTells()
    {
        QFETCH(QString, face);
        QFETCH(MaybeFace, read);
        const MaybeFace found = readFontFace(face);
        // Stops the test on a mismatch, so found holds a value wherever it is dereferenced below.
        QCOMPARE(found.has_value(), read.has_value());
        if (read) {
            QCOMPARE(found->weight, read->weight);
            QCOMPARE(found->style, read->style);
        }
    }
};

} // namespace

QTEST_MAIN(tst_FontFaces)
#include "tst_fontfaces.moc"
