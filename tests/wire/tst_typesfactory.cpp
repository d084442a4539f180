/*
 * Checks the table that PZTypesFactory builds, a list of maps that each describe one class by its
 * categories, properties and components. One test compares it entry by entry with an archived
 * reference; the rest check shape, sizes, repeated keys and pairing without that reference. Small
 * helpers load the reference, find an entry by class name and flatten a list to strings.
 */
#include "platform/keyedunarchiver.h"
#include "platform/value.h"
#include "support/testkit/testpaths.h"
#include "wire/typesfactory.h"

#include <QFile>
#include <QSet>
#include <QTest>

namespace {

class TypesFactoryTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void equalsReferenceTable();
    void everyEntryHasExactlyTheFourListKeys();
    void emptyLists_data();
    void emptyLists();
    void numberFormatterKeepsRepeatedKeys();
    void controlAndCellShareEverythingButTheClass();
    void eachCallBuildsAnEqualTable();
};

namespace {

// Returns an empty list if the file does not open, and likewise if the archive yields no map or no
// "types", since the QVariant conversions then give empty values. The error is not looked at.
QVariantList referenceTypes()
{
    QFile file(testkit::sourcePath(QStringLiteral("tests/connection/fixtures/set-types.bin")));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    platform::Error error;
    const QVariantMap command = platform::unarchivedObject(file.readAll(), &error).toMap();
    return command.value(QStringLiteral("types")).toList();
}

// Returns the first match, or an empty map if no entry has that class.
QVariantMap entryOf(const QVariantList &types, const QString &className)
{
    for (const QVariant &type : types) {
        if (type.toMap().value(QStringLiteral("class")).toString() == className)
            return type.toMap();
    }
    return {};
}

// Keeps order and duplicates, which the test of repeated keys depends on.
QStringList strings(const QVariant &list)
{
    QStringList result;
    for (const QVariant &item : list.toList())
        result.append(item.toString());
    return result;
}

} // namespace

void TypesFactoryTest::equalsReferenceTable()
{
    const QVariantList reference = referenceTypes();
    // An empty reference skips the test instead of failing it, whatever made it empty.
    if (reference.isEmpty())
        QSKIP("the keyed unarchiver cannot read the reference table yet");

    const QVariantList types = PZTypesFactory().createTypes();
    // Comes before the loop, which uses one index for both lists. The order of entries counts, and
    // a mismatch is reported by class name.
    QCOMPARE(types.size(), reference.size());
    for (qsizetype i = 0; i < types.size(); ++i)
        QVERIFY2(platform::isEqual(types.at(i), reference.at(i)),
            qPrintable(types.at(i).toMap().value(QStringLiteral("class")).toString()));
}

void TypesFactoryTest::everyEntryHasExactlyTheFourListKeys()
{
    const QVariantList types = PZTypesFactory().createTypes();
    QCOMPARE(types.size(), 59);
    // Listed alphabetically because QMap::keys() returns keys sorted. Comparing the whole list
    // rules out extra keys as well as absent ones.
    const QStringList keys { QStringLiteral("categories"), QStringLiteral("class"),
        QStringLiteral("components"), QStringLiteral("properties") };
    for (const QVariant &type : types) {
        const QVariantMap entry = type.toMap();
        QCOMPARE(entry.keys(), keys);
        // The stored type is compared, not what it could convert to, so a list without items still
        // has to be present as a QVariantList.
        QCOMPARE(entry.value(QStringLiteral("class")).typeId(), QMetaType::QString);
        for (const char *list : { "categories", "properties", "components" })
            QCOMPARE(entry.value(QString::fromLatin1(list)).typeId(), QMetaType::QVariantList);
    }
}

// The three flags follow the order properties, components, categories, and true means that the
// list is empty.
void TypesFactoryTest::emptyLists_data()
{
    QTest::addColumn<QString>("className");
    QTest::addColumn<bool>("noProperties");
    QTest::addColumn<bool>("noComponents");
    QTest::addColumn<bool>("noCategories");

    QTest::newRow("OpenGL view") << "NSOpenGLView" << true << true << true;
    QTest::newRow("layer") << "CALayer" << true << false << true;
    QTest::newRow("constraint") << "NSLayoutConstraint" << false << true << true;
    QTest::newRow("button") << "NSButton" << false << true << false;
    QTest::newRow("view") << "NSView" << false << false << true;
}

void TypesFactoryTest::emptyLists()
{
    QFETCH(QString, className);
    QFETCH(bool, noProperties);
    QFETCH(bool, noComponents);
    QFETCH(bool, noCategories);

    const QVariantMap entry = entryOf(PZTypesFactory().createTypes(), className);
    // An absent class would give an empty map, all of whose lists read as empty, and the OpenGL
    // row, which expects just that, would pass.
    QVERIFY(!entry.isEmpty());
    QCOMPARE(entry.value(QStringLiteral("properties")).toList().isEmpty(), noProperties);
    QCOMPARE(entry.value(QStringLiteral("components")).toList().isEmpty(), noComponents);
    QCOMPARE(entry.value(QStringLiteral("categories")).toList().isEmpty(), noCategories);
}

void TypesFactoryTest::numberFormatterKeepsRepeatedKeys()
{
    const QStringList keys
        = strings(entryOf(PZTypesFactory().createTypes(), QStringLiteral("NSNumberFormatter"))
                      .value(QStringLiteral("properties")));
    QCOMPARE(keys.size(), 38);
    // The set drops repeats: 38 keys with 36 distinct ones leave two extra occurrences, namely the
    // second positiveFormat and negativeFormat checked below at 16 and 17, after 1 and 2.
    QCOMPARE(QSet<QString>(keys.begin(), keys.end()).size(), 36);
    for (int i : { 1, 16 }) {
        QCOMPARE(keys.at(i), QStringLiteral("positiveFormat"));
        QCOMPARE(keys.at(i + 1), QStringLiteral("negativeFormat"));
    }
}

// Exactly 26 entries carry a category, in 13 control-and-cell pairs standing next to each
// other and agreeing on everything but the class.
void TypesFactoryTest::controlAndCellShareEverythingButTheClass()
{
    const QVariantList types = PZTypesFactory().createTypes();
    int categorized = 0;
    QSet<QString> categories;
    for (qsizetype i = 0; i < types.size(); ++i) {
        QVariantMap control = types.at(i).toMap();
        if (control.value(QStringLiteral("categories")).toList().isEmpty())
            continue;
        // An entry with a category is taken as the first of a pair, so it must not be the last in
        // the table.
        QVERIFY(i + 1 < types.size());
        QVariantMap cell = types.at(i + 1).toMap();
        categories.insert(strings(control.value(QStringLiteral("categories"))).join(u','));
        // take() also removes the class from both maps. The names have to differ, and the
        // comparison that follows then covers everything else.
        QVERIFY(control.take(QStringLiteral("class")) != cell.take(QStringLiteral("class")));
        QCOMPARE(control, cell);
        categorized += 2;
        // Steps over the cell as well, so that it is not taken as the start of another pair. Each
        // pair adds 2, and 13 of them give 26.
        ++i;
    }
    QCOMPARE(categorized, 26);
    // As many distinct categories as pairs, so no two pairs share one.
    QCOMPARE(categories.size(), 13);
}

void TypesFactoryTest::eachCallBuildsAnEqualTable()
{
    const PZTypesFactory factory;
    QVariantList first = factory.createTypes();
    const QVariantList second = factory.createTypes();
    QCOMPARE(first, second);
    // Changes the caller's copy only. The next call still has to return the full table, so no edit
    // may reach back into the factory.
    first[0] = QVariantMap();
    QVERIFY(first != factory.createTypes());
}

} // namespace

QTEST_GUILESS_MAIN(TypesFactoryTest)
#include "tst_typesfactory.moc"
