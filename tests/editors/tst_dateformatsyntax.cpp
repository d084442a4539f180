/*
 * Checks how a date format is cut into tokens, how a token is classified and which alternatives
 * its menu offers, for pattern letters and for percent conversions. PZDateFormatSyntax does the
 * cutting, joining and classifying; PZDateFormatTokenDelegate builds the menus, whose titles
 * mostly show a sample date in the format they stand for. Joining the tokens of a split must give
 * the format back unchanged. The locale and time zone are set before the tests run, because the
 * menu titles depend on them.
 */
#include "usenglishutc.h"

#include "editors/dateformatsyntax.h"
#include "editors/dateformattokendelegate.h"
#include "uikit/tokenvalues.h"

#include <QTest>
#include <QThread>

#include <memory>

using Behavior = PZDateFormatBehavior;
using Type = PZDateSymbolType;

Q_DECLARE_METATYPE(PZDateFormatBehavior)
Q_DECLARE_METATYPE(PZDateSymbolType)

namespace {

// One menu entry as "title -> value", a header as "[title]", a separator as "-"; a checked
// entry ends in " *".
QStringList described(const QList<PZTokenMenuItem> &items)
{
    QStringList result;
    for (const PZTokenMenuItem &item : items) {
        // There is no default case, so a compiler that checks switches over enums can point out a
        // new kind that is not described here.
        switch (item.kind) {
        case PZTokenMenuItem::Separator:
            result.append(QStringLiteral("-"));
            break;
        case PZTokenMenuItem::Header:
            result.append(QStringLiteral("[%1]").arg(item.title));
            break;
        case PZTokenMenuItem::Choice:
            // All three arguments go into one arg call, which fills the places in a single pass.
            // With chained calls, a value such as "%1y" would itself be taken for a place to fill.
            result.append(
                QStringLiteral("%1 -> %2%3")
                    .arg(item.title, item.value, item.checked ? QStringLiteral(" *") : QString()));
            break;
        }
    }
    return result;
}

class TestDateFormatSyntax : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { useUnitedStatesEnglishOnUtc(); }

    void splitCoversTheFormat_data();
    void splitCoversTheFormat();
    void longFormatSplitsInLinearTime_data();
    void longFormatSplitsInLinearTime();
    void classification_data();
    void classification();
    void tokensWithMenus_data();
    void tokensWithMenus();
    void menus_data();
    void menus();
};

void TestDateFormatSyntax::splitCoversTheFormat_data()
{
    QTest::addColumn<Behavior>("behavior");
    QTest::addColumn<QString>("format");
    QTest::addColumn<QStringList>("tokens");

    const Behavior pattern = Behavior::Pattern;
    const Behavior percent = Behavior::Percent;
    // An empty format gives no tokens at all, not one empty token.
    QTest::newRow("pattern: empty") << pattern << QString() << QStringList();
    // A run of the same letter is one token, and so is the text between two runs, here the comma
    // with its space.
    QTest::newRow("pattern: long date")
        << pattern << "EEEE, MMMM d, yyyy"
        << QStringList { "EEEE", ", ", "MMMM", " ", "d", ", ", "yyyy" };
    QTest::newRow("pattern: short date")
        << pattern << "M/d/yy" << QStringList { "M", "/", "d", "/", "yy" };
    // A change of letter ends a token even without a separator.
    QTest::newRow("pattern: adjacent runs of different letters")
        << pattern << "HHmmss" << QStringList { "HH", "mm", "ss" };
    // T is not a symbol here, so it joins the spaces on both sides in one literal token.
    QTest::newRow("pattern: unknown letter stays in the literal text")
        << pattern << "d T d" << QStringList { "d", " T ", "d" };
    // The quotes stay inside the token; without them the joined format would differ and T would
    // lose its quoting.
    QTest::newRow("pattern: quoted literal")
        << pattern << "yyyy-MM-dd'T'HH"
        << QStringList { "yyyy", "-", "MM", "-", "dd", "'T'", "HH" };
    // A missing closing quote is no error: everything from the quote to the end becomes one token,
    // apart from the space before it.
    QTest::newRow("pattern: unclosed quote takes the rest")
        << pattern << "h 'at noon" << QStringList { "h", " ", "'at noon" };
    // The pair forms a token of its own and does not open a quoted stretch, so mm is still found.
    QTest::newRow("pattern: two apostrophes")
        << pattern << "h''mm" << QStringList { "h", "''", "mm" };
    // The l is neither merged with the M run nor treated as text, though both letters mean a
    // month.
    QTest::newRow("pattern: lowercase L is a month letter")
        << pattern << "MMMl" << QStringList { "MMM", "l" };
    QTest::newRow("pattern: capital I is literal text")
        << pattern << "dId" << QStringList { "d", "I", "d" };
    QTest::newRow("pattern: only literal text") << pattern << " - " << QStringList { " - " };

    QTest::newRow("percent: empty") << percent << QString() << QStringList();
    // Digits between the percent sign and the letter belong to the token.
    QTest::newRow("percent: widths")
        << percent << "%1d/%1m/%y" << QStringList { "%1d", "/", "%1m", "/", "%y" };
    QTest::newRow("percent: long date")
        << percent << "%A, %B %d, %Y" << QStringList { "%A", ", ", "%B", " ", "%d", ", ", "%Y" };
    // "%%" stands alone and is not merged with the text on either side.
    QTest::newRow("percent: percent sign")
        << percent << "100%% at %H" << QStringList { "100", "%%", " at ", "%H" };
    // "%e" is not known, so it starts a literal run that goes on until the next known conversion:
    // "%e, " is one token.
    QTest::newRow("percent: unknown conversion stays in the literal text")
        << percent << "%d%e, %b" << QStringList { "%d", "%e, ", "%b" };
    QTest::newRow("percent: both millisecond conversions")
        << percent << "%S.%F.%f" << QStringList { "%S", ".", "%F", ".", "%f" };
    // Quotes hide the conversion inside them, so the first "%d" is text and the second a symbol.
    QTest::newRow("percent: quoted literal")
        << percent << "'%d' %d" << QStringList { "'%d'", " ", "%d" };
    // A percent sign with nothing after it is kept as literal text, so nothing is lost on joining.
    QTest::newRow("percent: trailing percent sign")
        << percent << "%Y%" << QStringList { "%Y", "%" };
}

void TestDateFormatSyntax::splitCoversTheFormat()
{
    QFETCH(Behavior, behavior);
    QFETCH(QString, format);
    QFETCH(QStringList, tokens);

    const PZDateFormatSyntax &syntax = PZDateFormatSyntax::forBehavior(behavior);
    const PZTokenList split = syntax.tokensForString(format);
    QCOMPARE(tokenValues(split), tokens);
    QCOMPARE(
        PZDateFormatSyntax::dateFormatFromTokens(split), format.isNull() ? QString("") : format);
}

// A target decides the format's length; splitting it once went over the whole string again
// for every token (a million characters of one-letter tokens took many minutes). The split
// runs on a thread and is given a generous bound, so a quadratic split fails here instead of
// hanging.
void TestDateFormatSyntax::longFormatSplitsInLinearTime_data()
{
    QTest::addColumn<Behavior>("behavior");
    QTest::addColumn<QString>("unit");
    QTest::addColumn<int>("tokensPerUnit");
    // The letters alternate, so every character is a token: two per unit.
    QTest::newRow("pattern") << Behavior::Pattern << "yM" << 2;
    // Each unit gives a conversion and a dash, again two tokens.
    QTest::newRow("percent") << Behavior::Percent << "%Y-" << 2;
    // Without symbols the whole string is a single literal token; the zero marks that case for the
    // size check.
    QTest::newRow("pattern, no symbols") << Behavior::Pattern << "-+!/" << 0;
}

void TestDateFormatSyntax::longFormatSplitsInLinearTime()
{
    QFETCH(Behavior, behavior);
    // The division rounds down: "%Y-" gives 333,333 units, which is 999,999 characters and 666,666
    // tokens.
    QFETCH(QString, unit);
    QFETCH(int, tokensPerUnit);
    const qsizetype units = 1'000'000 / unit.size();
    // Shared with the thread, which may outlive this function when the split does not end.
    struct Work
    {
        // The format is filled in before the thread starts. The split is written by the thread and
        // read here only after wait has succeeded, so no lock is needed.
        QString format;
        PZTokenList split;
    };
    const auto work = std::make_shared<Work>(Work { unit.repeated(units), {} });
    const QString &format = work->format;
    // The lambda copies the shared pointer, so the thread holds its own reference to the work and
    // does not depend on this function's locals.
    std::unique_ptr<QThread> splitting(QThread::create([work, behavior] {
        work->split = PZDateFormatSyntax::forBehavior(behavior).tokensForString(work->format);
    }));
    splitting->start();
    // The limit is 60 seconds. Destroying a QThread that is still running ends the program, so the
    // pointer is released first and the failure can be reported.
    if (!splitting->wait(QDeadlineTimer(60'000))) {
        (void)splitting.release(); // still running: left to the end of the process
        QFAIL("splitting a format of a million characters did not end");
    }
    const PZTokenList &split = work->split;
    // Zero tokens per unit stands for one literal token over the whole format.
    QCOMPARE(split.size(), tokensPerUnit ? units * tokensPerUnit : 1);
    QCOMPARE(PZDateFormatSyntax::dateFormatFromTokens(split), format);
}

void TestDateFormatSyntax::classification_data()
{
    QTest::addColumn<Behavior>("behavior");
    QTest::addColumn<QString>("symbol");
    QTest::addColumn<Type>("type");

    // Each character of a string is tested on its own, so one entry covers all the letters of a
    // type.
    const struct
    {
        const char *letters;
        Type type;
    } patternLetters[] = {
        { "G", Type::Era },
        { "yYuU", Type::Year },
        { "Qq", Type::Quarter },
        { "MLl", Type::Month },
        { "wW", Type::Week },
        { "dFg", Type::Day },
        { "D", Type::DayOfYear },
        { "Eec", Type::Weekday },
        { "a", Type::Period },
        { "hHKkj", Type::Hour },
        { "m", Type::Minute },
        { "sSA", Type::Second },
        { "zZvV", Type::TimeZone },
        { "I'T,", Type::Literal },
    };
    for (const auto &[letters, type] : patternLetters) {
        for (const char *letter = letters; *letter; ++letter) {
            // Three of a kind are used, so "y" is tested as "yyy": the letter decides the type and
            // not the length of the run. The apostrophe from the last entry becomes three
            // apostrophes and is still literal.
            const QString symbol = QString(QLatin1Char(*letter)).repeated(3);
            QTest::addRow("pattern %s", qPrintable(symbol)) << Behavior::Pattern << symbol << type;
        }
    }
    // Unquoted, the a would be a period symbol; the opening quote makes the whole token literal.
    QTest::newRow("pattern quoted literal") << Behavior::Pattern << "'at'" << Type::Literal;
    QTest::newRow("pattern literal run") << Behavior::Pattern << ", " << Type::Literal;

    // A width does not change the type: "%y" and "%1y" are both years. It is not accepted
    // everywhere, though, as "%1b" is literal while "%b" is a month.
    const struct
    {
        const char *symbol;
        Type type;
    } percentSymbols[] = {
        { "%y", Type::Year },
        { "%1y", Type::Year },
        { "%Y", Type::Year },
        { "%b", Type::Month },
        { "%B", Type::Month },
        { "%1m", Type::Month },
        { "%U", Type::Week },
        { "%W", Type::Week },
        { "%d", Type::Day },
        { "%12d", Type::Day },
        { "%j", Type::DayOfYear },
        { "%a", Type::Weekday },
        { "%A", Type::Weekday },
        { "%w", Type::Weekday },
        { "%p", Type::Period },
        { "%H", Type::Hour },
        { "%1I", Type::Hour },
        { "%M", Type::Minute },
        { "%f", Type::Second },
        { "%F", Type::Second },
        { "%S", Type::Second },
        { "%z", Type::TimeZone },
        { "%Z", Type::TimeZone },
        { "%c", Type::DateAndTime },
        { "%x", Type::DateAndTime },
        { "%X", Type::DateAndTime },
        { "%%", Type::Literal },
        { "d", Type::Literal },
        { "'%d'", Type::Literal },
        // Literal runs that begin with "%" are text, whatever letter they end in.
        { "%e, d", Type::Literal },
        { "%q", Type::Literal },
        { "%1b", Type::Literal },
        { "% %S", Type::Literal },
    };
    // The symbol is passed as an argument of the row name, not as its format, since addRow would
    // read its percent sign as a printf conversion.
    for (const auto &[symbol, type] : percentSymbols)
        QTest::addRow("percent %s", symbol) << Behavior::Percent << QString(symbol) << type;
}

void TestDateFormatSyntax::classification()
{
    QFETCH(Behavior, behavior);
    QFETCH(QString, symbol);
    QFETCH(Type, type);

    QCOMPARE(PZDateFormatSyntax::forBehavior(behavior).symbolTypeForSymbol(symbol), type);
}

void TestDateFormatSyntax::tokensWithMenus_data()
{
    QTest::addColumn<Behavior>("behavior");
    QTest::addColumn<QList<Type>>("withoutMenu");

    // Only the exceptions are listed. DateAndTime is expected to have a menu here too, although no
    // pattern letter in the classification rows has that type.
    QTest::newRow("pattern") << Behavior::Pattern << QList<Type> { Type::Literal, Type::Period };
    // No percent symbol in the classification rows is an era or a quarter, and neither type has a
    // menu here.
    QTest::newRow("percent") << Behavior::Percent
                             << QList<Type> { Type::Literal, Type::Era, Type::Quarter,
                                    Type::Period };
}

void TestDateFormatSyntax::tokensWithMenus()
{
    QFETCH(Behavior, behavior);
    QFETCH(QList<Type>, withoutMenu);

    const PZDateFormatSyntax &syntax = PZDateFormatSyntax::forBehavior(behavior);
    // The loop relies on the enum's values running from zero without gaps and on DateAndTime being
    // the last; a type added after it would go unchecked.
    for (unsigned value = 0; value <= unsigned(Type::DateAndTime); ++value) {
        const Type type = Type(value);
        QCOMPARE(syntax.typeHasMenu(type), !withoutMenu.contains(type));
    }
}

void TestDateFormatSyntax::menus_data()
{
    QTest::addColumn<Behavior>("behavior");
    QTest::addColumn<QString>("symbol");
    QTest::addColumn<QStringList>("items");

    const Behavior pattern = Behavior::Pattern;
    const Behavior percent = Behavior::Percent;
    // Literal text and the period give an empty list, in line with the types without a menu above.
    QTest::newRow("pattern literal") << pattern << ", " << QStringList();
    QTest::newRow("pattern period") << pattern << "a" << QStringList();
    QTest::newRow("pattern era") << pattern << "G"
                                 << QStringList { "AD -> G *", "Anno Domini -> GGGG" };
    // A check mark needs the exact symbol: "yyyy" is neither "yy" nor "y", so no entry is checked.
    QTest::newRow("pattern year") << pattern << "yyyy" << QStringList { "84 -> yy", "1984 -> y" };
    QTest::newRow("pattern quarter")
        << pattern << "QQQ"
        << QStringList { "4 -> Q", "04 -> QQ", "Q4 -> QQQ *", "4th quarter -> QQQQ" };
    // October is 10 with or without padding, so only the added "(Padded)" tells M from MM.
    QTest::newRow("pattern month") << pattern << "MMM"
                                   << QStringList { "10 -> M", "10 (Padded) -> MM", "Oct -> MMM *",
                                          "October -> MMMM", "O -> MMMMM" };
    QTest::newRow("pattern week") << pattern << "w"
                                  << QStringList { "41 -> w *", "41 (Padded) -> ww" };
    // The last two entries are named in words, as their sample numbers would not explain
    // themselves.
    QTest::newRow("pattern day") << pattern << "d"
                                 << QStringList { "11 -> d *", "11 (Padded) -> dd", "-",
                                        "Day of Week in Month -> FF", "Modified Julian Day -> g" };
    // "DD" is not offered; the padded form has three letters because the day of the year can have
    // three digits.
    QTest::newRow("pattern day of year")
        << pattern << "DDD" << QStringList { "285 -> D", "285 (Padded) -> DDD *" };
    QTest::newRow("pattern weekday")
        << pattern << "EEE" << QStringList { "Thu -> EEE *", "Thursday -> EEEE", "T -> EEEEE" };
    // The sample time is 19:05:42, so the 12-hour entries show 7 and those under the header show
    // 19.
    QTest::newRow("pattern hour") << pattern << "HH"
                                  << QStringList { "7 -> h", "07 (Padded) -> hh", "-",
                                         "[24-Hour Style]", "19 -> H", "19 (Padded) -> HH *" };
    QTest::newRow("pattern minute")
        << pattern << "mm" << QStringList { "5 -> m", "05 (Padded) -> mm *" };
    // s, S and A share the type Second, so one menu offers all three.
    QTest::newRow("pattern second")
        << pattern << "ss"
        << QStringList { "[Second]", "42 -> s", "42 (Padded) -> ss *", "-",
               "Fractional Second -> S", "Millisecond in a Day -> A" };
    // Both v forms read GMT for this zone; their titles are the same although their values differ.
    QTest::newRow("pattern time zone")
        << pattern << "z"
        << QStringList { "UTC -> z *", "Coordinated Universal Time -> zzzz", "-", "+0000 -> Z",
               "GMT -> v", "GMT -> vvvv" };

    QTest::newRow("percent literal") << percent << "%%" << QStringList();
    QTest::newRow("percent period") << percent << "%p" << QStringList();
    // "%1y" and "%y" both show 84 for this year, so the two entries differ in value alone.
    QTest::newRow("percent year") << percent << "%Y"
                                  << QStringList { "84 -> %1y", "84 -> %y", "1984 -> %Y *" };
    QTest::newRow("percent month")
        << percent << "%m"
        << QStringList { "10 -> %1m", "10 (Padded) -> %m *", "-", "Oct -> %b", "October -> %B" };
    // Both week conversions give 41 for the sample date, so the titles are equal and the check
    // mark goes by the symbol.
    QTest::newRow("percent week") << percent << "%U" << QStringList { "41 -> %U *", "41 -> %W" };
    QTest::newRow("percent day") << percent << "%1d"
                                 << QStringList { "11 -> %1d *", "11 (Padded) -> %d" };
    QTest::newRow("percent day of year")
        << percent << "%j" << QStringList { "285 -> %1j", "285 (Padded) -> %j *" };
    // "%w" counts the days from Sunday as 0, which makes Thursday 4.
    QTest::newRow("percent weekday")
        << percent << "%a" << QStringList { "Thu -> %a *", "Thursday -> %A", "4 -> %w" };
    QTest::newRow("percent hour") << percent << "%1I"
                                  << QStringList { "7 -> %1I *", "07 (Padded) -> %I", "-",
                                         "[24-Hour Style]", "19 -> %1H", "19 (Padded) -> %H" };
    QTest::newRow("percent minute")
        << percent << "%M" << QStringList { "5 -> %1M", "05 (Padded) -> %M *" };
    // This menu and the next are the same list, since "%S" and "%F" have the same type; only the
    // check mark moves.
    QTest::newRow("percent second")
        << percent << "%S"
        << QStringList { "42 -> %1S", "42 (Padded) -> %S *", "-", "Milliseconds -> %F" };
    QTest::newRow("percent milliseconds")
        << percent << "%F"
        << QStringList { "42 -> %1S", "42 (Padded) -> %S", "-", "Milliseconds -> %F *" };
    QTest::newRow("percent time zone")
        << percent << "%Z" << QStringList { "+0000 -> %z", "UTC -> %Z *" };
    // The times have a narrow no-break space, U+202F, before PM; an ordinary space there would
    // fail the comparison.
    QTest::newRow("percent date and time") << percent << "%x"
                                           << QStringList { "Oct 11, 1984, 7:05:42\u202FPM -> %c",
                                                  "10/11/84 -> %x *", "7:05:42\u202FPM -> %X" };
}

void TestDateFormatSyntax::menus()
{
    QFETCH(Behavior, behavior);
    QFETCH(QString, symbol);
    QFETCH(QStringList, items);

    PZDateFormatTokenDelegate delegate(behavior);
    // The whole list is compared, so the order, headers, separators and check marks count as much
    // as the titles and values.
    QCOMPARE(described(delegate.menuItemsForSymbol(symbol)), items);
}

} // namespace

// The menus are compared as plain item lists and no widget is shown, so a core application is
// enough.
QTEST_GUILESS_MAIN(TestDateFormatSyntax)
#include "tst_dateformatsyntax.moc"
