// The window's sentence for each kind of refusal a companion sends: written from the name the
// inspector shows the key under, the component's class and the value as the inspector shows
// it; a kind this end does not know shows the companion's own sentence, on one line.
#include "app/refusaltext.h"
#include "inspector/valuetext.h"
#include "platform/peertext.h"
#include "platform/value.h"
#include "platform/valuetypes.h"

#include <QTest>

namespace {

// Checks the sentence that PZRefusalText::reason writes for a refused edit, comparing whole
// strings so that a change of wording fails a row. Qt Test runs each slot once per row of the slot
// with the same name plus _data, and the QFETCH names and types must match that table's columns.
// The tables move from a bare key name, to a PZShownKey whose fields are filled by hand, to one
// whose bounds come from takeBounds. No state passes between the tests, since each row carries its
// own refusal, value and expected text.
class RefusalTextTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void sentence_data();
    void sentence();
    void targetClassNameIsShownOnOneLine();
    void partOfAControlIsNamedAsAPersonKnowsIt_data();
    void partOfAControlIsNamedAsAPersonKnowsIt();
    void sentenceFromWhatTheInspectorShows_data();
    void sentenceFromWhatTheInspectorShows();
    void rangeTheComponentReports_data();
    void rangeTheComponentReports();
};

} // namespace

// addColumn and QFETCH carry these types through the meta-type system, so both must be declared
// before the first table that uses them. The macro specialises a template at global scope, which
// is why it stands outside the anonymous namespace.
Q_DECLARE_METATYPE(PZEditRefusal)
Q_DECLARE_METATYPE(PZShownKey)

void RefusalTextTest::sentence_data()
{
    using wire::RefusalKind;
    // The refusal's three fields are the kind, a detail and the companion's own sentence, in that
    // order. Rows leave empty what the expected text does not draw on, except where a row shows
    // that a filled field is passed over.
    QTest::addColumn<PZEditRefusal>("refusal");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("expected");

    // A negative width is kept in the value, so the sentence has to repeat what was refused rather
    // than a tidied rectangle.
    const QVariant rect = QVariant::fromValue(platform::Rect { { 200, 30 }, { -50, 28 } });
    QTest::newRow("gone") << PZEditRefusal { RefusalKind::ComponentGone, {}, {} } << QVariant(1)
                          << "The component is no longer there";
    QTest::newRow("not listed") << PZEditRefusal { RefusalKind::NotListed, {}, {} } << QVariant(1)
                                << "QLabel has no key \u201cTitle\u201d here";
    QTest::newRow("read-only") << PZEditRefusal { RefusalKind::ReadOnly, {}, {} } << QVariant(1)
                               << "\u201cTitle\u201d of QLabel cannot be set";
    // When a bad value comes with a detail, the detail takes the place of the value: the sentence
    // says what the key cannot hold and the 1 does not appear.
    QTest::newRow("bad value with the detail")
        << PZEditRefusal { RefusalKind::BadValue, "the attribute \"NSUnderline\"", {} }
        << QVariant(1) << "\u201cTitle\u201d of QLabel cannot hold the attribute \"NSUnderline\"";
    // The kind is known, so the companion's sentence in the third field is passed over and the
    // value is written by PZValueText::text instead.
    QTest::newRow("bad value shown as the inspector shows it")
        << PZEditRefusal { RefusalKind::BadValue, {}, "{{200, 30}, {-50, 28}} is not a value" }
        << rect
        << QStringLiteral("%1 is not a value for \u201cTitle\u201d of QLabel")
               .arg(PZValueText::text(rect));
    // The number goes through PZValueText::text here too, so this row ties the sentence to the
    // inspector's spelling of 5000 without fixing what that spelling is.
    QTest::newRow("outgrows the window")
        << PZEditRefusal { RefusalKind::OutgrowsWindow, {}, {} } << QVariant(5000)
        << QStringLiteral("%1 for \u201cTitle\u201d of QLabel would make it or its window larger "
                          "than a frame may be")
               .arg(PZValueText::text(5000));
    // The detail of a limit is a bare number and the unit comes from the sentence: "5" becomes "at
    // most 5 a second", and further down "65536" becomes characters a second and "25" becomes 25%.
    // The refused value is not quoted in these three.
    QTest::newRow("too many look-ups") << PZEditRefusal { RefusalKind::TooManyLookups, "5",
        {} } << QVariant("edit-copy") << "Too many icon names to look up: at most 5 a second";
    QTest::newRow("too much text")
        << PZEditRefusal { RefusalKind::TooMuchText, "65536", {} } << QVariant(QString(4000, u'a'))
        << "Too much text to write: at most 65536 characters a second";
    QTest::newRow("too much work")
        << PZEditRefusal { RefusalKind::TooMuchWork, "25", {} } << QVariant(QString(40, u'a'))
        << "The application is busy with Ocellan's requests: at most 25% of its time goes to them";
    // An empty kind selects the companion's own words. The line break inside them must come out as
    // a single space.
    QTest::newRow("a kind this end does not know")
        << PZEditRefusal { std::nullopt, {}, "in the companion's\nown words" } << QVariant(1)
        << "in the companion's own words";
    // A long value is cut, on one line.
    const QString longText = QStringLiteral("line\n") + QString(5000, u'x');
    // The expected text is built in the order value text, cut to 60, then made one line. Changing
    // the limit or the order in the sentence's code can change the result, so this row has to
    // change along with it.
    QTest::newRow("long value") << PZEditRefusal { RefusalKind::BadValue, {}, {} }
                                << QVariant(longText)
                                << QStringLiteral(
                                       "%1 is not a value for \u201cTitle\u201d of QLabel")
                                       .arg(platform::singleLineText(
                                           platform::boundedText(PZValueText::text(longText), 60)));
}

void RefusalTextTest::sentence()
{
    // The key name and class are fixed for the whole table, which is why each row that names them
    // expects Title and QLabel.
    QFETCH(PZEditRefusal, refusal);
    QFETCH(QVariant, value);
    QFETCH(QString, expected);
    const QString sentence
        = PZRefusalText::reason(refusal, value, QStringLiteral("Title"), QStringLiteral("QLabel"));
    QCOMPARE(sentence, expected);
    // Holds for every row, including the two whose input contains a line break: the unknown kind
    // and the long value.
    QVERIFY(!sentence.contains(u'\n'));
}

// The class name is the target's own text: it is cut, and neither breaks the line nor turns
// the text around it.
void RefusalTextTest::targetClassNameIsShownOnOneLine()
{
    // Three hazards in one name: a line break, U+202E, which makes the text after it run right to
    // left, and a length far beyond what a line can show.
    const QString className = QStringLiteral("Q\nLabel\u202e") + QString(100000, u'x');
    const QString sentence
        = PZRefusalText::reason(PZEditRefusal { wire::RefusalKind::ReadOnly, {}, {} }, 1,
            QStringLiteral("Title"), className);
    QVERIFY(!sentence.contains(u'\n'));
    QVERIFY(!sentence.contains(QChar(0x202e)));
    // The extra 100 characters leave room for the key and the words around the class name. The
    // failure message is cut as well, so that a broken limit does not print the whole name.
    QVERIFY2(sentence.size() < platform::ShownLineLimit + 100, qPrintable(sentence.left(100)));
    // The line break is replaced by a space, not dropped, so "Q\nLabel" reads "Q Label". The
    // comparison stops just before the place where U+202E stood.
    QVERIFY(sentence.startsWith(QStringLiteral("\u201cTitle\u201d of Q Label")));
}

void RefusalTextTest::partOfAControlIsNamedAsAPersonKnowsIt_data()
{
    QTest::addColumn<QString>("className");
    QTest::addColumn<QString>("named");

    // A known suffix becomes a separate word after the class: "QTableView.column" reads
    // "QTableView column".
    QTest::newRow("a table's column") << "QTableView.column"
                                      << "QTableView column";
    QTest::newRow("a tab widget's page") << "QTabWidget.tab"
                                         << "QTabWidget tab";
    QTest::newRow("a pop-up's menu") << "QComboBox.menu"
                                     << "QComboBox menu";
    QTest::newRow("a pop-up's row") << "QComboBox.item"
                                    << "QComboBox item";
    // A cell is not something a person sees apart from its control, so this suffix is dropped and
    // the control alone is named.
    QTest::newRow("a control's cell") << "QLabel.cell"
                                      << "QLabel";
    QTest::newRow("a class of the target's own") << "MyView"
                                                 << "MyView";
    // With no class before the dot there is nothing to name the part of, so the text stays as it
    // came.
    QTest::newRow("a suffix alone") << ".column"
                                    << ".column";
}

// The target names a part of a control by the control's class and a suffix; the sentence names
// the part as a person knows it.
void RefusalTextTest::partOfAControlIsNamedAsAPersonKnowsIt()
{
    QFETCH(QString, className);
    QFETCH(QString, named);
    QCOMPARE(PZRefusalText::reason(PZEditRefusal { wire::RefusalKind::ReadOnly, {}, {} }, 1,
                 QStringLiteral("Width"), className),
        QStringLiteral("\u201cWidth\u201d of %1 cannot be set").arg(named));
}

void RefusalTextTest::sentenceFromWhatTheInspectorShows_data()
{
    using wire::RefusalKind;
    QTest::addColumn<PZEditRefusal>("refusal");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<PZShownKey>("shown");
    QTest::addColumn<QString>("expected");

    // The option's stored value is 2, but a filled valueText wins over it, so the sentence says
    // Solid.
    PZShownKey option(QStringLiteral("Horizontal Grid"));
    option.valueText = QStringLiteral("Solid");
    QTest::newRow("an option by its title")
        << PZEditRefusal { RefusalKind::BadValue, {}, {} } << QVariant(2) << option
        << "Solid is not a value for \u201cHorizontal Grid\u201d of QLabel";
    // The bounds mix an int and a double on purpose: they must compare as numbers with int and
    // double values alike, and 200.0 must be written as 200.
    PZShownKey bounded(QStringLiteral("Current"));
    bounded.minimum = 0;
    bounded.maximum = 200.0;
    QTest::newRow("a number past the bounds")
        << PZEditRefusal { RefusalKind::BadValue, {}, {} } << QVariant(250) << bounded
        << "250 is not a value for \u201cCurrent\u201d of QLabel, which takes 0 to 200";
    QTest::newRow("a number below the bounds")
        << PZEditRefusal { RefusalKind::BadValue, {}, {} } << QVariant(-1.5) << bounded
        << "-1.5 is not a value for \u201cCurrent\u201d of QLabel, which takes 0 to 200";
    // Within them, the bounds are not why; nor are bounds the wrong way round.
    QTest::newRow("a number within the bounds")
        << PZEditRefusal { RefusalKind::BadValue, {}, {} } << QVariant(42.7) << bounded
        << "42.7 is not a value for \u201cCurrent\u201d of QLabel";
    // The bounds are inclusive. 200 equals the maximum of 200.0, so the range does not explain the
    // refusal and is left out; the same goes for 0.0 at the minimum in the next row.
    QTest::newRow("a number at the maximum") << PZEditRefusal { RefusalKind::BadValue, {},
        {} } << QVariant(200) << bounded << "200 is not a value for \u201cCurrent\u201d of QLabel";
    QTest::newRow("a number at the minimum") << PZEditRefusal { RefusalKind::BadValue, {},
        {} } << QVariant(0.0) << bounded << "0 is not a value for \u201cCurrent\u201d of QLabel";
    // 250 is above both numbers, yet "takes 200 to 0" would make no sense, so a minimum greater
    // than the maximum counts as no range.
    PZShownKey reversed(QStringLiteral("Current"));
    reversed.minimum = 200.0;
    reversed.maximum = 0;
    QTest::newRow("a number past bounds the wrong way round")
        << PZEditRefusal { RefusalKind::BadValue, {}, {} } << QVariant(250) << reversed
        << "250 is not a value for \u201cCurrent\u201d of QLabel";
    // This detail is a marker that selects another sentence, unlike the attribute detail in the
    // first table, which is printed as it is.
    QTest::newRow("a value the application kept")
        << PZEditRefusal { RefusalKind::BadValue, QString(wire::keptOwnValueDetail), {} }
        << QVariant(QStringLiteral("Component")) << PZShownKey(QStringLiteral("Title"))
        << QStringLiteral("the application kept its own \u201cTitle\u201d of QLabel rather than %1")
               .arg(PZValueText::text(QStringLiteral("Component")));
}

void RefusalTextTest::sentenceFromWhatTheInspectorShows()
{
    QFETCH(PZEditRefusal, refusal);
    QFETCH(QVariant, value);
    QFETCH(PZShownKey, shown);
    QFETCH(QString, expected);
    QCOMPARE(PZRefusalText::reason(refusal, value, shown, QStringLiteral("QLabel")), expected);
}

// The keys whose values the component holds between two keys it reports beside them: a value
// outside is told with the range, a date as the date editor shows it, a size with the bound it
// passes where the other is none.
void RefusalTextTest::rangeTheComponentReports_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QVariantMap>("properties");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("expected");

    // Every call with the same day builds an equal value, so the expected text can be made from a
    // second call. The time of day is part of the value: the latest date allowed is 31 December
    // 2030 at 12:30.
    const auto date = [](int year, int month, int day) {
        return QVariant::fromValue(
            platform::Date::fromDateTime(QDateTime(QDate(year, month, day), QTime(12, 30))));
    };
    const QVariantMap range { { QStringLiteral("minValue"), 0 },
        { QStringLiteral("maxValue"), 200.0 } };
    const QVariantMap dates { { QStringLiteral("pzMinDate"), date(2020, 1, 1) },
        { QStringLiteral("pzMaxDate"), date(2030, 12, 31) } };
    // These templates are filled with a single arg call taking all the texts, so a percent sign
    // inside one text cannot be taken for a place marker by the next.
    const QString outside = QStringLiteral(
        "%1 is not a value for \u201cCurrent\u201d of QLabel, which takes %2 to %3");
    const QString plain = QStringLiteral("%1 is not a value for \u201cCurrent\u201d of QLabel");

    QTest::newRow("a slider's, stepper's or progress bar's value")
        << "doubleValue" << range << QVariant(250) << outside.arg("250", "0", "200");
    QTest::newRow("a date picker's date after its range")
        << "objectValue" << dates << date(2031, 1, 1)
        << outside.arg(PZValueText::text(date(2031, 1, 1)), PZValueText::text(date(2020, 1, 1)),
               PZValueText::text(date(2030, 12, 31)));
    QTest::newRow("a date picker's date before its range")
        << "objectValue" << dates << date(1999, 6, 15)
        << outside.arg(PZValueText::text(date(1999, 6, 15)), PZValueText::text(date(2020, 1, 1)),
               PZValueText::text(date(2030, 12, 31)));
    // The range is not why.
    QTest::newRow("a date within its range") << "objectValue" << dates << date(2025, 3, 3)
                                             << plain.arg(PZValueText::text(date(2025, 3, 3)));
    // With no neighbouring keys in the map there are no bounds to take, and the sentence falls
    // back to the plain form.
    QTest::newRow("a date with no range reported")
        << "objectValue" << QVariantMap() << date(2031, 1, 1)
        << plain.arg(PZValueText::text(date(2031, 1, 1)));
    // A number cannot be ordered against two dates, so the range is not given as the reason.
    QTest::newRow("a number against dates")
        << "objectValue" << dates << QVariant(5) << plain.arg("5");
    // A window's content size, a side at a time; either bound may be none.
    const auto size = [](double width, double height) {
        return QVariant::fromValue(platform::Size { width, height });
    };
    const QVariantMap sizes { { QStringLiteral("pzContentMinSize"), size(200, 100) },
        { QStringLiteral("pzContentMaxSize"), size(800, 600) } };
    // One side out of bounds is enough: the width 400 lies within 200 to 800, but the height 700
    // is over 600. The sentence still gives both sizes whole.
    QTest::newRow("a window's size taller than its maximum")
        << "pzContentSize" << sizes << size(400, 700)
        << outside.arg(PZValueText::text(size(400, 700)), PZValueText::text(size(200, 100)),
               PZValueText::text(size(800, 600)));
    QTest::newRow("a window's size narrower than its minimum")
        << "pzContentSize" << sizes << size(150, 300)
        << outside.arg(PZValueText::text(size(150, 300)), PZValueText::text(size(200, 100)),
               PZValueText::text(size(800, 600)));
    // The key stays in the map with a null object as its value, which is how "none" is told here.
    // The height 3000 would pass the usual maximum of 600, but only the width, 150 under 200, is
    // left to explain the refusal, so the sentence says "at least".
    QVariantMap noMaximum = sizes;
    noMaximum.insert(QStringLiteral("pzContentMaxSize"), platform::nullObject());
    QTest::newRow("a window's size below a minimum, with no maximum")
        << "pzContentSize" << noMaximum << size(150, 3000)
        << QStringLiteral("%1 is not a value for \u201cCurrent\u201d of QLabel, which takes at "
                          "least %2")
               .arg(PZValueText::text(size(150, 3000)), PZValueText::text(size(200, 100)));
    // The mirror case: 900 is over 800, while the height 10 has no minimum to fall below, so the
    // sentence says "at most".
    QVariantMap noMinimum = sizes;
    noMinimum.insert(QStringLiteral("pzContentMinSize"), platform::nullObject());
    QTest::newRow("a window's size past a maximum, with no minimum")
        << "pzContentSize" << noMinimum << size(900, 10)
        << QStringLiteral("%1 is not a value for \u201cCurrent\u201d of QLabel, which takes at "
                          "most %2")
               .arg(PZValueText::text(size(900, 10)), PZValueText::text(size(800, 600)));
    QTest::newRow("a window's size within its bounds")
        << "pzContentSize" << sizes << size(400, 300)
        << plain.arg(PZValueText::text(size(400, 300)));
    // With both bounds null even a negative width gets the plain sentence, because there is no
    // bound to quote.
    QVariantMap noBounds { { QStringLiteral("pzContentMinSize"), platform::nullObject() },
        { QStringLiteral("pzContentMaxSize"), platform::nullObject() } };
    QTest::newRow("a window's size with no bounds") << "pzContentSize" << noBounds << size(-5, 300)
                                                    << plain.arg(PZValueText::text(size(-5, 300)));
    // A key the companion does not hold to the keys beside it.
    QTest::newRow("a stepper's increment")
        << "increment" << range << QVariant(250) << plain.arg("250");
}

void RefusalTextTest::rangeTheComponentReports()
{
    QFETCH(QString, key);
    QFETCH(QVariantMap, properties);
    QFETCH(QVariant, value);
    QFETCH(QString, expected);
    PZShownKey shown(QStringLiteral("Current"));
    // The key decides which neighbours are read. The same map of 0 to 200 gives a range for
    // doubleValue and none for increment. The name shown stays Current in every row, so the key
    // itself never appears in the sentence.
    shown.takeBounds(key, properties);
    QCOMPARE(PZRefusalText::reason(PZEditRefusal { wire::RefusalKind::BadValue, {}, {} }, value,
                 shown, QStringLiteral("QLabel")),
        expected);
}

// The class with Q_OBJECT is defined in this source and not in a header, so the moc output has to
// be included here, after the class, for its meta-object code to be compiled.
QTEST_MAIN(RefusalTextTest)
#include "tst_refusaltext.moc"
