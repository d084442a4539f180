/*
 * Tests the keyed archive format from both ends: values go through archivedData() and come back
 * through unarchivedObject(), and the bytes between are searched, cut, patched or handed to
 * Python. Archives that the writer would not produce are put together with ArchiveBuilder, entry
 * by entry, to see the reader refuse them with the right message. Files under fixtures show that
 * archives from other writers read as expected. The later tests pass an ArchiveReusePtr from one
 * decoding to the next and check that taking collections over changes neither values, kinds,
 * limits nor errors. Equality is judged by isEqual(), which lets numbers of different kinds match,
 * so sameKinds() or a metatype check is added where the kind matters.
 */
#include "platform/binaryplistreader.h"
#include "platform/binaryplistwriter.h"
#include "platform/keyedarchiver.h"
#include "platform/keyedunarchiver.h"
#include "platform/peertext.h"
#include "platform/value.h"
#include "platform/valuetypes.h"
#include "support/testkit/testpaths.h"

#include <QDateTime>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>
#include <QTimeZone>
#include <algorithm>
#include <limits>
#include <type_traits>

using namespace platform;

namespace {

using Ref = BinaryPlistWriter::Ref;

// The path is taken from the source tree, so the fixtures need not be copied beside the test
// program.
QString fixturePath(const QString &name)
{
    return testkit::sourcePath(QStringLiteral("tests/platform/fixtures/") + name);
}

// A file that cannot be opened gives empty data, which the reader then refuses as "not a binary
// property list"; a test that wants to tell a missing fixture from a bad one has to check for
// emptiness first.
QByteArray readFixture(const QString &name)
{
    QFile file(fixturePath(name));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

// Wraps the value types of the platform, which have no QVariant constructor of their own, so that
// they can stand in lists and maps.
template <typename T> QVariant v(const T &value)
{
    return QVariant::fromValue(value);
}

// Builds archives object by object, so that a test can forge what no well-behaved archiver
// writes.
class ArchiveBuilder
{
public:
    // Entry 0 is "$null", the place a keyed archive keeps for nil, so the first add() of a test
    // returns 1.
    ArchiveBuilder() { m_objects.append(w.addString(QStringLiteral("$null"))); }

    // Open to the tests, which write integers, reals and data through it directly. A Ref names an
    // object in the property list; the numbers from add() count $objects entries. The two must not
    // be mixed.
    BinaryPlistWriter w;

    Ref string(const char *text) { return w.addString(QString::fromUtf8(text)); }
    // Turns an entry number into an object that names that entry. The number is not checked, so a
    // test can name an entry that does not exist.
    Ref uid(quint64 value) { return w.addUid(value); }
    // An array of UIDs, the form in which NS.keys and NS.objects name their items.
    Ref uids(const QList<quint64> &values)
    {
        QList<Ref> refs;
        for (const quint64 value : values)
            refs.append(uid(value));
        return w.addArray(refs);
    }
    // Takes a list of pairs rather than a map, so the fields keep their order and a key may stand
    // twice, as a forged second "$class" needs.
    Ref dict(const QList<std::pair<const char *, Ref>> &fields)
    {
        QList<Ref> keys, values;
        for (const auto &[key, value] : fields) {
            keys.append(string(key));
            values.append(value);
        }
        return w.addDictionary(keys, values);
    }
    // Returns the number under which a UID names the new entry. The same Ref may be added again:
    // that makes several entries of one property-list object.
    quint64 add(Ref ref)
    {
        m_objects.append(ref);
        return quint64(m_objects.size() - 1);
    }
    // Reserves an entry so that objects can refer to each other before they exist.
    quint64 reserve() { return add(0); }
    // Fills an entry that reserve() set aside. Until then the entry holds the placeholder 0, so it
    // has to be set before finish() writes the list.
    void set(quint64 at, Ref ref) { m_objects[qsizetype(at)] = ref; }
    // Adds a class entry and returns its number, for use as b.uid(number) under "$class". The
    // chain of classes is the name itself and NSObject, whatever the name is.
    quint64 cls(const char *name)
    {
        return add(dict({ { "$classname", string(name) },
            { "$classes", w.addArray({ string(name), string("NSObject") }) } }));
    }
    // Writes a complete archive around the entries added so far. The root is an entry number and
    // may be wrong on purpose: finish(42) on a builder holding just "$null" names a root that is
    // not there.
    QByteArray finish(quint64 root)
    {
        return finishWith({ { "$archiver", string("NSKeyedArchiver") },
            { "$version", w.addInteger(100000) }, { "$top", dict({ { "root", uid(root) } }) },
            { "$objects", w.addArray(m_objects) } });
    }
    // Writes the top dictionary exactly as given, so a test can leave out "$top" or "$objects", or
    // name another archiver.
    QByteArray finishWith(const QList<std::pair<const char *, Ref>> &top)
    {
        return w.finish(dict(top));
    }

private:
    // The position in this list is the number that UIDs use, so entries are appended or
    // overwritten in place and not moved.
    QList<Ref> m_objects;
};

// Lists nested `depth` deep around the number 1, one level at a time: clang reads a braced list
// holding one list as a copy of that list, not as a list around it.
QVariant nestedLists(int depth)
{
    // Depth 0 gives the bare number 1, depth 3 gives [[[1]]].
    QVariant value = 1;
    for (int i = 0; i < depth; ++i)
        value = QVariantList { value };
    return value;
}

// For archives that are expected to succeed. A failure is printed as a warning and leaves the
// returned data empty, so the caller fails at its next check with the reason in the log.
QByteArray archiveOf(const QVariant &value)
{
    Error error;
    const QByteArray data = archivedData(value, &error);
    if (error)
        qWarning() << error.localizedDescription();
    return data;
}

ParagraphStyle sampleParagraphStyle()
{
    // Holds an integer, a real and a boolean among its properties, and two tab stops that differ
    // in both of their numbers.
    ParagraphStyle style;
    style.properties
        = { { QStringLiteral("NSAlignment"), 2 }, { QStringLiteral("NSHeadIndent"), 4.5 },
              { QStringLiteral("NSAllowsTighteningForTruncation"), true } };
    style.tabStops = { { 28.0, 0 }, { 56.0, 2 } };
    return style;
}

AttributedString twoRunString()
{
    AttributedString string;
    string.string = QStringLiteral("Hello world");
    const QVariantMap bold { { QStringLiteral("NSFont"),
        v(Font { QStringLiteral("Helvetica-Bold"), 12 }) } };
    const QVariantMap red { { QStringLiteral("NSColor"), v(Color::rgb(1, 0, 0)) },
        { QStringLiteral("NSParagraphStyle"), v(sampleParagraphStyle()) } };
    // The runs cover 5 + 1 + 5 = 11 characters, the length of "Hello world". The first and the
    // last have the same attributes, so one attribute dictionary is named twice with another
    // between.
    string.runs = { { 5, bold }, { 1, red }, { 5, bold } };
    return string;
}

Date utcDate(int year, int month, int day, int hour, int minute, int second)
{
    // The time is given in UTC, so the expected date does not shift with the time zone of the
    // machine that runs the test.
    return Date::fromDateTime(
        QDateTime(QDate(year, month, day), QTime(hour, minute, second), QTimeZone::utc()));
}

// Whether the two values are of the same kinds all the way down: numbers compare equal across
// kinds, so a 0 read back as false, or a list item of another kind, passes for equal.
bool sameKinds(const QVariant &a, const QVariant &b)
{
    // Settles it for values of different types. What follows goes down into lists and maps, whose
    // own type says nothing of their items.
    if (a.metaType() != b.metaType())
        return false;
    if (a.typeId() == QMetaType::QVariantList) {
        const QVariantList first = a.toList();
        const QVariantList second = b.toList();
        // The sizes are compared first because std::equal gets no end for the second list and
        // would read past it if that were shorter.
        return first.size() == second.size()
            && std::equal(first.cbegin(), first.cend(), second.cbegin(), sameKinds);
    }
    if (a.typeId() == QMetaType::QVariantMap) {
        const QVariantMap first = a.toMap();
        const QVariantMap second = b.toMap();
        // Once the keys are the same, each lookup below finds an entry in both maps.
        return first.keys() == second.keys()
            && std::all_of(first.keyBegin(), first.keyEnd(),
                [&](const QString &key) { return sameKinds(first[key], second[key]); });
    }
    // For other types, the attributed strings and paragraph styles among them, the matching
    // metatype is enough here: what they hold is not looked into.
    return true;
}

// The $objects entries of an archive, by the reader's own count; -1 when it cannot say.
qsizetype objectEntryCount(const QByteArray &archive)
{
    BinaryPlistReader reader;
    BinaryPlistReader::Object top, objects;
    // Keeps the value 0 when the top dictionary has no "$objects" key, which the last line turns
    // into -1.
    quint64 objectsRef = 0;
    if (!reader.open(archive, 1 << 24) || !reader.object(reader.topObject(), &top))
        return -1;
    // The references of a dictionary are its keys followed by its values, so key i belongs to the
    // value at count + i. With four fields there are eight references, and key 3 has its value at
    // 7.
    const qsizetype count = top.refs.size() / 2;
    for (qsizetype i = 0; i < count; ++i) {
        bool equal = false;
        if (reader.keyEquals(top.refs.at(i), QLatin1String("$objects"), &equal) && equal)
            objectsRef = top.refs.at(count + i);
    }
    return objectsRef && reader.object(objectsRef, &objects) ? objects.refs.size() : -1;
}

// The property-list references of the "NS.keys" arrays of the archive's dictionaries, one per
// dictionary.
QList<quint64> dictionaryKeyArrays(const QByteArray &archive)
{
    BinaryPlistReader reader;
    QList<quint64> arrays;
    if (!reader.open(archive, 1 << 24))
        return arrays;
    // Goes over the objects of the whole property list, not just the $objects entries, and passes
    // over what is no dictionary or cannot be read.
    for (quint64 index = 0; index < reader.objectCount(); ++index) {
        BinaryPlistReader::Object object;
        if (!reader.object(index, &object) || object.kind != BinaryPlistReader::Kind::Dictionary)
            continue;
        const qsizetype count = object.refs.size() / 2;
        for (qsizetype i = 0; i < count; ++i) {
            bool equal = false;
            // Records which array the key refers to, not what is in it: two dictionaries that
            // share one array add the same number twice, and two equal but separate arrays add two
            // numbers.
            if (reader.keyEquals(object.refs.at(i), QLatin1String("NS.keys"), &equal) && equal)
                arrays.append(object.refs.at(count + i));
        }
    }
    return arrays;
}

// A slot whose name ends in _data fills the rows for the slot named like it without that ending,
// which Qt Test then runs once for each row; the others run once.
class TestKeyedArchive : public QObject
{
    Q_OBJECT

private slots:
    void roundTrip_data();
    void roundTrip();
    void nilRootRoundTrips();
    void piecesOfAnyLengthMakeTheWholeArchive_data();
    void piecesOfAnyLengthMakeTheWholeArchive();
    void nilInCollectionsBecomesNull();
    void writesPlatformLayout();
    void writesGeometryInItsTextForm_data();
    void writesGeometryInItsTextForm();
    void refusesValuesWithoutArchivedForm();
    void refusesRunsTheReaderWouldRefuse_data();
    void refusesRunsTheReaderWouldRefuse();
    void equalAttributesBuiltApartShareOneDictionary();
    void equalValuesShareOneEntry();
    void dictionariesWithTheSameKeysShareOneKeyArray();
    void failureTellsWhereItHappened_data();
    void failureTellsWhereItHappened();
    void paragraphStyleKeepsOutArchiveKeys();
    void readsReferenceValueKinds();
    void readsReferenceTypesTable();
    void readsIndependentArchives_data();
    void readsIndependentArchives();
    void failsOnHostileInput_data();
    void failsOnHostileInput();
    void limitsBoundDecoding_data();
    void limitsBoundDecoding();
    void decodingTakesCollectionsStoredAlikeFromTheOneBefore();
    void takenCollectionsKeepTheirKinds();
    void takingKeepsTheLimits_data();
    void takingKeepsTheLimits();
    void largeDictionaryDecodesAsOneDecodingWould();
    void largeDictionaryFailsAsOneDecodingWould_data();
    void largeDictionaryFailsAsOneDecodingWould();
    void plistlibReadsOurOutput();
    void plistlibReadsThreeByteReferences();
};

void TestKeyedArchive::roundTrip_data()
{
    QTest::addColumn<QVariant>("value");
    // False where the value may come back as another kind of number; it then has to be equal, and
    // no more.
    QTest::addColumn<bool>("keepsType");

    // Mixes kinds in one list and holds an empty list, an empty map and a null object, so that
    // none of them is lost or mistaken for another inside a collection.
    const QVariantMap nested { { QStringLiteral("name"), QStringLiteral("window") },
        { QStringLiteral("children"),
            QVariantList { 1, 2.5, true, QStringLiteral("x"), QVariantList {} } },
        { QStringLiteral("none"), nullObject() }, { QStringLiteral("empty"), QVariantMap {} } };
    AttributedString single { QStringLiteral("Hi"),
        { { 2, { { QStringLiteral("NSFont"), v(Font { QStringLiteral("Menlo"), 11 }) } } } } };
    // Runs count UTF-16 units, not characters as seen: the clef takes two, which makes the text 10
    // units long, covered by 3 + 7.
    AttributedString unicode { QStringLiteral("héllo ✓ 𝄞"),
        { { 3, {} }, { 7, { { QStringLiteral("NSUnderline"), 1 } } } } };

    QTest::newRow("string") << QVariant(QStringLiteral("hello")) << true;
    QTest::newRow("empty string") << QVariant(QString()) << true;
    QTest::newRow("non-ASCII string") << QVariant(QStringLiteral("héllo ✓ 𝄞")) << true;
    // The same text as entry 0, the archive's nil: it has to come back as a string all the same.
    QTest::newRow("string that reads as $null") << QVariant(QStringLiteral("$null")) << true;
    QTest::newRow("true") << QVariant(true) << true;
    QTest::newRow("false") << QVariant(false) << true;
    QTest::newRow("int32 -1") << QVariant(qint32(-1)) << true;
    QTest::newRow("int32 max") << QVariant(std::numeric_limits<qint32>::max()) << true;
    QTest::newRow("int64 min") << QVariant(std::numeric_limits<qint64>::min()) << true;
    QTest::newRow("int64 large") << QVariant(qint64(1) << 40) << true;
    // Neither this value nor 2^63 below fits a signed 64-bit integer, so they have to stay
    // unsigned on the way back.
    QTest::newRow("uint64 max") << QVariant(std::numeric_limits<quint64>::max()) << true;
    QTest::newRow("uint64 2^63") << QVariant(quint64(1) << 63) << true;
    // Fits a signed integer as well, so the kind is not held to.
    QTest::newRow("uint64 small") << QVariant(quint64(7)) << false;
    QTest::newRow("double") << QVariant(0.1) << true;
    QTest::newRow("double whole") << QVariant(3.0) << true;
    QTest::newRow("double negative") << QVariant(-1e300) << true;
    QTest::newRow("data") << QVariant(QByteArray("\x00\x01\xff", 3)) << true;
    QTest::newRow("empty data") << QVariant(QByteArray()) << true;
    QTest::newRow("nested dictionary") << QVariant(nested) << true;
    QTest::newRow("array of arrays") << nestedLists(3) << true;
    // Each written once and named again: every repeat must name its own value.
    QTest::newRow("repeated booleans and small integers")
        << QVariant(QVariantList { true, false, true, 0, 1, 2, 1, 63, 64, 0, -1, false, 2 })
        << true;
    QTest::newRow("null object") << nullObject() << true;
    QTest::newRow("colour calibrated RGB") << v(Color::rgb(0.25, 0.5, 0.75)) << true;
    QTest::newRow("colour device RGB alpha")
        << v(Color::rgb(1, 0, 0, 0.5, Color::DeviceRGB)) << true;
    QTest::newRow("colour calibrated white") << v(Color::white(0.416)) << true;
    QTest::newRow("colour device white alpha")
        << v(Color::white(0.651, 0.25, Color::DeviceWhite)) << true;
    Color cmyk;
    cmyk.space = Color::DeviceCMYK;
    cmyk.components = { 0.1, 0.2, 0.3, 0.4, 1 };
    QTest::newRow("colour CMYK") << v(cmyk) << true;
    // Colour components travel as decimal text, and these have no short one: 0.1 + 0.2 is
    // 0.30000000000000004 as a double, so too few digits would come back as another number.
    QTest::newRow("colour thirds") << v(Color::rgb(1.0 / 3, 2.0 / 3, 0.1 + 0.2)) << true;
    QTest::newRow("colour named") << v(
        Color::named(QStringLiteral("System"), QStringLiteral("controlTextColor")))
                                  << true;
    QTest::newRow("font") << v(Font { QStringLiteral("Helvetica"), 12.5 }) << true;
    QTest::newRow("point") << v(Point { 1.5, -2 }) << true;
    QTest::newRow("point inexact") << v(Point { 0.1, 1e-7 }) << true;
    QTest::newRow("size") << v(Size { 640, 480 }) << true;
    QTest::newRow("rect") << v(Rect { { 10, 20.25 }, { 300, -4 } }) << true;
    QTest::newRow("range") << v(Range { 3, 12 }) << true;
    // The location is 2^63 - 1, the largest signed 64-bit number, which the platform uses for "not
    // found".
    QTest::newRow("range not found")
        << v(Range { quint64(std::numeric_limits<qint64>::max()), 0 }) << true;
    QTest::newRow("date") << v(utcDate(1984, 10, 11, 19, 5, 42)) << true;
    QTest::newRow("date fractional") << v(Date { -12345.678 }) << true;
    QTest::newRow("attributed string one run") << v(single) << true;
    QTest::newRow("attributed string shared runs") << v(twoRunString()) << true;
    QTest::newRow("attributed string non-ASCII") << v(unicode) << true;
    QTest::newRow("attributed string plain")
        << v(AttributedString { QStringLiteral("plain"), {} }) << true;
    QTest::newRow("paragraph style") << v(sampleParagraphStyle()) << true;
    // A length of 5,000 does not fit the four bits in an object's marker byte, so it is written as
    // a number of its own before the data.
    QTest::newRow("images as data in a message")
        << QVariant(QVariantMap { { QStringLiteral("command"), QStringLiteral("get-image") },
               { QStringLiteral("image"), QByteArray(5000, '\x89') } })
        << true;
}

void TestKeyedArchive::roundTrip()
{
    QFETCH(QVariant, value);
    QFETCH(bool, keepsType);

    Error error;
    const QByteArray data = archivedData(value, &error);
    QVERIFY2(!error, qPrintable(error.localizedDescription()));
    // The signature and version at the head of a binary property list.
    QVERIFY(data.startsWith("bplist00"));

    const QVariant decoded = unarchivedObject(data, &error);
    QVERIFY2(!error, qPrintable(error.localizedDescription()));
    QVERIFY2(isEqual(decoded, value), qPrintable(describe(decoded) + " != " + describe(value)));
    // isEqual() takes true for 1 and 3 for 3.0, so the kinds need a check of their own.
    if (keepsType)
        QVERIFY2(sameKinds(decoded, value), qPrintable(describe(decoded)));
}

void TestKeyedArchive::piecesOfAnyLengthMakeTheWholeArchive_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<int>("pieceLength");
    // The number at the end makes each text different, so no two can share one entry. 400 texts of
    // at least 301 characters come to more than 120,000 bytes.
    QVariantList texts;
    // Past 255 objects and 64 KiB: references of two bytes, offsets of four.
    for (int i = 0; i < 400; ++i)
        texts.append(QString(300, QChar(u'a' + i % 26)) + QString::number(i));
    const QVariant large = QVariantMap { { QStringLiteral("texts"), texts },
        { QStringLiteral("rect"), v(Rect { { 1, 2 }, { 3, 4 } }) } };
    // Lengths that cut references, offsets and the trailer in every place.
    for (int length : { 1, 2, 3, 5, 7, 64, 4099, 1 << 20 })
        QTest::addRow("large, pieces of %d", length) << large << length;
    QTest::newRow("small, pieces of 3")
        << QVariant(QVariantList { 1, QStringLiteral("one"), true }) << 3;
}

// An archive read in pieces is the same bytes as the archive written whole, and reads back;
// room made beforehand changes nothing of it.
void TestKeyedArchive::piecesOfAnyLengthMakeTheWholeArchive()
{
    QFETCH(QVariant, value);
    QFETCH(int, pieceLength);
    const QByteArray whole = archivedData(value);
    KeyedArchiveWriter out;
    // The piece length serves here as an arbitrary amount of room, from one entry to over a
    // million.
    out.reserveEntries(pieceLength);
    Error error;
    const std::shared_ptr<const ArchiveBytes> bytes = out.finishInPieces(out.value(value), &error);
    QVERIFY(bytes && !error);
    QCOMPARE(bytes->size(), whole.size());
    ArchiveBytes::Reader reader(bytes);
    QByteArray pieces;
    QByteArray piece(pieceLength, Qt::Uninitialized);
    while (reader.left() > 0) {
        const qsizetype read = reader.read(piece.data(), piece.size());
        // Each read fills the piece except the last, which gives what is left. An archive of 10
        // bytes in pieces of 3 reads as 3, 3, 3 and 1.
        QCOMPARE(read, qMin<qsizetype>(pieceLength, whole.size() - pieces.size()));
        pieces.append(piece.constData(), read);
    }
    // Reading on past the end gives 0 bytes and is no error.
    QCOMPARE(reader.read(piece.data(), piece.size()), 0);
    QCOMPARE(pieces, whole);
    // Asking for all the bytes still works after a reader has gone through them.
    QCOMPARE(bytes->all(), whole);
    QVERIFY(isEqual(unarchivedObject(pieces, &error), value));
}

void TestKeyedArchive::nilRootRoundTrips()
{
    Error error;
    // An invalid QVariant is a proper root and comes back invalid, not as the null object that it
    // becomes inside a collection. A failed decoding returns an invalid value too, so the error is
    // what tells the two apart.
    const QByteArray data = archivedData(QVariant(), &error);
    QVERIFY(!error);
    const QVariant decoded = unarchivedObject(data, &error);
    QVERIFY(!error);
    QVERIFY(!decoded.isValid());
}

// The platform's collections cannot hold nil; it travels as the null object.
void TestKeyedArchive::nilInCollectionsBecomesNull()
{
    const QVariantList list { 1, QVariant(), 3 };
    const QVariantMap map { { QStringLiteral("missing"), QVariant() } };
    const QVariantList decodedList = unarchivedObject(archiveOf(list)).toList();
    const QVariantMap decodedMap = unarchivedObject(archiveOf(map)).toMap();
    // The nil keeps its place: dropping it would move the 3 from index 2 to index 1.
    QCOMPARE(decodedList.size(), 3);
    QVERIFY(isNullObject(decodedList.at(1)));
    QVERIFY(isNullObject(decodedMap.value(QStringLiteral("missing"))));
}

// The forms that a peer built on the platform's unarchiver expects, checked in the bytes.
void TestKeyedArchive::writesPlatformLayout()
{
    const QByteArray colour = archiveOf(v(Color::rgb(0.25, 0.5, 0.75)));
    // The components are text closed by a zero byte. The length is passed because a search for a
    // plain C string would stop before that zero.
    QVERIFY(colour.contains(QByteArray("0.25 0.5 0.75\0", 14)));
    QVERIFY(colour.contains("NSKeyedArchiver"));
    QVERIFY(colour.contains("$null"));
    QVERIFY(colour.contains("NSColorSpace"));

    const QByteArray big = archiveOf(QVariant(std::numeric_limits<quint64>::max()));
    // A marker for an integer of 16 bytes, then 8 zero bytes and 8 of 0xff. In 8 bytes the same
    // bits would be read as the signed number -1.
    QVERIFY(big.contains(QByteArray("\x14\0\0\0\0\0\0\0\0\xff\xff\xff\xff\xff\xff\xff\xff", 17)));

    const QByteArray point = archiveOf(v(Point { 0.1, 2 }));
    QVERIFY(point.contains("{0.1, 2}"));
    QVERIFY(point.contains("NS.special"));
    QVERIFY(point.contains("NSValue"));

    const QByteArray date = archiveOf(v(Date { 86400.5 }));
    QVERIFY(date.contains("NS.time"));
    QVERIFY(date.contains("NSDate"));

    // One class entry serves every object of its class.
    const QByteArray colours = archiveOf(QVariantList { v(Color::white(0)), v(Color::white(1)) });
    // The key names are counted in the bytes. The list has a class entry besides the one for
    // colours, so "$classname" can stand there once only because equal key strings are written
    // once.
    QCOMPARE(colours.count("NSColorSpace"), 1);
    QCOMPARE(colours.count("$classname"), 1);
}

void TestKeyedArchive::writesGeometryInItsTextForm_data()
{
    // Numbers whose shortest text is hard to get right: a signed zero, endless binary fractions,
    // the smallest double above zero, and whole numbers on both sides of 1e15, where the way of
    // formatting changes.
    QTest::addColumn<double>("number");
    QTest::newRow("zero") << 0.0;
    QTest::newRow("negative zero") << -0.0;
    QTest::newRow("tenth") << 0.1;
    QTest::newRow("third") << 1.0 / 3.0;
    QTest::newRow("tiny") << 1e-7;
    QTest::newRow("denormal") << 5e-324;
    QTest::newRow("large fraction") << 123456789.125;
    QTest::newRow("at the fast-path bound") << 1e15;
    QTest::newRow("beyond it") << 1e16;
    QTest::newRow("huge negative") << -2.5e20;
}

// Geometry travels as text; what we write must be the value's own text form and read back
// exactly, whichever way the number is formatted.
void TestKeyedArchive::writesGeometryInItsTextForm()
{
    QFETCH(double, number);
    // The number stands first and last in the rect, as the x of its origin and as its height,
    // beside two numbers that stay the same in each row.
    const Rect rect { { number, -1.5 }, { 2, number } };
    const QByteArray archive = archiveOf(v(rect));
    QVERIFY2(archive.contains(toString(rect).toUtf8()), qPrintable(toString(rect)));

    Error error;
    const QVariant decoded = unarchivedObject(archive, &error);
    QVERIFY2(!error.isError(), qPrintable(error.localizedDescription()));
    // Compared with == and no tolerance, so a lost last digit shows.
    QVERIFY(decoded.value<Rect>() == rect);

    // Colours have a text form of their own, separated by spaces instead of braces and commas, so
    // the number is sent through that too.
    const Color colour = Color::rgb(number, 0.5, 1);
    const QVariant colourBack = unarchivedObject(archiveOf(v(colour)), &error);
    QVERIFY(colourBack.value<Color>() == colour);
}

void TestKeyedArchive::refusesValuesWithoutArchivedForm()
{
    QObject object;
    // A marker, a pointer to a live object, and Qt's own QPoint, which is not the platform's
    // Point. The last sits behind a good item in a list: one value without an archived form
    // refuses the whole archive.
    for (const QVariant &value : { noSelectionMarker(), fromObject(&object),
             QVariant(QVariantList { 1, QVariant::fromValue(QPoint(1, 2)) }) }) {
        Error error;
        QVERIFY(archivedData(value, &error).isEmpty());
        QCOMPARE(error.domain(), archiveErrorDomain());
        QCOMPARE(error.code(), qint64(ArchiveWriteError));
        QVERIFY(error.localizedDescription().contains(QLatin1String("cannot archive")));
    }
}

// What the reader would refuse is never written: a peer would lose the whole message for it.
void TestKeyedArchive::refusesRunsTheReaderWouldRefuse_data()
{
    // Rows of a text and runs that do not fit it. Most of them are wrong in their sum, two are
    // right in it.
    QTest::addColumn<AttributedString>("string");
    const QVariantMap bold { { QStringLiteral("NSFont"), v(Font { QStringLiteral("Sans"), 9 }) } };
    QTest::newRow("one run short of the text")
        << AttributedString { QStringLiteral("abc"), { { 2, bold } } };
    // 1 + 1 = 2 of 3 characters.
    QTest::newRow("runs short of the text")
        << AttributedString { QStringLiteral("abc"), { { 1, bold }, { 1, {} } } };
    // 2 + 2 = 4 for 3 characters.
    QTest::newRow("runs past the text")
        << AttributedString { QStringLiteral("abc"), { { 2, bold }, { 2, {} } } };
    // 4 - 1 = 3, the length of the text: comparing the sum alone would let this pass.
    QTest::newRow("a negative run")
        << AttributedString { QStringLiteral("abc"), { { 4, bold }, { -1, {} } } };
    // The same sum with the negative run first, so that no partial sum goes past the text: the
    // sign of a run has to be looked at in its own right.
    QTest::newRow("a negative run that a later run makes up")
        << AttributedString { QStringLiteral("abc"), { { -1, {} }, { 4, bold } } };
    QTest::newRow("runs over no text") << AttributedString { QString(), { { 1, bold } } };
}

void TestKeyedArchive::refusesRunsTheReaderWouldRefuse()
{
    QFETCH(AttributedString, string);
    Error error;
    // The string lies inside a map, and its failure must leave nothing of the surrounding message
    // either.
    QVERIFY(archivedData(
        QVariantMap { { QStringLiteral("text"), QVariant::fromValue(string) } }, &error)
                .isEmpty());
    QCOMPARE(error.code(), qint64(ArchiveWriteError));
    QCOMPARE(
        error.localizedDescription(), QStringLiteral("attribute runs do not cover the string"));
}

// Runs whose attributes are equal, though made apart and with numbers of other kinds (1 and 1.0,
// 0 and -0 in a colour), are archived with one dictionary, as runs that share theirs are.
void TestKeyedArchive::equalAttributesBuiltApartShareOneDictionary()
{
    // Makes a new map with new values at each call, so two results are equal without sharing any
    // memory. That way a comparison of addresses cannot pass for a comparison of contents.
    const auto attributes = [](const QVariant &kern, double red) {
        return QVariantMap { { QStringLiteral("NSKern"), kern },
            { QStringLiteral("NSColor"), QVariant::fromValue(Color::rgb(red, 0.5, 0)) },
            { QStringLiteral("NSFont"), QVariant::fromValue(Font { QStringLiteral("Menlo"), 11 }) },
            { QStringLiteral("NSLink"), QStringLiteral("https://example.org") } };
    };
    const QVariantMap first = attributes(1, 0);
    const QVariantMap second = attributes(2.5, 1);
    const AttributedString shared { QStringLiteral("abcd"),
        { { 1, first }, { 1, second }, { 1, first }, { 1, second } } };
    // The third run is equal to the first but has a real 1.0 and a negative zero where that has an
    // integer 1 and a plain zero.
    const AttributedString apart { QStringLiteral("abcd"),
        { { 1, attributes(1, 0) }, { 1, attributes(2.5, 1) }, { 1, attributes(1.0, -0.0) },
            { 1, attributes(2.5, 1) } } };
    const QByteArray archive = archivedData(QVariant::fromValue(shared));
    QVERIFY(!archive.isEmpty());
    // Comparing the bytes asks for more than equal values: the third run has to name the
    // dictionary of the first, so its 1.0 and -0.0 are not written at all.
    QCOMPARE(archivedData(QVariant::fromValue(apart)), archive);
}

// A value repeated in a message (the font or colour of many components, the null object, a
// frame) is one $objects entry, which every place names and a reader decodes once.
void TestKeyedArchive::equalValuesShareOneEntry()
{
    const QVariantList once { v(Font { QStringLiteral("Sans"), 10 }), v(Color::rgb(1, 0.5, 0)),
        v(Color::named(QStringLiteral("System"), QStringLiteral("textColor"))),
        v(Rect { { 1, 2 }, { 3, 4 } }), v(Point { 5, 6 }), v(Size { 7, 8 }), v(Range { 9, 10 }),
        v(Date { 86400.5 }), nullObject(), QVariant(), QByteArray("data") };
    QVariantList repeated;
    // Appending a list to a list adds its items, so this gives one flat list of 20 times 11 = 220
    // values.
    for (int i = 0; i < 20; ++i)
        repeated.append(once);
    const QByteArray archive = archiveOf(repeated);
    // The list with 220 items has no more entries than the one with 11: the repeats add
    // references, not objects.
    QCOMPARE(objectEntryCount(archive), objectEntryCount(archiveOf(once)));
    Error error;
    const QVariant decoded = unarchivedObject(archive, &error);
    QVERIFY2(!error, qPrintable(error.localizedDescription()));
    // Nil in a list reads back as the null object.
    const QVariantList onceRead = unarchivedObject(archiveOf(once)).toList();
    QCOMPARE(onceRead.size(), once.size());
    QVariantList expected;
    for (int i = 0; i < 20; ++i)
        expected.append(onceRead);
    // Sharing must not mix up the order: each of the 220 places has to read back as its own value.
    QVERIFY(isEqual(decoded, expected));
}

// Each dictionary has its own objects, and those with the same keys share the array of them.
void TestKeyedArchive::dictionariesWithTheSameKeysShareOneKeyArray()
{
    QVariantList entries;
    // The numbers differ, so the five dictionaries cannot be one entry, while their keys are the
    // same.
    for (int i = 0; i < 5; ++i)
        entries.append(QVariantMap { { QStringLiteral("index"), i },
            { QStringLiteral("class"), QStringLiteral("QLabel") } });
    entries.append(QVariantMap { { QStringLiteral("other"), 1 } });
    const QByteArray archive = archiveOf(entries);
    const QList<quint64> keyArrays = dictionaryKeyArrays(archive);
    // The outer list and the class entries are dictionaries in the property list as well, but have
    // no NS.keys and are not counted. That leaves five arrays with one number and a sixth with
    // another.
    QCOMPARE(keyArrays.size(), 6);
    QCOMPARE(keyArrays.count(keyArrays.first()), 5);
    QVERIFY(keyArrays.last() != keyArrays.first());
    QVERIFY(isEqual(unarchivedObject(archive), entries));
}

// "ab" in two runs of one character, which withUnreadableString() makes unreadable.
QVariant twoRunAttributedText()
{
    // Two runs with different attributes, so the run table names index 0 and then index 1, the
    // bytes that withUnreadableString() looks for.
    return v(AttributedString { QStringLiteral("ab"),
        { { 1, { { QStringLiteral("a"), 1 } } }, { 1, { { QStringLiteral("b"), 2 } } } } });
}

// The archive of the value with its one two-run attributed string, "ab" in runs (1, 0) (1, 1),
// made unreadable: its run table is changed to cover one character.
QByteArray withUnreadableString(const QVariant &value)
{
    QByteArray archive = archivedData(value);
    const QByteArray table("\x44\x01\x00\x01\x01", 5);
    // Patches only where the bytes stand exactly once; otherwise the change could hit something
    // else. Callers have to check for the empty result, which also covers a value that could not
    // be archived.
    if (archive.count(table) != 1)
        return {};
    // The new bytes are as many as the old, so each offset in the archive stays right and the
    // reader gets as far as the string. The second run now has length 0, which leaves the "b"
    // uncovered.
    return archive.replace(table, QByteArray("\x44\x01\x00\x00\x01", 5));
}

void TestKeyedArchive::failureTellsWhereItHappened_data()
{
    // keyPath lists the keys and list indexes from the root down to the failure. texts has one map
    // for each step of that path, with the strings read so far at that level.
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("description");
    QTest::addColumn<QStringList>("keyPath");
    QTest::addColumn<QVariantList>("texts");
    const QVariant unreadable = twoRunAttributedText();
    const QString reason = QStringLiteral("attribute runs do not cover the string");
    QTest::newRow("the root") << unreadable << reason << QStringList() << QVariantList();
    // The list is the third key in order. "a text" comes before it and is reported; "a number" is
    // no text, and "more text" had not been read yet. The second map is empty because it belongs
    // to the list, which has no keys.
    QTest::newRow("in a dictionary and an array")
        << QVariant(QVariantMap { { QStringLiteral("a number"), 1 },
               { QStringLiteral("a text"), QStringLiteral("read before") },
               { QStringLiteral("list"), QVariantList { 2, unreadable } },
               { QStringLiteral("more text"), QStringLiteral("read after") } })
        << reason + QStringLiteral(" (at list/1)")
        << QStringList { QStringLiteral("list"), QStringLiteral("1") }
        << QVariantList { QVariantMap {
                              { QStringLiteral("a text"), QStringLiteral("read before") } },
               QVariantMap {} };
    // Keys from a peer: long, with line breaks, many levels down.
    const QString key = QStringLiteral("line\n") + QString(500, u'k');
    // Twenty levels, of which the error reports the first eight. The message shows each key
    // escaped and cut by escapedText() and ends in "/…" for the rest, while keyPath keeps the
    // eight keys in full.
    QVariant nested = unreadable;
    for (int level = 0; level < 20; ++level)
        nested = QVariantMap { { key, nested } };
    const QString shown = escapedText(key, 64);
    QTest::newRow("deep under long keys") << nested
                                          << reason + QStringLiteral(" (at ")
            + QStringList(8, shown).join(u'/') + QStringLiteral("/…)")
                                          << QStringList(8, key) << QVariantList(8, QVariantMap {});
}

void TestKeyedArchive::failureTellsWhereItHappened()
{
    QFETCH(QVariant, value);
    QFETCH(QString, description);
    QFETCH(QStringList, keyPath);
    QFETCH(QVariantList, texts);
    const QByteArray archive = withUnreadableString(value);
    QVERIFY(!archive.isEmpty());
    Error error;
    // A failure deep inside gives no partial value.
    QVERIFY(!unarchivedObject(archive, &error).isValid());
    QCOMPARE(error.localizedDescription(), description);
    QCOMPARE(error.userInfo().value(archiveErrorKeyPathKey).toStringList(), keyPath);
    QCOMPARE(error.userInfo().value(archiveErrorTextsKey).toList(), texts);
    // The reason is kept without the path, so that callers can compare it while the description
    // varies with the place.
    QCOMPARE(error.userInfo().value(archiveErrorReasonKey).toString(),
        QStringLiteral("attribute runs do not cover the string"));
}

// A paragraph style's numbers share its dictionary with $class; a forged second $class must
// neither become a property nor, written back, hide the real one.
void TestKeyedArchive::paragraphStyleKeepsOutArchiveKeys()
{
    ArchiveBuilder b;
    const quint64 cls = b.cls("NSMutableParagraphStyle");
    // "$class" stands twice, first as the reference to the class and then as the integer 0. The
    // object still has to read as a paragraph style.
    const QByteArray forged = b.finish(b.add(b.dict({ { "$class", b.uid(cls) },
        { "$class", b.w.addInteger(0) }, { "NSAlignment", b.w.addInteger(1) } })));
    Error error;
    const QVariant decoded = unarchivedObject(forged, &error);
    QVERIFY2(!error, qPrintable(error.localizedDescription()));
    // Compared as a whole map, so neither "$class" may have slipped in beside the alignment.
    QCOMPARE(decoded.value<ParagraphStyle>().properties,
        (QVariantMap { { QStringLiteral("NSAlignment"), qint64(1) } }));

    // The way back: a property named "$class" would collide with the field that names the class,
    // so the writer refuses the style.
    ParagraphStyle reserved;
    reserved.properties.insert(QStringLiteral("$class"), 0);
    QVERIFY(archivedData(v(reserved), &error).isEmpty());
    QVERIFY(error.localizedDescription().contains(QLatin1String("reserved")));
}

void TestKeyedArchive::readsReferenceValueKinds()
{
    Error error;
    // A missing fixture shows here too, as the error for empty data.
    const QVariant root
        = unarchivedObject(readFixture(QStringLiteral("wire-reference/value-kinds.bin")), &error);
    QVERIFY2(!error, qPrintable(error.localizedDescription()));

    ParagraphStyle style;
    style.properties = { { QStringLiteral("NSWritingDirection"), 0 },
        { QStringLiteral("NSHeadIndent"), 0.0 }, { QStringLiteral("NSFirstLineHeadIndent"), 0.0 },
        { QStringLiteral("NSParagraphSpacingBefore"), 0.0 } };
    const Font helvetica { QStringLiteral("Helvetica"), 12.5 };
    const QVariantMap firstRun { { QStringLiteral("NSParagraphStyle"), v(style) },
        { QStringLiteral("NSColor"), v(Color::rgb(1, 0, 0)) },
        { QStringLiteral("NSFont"), v(helvetica) } };
    // The second run is the first without its font. The two cover 5 + 6 = 11 characters of "Hello
    // world".
    QVariantMap secondRun = firstRun;
    secondRun.remove(QStringLiteral("NSFont"));
    Color cmyk;
    cmyk.space = Color::DeviceCMYK;
    cmyk.components = { 0.1, 0.2, 0.3, 0.4, 1 };

    const QVariantMap properties { { QStringLiteral("font"), v(helvetica) },
        { QStringLiteral("calibratedRGB"), v(Color::rgb(0.25, 0.5, 0.75)) },
        { QStringLiteral("namedSystem"),
            v(Color::named(QStringLiteral("System"), QStringLiteral("controlTextColor"))) },
        { QStringLiteral("deviceCMYK"), v(cmyk) }, { QStringLiteral("double"), 0.1 },
        { QStringLiteral("date"), v(utcDate(1984, 10, 11, 19, 5, 42)) },
        // This writer gives the unsigned maximum as its signed bits.
        { QStringLiteral("uint64max"), -1 },
        { QStringLiteral("calibratedWhite"), v(Color::white(0.416)) },
        { QStringLiteral("bool"), false },
        { QStringLiteral("deviceRGB"), v(Color::rgb(1, 0, 0, 0.5, Color::DeviceRGB)) },
        { QStringLiteral("attributedString"),
            v(AttributedString {
                QStringLiteral("Hello world"), { { 5, firstRun }, { 6, secondRun } } }) },
        { QStringLiteral("int32"), -1 },
        { QStringLiteral("deviceWhite"), v(Color::white(0.651, 1, Color::DeviceWhite)) } };
    const QVariantMap expected { { QStringLiteral("properties"), properties },
        { QStringLiteral("component"), 3 },
        { QStringLiteral("result"), QStringLiteral("get-properties") } };

    const QVariantMap decoded = root.toMap();
    const QVariantMap decodedProperties = decoded.value(QStringLiteral("properties")).toMap();
    // Goes property by property before comparing the whole, so that a failure names the property
    // and shows what was read.
    for (auto it = properties.cbegin(); it != properties.cend(); ++it) {
        QVERIFY2(isEqual(decodedProperties.value(it.key()), *it),
            qPrintable(it.key() + ": " + describe(decodedProperties.value(it.key()))));
    }
    QVERIFY(isEqual(root, expected));
    // Here false would equal 0, so the kinds of the boolean and of the double are checked apart
    // from the values.
    QCOMPARE(
        decodedProperties.value(QStringLiteral("bool")).metaType(), QMetaType::fromType<bool>());
    QCOMPARE(decodedProperties.value(QStringLiteral("double")).metaType(),
        QMetaType::fromType<double>());
}

void TestKeyedArchive::readsReferenceTypesTable()
{
    Error error;
    const QVariantMap root
        = unarchivedObject(readFixture(QStringLiteral("wire-reference/set-types.bin")), &error)
              .toMap();
    QVERIFY2(!error, qPrintable(error.localizedDescription()));
    QCOMPARE(root.value(QStringLiteral("command")).toString(), QStringLiteral("set-types"));
    const QVariantList types = root.value(QStringLiteral("types")).toList();
    // Checks the number of types, then the first and the one at index 23 as samples of what is
    // inside.
    QCOMPARE(types.size(), 59);

    const QVariantMap first = types.first().toMap();
    QCOMPARE(first.value(QStringLiteral("class")).toString(), QStringLiteral("NSApplication"));
    QCOMPARE(first.value(QStringLiteral("properties")).toList(),
        QVariantList { QStringLiteral("activationPolicy") });
    QCOMPARE(first.value(QStringLiteral("components")).toList(),
        (QVariantList { QStringLiteral("mainMenu"), QStringLiteral("pzParentlessWindows") }));
    // An empty list in the archive reads as an empty list, with no error and nothing put in its
    // place.
    QCOMPARE(first.value(QStringLiteral("categories")).toList(), QVariantList {});
    const QVariantMap formatter = types.at(23).toMap();
    QCOMPARE(
        formatter.value(QStringLiteral("class")).toString(), QStringLiteral("NSNumberFormatter"));
    // A long list of names, read whole.
    QCOMPARE(formatter.value(QStringLiteral("properties")).toList().size(), 38);

    // What we write of it reads back the same.
    QVERIFY(isEqual(unarchivedObject(archiveOf(root)), root));
}

void TestKeyedArchive::readsIndependentArchives_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QVariant>("expected");

    // The expected values are spelled out here instead of being made by our writer, so a mistake
    // shared by our writer and reader would still show.
    Color cmyk;
    cmyk.space = Color::DeviceCMYK;
    cmyk.components = { 0.1, 0.2, 0.3, 0.4, 1 };
    ParagraphStyle style;
    style.properties
        = { { QStringLiteral("NSAlignment"), 1 }, { QStringLiteral("NSHeadIndent"), 4.0 } };
    style.tabStops = { { 28.0, 0 }, { 56.0, 2 } };
    // The runs cover 2 + 6 = 8 characters of "Hi there".
    const AttributedString attributed { QStringLiteral("Hi there"),
        { { 2, { { QStringLiteral("NSFont"), v(Font { QStringLiteral("Menlo-Regular"), 11 }) } } },
            { 6, { { QStringLiteral("NSParagraphStyle"), v(style) } } } } };

    QTest::newRow("nested dictionary")
        << "nested-dictionary.bin"
        << QVariant(QVariantMap { { QStringLiteral("name"), QStringLiteral("window") },
               { QStringLiteral("children"),
                   QVariantList { 1, 2.5, true, QStringLiteral("x"), QVariantList {} } },
               { QStringLiteral("blob"), QByteArray("\x00\x01", 2) },
               { QStringLiteral("none"), nullObject() } });
    // The archive's keys are numbers. A QVariantMap has string keys, so the reader turns 7 into
    // "7".
    QTest::newRow("number keys") << "number-keys.bin"
                                 << QVariant(QVariantMap {
                                        { QStringLiteral("7"), QStringLiteral("seven") },
                                        { QStringLiteral("12"), QStringLiteral("twelve") } });
    QTest::newRow("point") << "point.bin" << v(Point { 1.5, -2 });
    QTest::newRow("size") << "size.bin" << v(Size { 640, 480 });
    QTest::newRow("rect") << "rect.bin" << v(Rect { { 10, 20 }, { 300.25, 40 } });
    QTest::newRow("range") << "range.bin" << v(Range { 3, 12 });
    QTest::newRow("date") << "date.bin" << v(Date { 86400.5 });
    QTest::newRow("colour RGB") << "color-rgb.bin" << v(Color::rgb(0.25, 0.5, 0.75, 0.5));
    QTest::newRow("colour CMYK") << "color-cmyk.bin" << v(cmyk);
    QTest::newRow("colour named") << "color-named.bin"
                                  << v(Color::named(
                                         QStringLiteral("System"), QStringLiteral("controlColor")));
    QTest::newRow("font") << "font.bin" << v(Font { QStringLiteral("Menlo-Regular"), 11 });
    // Stored as a true unsigned number here, so it reads as the maximum and not as the -1 of the
    // reference fixture above.
    QTest::newRow("uint64 max") << "uint64-max.bin"
                                << QVariant(std::numeric_limits<quint64>::max());
    // The mutable classes read as the same plain values as the others.
    QTest::newRow("mutable string") << "mutable-string.bin" << QVariant(QStringLiteral("héllo ✓"));
    QTest::newRow("mutable data") << "mutable-data.bin" << QVariant(QByteArray("\x01\x02\x03"));
    QTest::newRow("attributed string") << "attributed-string.bin" << v(attributed);
}

void TestKeyedArchive::readsIndependentArchives()
{
    QFETCH(QString, file);
    QFETCH(QVariant, expected);

    const QByteArray data = readFixture(QStringLiteral("independent/") + file);
    // Tells a missing file apart from a file that does not decode.
    QVERIFY(!data.isEmpty());
    Error error;
    const QVariant decoded = unarchivedObject(data, &error);
    QVERIFY2(!error, qPrintable(error.localizedDescription()));
    QVERIFY2(isEqual(decoded, expected), qPrintable(describe(decoded)));
    // Looks at the type of the root alone; what lies inside a collection is compared by value.
    QCOMPARE(decoded.metaType(), expected.metaType());
}

void TestKeyedArchive::failsOnHostileInput_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<QString>("reason");

    // A small valid archive. The rows that follow each damage one place in a copy of it, so the
    // message shows which check caught the damage.
    const QByteArray good
        = archiveOf(QVariantMap { { QStringLiteral("command"), QStringLiteral("x") } });
    QTest::newRow("empty") << QByteArray() << "not a binary property list";
    QTest::newRow("not a plist") << QByteArray("hello, this is not a property list at all!!")
                                 << "not a binary property list";
    // An empty reason matches any message: where a cut archive fails depends on where the cut
    // falls.
    QTest::newRow("truncated") << good.left(good.size() / 2) << "";
    QTest::newRow("trailer cut off") << good.chopped(1) << "";
    QByteArray header = good;
    header[3] = 'X';
    QTest::newRow("bad magic") << header << "not a binary property list";

    // Writes into the 32-byte trailer at the end of the file. The object count is the eight bytes
    // that start 24 before the end, highest byte first, so this makes it 2^63 - 1.
    QByteArray hugeCount = good;
    for (int i = 0; i < 8; ++i)
        hugeCount[hugeCount.size() - 24 + i] = char(i == 0 ? 0x7f : 0xff);
    QTest::newRow("huge object count") << hugeCount << "too many objects";
    QByteArray farTable = good;
    // The last eight bytes are the position of the offset table. 0x7f in the last but one puts the
    // position at 32,512 or beyond, far past the end of this small archive.
    farTable[farTable.size() - 2] = char(0x7f);
    QTest::newRow("offset table out of range") << farTable << "out of range";
    QByteArray badRefSize = good;
    // The byte 25 before the end is the width of a reference. With width 0 no reference could be
    // read.
    badRefSize[badRefSize.size() - 25] = 0;
    QTest::newRow("zero reference size") << badRefSize << "trailer";

    {
        ArchiveBuilder b;
        const quint64 foo = b.cls("NSFoo");
        QTest::newRow("unlisted class")
            << b.finish(b.add(b.dict({ { "$class", b.uid(foo) } }))) << "unknown class NSFoo";
    }
    {
        ArchiveBuilder b;
        // The entry is reserved first because its contents have to name its own number.
        const quint64 array = b.reserve();
        const quint64 cls = b.cls("NSArray");
        b.set(array, b.dict({ { "$class", b.uid(cls) }, { "NS.objects", b.uids({ array }) } }));
        QTest::newRow("reference cycle") << b.finish(array) << "reference cycle";
    }
    {
        ArchiveBuilder b;
        const quint64 cls = b.cls("NSMutableString");
        const quint64 string = b.reserve();
        // The same cycle through a string, whose NS.string may be a reference as well as a plain
        // text.
        b.set(string, b.dict({ { "$class", b.uid(cls) }, { "NS.string", b.uid(string) } }));
        QTest::newRow("string that is itself") << b.finish(string) << "reference cycle";
    }
    {
        ArchiveBuilder b;
        const quint64 cls = b.cls("NSArray");
        // An empty list to start from, which the loop wraps 2,000 times. Each entry names the one
        // before, so the builder needs no recursion to make what the reader has to refuse to
        // recurse into.
        quint64 inner = b.add(b.dict({ { "$class", b.uid(cls) }, { "NS.objects", b.uids({}) } }));
        for (int i = 0; i < 2000; ++i)
            inner
                = b.add(b.dict({ { "$class", b.uid(cls) }, { "NS.objects", b.uids({ inner }) } }));
        QTest::newRow("deep nesting") << b.finish(inner) << "nesting too deep";
    }
    {
        ArchiveBuilder b;
        const quint64 cls = b.cls("NSArray");
        // The archive has entries 0 to 2: "$null", the class and the array itself.
        QTest::newRow("reference out of range") << b.finish(
            b.add(b.dict({ { "$class", b.uid(cls) }, { "NS.objects", b.uids({ 99 }) } })))
                                                << "reference out of range";
        ArchiveBuilder c;
        QTest::newRow("root out of range") << c.finish(42) << "reference out of range";
    }
    {
        ArchiveBuilder b;
        const quint64 cls = b.cls("NSArray");
        QTest::newRow("objects not an array") << b.finish(
            b.add(b.dict({ { "$class", b.uid(cls) }, { "NS.objects", b.string("x") } })))
                                              << "wrong type for NS.objects";
    }
    {
        ArchiveBuilder b;
        const quint64 cls = b.cls("NSArray");
        // The item is a string put straight into the array, where a UID that names an entry
        // belongs.
        QTest::newRow("objects not UIDs") << b.finish(b.add(b.dict(
            { { "$class", b.uid(cls) }, { "NS.objects", b.w.addArray({ b.string("x") }) } })))
                                          << "wrong type in NS.objects";
    }
    {
        ArchiveBuilder b;
        const quint64 cls = b.cls("NSDictionary");
        // The same data object serves as key and as value. As a value it would do; it is the key
        // that is refused.
        const quint64 key = b.add(b.w.addData("k"));
        QTest::newRow("dictionary key is data") << b.finish(b.add(b.dict({ { "$class", b.uid(cls) },
            { "NS.keys", b.uids({ key }) }, { "NS.objects", b.uids({ key }) } })))
                                                << "dictionary key is not a string or a number";
        ArchiveBuilder c;
        const quint64 dcls = c.cls("NSDictionary");
        const quint64 k = c.add(c.string("k"));
        // One key and no object: pairing them up would read past the end of the shorter list.
        QTest::newRow("dictionary keys and objects differ") << c.finish(
            c.add(c.dict({ { "$class", c.uid(dcls) }, { "NS.keys", c.uids({ k }) },
                { "NS.objects", c.uids({}) } }))) << "differ in number";
    }
    {
        ArchiveBuilder b;
        const quint64 cls = b.cls("NSFont");
        QTest::newRow("font size is a string") << b.finish(b.add(b.dict({ { "$class", b.uid(cls) },
            { "NSName", b.string("F") }, { "NSSize", b.string("big") } })))
                                               << "wrong type for NSSize";
    }
    {
        ArchiveBuilder b;
        const quint64 cls = b.cls("NSColor");
        // The colour space is a valid one, so the error comes from the component text "red".
        QTest::newRow("colour components garbage")
            << b.finish(b.add(b.dict({ { "$class", b.uid(cls) },
                   { "NSColorSpace", b.w.addInteger(1) }, { "NSRGB", b.w.addData("red") } })))
            << "wrong colour components";
        ArchiveBuilder c;
        const quint64 ccls = c.cls("NSColor");
        QTest::newRow("colour space unknown") << c.finish(
            c.add(c.dict({ { "$class", c.uid(ccls) }, { "NSColorSpace", c.w.addInteger(10) } })))
                                              << "unsupported colour space";
    }
    {
        ArchiveBuilder b;
        const quint64 cls = b.cls("NSValue");
        QTest::newRow("value kind unknown") << b.finish(
            b.add(b.dict({ { "$class", b.uid(cls) }, { "NS.special", b.w.addInteger(9) } })))
                                            << "unsupported NSValue";
    }
    {
        // Kind numbers that are not whole ints name no kind, whatever they would truncate to.
        const auto forgedKind = [](const char *className, const char *key, auto number) {
            ArchiveBuilder b;
            const quint64 cls = b.cls(className);
            Ref kind = 0;
            // Chooses the writer's call by the type of the argument: qint64(1) << 62 is written as
            // an integer, 1.5 as a real.
            if constexpr (std::is_floating_point_v<decltype(number)>)
                kind = b.w.addReal(number);
            else
                kind = b.w.addInteger(number);
            return b.finish(b.add(b.dict({ { "$class", b.uid(cls) }, { key, kind } })));
        };
        QTest::newRow("colour space beyond int")
            << forgedKind("NSColor", "NSColorSpace", qint64(1) << 62) << "unsupported colour space";
        // Cut to 32 bits, 2^32 + 1 is 1, the colour space that the row on garbage components uses
        // as a valid one. The fractional 1.5 would become 1 in the same way.
        QTest::newRow("colour space of 2^32 + 1") << forgedKind("NSColor", "NSColorSpace",
            (qint64(1) << 32) + 1) << "unsupported colour space";
        QTest::newRow("colour space fractional")
            << forgedKind("NSColor", "NSColorSpace", 1.5) << "unsupported colour space";
        QTest::newRow("value kind beyond int")
            << forgedKind("NSValue", "NS.special", -(qint64(1) << 62)) << "unsupported NSValue";
        QTest::newRow("value kind of 2^32 + 1")
            << forgedKind("NSValue", "NS.special", (qint64(1) << 32) + 1) << "unsupported NSValue";
        QTest::newRow("value kind fractional")
            << forgedKind("NSValue", "NS.special", 1.5) << "unsupported NSValue";
    }
    {
        ArchiveBuilder b;
        const quint64 cls = b.cls("NSAttributedString");
        const quint64 array = b.cls("NSArray");
        const quint64 dcls = b.cls("NSDictionary");
        // Three characters, against which the run tables below are measured, with one attribute
        // dictionary at index 0.
        const quint64 text = b.add(b.string("abc"));
        const quint64 attrs = b.add(b.dict({ { "$class", b.uid(dcls) } }));
        const quint64 list
            = b.add(b.dict({ { "$class", b.uid(array) }, { "NS.objects", b.uids({ attrs }) } }));
        // One run of 5 characters with attributes 0, over a text of 3.
        const quint64 info = b.add(b.w.addData(QByteArray("\x05\x00", 2)));
        QTest::newRow("attribute runs exceed the string")
            << b.finish(b.add(b.dict({ { "$class", b.uid(cls) }, { "NSString", b.uid(text) },
                   { "NSAttributes", b.uid(list) }, { "NSAttributeInfo", b.uid(info) } })))
            << "exceed";
        // (1, 0), (2^64 - 1, 0), (3, 0): the sum wraps around to the length of the text.
        const quint64 wrapping = b.add(b.w.addData(
            QByteArray("\x01\x00\xff\xff\xff\xff\xff\xff\xff\xff\xff\x01\x00\x03\x00", 15)));
        // In 64 bits 1 + (2^64 - 1) is 0, and 0 + 3 is 3, just the length of "abc". A check of the
        // final sum would accept this, so the second run has to be caught by itself.
        QTest::newRow("attribute runs that wrap around")
            << b.finish(b.add(b.dict({ { "$class", b.uid(cls) }, { "NSString", b.uid(text) },
                   { "NSAttributes", b.uid(list) }, { "NSAttributeInfo", b.uid(wrapping) } })))
            << "exceed";
        // The length 3 is right, but there is no attribute dictionary at index 7.
        const quint64 badIndex = b.add(b.w.addData(QByteArray("\x03\x07", 2)));
        QTest::newRow("attribute index out of range")
            << b.finish(b.add(b.dict({ { "$class", b.uid(cls) }, { "NSString", b.uid(text) },
                   { "NSAttributes", b.uid(list) }, { "NSAttributeInfo", b.uid(badIndex) } })))
            << "attribute index out of range";
    }
    {
        ArchiveBuilder b;
        const quint64 ps = b.cls("NSParagraphStyle");
        const quint64 array = b.cls("NSArray");
        const quint64 foo = b.cls("NSFoo");
        // The tab stop is an object with a class of its own, and that class is checked like the
        // class of the root.
        const quint64 tab = b.add(b.dict({ { "$class", b.uid(foo) } }));
        const quint64 tabs
            = b.add(b.dict({ { "$class", b.uid(array) }, { "NS.objects", b.uids({ tab }) } }));
        QTest::newRow("tab stop of another class")
            << b.finish(b.add(b.dict({ { "$class", b.uid(ps) }, { "NSTabStops", b.uid(tabs) } })))
            << "unknown class NSFoo";
    }
    {
        ArchiveBuilder b;
        QTest::newRow("$top missing")
            << b.finishWith({ { "$archiver", b.string("NSKeyedArchiver") },
                   { "$objects", b.w.addArray({ b.string("$null") }) } })
            << "no $top";
        ArchiveBuilder c;
        QTest::newRow("$objects missing")
            << c.finishWith({ { "$archiver", c.string("NSKeyedArchiver") },
                   { "$top", c.dict({ { "root", c.uid(1) } }) } })
            << "no $objects";
        // The archiver's name is wrong and "$top" and "$objects" are missing too; the message is
        // about the first.
        ArchiveBuilder d;
        QTest::newRow("another archiver")
            << d.finishWith({ { "$archiver", d.string("NSArchiver") } }) << "not a keyed archive";
        // The top object is an array, so there are no keys to look up at all.
        ArchiveBuilder e;
        QTest::newRow("plain plist")
            << e.w.finish(e.w.addArray({ e.string("a") })) << "not a keyed archive";
        ArchiveBuilder f;
        QTest::newRow("object without class")
            << f.finish(f.add(f.dict({ { "NS.objects", f.uids({}) } }))) << "has no class";
    }
    {
        // Every $objects entry points at one big data object: read once each, it would
        // multiply memory without bound.
        ArchiveBuilder b;
        // 100 entries of 256 KiB each would come to 25 MiB from an archive that holds the data
        // once.
        const Ref blob = b.w.addData(QByteArray(256 * 1024, 'x'));
        QList<quint64> entries;
        for (int i = 0; i < 100; ++i)
            entries.append(b.add(blob));
        const quint64 cls = b.cls("NSArray");
        QTest::newRow("objects sharing one big blob") << b.finish(
            b.add(b.dict({ { "$class", b.uid(cls) }, { "NS.objects", b.uids(entries) } })))
                                                      << "overlap";
    }
    {
        // Dictionaries sharing one long array of keys, each with an array of objects of its own
        // that is a little list naming one shared object: read once for each, the keys would
        // make the reader go over far more than the archive holds.
        ArchiveBuilder b;
        QList<quint64> keyEntries;
        for (int i = 0; i < 4000; ++i)
            keyEntries.append(b.add(b.string(QByteArray::number(i).constData())));
        const Ref keys = b.uids(keyEntries);
        const quint64 value = b.add(b.string("value"));
        // Both this array and the one of keys are written once and named by each of the 200
        // dictionaries. Read anew each time, that is 200 times 4,000 = 800,000 keys and as many
        // objects.
        const Ref objects = b.uids(QList<quint64>(4000, value));
        const quint64 dictionaryClass = b.cls("NSDictionary");
        QList<quint64> dictionaries;
        // The field "n" gives each dictionary different contents, so they are 200 separate
        // objects.
        for (int i = 0; i < 200; ++i)
            dictionaries.append(b.add(b.dict({ { "$class", b.uid(dictionaryClass) },
                { "NS.keys", keys }, { "NS.objects", objects }, { "n", b.w.addInteger(i) } })));
        const quint64 arrayClass = b.cls("NSArray");
        QTest::newRow("dictionaries sharing one long array of keys") << b.finish(b.add(
            b.dict({ { "$class", b.uid(arrayClass) }, { "NS.objects", b.uids(dictionaries) } })))
                                                                     << "overlap";
    }
    {
        // Forty arrays, each holding the one before twice: a small archive for 2^40 values.
        ArchiveBuilder b;
        const quint64 cls = b.cls("NSArray");
        quint64 inner = b.add(b.string("leaf"));
        // Adds one entry for each doubling, 40 in all. With the default limits it is the number of
        // values that stops the reader here, not the depth.
        for (int i = 0; i < 40; ++i)
            inner = b.add(
                b.dict({ { "$class", b.uid(cls) }, { "NS.objects", b.uids({ inner, inner }) } }));
        QTest::newRow("shared arrays expanding exponentially")
            << b.finish(inner) << "too many values";
    }
    {
        // An array of nine references whose header, rewritten in place, claims 2^60 items.
        ArchiveBuilder b;
        const quint64 cls = b.cls("NSArray");
        const quint64 item = b.add(b.string("item"));
        // Nine items fit the array's one-byte header, and with so few objects each reference is
        // one byte: ten bytes in all, which the forged header below replaces exactly.
        QByteArray forged = b.finish(b.add(b.dict(
            { { "$class", b.uid(cls) }, { "NS.objects", b.uids(QList<quint64>(9, item)) } })));
        const qsizetype arrayHeader = forged.indexOf(char(0xA9));
        QVERIFY(arrayHeader > 0);
        // Puts the huge count where the header and the nine references were. The length of the
        // archive does not change, so the offsets and the trailer still hold and the reader
        // reaches the array.
        forged.replace(arrayHeader, 10, QByteArray("\xAF\x13\x10\x00\x00\x00\x00\x00\x00\x00", 10));
        QTest::newRow("array claiming a huge count") << forged << "truncated collection";
    }
}

void TestKeyedArchive::failsOnHostileInput()
{
    QFETCH(QByteArray, data);
    QFETCH(QString, reason);

    Error error;
    const QVariant decoded = unarchivedObject(data, &error);
    // A failure gives an invalid value together with an error of the archive domain, whatever the
    // damage was.
    QVERIFY(!decoded.isValid());
    QCOMPARE(error.domain(), archiveErrorDomain());
    QCOMPARE(error.code(), qint64(ArchiveReadError));
    QVERIFY(!error.localizedDescription().isEmpty());
    QVERIFY2(
        error.localizedDescription().contains(reason), qPrintable(error.localizedDescription()));

    // A decoding that may take from one before fails alike, and leaves nothing for the next.
    ArchiveReusePtr before, after;
    // Makes something to take from: an archive with a list and a map, decoded for what it leaves
    // in before.
    unarchivedObject(archiveOf(QVariantList { QVariantList { 1 }, QVariantMap {} }), nullptr, {},
        nullptr, &before);
    QVERIFY(before);
    Error again;
    QVERIFY(!unarchivedObject(data, &again, {}, before, &after).isValid());
    // The message has to be the same, not just some error, so that taking cannot hide or change a
    // cause.
    QCOMPARE(again.localizedDescription(), error.localizedDescription());
    QVERIFY(!after);
}

void TestKeyedArchive::limitsBoundDecoding_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<qsizetype>("maxObjects");
    QTest::addColumn<int>("maxDepth");
    QTest::addColumn<QString>("reason");

    QVariantList hundred;
    for (int i = 0; i < 100; ++i)
        hundred.append(QStringLiteral("item %1").arg(i));
    const QVariant nested = nestedLists(4);

    // 100 strings, the list, its class entry and "$null" make 103 entries: a limit of 103 lets
    // them in, and 102 is one too few.
    QTest::newRow("objects within") << QVariant(hundred) << qsizetype(103) << 512 << "";
    QTest::newRow("objects beyond")
        << QVariant(hundred) << qsizetype(102) << 512 << "too many objects";
    // Four lists inside each other need a depth of 4. The number in the innermost does not count
    // as a level.
    QTest::newRow("depth within") << nested << qsizetype(100) << 4 << "";
    QTest::newRow("depth beyond") << nested << qsizetype(100) << 3 << "nesting too deep";
    // Names 300 strings, of which 100 are different.
    const QVariant shared = QVariantList { hundred, hundred, hundred };
    QTest::newRow("shared strings within") << shared << qsizetype(1000) << 512 << "";
}

void TestKeyedArchive::limitsBoundDecoding()
{
    QFETCH(QVariant, value);
    QFETCH(qsizetype, maxObjects);
    QFETCH(int, maxDepth);
    QFETCH(QString, reason);

    ArchiveLimits limits;
    limits.maxObjects = maxObjects;
    limits.maxDepth = maxDepth;
    Error error;
    const QVariant decoded = unarchivedObject(archiveOf(value), &error, limits);
    // An empty reason marks a row that has to decode within its limits.
    if (reason.isEmpty()) {
        QVERIFY2(!error, qPrintable(error.localizedDescription()));
        QVERIFY(isEqual(decoded, value));
    } else {
        QVERIFY(error.localizedDescription().contains(reason));
    }
}

namespace {

QVariantMap sampleComponent(int index, const QString &title)
{
    // The class, font and colour are the same for every index; the child list and the frame depend
    // on the index, and the title is the caller's. The components thus have parts in common
    // without being equal as a whole.
    return { { QStringLiteral("index"), index },
        { QStringLiteral("class"), QStringLiteral("Button") },
        { QStringLiteral("components"), QVariantList { index * 10, index * 10 + 1 } },
        { QStringLiteral("properties"),
            QVariantMap { { QStringLiteral("title"), title },
                { QStringLiteral("frame"), v(Rect { { double(index), 2 }, { 30, 40 } }) },
                { QStringLiteral("font"), v(Font { QStringLiteral("Helvetica"), 12 }) },
                { QStringLiteral("color"), v(Color::rgb(0.5, 0.25, 1)) } } } };
}

// Builds a tree with a component for each index. The one whose index is retitled gets " (new)"
// after its title; the default -1 is no index in use here, so no title changes.
QVariantMap sampleTree(const QList<int> &indexes, int retitled = -1)
{
    QVariantMap components;
    // The keys are numbers as text and sort that way: "10" comes before "2".
    for (const int index : indexes)
        components.insert(QString::number(index),
            sampleComponent(index,
                QStringLiteral("Button %1%2")
                    .arg(index)
                    .arg(index == retitled ? QStringLiteral(" (new)") : QString())));
    return { { QStringLiteral("result"), QStringLiteral("get-components") },
        { QStringLiteral("components"), components } };
}

// Passed by decodings that leave nothing for a next one.
ArchiveReusePtr *const noNext = nullptr;

QVariantMap componentsOf(const QVariant &tree)
{
    return tree.toMap().value(QStringLiteral("components")).toMap();
}

} // namespace

// The dictionaries of the tree before that are stored alike are taken as they are, though the
// archive numbers them otherwise; the others are decoded.
void TestKeyedArchive::decodingTakesCollectionsStoredAlikeFromTheOneBefore()
{
    ArchiveReusePtr first, second;
    Error error;
    // Takes from nothing, as there is no decoding before it, and leaves in first what the next may
    // take.
    const QVariant before
        = unarchivedObject(archiveOf(sampleTree({ 1, 2, 3, 4 })), &error, {}, nullptr, &first);
    QVERIFY2(!error, qPrintable(error.localizedDescription()));
    QVERIFY(first);
    // Component 1 is gone, 5 is new and 3 has another title, which leaves 2 and 4 as they were.
    const QVariant tree = sampleTree({ 2, 3, 4, 5 }, 3);
    const QByteArray data = archiveOf(tree);
    const QVariant after = unarchivedObject(data, &error, {}, first, &second);
    QVERIFY2(!error, qPrintable(error.localizedDescription()));
    QVERIFY(second);
    QVERIFY(isEqual(after, tree));
    // Compared with a decoding that took nothing, since isEqual() would not notice a number taken
    // from a collection of another kind.
    QVERIFY(sameKinds(after, unarchivedObject(data)));

    const QVariantMap was = componentsOf(before);
    const QVariantMap now = componentsOf(after);
    // isSharedWith() is true when both maps use the same memory. A map decoded anew would be equal
    // but not shared, so this shows that it was taken.
    for (const QString &key : { QStringLiteral("2"), QStringLiteral("4") })
        QVERIFY2(now.value(key).toMap().isSharedWith(was.value(key).toMap()), qPrintable(key));
    // The title lies in the map "properties" inside component 3, so a change there also keeps the
    // component around it from being taken.
    QVERIFY(!now.value(QStringLiteral("3"))
                 .toMap()
                 .isSharedWith(was.value(QStringLiteral("3")).toMap()));
    // The child list of the retitled one did not change.
    const auto children = [](const QVariantMap &components) {
        return components.value(QStringLiteral("3"))
            .toMap()
            .value(QStringLiteral("components"))
            .toList();
    };
    // Taking works part by part: the component is decoded anew, and a list inside it is still the
    // one from before.
    QVERIFY(children(now).isSharedWith(children(was)));

    // What a decoding took, it leaves for the next.
    const QVariant third
        = unarchivedObject(archiveOf(sampleTree({ 4 })), &error, {}, second, noNext);
    // Component 4 was decoded in the first round and taken in the second. Sharing with the first
    // shows that the second passed it on.
    QVERIFY(componentsOf(third)
                .value(QStringLiteral("4"))
                .toMap()
                .isSharedWith(was.value(QStringLiteral("4")).toMap()));
}

// Collections alike in all but the kind of what they hold, or its form, are told apart.
void TestKeyedArchive::takenCollectionsKeepTheirKinds()
{
    // Values that are easily mixed up: 1, 1.0, true and "1" as text and as bytes, empty list and
    // empty map, a plain and an accented text. A comparison that ignored the kind would take one
    // for another.
    const QVariantList kinds { QVariantList { 1 }, QVariantList { 1.0 }, QVariantList { true },
        QVariantList { QStringLiteral("1") }, QVariantList { QByteArray("1") },
        QVariantList { nullObject() }, QVariantList { v(Date { 1 }) },
        QVariantList { v(Point { 1, 1 }) }, QVariantList { QVariantList {} },
        QVariantList { QVariantMap {} }, QVariantList { qint64(1) << 40 },
        QVariantList { std::numeric_limits<quint64>::max() }, QVariantList { QStringLiteral("é") },
        QVariantMap { { QStringLiteral("1"), 1 } }, QVariantMap { { QStringLiteral("1"), 1.0 } } };
    ArchiveReusePtr before;
    // All the kinds lie in one decoding, so each later archive finds the wrong candidates beside
    // the right one.
    unarchivedObject(archiveOf(kinds), nullptr, {}, nullptr, &before);
    QVERIFY(before);
    for (qsizetype i = 0; i < kinds.size(); ++i) {
        // Each alone, and each beside another kind.
        for (const QVariant &value : { kinds.at(i),
                 QVariant(QVariantList { kinds.at(i), kinds.at((i + 1) % kinds.size()) }) }) {
            Error error;
            const QVariant decoded = unarchivedObject(archiveOf(value), &error, {}, before, noNext);
            QVERIFY2(!error, qPrintable(error.localizedDescription()));
            // Compares the kinds with those of a decoding that took nothing, and the value with
            // the original.
            QVERIFY2(
                isEqual(decoded, value) && sameKinds(decoded, unarchivedObject(archiveOf(value))),
                qPrintable(describe(decoded)));
        }
    }
}

// Taking a collection counts its values, and is only done where decoding it could not have gone
// too deep: the limits refuse what they refuse without it, with the same error.
void TestKeyedArchive::takingKeepsTheLimits_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<qint64>("maxValues");
    QTest::addColumn<int>("maxDepth");
    QTest::addColumn<QString>("reason");

    // One list of a hundred strings, alone and named fifty times: 5,051 values from a list
    // decoded once (taken once, the other times found decoded).
    const auto namedTimes = [](int times) {
        // Builds the list with 100 strings. With 0 times the list itself is the root; otherwise
        // the root is an array that names it that many times.
        ArchiveBuilder b;
        const quint64 cls = b.cls("NSArray");
        QList<quint64> items;
        for (int i = 0; i < 100; ++i)
            items.append(b.add(b.string(qPrintable(QStringLiteral("item %1").arg(i)))));
        const quint64 list
            = b.add(b.dict({ { "$class", b.uid(cls) }, { "NS.objects", b.uids(items) } }));
        if (times == 0)
            return b.finish(list);
        return b.finish(b.add(b.dict(
            { { "$class", b.uid(cls) }, { "NS.objects", b.uids(QList<quint64>(times, list)) } })));
    };
    QTest::newRow("a list named fifty times")
        << namedTimes(0) << namedTimes(50) << qint64(5000) << 512 << "too many values";
    // The root counts 1, and each of the 50 places counts the list and its 100 strings: 1 + 50 *
    // 101 = 5,051. The limit of 5,000 above is too low, and this one is just enough.
    QTest::newRow("a list named fifty times, within")
        << namedTimes(0) << namedTimes(50) << qint64(5051) << 512 << "";
    // The inner four lists are like those of the decoding before and could be taken. Eight levels
    // are still more than six, so taking them must not hide the depth.
    QTest::newRow("the same lists nested deeper")
        << archiveOf(nestedLists(4)) << archiveOf(nestedLists(8)) << qint64(1000) << 6
        << "nesting too deep";
    QTest::newRow("the same lists nested as deep as allowed")
        << archiveOf(nestedLists(4)) << archiveOf(nestedLists(6)) << qint64(1000) << 6 << "";
    {
        // Next to a decoding that offers an empty list, a list that contains itself still has to
        // end as a cycle.
        ArchiveBuilder b;
        const quint64 array = b.reserve();
        const quint64 cls = b.cls("NSArray");
        b.set(array, b.dict({ { "$class", b.uid(cls) }, { "NS.objects", b.uids({ array }) } }));
        QTest::newRow("a list holding itself")
            << archiveOf(QVariantList { QVariantList {} }) << b.finish(array) << qint64(1000) << 512
            << "reference cycle";
    }
}

void TestKeyedArchive::takingKeepsTheLimits()
{
    QFETCH(QByteArray, before);
    QFETCH(QByteArray, data);
    QFETCH(qint64, maxValues);
    QFETCH(int, maxDepth);
    QFETCH(QString, reason);

    ArchiveLimits limits;
    limits.maxValues = maxValues;
    limits.maxDepth = maxDepth;
    ArchiveReusePtr previous;
    Error error;
    // The decoding before runs under the same limits and has to pass, or there would be nothing to
    // take from.
    unarchivedObject(before, &error, limits, nullptr, &previous);
    QVERIFY2(!error, qPrintable(error.localizedDescription()));
    // The same data twice, without and with something to take from. The first result is the
    // measure for the second.
    Error plain, taking;
    const QVariant expected = unarchivedObject(data, &plain, limits);
    const QVariant decoded = unarchivedObject(data, &taking, limits, previous, noNext);
    // Holds for rows that pass too, where both descriptions have to agree.
    QCOMPARE(taking.localizedDescription(), plain.localizedDescription());
    if (reason.isEmpty()) {
        QVERIFY2(!taking, qPrintable(taking.localizedDescription()));
        QVERIFY(isEqual(decoded, expected));
    } else {
        QVERIFY2(taking.localizedDescription().contains(reason),
            qPrintable(taking.localizedDescription()));
    }
}

// A dictionary as large as a large tree's table of components is decoded in two halves on two
// threads: the value, what the next decoding takes from it, and every failure are what one
// decoding gives.
void TestKeyedArchive::largeDictionaryDecodesAsOneDecodingWould()
{
    // Enough components to reach the size at which the dictionary is split; the smaller trees
    // above do not test that path.
    QList<int> indexes;
    for (int index = 0; index < 5000; ++index)
        indexes.append(index);
    ArchiveReusePtr first;
    Error error;
    const QVariant tree = sampleTree(indexes);
    const QByteArray data = archiveOf(tree);
    const QVariant before = unarchivedObject(data, &error, {}, nullptr, &first);
    QVERIFY2(!error, qPrintable(error.localizedDescription()));
    QVERIFY(isEqual(before, tree));
    // The second decoding here also splits the dictionary. It has nothing to take from, and its
    // kinds have to be the same.
    QVERIFY(sameKinds(before, unarchivedObject(data)));

    // Both halves are left for the next decoding: "999" is the last key, "1" among the first.
    const QVariant after
        = unarchivedObject(archiveOf(sampleTree(indexes, 4000)), &error, {}, first, noNext);
    QVERIFY2(!error, qPrintable(error.localizedDescription()));
    const QVariantMap was = componentsOf(before);
    const QVariantMap now = componentsOf(after);
    QCOMPARE(now.size(), 5000);
    // Counts the components that use the memory of the first decoding. Of 5,000 all but the
    // retitled 4000 must do so, which could not come about if one half had left nothing.
    qsizetype taken = 0;
    for (auto it = now.cbegin(); it != now.cend(); ++it)
        taken += it->toMap().isSharedWith(was.value(it.key()).toMap()) ? 1 : 0;
    QCOMPARE(taken, 4999);
    QVERIFY(!now.value(QStringLiteral("4000"))
                 .toMap()
                 .isSharedWith(was.value(QStringLiteral("4000")).toMap()));
}

void TestKeyedArchive::largeDictionaryFailsAsOneDecodingWould_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<qint64>("maxValues");
    QTest::addColumn<QString>("description");
    QTest::addColumn<QStringList>("keyPath");
    QTest::addColumn<QVariantList>("texts");

    const QVariant unreadable = twoRunAttributedText();
    const QString reason = QStringLiteral("attribute runs do not cover the string");
    // Fills 4,096 entries and then replaces the one under the failing key, so their number stays
    // the same and the archive has a single string to make unreadable.
    const auto largeWith = [&](const QString &failing) {
        QVariantMap entries;
        for (int i = 0; i < 4096; ++i)
            entries.insert(QString::number(i),
                QVariantMap { { QStringLiteral("a text"), QStringLiteral("entry %1").arg(i) } });
        entries.insert(failing,
            QVariantMap { { QStringLiteral("a text"), QStringLiteral("before") },
                { QStringLiteral("list"), QVariantList { 2, unreadable } } });
        return withUnreadableString(entries);
    };
    // One map for each step of key, "list" and "1". The first is empty although entries before the
    // failing one had texts: those lie inside the entries, not in the outer dictionary.
    const QVariantList texts { QVariantMap {},
        QVariantMap { { QStringLiteral("a text"), QStringLiteral("before") } }, QVariantMap {} };
    // In text order "1" is the second key and "999" the last, which puts one failure in each half.
    for (const QString &key : { QStringLiteral("1"), QStringLiteral("999") })
        QTest::newRow(qPrintable(QStringLiteral("failing under %1").arg(key)))
            << largeWith(key) << qint64(16'000'000)
            << reason + QStringLiteral(" (at %1/list/1)").arg(key)
            << QStringList { key, QStringLiteral("list"), QStringLiteral("1") } << texts;

    // 4,096 keys and 4,096 texts under one dictionary: 8,193 values, half of them counted on
    // each thread.
    QVariantMap texts4096;
    for (int i = 0; i < 4096; ++i)
        texts4096.insert(QStringLiteral("key %1").arg(i), QStringLiteral("text %1").arg(i));
    // The dictionary, its keys and its texts are 1 + 4,096 + 4,096 = 8,193 values. Neither half
    // gets near 8,192 alone, so the halves have to be added up to notice. This error has no place
    // in the tree, hence the empty path.
    QTest::newRow("values of both halves, one too many")
        << archiveOf(texts4096) << qint64(8192)
        << QStringLiteral("archive expands to too many values") << QStringList() << QVariantList();
    QTest::newRow("values of both halves, as many as allowed")
        << archiveOf(texts4096) << qint64(8193) << QString() << QStringList() << QVariantList();
}

void TestKeyedArchive::largeDictionaryFailsAsOneDecodingWould()
{
    QFETCH(QByteArray, data);
    QFETCH(qint64, maxValues);
    QFETCH(QString, description);
    QFETCH(QStringList, keyPath);
    QFETCH(QVariantList, texts);
    QVERIFY(!data.isEmpty());
    ArchiveLimits limits;
    limits.maxValues = maxValues;
    ArchiveReusePtr before;
    // A small decoding with an empty map under "1", so that there is something to take from,
    // though nothing in the large archives is like it.
    unarchivedObject(archiveOf(QVariantMap { { QStringLiteral("1"), QVariantMap {} } }), nullptr,
        limits, nullptr, &before);
    // Alone, and taking from a decoding before.
    for (const ArchiveReusePtr &previous : { ArchiveReusePtr(), before }) {
        Error error;
        const QVariant decoded = unarchivedObject(data, &error, limits, previous, noNext);
        QCOMPARE(error.localizedDescription(), description);
        // An expected description means no value, and an empty one means a valid value.
        QCOMPARE(decoded.isValid(), description.isEmpty());
        if (!description.isEmpty()) {
            QCOMPARE(error.userInfo().value(archiveErrorKeyPathKey).toStringList(), keyPath);
            QCOMPARE(error.userInfo().value(archiveErrorTextsKey).toList(), texts);
        }
    }
}

void TestKeyedArchive::plistlibReadsOurOutput()
{
    // Python's plistlib knows nothing of our code, so it reads the archive as an outsider would.
    // Without Python the test is skipped, not failed.
    const QString python = QStandardPaths::findExecutable(QStringLiteral("python3"));
    if (python.isEmpty())
        QSKIP("python3 is not installed");
    // One value for each thing that an outsider could read differently: an integer above the
    // signed range, an object with a class, and a text beyond ASCII.
    const QVariantMap message { { QStringLiteral("big"), std::numeric_limits<quint64>::max() },
        { QStringLiteral("colour"), v(Color::rgb(1, 0, 0)) },
        { QStringLiteral("text"), QStringLiteral("héllo") } };
    QProcess process;
    // The script finds the root through "$top" and then follows the UIDs of keys and values into
    // "$objects", where data is the entry number that a UID holds.
    process.start(python, { QStringLiteral("-c"), QStringLiteral(R"(
import plistlib, sys
a = plistlib.loads(sys.stdin.buffer.read())
o = a["$objects"]
root = o[a["$top"]["root"].data]
d = {o[k.data]: o[v.data] for k, v in zip(root["NS.keys"], root["NS.objects"])}
print(a["$archiver"], a["$version"], o[0], d["big"], d["text"], d["colour"]["NSRGB"],
      o[d["colour"]["$class"].data]["$classname"])
)") });
    process.write(archiveOf(message));
    // The script reads its input to the end. Without closing the channel it would wait for more
    // and the process would not finish.
    process.closeWriteChannel();
    QVERIFY(process.waitForFinished());
    QCOMPARE(process.exitCode(), 0);
    // The colour shows that whole components are written without a fraction and closed by a zero
    // byte.
    QCOMPARE(QString::fromUtf8(process.readAllStandardOutput()).trimmed(),
        QStringLiteral("NSKeyedArchiver 100000 $null 18446744073709551615 héllo "
                       "b'1 0 0\\x00' NSColor"));
}

// Past 65,535 objects, references take three bytes, which the independent reader takes too.
void TestKeyedArchive::plistlibReadsThreeByteReferences()
{
    const QString python = QStandardPaths::findExecutable(QStringLiteral("python3"));
    if (python.isEmpty())
        QSKIP("python3 is not installed");
    QVariantList numbers;
    // Different numbers, so no two share an entry. Each takes an integer object and a UID that
    // names it, about 80,000 objects, which is why 40,000 are enough to pass 65,535.
    for (int i = 0; i < 40000; ++i)
        numbers.append(1000 + i);
    const QByteArray archive = archiveOf(numbers);
    // The trailer's sixth and seventh bytes: the widths of offsets and of references.
    QCOMPARE(int(archive.at(archive.size() - 32 + 6)), 3);
    // Makes sure that the archive really uses three bytes, so the reading below tests what it is
    // meant to test.
    QCOMPARE(int(archive.at(archive.size() - 32 + 7)), 3);
    QVERIFY(isEqual(unarchivedObject(archive), numbers));
    QProcess process;
    process.start(python, { QStringLiteral("-c"), QStringLiteral(R"(
import plistlib, sys
a = plistlib.loads(sys.stdin.buffer.read())
o = a["$objects"]
root = o[a["$top"]["root"].data]
items = [o[u.data] for u in root["NS.objects"]]
print(len(items), items[0], items[-1], sum(items))
)") });
    process.write(archive);
    process.closeWriteChannel();
    QVERIFY(process.waitForFinished());
    QCOMPARE(process.exitCode(), 0);
    // The sum shows that the items between the first and the last are right too: 40,000 * (1,000 +
    // 40,999) / 2 = 839,980,000.
    QCOMPARE(QString::fromUtf8(process.readAllStandardOutput()).trimmed(),
        QStringLiteral("40000 1000 40999 839980000"));
}

} // namespace

// Fonts and colours are plain values here, so the tests need no GUI application and run without a
// display.
QTEST_GUILESS_MAIN(TestKeyedArchive)
#include "tst_keyedarchive.moc"
