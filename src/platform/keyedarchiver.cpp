#include "platform/keyedarchiver.h"

#include "platform/binaryplistwriter.h"
#include "platform/value.h"
#include "platform/valuetypes.h"

#include <QDateTime>
#include <QHash>
#include <QLocale>
#include <QStringList>
#include <algorithm>
#include <utility>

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

// The components of a colour as the platform writes them: numbers separated by blanks, the
// alpha left out when it is 1, and a NUL at the end.
QByteArray componentText(QList<double> components, qsizetype colourCount)
{
    if (components.size() > colourCount && components.at(colourCount) == 1.0)
        components.resize(colourCount);
    QStringList numbers;
    for (const double component : std::as_const(components))
        numbers.append(QString::number(component, 'g', QLocale::FloatingPointShortest));
    QByteArray text = numbers.join(QLatin1Char(' ')).toLatin1();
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

// One archiving: the property list under construction and the archive's $objects.
class Archiver
{
public:
    QByteArray archive(const QVariant &root, Error *error);

private:
    quint64 encode(const QVariant &value, int depth);
    quint64 encodeScalar(const QVariant &value);
    quint64 encodeList(const QVariantList &list, int depth);
    quint64 encodeMap(const QVariantMap &map, int depth);
    quint64 encodeColor(const Color &color);
    quint64 encodeValue(int special, const QList<Field> &fields);
    Ref key(Key key);
    quint64 encodeAttributedString(const AttributedString &string, int depth);
    quint64 encodeParagraphStyle(const ParagraphStyle &style);

    quint64 addObject(Ref ref);
    quint64 reserve();
    void setInstance(quint64 uid, Class className, QList<Field> fields);
    quint64 addInstance(Class className, const QList<Field> &fields);
    Ref classRef(Class className);
    Ref uidRef(quint64 uid) { return m_plist.addUid(uid); }
    Ref numberRef(const QVariant &number);
    quint64 fail(const QString &text);

    BinaryPlistWriter m_plist;
    QList<Ref> m_objects;
    Ref m_keys[KeyCount] = {};
    bool m_hasKey[KeyCount] = {};
    quint64 m_classes[ClassCount] = {}; // $objects entries; 0 until first used
    QList<quint64> m_scalarObjects; // by plist reference: its $objects entry, or 0
    QString m_error;
};

QByteArray Archiver::archive(const QVariant &root, Error *error)
{
    addObject(m_plist.addString(QStringLiteral("$null")));
    const quint64 rootUid = encode(root, 0);
    if (!m_error.isEmpty()) {
        if (error)
            *error = Error(archiveErrorDomain(), ArchiveWriteError, m_error);
        return {};
    }
    const Ref top
        = m_plist.addDictionary({ m_plist.addString(QStringLiteral("root")) }, { uidRef(rootUid) });
    const Ref objects = m_plist.addArray(m_objects);
    const Ref archive = m_plist.addDictionary({ m_plist.addString(QStringLiteral("$archiver")),
                                                  m_plist.addString(QStringLiteral("$objects")),
                                                  m_plist.addString(QStringLiteral("$top")),
                                                  m_plist.addString(QStringLiteral("$version")) },
        { m_plist.addString(QStringLiteral("NSKeyedArchiver")), objects, top,
            m_plist.addInteger(100000) });
    if (error)
        *error = Error();
    return m_plist.finish(archive);
}

quint64 Archiver::fail(const QString &text)
{
    if (m_error.isEmpty())
        m_error = text;
    return 0;
}

quint64 Archiver::addObject(Ref ref)
{
    m_objects.append(ref);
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

void Archiver::setInstance(quint64 uid, Class className, QList<Field> fields)
{
    fields.append({ key(ClassKey), classRef(className) });
    QList<Ref> keys, values;
    keys.reserve(fields.size());
    values.reserve(fields.size());
    for (const Field &field : std::as_const(fields)) {
        keys.append(field.first);
        values.append(field.second);
    }
    m_objects[qsizetype(uid)] = m_plist.addDictionary(keys, values);
}

quint64 Archiver::addInstance(Class className, const QList<Field> &fields)
{
    const quint64 uid = reserve();
    setInstance(uid, className, fields);
    return uid;
}

Ref Archiver::classRef(Class className)
{
    if (m_classes[className] == 0) {
        const QString name = QLatin1String(classNames[className]);
        const Ref classes = m_plist.addArray(
            { m_plist.addString(name), m_plist.addString(QStringLiteral("NSObject")) });
        const Ref entry
            = m_plist.addDictionary({ m_plist.addString(QStringLiteral("$classes")),
                                        m_plist.addString(QStringLiteral("$classname")) },
                { classes, m_plist.addString(name) });
        m_classes[className] = addObject(entry);
    }
    return uidRef(m_classes[className]);
}

Ref Archiver::numberRef(const QVariant &number)
{
    switch (number.metaType().id()) {
    case QMetaType::Bool:
        return m_plist.addBool(number.toBool());
    case QMetaType::Double:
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
quint64 Archiver::encodeScalar(const QVariant &value)
{
    const Ref ref = value.metaType().id() == QMetaType::QString
        ? m_plist.addString(value.toString())
        : numberRef(value);
    if (ref < quint64(m_scalarObjects.size()) && m_scalarObjects.at(qsizetype(ref)) != 0)
        return m_scalarObjects.at(qsizetype(ref));
    const quint64 uid = addObject(ref);
    if (ref >= quint64(m_scalarObjects.size()))
        m_scalarObjects.resize(qsizetype(ref) + 1);
    m_scalarObjects[qsizetype(ref)] = uid;
    return uid;
}

quint64 Archiver::encode(const QVariant &value, int depth)
{
    if (depth > maxDepth)
        return fail(QStringLiteral("nesting too deep to archive"));
    if (!value.isValid())
        return 0;
    if (isNumber(value) || value.metaType().id() == QMetaType::QString)
        return encodeScalar(value);
    switch (value.metaType().id()) {
    case QMetaType::QByteArray:
        return addObject(m_plist.addData(value.toByteArray()));
    case QMetaType::QVariantList:
    case QMetaType::QStringList:
        return encodeList(value.toList(), depth);
    case QMetaType::QVariantMap:
    case QMetaType::QVariantHash:
        return encodeMap(value.toMap(), depth);
    case QMetaType::QDateTime:
        return encode(QVariant::fromValue(Date::fromDateTime(value.toDateTime())), depth);
    default:
        break;
    }
    const QMetaType type = value.metaType();
    if (type == QMetaType::fromType<NullObject>())
        return addInstance(NullClass, {});
    if (type == QMetaType::fromType<Color>())
        return encodeColor(value.value<Color>());
    if (type == QMetaType::fromType<Font>()) {
        const Font font = value.value<Font>();
        const quint64 uid = reserve();
        setInstance(uid, FontClass,
            { { key(NameKey), uidRef(encodeScalar(font.name)) },
                { key(SizeKey), m_plist.addReal(font.size) } });
        return uid;
    }
    if (type == QMetaType::fromType<Point>()) {
        return encodeValue(
            1, { { key(PointKey), m_plist.addString(toString(value.value<Point>())) } });
    }
    if (type == QMetaType::fromType<Size>()) {
        return encodeValue(
            2, { { key(SizeValueKey), m_plist.addString(toString(value.value<Size>())) } });
    }
    if (type == QMetaType::fromType<Rect>()) {
        return encodeValue(
            3, { { key(RectKey), m_plist.addString(toString(value.value<Rect>())) } });
    }
    if (type == QMetaType::fromType<Range>()) {
        const Range range = value.value<Range>();
        return encodeValue(4,
            { { key(LocationKey), m_plist.addUnsigned(range.location) },
                { key(LengthKey), m_plist.addUnsigned(range.length) } });
    }
    if (type == QMetaType::fromType<Date>()) {
        return addInstance(DateClass,
            { { key(TimeKey),
                m_plist.addReal(value.value<Date>().timeIntervalSinceReferenceDate) } });
    }
    if (type == QMetaType::fromType<AttributedString>())
        return encodeAttributedString(value.value<AttributedString>(), depth);
    if (type == QMetaType::fromType<ParagraphStyle>())
        return encodeParagraphStyle(value.value<ParagraphStyle>());
    return fail(QStringLiteral("cannot archive a value of type %1")
                    .arg(QString::fromLatin1(type.name() ? type.name() : "(none)")));
}

quint64 Archiver::encodeList(const QVariantList &list, int depth)
{
    const quint64 uid = reserve();
    QList<Ref> items;
    items.reserve(list.size());
    for (const QVariant &item : list)
        items.append(uidRef(encode(nullForNil(item), depth + 1)));
    setInstance(uid, ArrayClass, { { key(ObjectsKey), m_plist.addArray(items) } });
    return uid;
}

quint64 Archiver::encodeMap(const QVariantMap &map, int depth)
{
    const quint64 uid = reserve();
    QList<Ref> keys, objects;
    keys.reserve(map.size());
    objects.reserve(map.size());
    for (auto it = map.cbegin(); it != map.cend(); ++it)
        keys.append(uidRef(encodeScalar(it.key())));
    for (const QVariant &object : map)
        objects.append(uidRef(encode(nullForNil(object), depth + 1)));
    setInstance(uid, DictionaryClass,
        { { key(KeysKey), m_plist.addArray(keys) },
            { key(ObjectsKey), m_plist.addArray(objects) } });
    return uid;
}

quint64 Archiver::encodeColor(const Color &color)
{
    const quint64 uid = reserve();
    QList<Field> fields { { key(ColorSpaceKey), m_plist.addInteger(color.space) } };
    switch (color.space) {
    case Color::CalibratedRGB:
    case Color::DeviceRGB:
        fields.append({ key(RGBKey), m_plist.addData(componentText(color.components, 3)) });
        break;
    case Color::CalibratedWhite:
    case Color::DeviceWhite:
        fields.append({ key(WhiteKey), m_plist.addData(componentText(color.components, 1)) });
        break;
    case Color::DeviceCMYK:
        fields.append({ key(CMYKKey), m_plist.addData(componentText(color.components, 4)) });
        break;
    case Color::Named:
        fields.append({ key(CatalogNameKey), uidRef(encodeScalar(color.catalogName)) });
        fields.append({ key(ColorNameKey), uidRef(encodeScalar(color.colorName)) });
        break;
    default:
        return fail(QStringLiteral("cannot archive a colour of space %1").arg(int(color.space)));
    }
    setInstance(uid, ColorClass, fields);
    return uid;
}

quint64 Archiver::encodeValue(int special, const QList<Field> &fields)
{
    QList<Field> all { { key(SpecialKey), m_plist.addInteger(special) } };
    all.append(fields);
    return addInstance(ValueClass, all);
}

// One attribute dictionary when a single run covers the text; otherwise the distinct
// dictionaries and a run table of (length, index) pairs.
quint64 Archiver::encodeAttributedString(const AttributedString &string, int depth)
{
    const quint64 uid = reserve();
    QList<Field> fields { { key(StringKey), uidRef(encodeScalar(string.string)) } };
    const bool single
        = string.runs.size() == 1 && string.runs.first().length == string.string.size();
    if (single) {
        fields.append(
            { key(AttributesKey), uidRef(encodeMap(string.runs.first().attributes, depth + 1)) });
    } else if (!string.runs.isEmpty()) {
        QVariantList distinct;
        QByteArray info;
        for (const AttributedString::Run &run : string.runs) {
            const QVariant attributes(run.attributes);
            const auto found = std::find_if(distinct.cbegin(), distinct.cend(),
                [&](const QVariant &v) { return isEqual(v, attributes); });
            const qsizetype index = found - distinct.cbegin();
            if (index == distinct.size())
                distinct.append(attributes);
            appendVarint(&info, quint64(run.length));
            appendVarint(&info, quint64(index));
        }
        fields.append({ key(AttributesKey), uidRef(encodeList(distinct, depth + 1)) });
        fields.append({ key(AttributeInfoKey), uidRef(addObject(m_plist.addData(info))) });
    }
    setInstance(uid, AttributedStringClass, fields);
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
        fields.append({ m_plist.addString(it.key()), numberRef(*it) });
    }
    if (!style.tabStops.isEmpty()) {
        const quint64 tabs = reserve();
        QList<Ref> items;
        for (const ParagraphStyle::TabStop &stop : style.tabStops) {
            items.append(uidRef(addInstance(TextTabClass,
                { { key(TabLocationKey), m_plist.addReal(stop.location) },
                    { key(TabAlignmentKey), m_plist.addInteger(stop.alignment) } })));
        }
        setInstance(tabs, ArrayClass, { { key(ObjectsKey), m_plist.addArray(items) } });
        fields.append({ key(TabStopsKey), uidRef(tabs) });
    }
    setInstance(uid, ParagraphStyleClass, fields);
    return uid;
}

} // namespace

QByteArray archivedData(const QVariant &root, Error *error)
{
    return Archiver().archive(root, error);
}

} // namespace platform
