#include "platform/keyedarchiver.h"

#include "platform/attributedstrings.h"
#include "platform/binaryplistwriter.h"
#include "platform/value.h"
#include "platform/valuetypes.h"

#include <QDateTime>
#include <QHash>
#include <QLocale>
#include <QStringList>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <unordered_map>
#include <utility>
#include <vector>

namespace platform {

QString archiveErrorDomain()
{
    return QStringLiteral("OcellanArchive");
}

namespace {

using Ref = BinaryPlistWriter::Ref;
using Field = std::pair<Ref, Ref>; // a key of an object and its value, inline or a UID

// The keys and classes that archived objects use, each written once and then referred to.
enum Key {
    ClassKey,
    KeysKey,
    ObjectsKey,
    ColorSpaceKey,
    RGBKey,
    WhiteKey,
    CMYKKey,
    CatalogNameKey,
    ColorNameKey,
    NameKey,
    SizeKey,
    SpecialKey,
    PointKey,
    SizeValueKey,
    RectKey,
    LocationKey,
    LengthKey,
    TimeKey,
    StringKey,
    AttributesKey,
    AttributeInfoKey,
    TabStopsKey,
    TabLocationKey,
    TabAlignmentKey,
    KeyCount
};
const char *const keyNames[KeyCount] = { "$class", "NS.keys", "NS.objects", "NSColorSpace", "NSRGB",
    "NSWhite", "NSCYMK", "NSCatalogName", "NSColorName", "NSName", "NSSize", "NS.special",
    "NS.pointval", "NS.sizeval", "NS.rectval", "NS.rangeval.location", "NS.rangeval.length",
    "NS.time", "NSString", "NSAttributes", "NSAttributeInfo", "NSTabStops", "NSLocation",
    "NSAlignment" };

enum Class {
    DictionaryClass,
    ArrayClass,
    NullClass,
    DateClass,
    ColorClass,
    FontClass,
    ValueClass,
    AttributedStringClass,
    ParagraphStyleClass,
    TextTabClass,
    ClassCount
};
const char *const classNames[ClassCount] = { "NSDictionary", "NSArray", "NSNull", "NSDate",
    "NSColor", "NSFont", "NSValue", "NSAttributedString", "NSParagraphStyle", "NSTextTab" };

// Deeper values than this are refused rather than risk the stack; no message comes close.
constexpr int maxDepth = 512;

// Appends the shortest text that reads back as the same double, as
// QString::number(value, 'g', QLocale::FloatingPointShortest) gives it. Below 1e15 that is
// what std::to_chars writes (without the sign of a negative zero); larger and non-finite
// values take the slower general route.
void appendNumber(QByteArray *text, double value)
{
    if (!std::isfinite(value) || std::fabs(value) >= 1e15) {
        text->append(QString::number(value, 'g', QLocale::FloatingPointShortest).toLatin1());
        return;
    }
    if (value == 0) {
        text->append('0');
        return;
    }
    char buffer[32];
    const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
    if (error != std::errc()) {
        text->append(QString::number(value, 'g', QLocale::FloatingPointShortest).toLatin1());
        return;
    }
    text->append(buffer, end - buffer);
}

// The text of a point or size, "{x, y}".
void appendPair(QByteArray *text, double first, double second)
{
    text->append('{');
    appendNumber(text, first);
    text->append(", ");
    appendNumber(text, second);
    text->append('}');
}

// The components of a colour as the platform writes them: numbers separated by blanks, the
// alpha left out when it is 1, and a NUL at the end.
QByteArray componentText(const QList<double> &components, qsizetype colourCount)
{
    qsizetype count = components.size();
    if (count > colourCount && components.at(colourCount) == 1.0)
        count = colourCount;
    QByteArray text;
    for (qsizetype i = 0; i < count; ++i) {
        if (i > 0)
            text.append(' ');
        appendNumber(&text, components.at(i));
    }
    text.append('\0');
    return text;
}

// The variable-length unsigned numbers of an attributed string's run table: seven bits a
// byte, low bits first, the high bit set on all bytes but the last.
void appendVarint(QByteArray *bytes, quint64 value)
{
    while (value >= 0x80) {
        bytes->append(char((value & 0x7F) | 0x80));
        value >>= 7;
    }
    bytes->append(char(value));
}

// A hash that every value isEqual() to this one shares: numbers by their value, texts, lists
// and dictionaries by their contents, colours and fonts by their fields. Other kinds share one
// hash, and isEqual() tells them apart; so do values nested deeper than the archive holds.
size_t equalityHash(const QVariant &value, int depth = 0)
{
    // 0 and -0 are equal numbers.
    const auto number = [](double n) { return qHash(n == 0 ? 0.0 : n); };
    if (isNumber(value))
        return number(doubleValue(value));
    if (depth > maxDepth)
        return 0;
    switch (value.metaType().id()) {
    case QMetaType::QString:
        return qHash(value.toString());
    case QMetaType::QVariantList: {
        size_t hash = 0;
        for (const QVariant &item : value.toList())
            hash = qHashMulti(hash, equalityHash(item, depth + 1));
        return hash;
    }
    case QMetaType::QVariantMap: {
        const QVariantMap map = value.toMap();
        size_t hash = 0;
        for (auto it = map.cbegin(); it != map.cend(); ++it)
            hash = qHashMulti(hash, it.key(), equalityHash(it.value(), depth + 1));
        return hash;
    }
    default:
        break;
    }
    if (value.metaType() == QMetaType::fromType<Color>()) {
        const auto *color = static_cast<const Color *>(value.constData());
        size_t hash = qHashMulti(0, int(color->space), color->catalogName, color->colorName);
        for (double component : color->components)
            hash = qHashMulti(hash, number(component));
        return hash;
    }
    if (value.metaType() == QMetaType::fromType<Font>()) {
        const auto *font = static_cast<const Font *>(value.constData());
        return qHashMulti(0, font->name, number(font->size));
    }
    return 0;
}

} // namespace

// One archiving: the property list under construction and the archive's $objects.
class Archiver
{
public:
    QByteArray archive(const QVariant &root, Error *error);

    // For KeyedArchiveWriter: entries made one by one, and the archive around a root entry.
    void start();
    void reserveEntries(qsizetype count);
    quint64 encode(const QVariant &value, int depth);
    quint64 encodeItem(const QVariant &item, int depth);
    quint64 encodeLatin1(QLatin1StringView string)
    {
        return scalarObject(m_plist.addString(QLatin1String(string)));
    }
    quint64 encodeString(const QString &string);
    quint64 encodeScalar(Ref ref) { return scalarObject(ref); }
    BinaryPlistWriter &plist() { return m_plist; }
    quint64 sharedNull();
    quint64 reserve();
    void setArray(quint64 uid, const quint64 *items, qsizetype count);
    void setDictionary(quint64 uid, const quint64 *keys, const quint64 *values, qsizetype count);
    QByteArray finish(quint64 rootUid, Error *error);
    std::shared_ptr<const ArchiveBytes> finishInPieces(quint64 rootUid, Error *error);

private:
    using Fields = std::initializer_list<Field>;

    quint64 encodeNumber(const QVariant &number);
    quint64 scalarObject(Ref ref);
    quint64 encodeList(const QVariantList &list, int depth);
    quint64 encodeMap(const QVariantMap &map, int depth);
    quint64 encodeStoredOnce(const QVariant &value);
    quint64 encodeColor(const Color &color);
    quint64 encodeValue(int special, Fields fields);
    Ref key(Key key);
    quint64 encodeAttributedString(const AttributedString &string, int depth);
    quint64 encodeParagraphStyle(const ParagraphStyle &style);

    quint64 addObject(Ref ref);
    // A collection's instance from the references its contents left on m_pending: the array
    // and the dictionary wait there while their contents are written, and nested ones above them.
    void setArrayOfPending(quint64 uid, size_t base);
    void setDictionaryOfPending(quint64 uid, size_t base);
    void setInstance(quint64 uid, Class className, const Field *fields, qsizetype count);
    void setInstance(quint64 uid, Class className, Fields fields)
    {
        setInstance(uid, className, fields.begin(), qsizetype(fields.size()));
    }
    quint64 addInstance(Class className, Fields fields);
    // An instance of a value class (a font, a colour, a geometry value, a date) whose fields are
    // plain property-list values: one written before with the same fields is that one, which
    // its readers decode once.
    quint64 sharedInstance(Class className, const Field *fields, qsizetype count);
    quint64 sharedInstance(Class className, Fields fields)
    {
        return sharedInstance(className, fields.begin(), qsizetype(fields.size()));
    }
    Ref classRef(Class className);
    Ref uidRef(quint64 uid) { return m_plist.addUid(uid); }
    Ref numberRef(const QVariant &number);
    Ref geometryRef(double first, double second);
    quint64 fail(const QString &text);

    BinaryPlistWriter m_plist;
    std::vector<Ref, LargeTableAllocator<Ref>> m_objects;
    Ref m_keys[KeyCount] = {};
    bool m_hasKey[KeyCount] = {};
    quint64 m_classes[ClassCount] = {}; // $objects entries; 0 until first used
    // By plist reference: its $objects entry, or 0.
    std::vector<quint64, LargeTableAllocator<quint64>> m_scalarObjects;
    // References of the collections under construction, innermost last: each collection
    // appends its own and takes them off again when written.
    std::vector<Ref> m_pending;
    QByteArray m_text; // geometry text under construction
    QString m_error;
    quint64 m_null = 0; // the null object entries share; 0 until first used
    // Value instances by their class and fields (the fields' references, which stand for
    // their contents as the list shares equal values): their $objects entries.
    struct InstanceKey
    {
        static constexpr qsizetype maxFields = 3;
        Ref refs[2 * maxFields + 1] = {};
        bool operator==(const InstanceKey &) const = default;
    };
    struct InstanceKeyHash
    {
        size_t operator()(const InstanceKey &key) const
        {
            return qHashRange(std::begin(key.refs), std::end(key.refs));
        }
    };
    std::unordered_map<InstanceKey, quint64, InstanceKeyHash> m_instances;
    // Colours and fonts by their stored value, kept with their $objects entries.
    std::unordered_map<const void *, std::pair<QVariant, quint64>> m_storedOnce;
    // $objects entries of false and true and of the integers from 0, 0 until first used.
    static constexpr int smallIntegerCount = 64;
    quint64 m_booleans[2] = {};
    quint64 m_smallIntegers[smallIntegerCount] = {};
};

// $objects begins with the entry that stands for nil.
void Archiver::start()
{
    m_objects.reserve(16);
    addObject(m_plist.addString(QLatin1String("$null")));
}

// An entry takes about two and a half objects of the list (itself, its UID, the arrays of a
// collection), nine references and nine bytes besides: room for a little more is made.
void Archiver::reserveEntries(qsizetype count)
{
    m_objects.reserve(size_t(count));
    m_scalarObjects.reserve(size_t(count) * 3);
    m_plist.reserve(count * 3, count * 10, count * 10, count);
}

QByteArray Archiver::archive(const QVariant &root, Error *error)
{
    start();
    return finish(encode(root, 0), error);
}

QByteArray Archiver::finish(quint64 rootUid, Error *error)
{
    const std::shared_ptr<const ArchiveBytes> bytes = finishInPieces(rootUid, error);
    return bytes ? bytes->all() : QByteArray();
}

std::shared_ptr<const ArchiveBytes> Archiver::finishInPieces(quint64 rootUid, Error *error)
{
    if (!m_error.isEmpty()) {
        if (error)
            *error = Error(archiveErrorDomain(), ArchiveWriteError, m_error);
        return {};
    }
    // The values of each dictionary are written before its keys.
    const Ref rootRef = uidRef(rootUid);
    const Ref rootKey = m_plist.addString(QLatin1String("root"));
    const Ref top = m_plist.addDictionary(&rootKey, &rootRef, 1);
    const Ref objects = m_plist.addArray(m_objects.data(), qsizetype(m_objects.size()));
    const Ref values[] = { m_plist.addString(QLatin1String("NSKeyedArchiver")), objects, top,
        m_plist.addInteger(100000) };
    const Ref keys[] = { m_plist.addString(QLatin1String("$archiver")),
        m_plist.addString(QLatin1String("$objects")), m_plist.addString(QLatin1String("$top")),
        m_plist.addString(QLatin1String("$version")) };
    const Ref archive = m_plist.addDictionary(keys, values, 4);
    if (error)
        *error = Error();
    m_plist.close(archive);
    m_objects = {};
    m_scalarObjects = {};
    m_instances = {};
    m_storedOnce = {};
    return std::make_shared<const ArchiveBytes>(std::exchange(m_plist, {}));
}

QByteArray ArchiveBytes::all() const
{
    QByteArray out(size(), Qt::Uninitialized);
    BinaryPlistWriter::Cursor(m_list).read(out.data(), out.size());
    return out;
}

quint64 Archiver::sharedNull()
{
    if (m_null == 0)
        m_null = addInstance(NullClass, {});
    return m_null;
}

void Archiver::setArray(quint64 uid, const quint64 *items, qsizetype count)
{
    const size_t base = m_pending.size();
    for (qsizetype i = 0; i < count; ++i)
        m_pending.push_back(uidRef(items[i]));
    setArrayOfPending(uid, base);
}

void Archiver::setDictionary(
    quint64 uid, const quint64 *keys, const quint64 *values, qsizetype count)
{
    const size_t base = m_pending.size();
    for (qsizetype i = 0; i < count; ++i)
        m_pending.push_back(uidRef(keys[i]));
    for (qsizetype i = 0; i < count; ++i)
        m_pending.push_back(uidRef(values[i]));
    setDictionaryOfPending(uid, base);
}

// The references waiting on m_pending from base on are the array's objects.
void Archiver::setArrayOfPending(quint64 uid, size_t base)
{
    const Ref objectsKey = key(ObjectsKey);
    const Ref items = m_plist.addArray(m_pending.data() + base, qsizetype(m_pending.size() - base));
    m_pending.resize(base);
    setInstance(uid, ArrayClass, { { objectsKey, items } });
}

// The references waiting on m_pending from base on are the dictionary's keys, then as many
// objects.
void Archiver::setDictionaryOfPending(quint64 uid, size_t base)
{
    const qsizetype count = qsizetype(m_pending.size() - base) / 2;
    const Ref keysKey = key(KeysKey);
    // Dictionaries with the same keys (each component's, and the properties of each kind) share
    // one array of them; the array of objects, as long, is each one's own.
    const Ref keys = m_plist.addSharedArray(m_pending.data() + base, count);
    const Ref objectsKey = key(ObjectsKey);
    const Ref objects = m_plist.addArray(m_pending.data() + base + count, count);
    m_pending.resize(base);
    setInstance(uid, DictionaryClass, { { keysKey, keys }, { objectsKey, objects } });
}

quint64 Archiver::fail(const QString &text)
{
    if (m_error.isEmpty())
        m_error = text;
    return 0;
}

quint64 Archiver::addObject(Ref ref)
{
    m_objects.push_back(ref);
    return quint64(m_objects.size() - 1);
}

// Containers take their place in $objects before their contents, as the platform's do.
quint64 Archiver::reserve()
{
    return addObject(0);
}

Ref Archiver::key(Key name)
{
    if (!m_hasKey[name]) {
        m_keys[name] = m_plist.addString(QLatin1String(keyNames[name]));
        m_hasKey[name] = true;
    }
    return m_keys[name];
}

// An object's dictionary: its fields, then its class.
void Archiver::setInstance(quint64 uid, Class className, const Field *fields, qsizetype count)
{
    const Ref classKey = key(ClassKey);
    const Ref classValue = classRef(className);
    const size_t base = m_pending.size();
    m_pending.resize(base + size_t(count + 1) * 2);
    Ref *keys = m_pending.data() + base;
    Ref *values = keys + count + 1;
    for (qsizetype i = 0; i < count; ++i) {
        keys[i] = fields[i].first;
        values[i] = fields[i].second;
    }
    keys[count] = classKey;
    values[count] = classValue;
    m_objects[size_t(uid)] = m_plist.addDictionary(keys, values, count + 1);
    m_pending.resize(base);
}

quint64 Archiver::addInstance(Class className, Fields fields)
{
    const quint64 uid = reserve();
    setInstance(uid, className, fields);
    return uid;
}

quint64 Archiver::sharedInstance(Class className, const Field *fields, qsizetype count)
{
    Q_ASSERT(count <= InstanceKey::maxFields);
    InstanceKey key;
    key.refs[0] = Ref(className);
    for (qsizetype i = 0; i < count; ++i) {
        key.refs[1 + 2 * i] = fields[i].first;
        key.refs[2 + 2 * i] = fields[i].second;
    }
    const auto [found, added] = m_instances.try_emplace(key, 0);
    if (added) {
        found->second = reserve();
        setInstance(found->second, className, fields, count);
    }
    return found->second;
}

Ref Archiver::classRef(Class className)
{
    if (m_classes[className] == 0) {
        const QLatin1String name(classNames[className]);
        const Ref classes[]
            = { m_plist.addString(name), m_plist.addString(QLatin1String("NSObject")) };
        const Ref classesRef = m_plist.addArray(classes, 2);
        const Ref keys[] = { m_plist.addString(QLatin1String("$classes")),
            m_plist.addString(QLatin1String("$classname")) };
        const Ref values[] = { classesRef, m_plist.addString(name) };
        m_classes[className] = addObject(m_plist.addDictionary(keys, values, 2));
    }
    return uidRef(m_classes[className]);
}

Ref Archiver::numberRef(const QVariant &number)
{
    const void *data = number.constData();
    switch (number.typeId()) {
    case QMetaType::Bool:
        return m_plist.addBool(*static_cast<const bool *>(data));
    case QMetaType::Int:
        return m_plist.addInteger(*static_cast<const int *>(data));
    case QMetaType::LongLong:
        return m_plist.addInteger(*static_cast<const qlonglong *>(data));
    case QMetaType::Double:
        return m_plist.addReal(*static_cast<const double *>(data));
    case QMetaType::Float:
        return m_plist.addReal(number.toDouble());
    case QMetaType::UInt:
    case QMetaType::ULong:
    case QMetaType::ULongLong:
    case QMetaType::UShort:
    case QMetaType::UChar:
        return m_plist.addUnsigned(number.toULongLong());
    default:
        return m_plist.addInteger(number.toLongLong());
    }
}

// Strings and numbers stand in $objects as plain property-list values, each written once.
quint64 Archiver::scalarObject(Ref ref)
{
    if (ref < m_scalarObjects.size() && m_scalarObjects[ref] != 0)
        return m_scalarObjects[ref];
    const quint64 uid = addObject(ref);
    if (ref >= m_scalarObjects.size())
        m_scalarObjects.resize(size_t(ref) + 1);
    m_scalarObjects[ref] = uid;
    return uid;
}

quint64 Archiver::encodeString(const QString &string)
{
    return scalarObject(m_plist.addString(QStringView(string)));
}

// Booleans and small integers, the most frequent values, are looked up without encoding them.
quint64 Archiver::encodeNumber(const QVariant &number)
{
    quint64 *known = nullptr;
    if (number.typeId() == QMetaType::Bool) {
        known = &m_booleans[*static_cast<const bool *>(number.constData()) ? 1 : 0];
    } else if (number.typeId() == QMetaType::Int) {
        const int value = *static_cast<const int *>(number.constData());
        if (value >= 0 && value < smallIntegerCount)
            known = &m_smallIntegers[value];
    }
    if (known && *known != 0)
        return *known;
    const quint64 uid = scalarObject(numberRef(number));
    if (known)
        *known = uid;
    return uid;
}

// A collection's item: nil stands as the null object.
quint64 Archiver::encodeItem(const QVariant &item, int depth)
{
    if (item.isValid())
        return encode(item, depth);
    if (depth > maxDepth)
        return fail(QStringLiteral("nesting too deep to archive"));
    return sharedNull();
}

quint64 Archiver::encode(const QVariant &value, int depth)
{
    if (depth > maxDepth)
        return fail(QStringLiteral("nesting too deep to archive"));
    if (!value.isValid())
        return 0;
    switch (value.typeId()) {
    case QMetaType::QString:
        return encodeString(*static_cast<const QString *>(value.constData()));
    case QMetaType::QByteArray:
        return scalarObject(m_plist.addData(*static_cast<const QByteArray *>(value.constData())));
    case QMetaType::QVariantList:
        return encodeList(*static_cast<const QVariantList *>(value.constData()), depth);
    case QMetaType::QStringList:
        return encodeList(value.toList(), depth);
    case QMetaType::QVariantMap:
        return encodeMap(*static_cast<const QVariantMap *>(value.constData()), depth);
    case QMetaType::QVariantHash:
        return encodeMap(value.toMap(), depth);
    case QMetaType::QDateTime:
        return encode(QVariant::fromValue(Date::fromDateTime(value.toDateTime())), depth);
    default:
        break;
    }
    if (isNumber(value))
        return encodeNumber(value);
    const QMetaType type = value.metaType();
    if (type == QMetaType::fromType<NullObject>())
        return sharedNull();
    if (type == QMetaType::fromType<Color>() || type == QMetaType::fromType<Font>())
        return encodeStoredOnce(value);
    if (type == QMetaType::fromType<Point>()) {
        const Point &point = *static_cast<const Point *>(value.constData());
        return encodeValue(1, { { key(PointKey), geometryRef(point.x, point.y) } });
    }
    if (type == QMetaType::fromType<Size>()) {
        const Size &size = *static_cast<const Size *>(value.constData());
        return encodeValue(2, { { key(SizeValueKey), geometryRef(size.width, size.height) } });
    }
    if (type == QMetaType::fromType<Rect>()) {
        const Rect &rect = *static_cast<const Rect *>(value.constData());
        const Ref rectKey = key(RectKey);
        m_text.clear();
        m_text.append('{');
        appendPair(&m_text, rect.origin.x, rect.origin.y);
        m_text.append(", ");
        appendPair(&m_text, rect.size.width, rect.size.height);
        m_text.append('}');
        return encodeValue(3, { { rectKey, m_plist.addString(QLatin1String(m_text)) } });
    }
    if (type == QMetaType::fromType<Range>()) {
        const Range &range = *static_cast<const Range *>(value.constData());
        return encodeValue(4,
            { { key(LocationKey), m_plist.addUnsigned(range.location) },
                { key(LengthKey), m_plist.addUnsigned(range.length) } });
    }
    if (type == QMetaType::fromType<Date>()) {
        return sharedInstance(DateClass,
            { { key(TimeKey),
                m_plist.addReal(static_cast<const Date *>(value.constData())
                                    ->timeIntervalSinceReferenceDate) } });
    }
    if (type == QMetaType::fromType<AttributedString>())
        return encodeAttributedString(
            *static_cast<const AttributedString *>(value.constData()), depth);
    if (type == QMetaType::fromType<ParagraphStyle>())
        return encodeParagraphStyle(*static_cast<const ParagraphStyle *>(value.constData()));
    return fail(QStringLiteral("cannot archive a value of type %1")
                    .arg(QString::fromLatin1(type.name() ? type.name() : "(none)")));
}

// Colours and fonts: many values may share one stored value (a tree read shares them between
// its widgets), which is then encoded once. The value is kept until the archive is finished, so
// that its storage is not given to another meanwhile.
quint64 Archiver::encodeStoredOnce(const QVariant &value)
{
    const bool stored = value.data_ptr().is_shared;
    if (stored) {
        const auto found = m_storedOnce.find(value.constData());
        if (found != m_storedOnce.end())
            return found->second.second;
    }
    quint64 uid = 0;
    if (value.metaType() == QMetaType::fromType<Color>()) {
        uid = encodeColor(*static_cast<const Color *>(value.constData()));
    } else {
        const Font &font = *static_cast<const Font *>(value.constData());
        uid = sharedInstance(FontClass,
            { { key(NameKey), uidRef(encodeString(font.name)) },
                { key(SizeKey), m_plist.addReal(font.size) } });
    }
    if (stored)
        m_storedOnce.emplace(value.constData(), std::pair(value, uid));
    return uid;
}

// The text of a point or size, written once like any string.
Ref Archiver::geometryRef(double first, double second)
{
    m_text.clear();
    appendPair(&m_text, first, second);
    return m_plist.addString(QLatin1String(m_text));
}

quint64 Archiver::encodeList(const QVariantList &list, int depth)
{
    const quint64 uid = reserve();
    const size_t base = m_pending.size();
    for (const QVariant &item : list) {
        const Ref ref = uidRef(encodeItem(item, depth + 1));
        m_pending.push_back(ref);
    }
    setArrayOfPending(uid, base);
    return uid;
}

quint64 Archiver::encodeMap(const QVariantMap &map, int depth)
{
    const quint64 uid = reserve();
    const size_t base = m_pending.size();
    for (auto it = map.cbegin(); it != map.cend(); ++it) {
        const Ref ref = uidRef(encodeString(it.key()));
        m_pending.push_back(ref);
    }
    for (const QVariant &object : map) {
        const Ref ref = uidRef(encodeItem(object, depth + 1));
        m_pending.push_back(ref);
    }
    setDictionaryOfPending(uid, base);
    return uid;
}

quint64 Archiver::encodeColor(const Color &color)
{
    Field fields[3] = { { key(ColorSpaceKey), m_plist.addInteger(color.space) } };
    qsizetype count = 2;
    switch (color.space) {
    case Color::CalibratedRGB:
    case Color::DeviceRGB:
        fields[1] = { key(RGBKey), m_plist.addData(componentText(color.components, 3)) };
        break;
    case Color::CalibratedWhite:
    case Color::DeviceWhite:
        fields[1] = { key(WhiteKey), m_plist.addData(componentText(color.components, 1)) };
        break;
    case Color::DeviceCMYK:
        fields[1] = { key(CMYKKey), m_plist.addData(componentText(color.components, 4)) };
        break;
    case Color::Named:
        fields[1] = { key(CatalogNameKey), uidRef(encodeString(color.catalogName)) };
        fields[2] = { key(ColorNameKey), uidRef(encodeString(color.colorName)) };
        count = 3;
        break;
    default:
        return fail(QStringLiteral("cannot archive a colour of space %1").arg(int(color.space)));
    }
    return sharedInstance(ColorClass, fields, count);
}

// The special kind comes first, after the fields the caller has written.
quint64 Archiver::encodeValue(int special, Fields fields)
{
    Field all[3] = { { key(SpecialKey), m_plist.addInteger(special) } };
    qsizetype count = 1;
    for (const Field &field : fields)
        all[count++] = field;
    return sharedInstance(ValueClass, all, count);
}

// One attribute dictionary when a single run covers the text; otherwise the distinct
// dictionaries and a run table of (length, index) pairs.
quint64 Archiver::encodeAttributedString(const AttributedString &string, int depth)
{
    // What the reader would refuse is never written.
    if (!attributedstrings::runsCoverText(string))
        return fail(QStringLiteral("attribute runs do not cover the string"));
    const quint64 uid = reserve();
    QList<Field> fields { { key(StringKey), uidRef(encodeString(string.string)) } };
    const bool single
        = string.runs.size() == 1 && string.runs.first().length == string.string.size();
    if (single) {
        fields.append(
            { key(AttributesKey), uidRef(encodeMap(string.runs.first().attributes, depth + 1)) });
    } else if (!string.runs.isEmpty()) {
        QVariantList distinct;
        // The distinct dictionaries by their hash: finding a run's one compares it only with
        // those that may be equal, not with all of them.
        QMultiHash<size_t, qsizetype> distinctByHash;
        QByteArray info;
        for (const AttributedString::Run &run : string.runs) {
            const QVariant attributes(run.attributes);
            const size_t hash = equalityHash(attributes);
            qsizetype index = distinct.size();
            for (auto it = distinctByHash.constFind(hash);
                 it != distinctByHash.cend() && it.key() == hash; ++it) {
                if (isEqual(distinct.at(*it), attributes)) {
                    index = *it;
                    break;
                }
            }
            if (index == distinct.size()) {
                distinctByHash.insert(hash, index);
                distinct.append(attributes);
            }
            appendVarint(&info, quint64(run.length));
            appendVarint(&info, quint64(index));
        }
        fields.append({ key(AttributesKey), uidRef(encodeList(distinct, depth + 1)) });
        fields.append({ key(AttributeInfoKey), uidRef(scalarObject(m_plist.addData(info))) });
    }
    setInstance(uid, AttributedStringClass, fields.constData(), fields.size());
    return uid;
}

quint64 Archiver::encodeParagraphStyle(const ParagraphStyle &style)
{
    const quint64 uid = reserve();
    QList<Field> fields;
    for (auto it = style.properties.cbegin(); it != style.properties.cend(); ++it) {
        if (it.key().startsWith(QLatin1Char('$')))
            return fail(QStringLiteral("paragraph style property %1 is reserved").arg(it.key()));
        if (!isNumber(*it))
            return fail(
                QStringLiteral("paragraph style property %1 is not a number").arg(it.key()));
        fields.append({ m_plist.addString(QStringView(it.key())), numberRef(*it) });
    }
    if (!style.tabStops.isEmpty()) {
        const quint64 tabs = reserve();
        QList<Ref> items;
        for (const ParagraphStyle::TabStop &stop : style.tabStops) {
            items.append(uidRef(addInstance(TextTabClass,
                { { key(TabLocationKey), m_plist.addReal(stop.location) },
                    { key(TabAlignmentKey), m_plist.addInteger(stop.alignment) } })));
        }
        const Ref objectsKey = key(ObjectsKey);
        setInstance(tabs, ArrayClass, { { objectsKey, m_plist.addArray(items) } });
        fields.append({ key(TabStopsKey), uidRef(tabs) });
    }
    setInstance(uid, ParagraphStyleClass, fields.constData(), fields.size());
    return uid;
}

QByteArray archivedData(const QVariant &root, Error *error)
{
    return Archiver().archive(root, error);
}

KeyedArchiveWriter::KeyedArchiveWriter()
    : m_archiver(std::make_unique<Archiver>())
{
    m_archiver->start();
}

KeyedArchiveWriter::~KeyedArchiveWriter() = default;

void KeyedArchiveWriter::reserveEntries(qsizetype count)
{
    m_archiver->reserveEntries(count);
}

KeyedArchiveWriter::Entry KeyedArchiveWriter::value(const QVariant &value)
{
    return m_archiver->encodeItem(value, 0);
}

KeyedArchiveWriter::Entry KeyedArchiveWriter::string(const QString &text)
{
    return m_archiver->encodeString(text);
}

KeyedArchiveWriter::Entry KeyedArchiveWriter::string(QLatin1StringView text)
{
    return m_archiver->encodeLatin1(text);
}

KeyedArchiveWriter::Entry KeyedArchiveWriter::number(quint64 number)
{
    return m_archiver->encodeScalar(m_archiver->plist().addUnsigned(number));
}

KeyedArchiveWriter::Entry KeyedArchiveWriter::boolean(bool value)
{
    return m_archiver->encodeScalar(m_archiver->plist().addBool(value));
}

KeyedArchiveWriter::Entry KeyedArchiveWriter::null()
{
    return m_archiver->sharedNull();
}

KeyedArchiveWriter::Entry KeyedArchiveWriter::reserve()
{
    return m_archiver->reserve();
}

void KeyedArchiveWriter::setArray(Entry at, const Entry *items, qsizetype count)
{
    m_archiver->setArray(at, items, count);
}

void KeyedArchiveWriter::setDictionary(
    Entry at, const Entry *keys, const Entry *values, qsizetype count)
{
    m_archiver->setDictionary(at, keys, values, count);
}

QByteArray KeyedArchiveWriter::finish(Entry root, Error *error)
{
    return m_archiver->finish(root, error);
}

std::shared_ptr<const ArchiveBytes> KeyedArchiveWriter::finishInPieces(Entry root, Error *error)
{
    return m_archiver->finishInPieces(root, error);
}

} // namespace platform
