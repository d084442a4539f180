#include "platform/keyedunarchiver.h"

#include "platform/archivedigests.h"
#include "platform/attributedstrings.h"
#include "platform/binaryplistreader.h"
#include "platform/dispatch.h"
#include "platform/peertext.h"
#include "platform/value.h"
#include "platform/valuetypes.h"

#include <QHash>
#include <QLocale>
#include <QStringList>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace platform {

struct ArchiveReuse
{
    struct Made
    {
        QVariant value;
        qint64 size = 0; // values in its tree, as the limits count them
    };
    QHash<ArchiveDigest, Made> collections;
};

namespace {

using Object = BinaryPlistReader::Object;
using Kind = BinaryPlistReader::Kind;

// How much of the path to a failure its error tells.
constexpr qsizetype maxErrorPathSteps = 8;
constexpr qsizetype maxErrorPathStepLength = 64;
constexpr qsizetype maxErrorTexts = 8;

// A property list holds a few objects for every archived one (keys, arrays of references).
constexpr qsizetype plistObjectsPerArchived = 4;

// A dictionary of at least this many entries (the table of a large tree's components) has the
// second half of its entries decoded on another thread while this one decodes the first, when
// nothing is taken from a decoding before: taking most of a tree costs less than sharing it.
constexpr qsizetype minSharedDictionary = 2048;
// The helper keeps a table of its own as long as $objects (about 40 bytes an entry): past this
// many entries the archive is decoded alone, so that the table is not doubled for any archive.
constexpr qsizetype maxSharedObjects = 1'000'000;

// The classes the unarchiver reads, mutable forms alike.
enum class ClassKind {
    Dictionary,
    Array,
    String,
    Data,
    Null,
    Date,
    Color,
    Font,
    Value,
    AttributedString,
    ParagraphStyle,
    TextTab,
    Other
};

ClassKind classKind(const QString &name)
{
    static const std::pair<QLatin1String, ClassKind> kinds[] = {
        { QLatin1String("NSDictionary"), ClassKind::Dictionary },
        { QLatin1String("NSMutableDictionary"), ClassKind::Dictionary },
        { QLatin1String("NSArray"), ClassKind::Array },
        { QLatin1String("NSMutableArray"), ClassKind::Array },
        { QLatin1String("NSString"), ClassKind::String },
        { QLatin1String("NSMutableString"), ClassKind::String },
        { QLatin1String("NSData"), ClassKind::Data },
        { QLatin1String("NSMutableData"), ClassKind::Data },
        { QLatin1String("NSNull"), ClassKind::Null },
        { QLatin1String("NSDate"), ClassKind::Date },
        { QLatin1String("NSColor"), ClassKind::Color },
        { QLatin1String("NSFont"), ClassKind::Font },
        { QLatin1String("NSValue"), ClassKind::Value },
        { QLatin1String("NSAttributedString"), ClassKind::AttributedString },
        { QLatin1String("NSMutableAttributedString"), ClassKind::AttributedString },
        { QLatin1String("NSParagraphStyle"), ClassKind::ParagraphStyle },
        { QLatin1String("NSMutableParagraphStyle"), ClassKind::ParagraphStyle },
        { QLatin1String("NSTextTab"), ClassKind::TextTab },
    };
    for (const auto &[known, kind] : kinds) {
        if (name == known)
            return kind;
    }
    return ClassKind::Other;
}

// One decoding: the property list, the archive's $objects, and what has been decoded so far.
class Unarchiver
{
public:
    explicit Unarchiver(
        const ArchiveLimits &limits, const ArchiveReuse *previous = nullptr, bool mayShare = true)
        : m_limits(limits)
        , m_previous(previous)
        , m_mayShare(mayShare && (!previous || previous->collections.isEmpty()))
    { }
    QVariant unarchive(const QByteArray &data, Error *error);
    // Whether a value was taken from the decoding before, or decoded by another thread: a
    // failure of either may be told otherwise than by one decoding alone.
    bool reused() const { return m_reused; }
    bool shared() const { return m_shared; }
    // What a successful decoding made, for the one after; once only.
    ArchiveReusePtr madeForReuse();

private:
    // An archived object's dictionary, with its keys looked up by name.
    struct Instance
    {
        Object dictionary;
        QString className;
        ClassKind kind = ClassKind::Other;
    };
    // A class entry read before: its name and kind.
    struct ClassEntry
    {
        QString name;
        ClassKind kind = ClassKind::Other;
    };

    bool fail(const QString &text);
    // Notes, on the way out of a failure, the dictionary key or array index it happened under,
    // and the texts of the dictionary read before it.
    bool failedUnder(const QString &step, const QVariantMap &before = {});
    bool failFromReader() { return fail(m_reader.errorText()); }
    bool openArchive(const QByteArray &data, quint64 *rootUid);
    // An entry per $objects entry, none decoded yet.
    void makeTables();
    bool field(const Object &dictionary, QLatin1String key, quint64 *ref);
    bool plistObject(quint64 ref, Object *object);

    bool decodeUid(quint64 uid, int depth, QVariant *value);
    bool reuse(qsizetype at, int depth, QVariant *value);
    bool decodeEntry(quint64 uid, int depth, QVariant *value);
    bool decodeInstance(const Instance &instance, int depth, QVariant *value);
    bool classOf(quint64 classUid, Instance *instance);

    // Reading the fields of an instance: inline values, or UIDs of $objects entries.
    bool fieldValue(const Instance &instance, QLatin1String key, int depth, QVariant *value,
        bool required = true);
    bool fieldUids(const Instance &instance, QLatin1String key, QList<quint64> *uids);
    bool fieldString(const Instance &instance, QLatin1String key, int depth, QString *string);
    bool fieldNumber(const Instance &instance, QLatin1String key, int depth, double *number);

    bool decodeArray(const Instance &instance, int depth, QVariant *value);
    bool decodeDictionary(const Instance &instance, int depth, QVariant *value);
    bool decodeDictionaryEntry(quint64 keyUid, quint64 objectUid, int depth, QString *name,
        QVariant *object, const QVariantMap &before);
    // The second half of a large dictionary, decoded by a helper on another thread.
    struct SharedHalf;
    bool decodeHalf(SharedHalf &half);
    bool takeHalf(SharedHalf &half, QVariantMap *map);
    bool decodeColor(const Instance &instance, int depth, QVariant *value);
    bool decodeValue(const Instance &instance, int depth, QVariant *value);
    bool decodeAttributedString(const Instance &instance, int depth, QVariant *value);
    bool decodeParagraphStyle(const Instance &instance, int depth, QVariant *value);
    bool decodeTabStops(quint64 uid, int depth, QList<ParagraphStyle::TabStop> *stops);

    ArchiveLimits m_limits;
    const ArchiveReuse *m_previous = nullptr;
    bool m_mayShare = false;
    bool m_shared = false;
    bool m_reused = false;
    bool m_hasDigests = false;
    ArchiveDigests m_digests;
    QByteArray m_data;
    quint64 m_rootUid = 0;
    BinaryPlistReader m_reader;
    QList<quint64> m_objects; // $objects: plist references
    // Per $objects entry: what it decoded to, and whether that is done or under way.
    enum State : quint8 { Untouched, InProgress, Done };
    QList<QVariant> m_decoded;
    QList<quint8> m_states;
    QList<qint64> m_sizes; // values in each decoded entry's tree
    qint64 m_valueCount = 0;
    std::vector<qint32> m_classIndex; // per $objects entry: its index in m_classes, or -1
    std::vector<ClassEntry> m_classes;
    QString m_error;
    QStringList m_errorPath; // innermost step first
    QVariantList m_errorTexts; // per step, as archiveErrorTextsKey tells
};

bool Unarchiver::fail(const QString &text)
{
    if (m_error.isEmpty())
        m_error = text;
    return false;
}

bool Unarchiver::failedUnder(const QString &step, const QVariantMap &before)
{
    QVariantMap texts;
    for (auto it = before.cbegin(); it != before.cend() && texts.size() < maxErrorTexts; ++it) {
        if (it->typeId() == QMetaType::QString)
            texts.insert(it.key(), *it);
    }
    m_errorPath.append(step);
    m_errorTexts.append(texts);
    return false;
}

QVariant Unarchiver::unarchive(const QByteArray &data, Error *error)
{
    QVariant root;
    if (openArchive(data, &m_rootUid)) {
        m_data = data;
        if (m_previous) {
            m_hasDigests = m_digests.compute(
                data, m_reader.objectCount(), m_objects, m_rootUid, m_limits.maxDepth);
        }
        const bool decoded = decodeUid(m_rootUid, 0, &root);
        m_previous = nullptr;
        if (decoded) {
            if (error)
                *error = Error();
            return root;
        }
    }
    if (error) {
        // The outermost steps say where; the keys came from the peer, so each is cut and
        // escaped where it is shown.
        QStringList path(m_errorPath.crbegin(), m_errorPath.crend());
        path = path.mid(0, maxErrorPathSteps);
        QVariantList texts(m_errorTexts.crbegin(), m_errorTexts.crend());
        texts = texts.mid(0, maxErrorPathSteps);
        QStringList shown;
        for (const QString &step : std::as_const(path))
            shown.append(escapedText(step, maxErrorPathStepLength));
        QString description = m_error;
        if (!shown.isEmpty())
            description
                += QStringLiteral(" (at %1%2)")
                       .arg(shown.join(u'/'),
                           m_errorPath.size() > path.size() ? QStringLiteral("/…") : QString());
        *error = Error(archiveErrorDomain(), ArchiveReadError, description,
            { { QString(archiveErrorReasonKey), m_error },
                { QString(archiveErrorKeyPathKey), path },
                { QString(archiveErrorTextsKey), texts } });
    }
    return {};
}

bool Unarchiver::plistObject(quint64 ref, Object *object)
{
    return m_reader.object(ref, object) || failFromReader();
}

// The value reference under a key of a property-list dictionary; false when it is missing.
bool Unarchiver::field(const Object &dictionary, QLatin1String key, quint64 *ref)
{
    const qsizetype count = dictionary.refs.size() / 2;
    for (qsizetype i = 0; i < count; ++i) {
        bool equal = false;
        if (!m_reader.keyEquals(dictionary.refs.at(i), key, &equal))
            return failFromReader();
        if (equal) {
            *ref = dictionary.refs.at(count + i);
            return true;
        }
    }
    return false;
}

bool Unarchiver::openArchive(const QByteArray &data, quint64 *rootUid)
{
    const qsizetype maxPlistObjects
        = m_limits.maxObjects > std::numeric_limits<qsizetype>::max() / plistObjectsPerArchived
        ? std::numeric_limits<qsizetype>::max()
        : m_limits.maxObjects * plistObjectsPerArchived;
    if (!m_reader.open(data, maxPlistObjects))
        return failFromReader();
    Object top, item;
    quint64 ref = 0;
    if (!plistObject(m_reader.topObject(), &top))
        return false;
    if (top.kind != Kind::Dictionary)
        return fail(QStringLiteral("not a keyed archive"));
    if (!field(top, QLatin1String("$archiver"), &ref) || !plistObject(ref, &item)
        || item.kind != Kind::String || item.string != QLatin1String("NSKeyedArchiver"))
        return fail(QStringLiteral("not a keyed archive"));
    if (!field(top, QLatin1String("$objects"), &ref) || !plistObject(ref, &item)
        || item.kind != Kind::Array)
        return fail(QStringLiteral("archive has no $objects"));
    if (item.refs.size() > m_limits.maxObjects)
        return fail(QStringLiteral("too many objects (%1)").arg(item.refs.size()));
    m_objects.resize(item.refs.size());
    for (qsizetype i = 0; i < m_objects.size(); ++i)
        m_objects[i] = item.refs.at(i);
    makeTables();
    if (!field(top, QLatin1String("$top"), &ref) || !plistObject(ref, &item)
        || item.kind != Kind::Dictionary)
        return fail(QStringLiteral("archive has no $top"));
    if (!field(item, QLatin1String("root"), &ref) || !plistObject(ref, &item)
        || item.kind != Kind::Uid)
        return fail(QStringLiteral("archive has no root object"));
    *rootUid = item.uid;
    return true;
}

void Unarchiver::makeTables()
{
    m_states.fill(Untouched, m_objects.size());
    m_decoded.resize(m_objects.size());
    m_sizes.resize(m_objects.size());
}

bool Unarchiver::decodeUid(quint64 uid, int depth, QVariant *value)
{
    if (uid == 0) {
        *value = QVariant();
        return true;
    }
    if (uid >= quint64(m_objects.size()))
        return fail(QStringLiteral("reference out of range"));
    const qsizetype at = qsizetype(uid);
    if (m_states.at(at) == Done) {
        m_valueCount += m_sizes.at(at);
        if (m_valueCount > m_limits.maxValues)
            return fail(QStringLiteral("archive expands to too many values"));
        *value = m_decoded.at(at);
        return true;
    }
    if (reuse(at, depth, value))
        return true;
    if (depth > m_limits.maxDepth)
        return fail(QStringLiteral("nesting too deep"));
    if (m_states.at(at) == InProgress)
        return fail(QStringLiteral("reference cycle"));
    m_states[at] = InProgress;
    const qint64 before = m_valueCount;
    if (!decodeEntry(uid, depth, value))
        return false;
    m_valueCount += 1;
    if (m_valueCount > m_limits.maxValues)
        return fail(QStringLiteral("archive expands to too many values"));
    m_states[at] = Done;
    m_decoded[at] = *value;
    m_sizes[at] = m_valueCount - before;
    return true;
}

// A collection stored alike in the archive the decoding before read is taken from there, when
// decoding it here could not have gone deeper than the limit; it counts as many values as it
// did there. The entries it holds are not marked decoded here, which can only make the limits
// stricter than decoding it would: the caller decodes again without reuse after a failure.
bool Unarchiver::reuse(qsizetype at, int depth, QVariant *value)
{
    if (!m_previous || !m_hasDigests || !m_digests.has(quint64(at))
        || depth + m_digests.height(quint64(at)) > m_limits.maxDepth)
        return false;
    const auto found = m_previous->collections.constFind(m_digests.digest(quint64(at)));
    if (found == m_previous->collections.cend())
        return false;
    m_reused = true;
    m_valueCount += found->size;
    if (m_valueCount > m_limits.maxValues)
        return fail(QStringLiteral("archive expands to too many values"));
    m_states[at] = Done;
    m_decoded[at] = found->value;
    m_sizes[at] = found->size;
    *value = found->value;
    return true;
}

// The collections of this decoding, made here or taken from the one before.
ArchiveReusePtr Unarchiver::madeForReuse()
{
    auto made = std::make_shared<ArchiveReuse>();
    if (!m_hasDigests) {
        m_hasDigests = m_digests.compute(
            m_data, m_reader.objectCount(), m_objects, m_rootUid, m_limits.maxDepth);
    }
    if (!m_hasDigests)
        return made;
    for (qsizetype at = 0; at < m_objects.size(); ++at) {
        if (m_states.at(at) != Done || !m_digests.has(quint64(at)))
            continue;
        const QVariant &value = m_decoded.at(at);
        const int type = value.typeId();
        if (type == QMetaType::QVariantMap || type == QMetaType::QVariantList)
            made->collections.insert(m_digests.digest(quint64(at)), { value, m_sizes.at(at) });
    }
    return made;
}

// The value of a plist object that stands for itself in an archive: text, a number (signed
// numbers that fit take the 32-bit kind, as the platform's archiver writes them), a boolean or
// data. Answers false for every other kind.
static bool scalarValue(const Object &object, QVariant *value)
{
    switch (object.kind) {
    case Kind::String:
        *value = object.string;
        return true;
    case Kind::Integer:
        if (object.isUnsigned)
            *value = quint64(object.integer);
        else if (object.integer >= std::numeric_limits<qint32>::min()
            && object.integer <= std::numeric_limits<qint32>::max())
            *value = qint32(object.integer);
        else
            *value = object.integer;
        return true;
    case Kind::Real:
        *value = object.real;
        return true;
    case Kind::Bool:
        *value = object.boolValue;
        return true;
    case Kind::Data:
        *value = object.data;
        return true;
    default:
        return false;
    }
}

bool Unarchiver::decodeEntry(quint64 uid, int depth, QVariant *value)
{
    Object entry;
    if (!plistObject(m_objects.at(qsizetype(uid)), &entry))
        return false;
    if (scalarValue(entry, value))
        return true;
    switch (entry.kind) {
    case Kind::Date: // as GNUstep writes dates
        *value = QVariant::fromValue(Date { entry.real });
        return true;
    case Kind::Dictionary: {
        Instance instance { std::move(entry), {} };
        quint64 classRef = 0, classUid = 0;
        bool isUid = false;
        if (!field(instance.dictionary, QLatin1String("$class"), &classRef))
            return fail(m_error.isEmpty() ? QStringLiteral("object has no class") : m_error);
        if (!m_reader.uid(classRef, &classUid, &isUid))
            return failFromReader();
        if (!isUid)
            return fail(QStringLiteral("wrong type for $class"));
        if (!classOf(classUid, &instance))
            return false;
        return decodeInstance(instance, depth, value);
    }
    default:
        return fail(QStringLiteral("unexpected property-list object in $objects"));
    }
}

bool Unarchiver::classOf(quint64 classUid, Instance *instance)
{
    if (classUid == 0 || classUid >= quint64(m_objects.size()))
        return fail(QStringLiteral("reference out of range"));
    if (m_classIndex.empty())
        m_classIndex.assign(size_t(m_objects.size()), -1);
    qint32 &index = m_classIndex[classUid];
    if (index < 0) {
        Object entry, nameObject;
        quint64 ref = 0;
        if (!plistObject(m_objects.at(qsizetype(classUid)), &entry))
            return false;
        if (entry.kind != Kind::Dictionary || !field(entry, QLatin1String("$classname"), &ref)
            || !plistObject(ref, &nameObject) || nameObject.kind != Kind::String)
            return fail(
                m_error.isEmpty() ? QStringLiteral("class entry has no $classname") : m_error);
        index = qint32(m_classes.size());
        m_classes.push_back({ nameObject.string, classKind(nameObject.string) });
    }
    const ClassEntry &entry = m_classes[size_t(index)];
    instance->className = entry.name;
    instance->kind = entry.kind;
    return true;
}

bool Unarchiver::decodeInstance(const Instance &instance, int depth, QVariant *value)
{
    const ClassKind kind = instance.kind;
    if (kind == ClassKind::Dictionary)
        return decodeDictionary(instance, depth, value);
    if (kind == ClassKind::Array)
        return decodeArray(instance, depth, value);
    if (kind == ClassKind::String) {
        QVariant string, bytes;
        if (!fieldValue(instance, QLatin1String("NS.string"), depth, &string, false))
            return false;
        if (!string.isValid() && !fieldValue(instance, QLatin1String("NS.bytes"), depth, &bytes))
            return false;
        if (bytes.metaType().id() == QMetaType::QByteArray)
            string = QString::fromUtf8(bytes.toByteArray());
        if (string.metaType().id() != QMetaType::QString)
            return fail(QStringLiteral("wrong type for NS.string"));
        *value = string;
        return true;
    }
    if (kind == ClassKind::Data) {
        if (!fieldValue(instance, QLatin1String("NS.data"), depth, value))
            return false;
        return value->metaType().id() == QMetaType::QByteArray
            || fail(QStringLiteral("wrong type for NS.data"));
    }
    if (kind == ClassKind::Null) {
        *value = nullObject();
        return true;
    }
    if (kind == ClassKind::Date) {
        double time = 0;
        if (!fieldNumber(instance, QLatin1String("NS.time"), depth, &time))
            return false;
        *value = QVariant::fromValue(Date { time });
        return true;
    }
    if (kind == ClassKind::Color)
        return decodeColor(instance, depth, value);
    if (kind == ClassKind::Font) {
        Font font;
        if (!fieldString(instance, QLatin1String("NSName"), depth, &font.name)
            || !fieldNumber(instance, QLatin1String("NSSize"), depth, &font.size))
            return false;
        *value = QVariant::fromValue(font);
        return true;
    }
    if (kind == ClassKind::Value)
        return decodeValue(instance, depth, value);
    if (kind == ClassKind::AttributedString)
        return decodeAttributedString(instance, depth, value);
    if (kind == ClassKind::ParagraphStyle)
        return decodeParagraphStyle(instance, depth, value);
    return fail(QStringLiteral("unknown class %1").arg(instance.className));
}

// A field's value: an inline scalar, or the decoded $objects entry a UID names. A missing
// field is nil, and a failure when required.
bool Unarchiver::fieldValue(
    const Instance &instance, QLatin1String key, int depth, QVariant *value, bool required)
{
    quint64 ref = 0;
    Object object;
    *value = QVariant();
    if (!field(instance.dictionary, key, &ref)) {
        if (!m_error.isEmpty())
            return false;
        return !required || fail(QStringLiteral("%1 has no %2").arg(instance.className, key));
    }
    if (!plistObject(ref, &object))
        return false;
    if (scalarValue(object, value))
        return true;
    switch (object.kind) {
    case Kind::Uid:
        return decodeUid(object.uid, depth + 1, value);
    default:
        return fail(QStringLiteral("wrong type for %1").arg(key));
    }
}

bool Unarchiver::fieldString(
    const Instance &instance, QLatin1String key, int depth, QString *string)
{
    QVariant value;
    if (!fieldValue(instance, key, depth, &value))
        return false;
    if (value.metaType().id() != QMetaType::QString)
        return fail(QStringLiteral("wrong type for %1").arg(key));
    *string = value.toString();
    return true;
}

bool Unarchiver::fieldNumber(const Instance &instance, QLatin1String key, int depth, double *number)
{
    QVariant value;
    if (!fieldValue(instance, key, depth, &value))
        return false;
    if (!isNumber(value))
        return fail(QStringLiteral("wrong type for %1").arg(key));
    *number = value.toDouble();
    return true;
}

// The UIDs of a collection field ("NS.objects", "NS.keys"): a plist array of UIDs. A
// missing field is an empty collection.
bool Unarchiver::fieldUids(const Instance &instance, QLatin1String key, QList<quint64> *uids)
{
    quint64 ref = 0;
    Object array;
    uids->clear();
    if (!field(instance.dictionary, key, &ref))
        return m_error.isEmpty();
    if (!plistObject(ref, &array))
        return false;
    if (array.kind != Kind::Array)
        return fail(QStringLiteral("wrong type for %1").arg(key));
    uids->resize(array.refs.size());
    quint64 *out = uids->data();
    for (qsizetype i = 0; i < array.refs.size(); ++i) {
        bool isUid = false;
        if (!m_reader.uid(array.refs.at(i), out++, &isUid))
            return failFromReader();
        if (!isUid)
            return fail(QStringLiteral("wrong type in %1").arg(key));
    }
    return true;
}

bool Unarchiver::decodeArray(const Instance &instance, int depth, QVariant *value)
{
    QList<quint64> uids;
    if (!fieldUids(instance, QLatin1String("NS.objects"), &uids))
        return false;
    QVariantList list;
    list.reserve(uids.size());
    QVariant item;
    for (const quint64 uid : std::as_const(uids)) {
        if (!decodeUid(uid, depth + 1, &item))
            return failedUnder(QString::number(list.size()));
        list.append(nullForNil(item));
    }
    *value = list;
    return true;
}

// Dictionary keys: strings, or numbers (the component table is keyed by index) as their
// decimal text.
bool keyText(const QVariant &key, QString *text)
{
    switch (key.metaType().id()) {
    case QMetaType::QString:
        *text = key.toString();
        return true;
    case QMetaType::Int:
    case QMetaType::LongLong:
        *text = QString::number(key.toLongLong());
        return true;
    case QMetaType::ULongLong:
        *text = QString::number(key.toULongLong());
        return true;
    case QMetaType::Double:
        *text = QString::number(key.toDouble(), 'g', QLocale::FloatingPointShortest);
        return true;
    default:
        return false;
    }
}

// What a helper decodes of a large dictionary: the entries from `from` on, with their values
// counted and the property list's bytes it read, and the entries of $objects it decoded.
struct Unarchiver::SharedHalf
{
    SharedHalf(const QList<quint64> &keyUids, const QList<quint64> &objectUids, int atDepth,
        const ArchiveLimits &limits)
        : keys(keyUids)
        , objects(objectUids)
        , from(keyUids.size() / 2)
        , depth(atDepth)
        , helper(limits, nullptr, false)
    { }
    const QList<quint64> &keys;
    const QList<quint64> &objects;
    qsizetype from = 0;
    int depth = 0;
    Unarchiver helper;
    std::vector<std::pair<QString, QVariant>> entries;
    quint64 bytesRead = 0;
    bool ok = false;
};

bool Unarchiver::decodeDictionaryEntry(quint64 keyUid, quint64 objectUid, int depth, QString *name,
    QVariant *object, const QVariantMap &before)
{
    QVariant key;
    if (!decodeUid(keyUid, depth + 1, &key))
        return false;
    if (!keyText(key, name))
        return fail(QStringLiteral("dictionary key is not a string or a number"));
    if (!decodeUid(objectUid, depth + 1, object))
        return failedUnder(*name, before);
    if (!object->isValid())
        *object = nullObject();
    return true;
}

bool Unarchiver::decodeDictionary(const Instance &instance, int depth, QVariant *value)
{
    QList<quint64> keys, objects;
    if (!fieldUids(instance, QLatin1String("NS.keys"), &keys)
        || !fieldUids(instance, QLatin1String("NS.objects"), &objects))
        return false;
    if (keys.size() != objects.size())
        return fail(QStringLiteral("dictionary keys and objects differ in number"));
    QVariantMap map;
    const auto decodeUpTo = [&](qsizetype end) {
        QString name;
        QVariant object;
        for (qsizetype i = 0; i < end; ++i) {
            if (!decodeDictionaryEntry(keys.at(i), objects.at(i), depth, &name, &object, map))
                return false;
            // Archived keys come mostly in order, so the end is the likely place.
            map.insert(map.cend(), name, object);
        }
        return true;
    };
    if (!m_mayShare || keys.size() < minSharedDictionary || m_objects.size() > maxSharedObjects) {
        if (!decodeUpTo(keys.size()))
            return false;
        *value = map;
        return true;
    }
    // The helper counts its values against what is left of the limit.
    ArchiveLimits limits = m_limits;
    limits.maxValues = std::max<qint64>(m_limits.maxValues - m_valueCount, 0);
    SharedHalf half(keys, objects, depth, limits);
    bool decoded = false;
    runBeside(
        [this, &half] { half.ok = decodeHalf(half); }, [&] { decoded = decodeUpTo(half.from); });
    if (!decoded || !takeHalf(half, &map))
        return false;
    *value = map;
    return true;
}

// Runs on the helper's thread: a reader of its own over the same bytes, and a table of what
// it decoded of its own.
bool Unarchiver::decodeHalf(SharedHalf &half)
{
    Unarchiver &helper = half.helper;
    helper.m_data = m_data;
    helper.m_objects = m_objects;
    if (!helper.m_reader.open(m_data, m_reader.objectCount()))
        return helper.failFromReader();
    const quint64 budget = helper.m_reader.budget();
    helper.makeTables();
    half.entries.reserve(size_t(half.keys.size() - half.from));
    QString name;
    QVariant object;
    for (qsizetype i = half.from; i < half.keys.size(); ++i) {
        if (!helper.decodeDictionaryEntry(
                half.keys.at(i), half.objects.at(i), half.depth, &name, &object, {}))
            return false;
        half.entries.emplace_back(name, object);
    }
    half.bytesRead = budget - helper.m_reader.budget();
    return true;
}

// Back on this decoding's thread: the helper's entries join the dictionary, its values and the
// bytes it read count against this decoding's limits, and what it decoded is this decoding's
// as well (for the decoding after it).
bool Unarchiver::takeHalf(SharedHalf &half, QVariantMap *map)
{
    m_shared = true;
    Unarchiver &helper = half.helper;
    if (!half.ok)
        return fail(
            helper.m_error.isEmpty() ? QStringLiteral("archive decoding failed") : helper.m_error);
    if (!m_reader.spend(half.bytesRead))
        return failFromReader();
    m_valueCount += helper.m_valueCount;
    if (m_valueCount > m_limits.maxValues)
        return fail(QStringLiteral("archive expands to too many values"));
    for (auto &[name, object] : half.entries)
        map->insert(map->cend(), name, std::move(object));
    for (qsizetype at = 0; at < m_states.size(); ++at) {
        if (helper.m_states.at(at) == Done && m_states.at(at) == Untouched) {
            m_states[at] = Done;
            m_decoded[at] = helper.m_decoded.at(at);
            m_sizes[at] = helper.m_sizes.at(at);
        }
    }
    return true;
}

// Colour components: ASCII numbers separated by blanks, with or without a NUL at the end.
// Without an alpha the colour is opaque.
// A plain decimal number ("-12.5") of at most 32 characters, read as QByteArray::toDouble
// would read it; false for anything else.
bool plainNumber(const char *begin, const char *end, double *value)
{
    if (end - begin > 32 || begin == end)
        return false;
    const char *at = begin + (*begin == '-' ? 1 : 0);
    if (at == end || *at < '0' || *at > '9')
        return false;
    for (const char *c = at; c != end; ++c) {
        if ((*c < '0' || *c > '9') && *c != '.')
            return false;
    }
    const auto [stop, error] = std::from_chars(begin, end, *value);
    return error == std::errc() && stop == end;
}

// The components as the archiver writes them, plain numbers between single blanks; false
// for any other text, which the general reader then takes.
bool parsePlainComponents(QByteArrayView text, QList<double> *components)
{
    if (text.endsWith('\0'))
        text.chop(1);
    if (text.isEmpty())
        return false;
    const char *c = text.data();
    const char *end = c + text.size();
    while (true) {
        const char *blank = static_cast<const char *>(std::memchr(c, ' ', size_t(end - c)));
        const char *stop = blank ? blank : end;
        double number = 0;
        if (!plainNumber(c, stop, &number))
            return false;
        components->append(number);
        if (!blank)
            return true;
        c = blank + 1;
    }
}

bool parseComponents(const QByteArray &text, qsizetype colourCount, QList<double> *components)
{
    if (parsePlainComponents(text, components)) {
        if (components->size() == colourCount)
            components->append(1.0);
        return components->size() == colourCount + 1;
    }
    components->clear();
    const QByteArray trimmed = text.endsWith('\0') ? text.chopped(1) : text;
    for (const QByteArray &part : trimmed.simplified().split(' ')) {
        bool ok = false;
        components->append(part.toDouble(&ok));
        if (!ok)
            return false;
    }
    if (components->size() == colourCount)
        components->append(1.0);
    return components->size() == colourCount + 1;
}

// A kind number of the archive (colour space, value kind) as an int; 0, which no kind uses, for
// a number that is not a whole int, rather than whatever it would truncate to.
int kindNumber(double number)
{
    if (!(number >= std::numeric_limits<int>::min() && number <= std::numeric_limits<int>::max())
        || number != std::trunc(number))
        return 0;
    return int(number);
}

bool Unarchiver::decodeColor(const Instance &instance, int depth, QVariant *value)
{
    double spaceNumber = 0;
    if (!fieldNumber(instance, QLatin1String("NSColorSpace"), depth, &spaceNumber))
        return false;
    Color color;
    QLatin1String key;
    qsizetype colourCount = 0;
    const int space = kindNumber(spaceNumber);
    switch (space) {
    case Color::CalibratedRGB:
    case Color::DeviceRGB:
        key = QLatin1String("NSRGB");
        colourCount = 3;
        break;
    case Color::CalibratedWhite:
    case Color::DeviceWhite:
        key = QLatin1String("NSWhite");
        colourCount = 1;
        break;
    case Color::DeviceCMYK:
        key = QLatin1String("NSCYMK");
        colourCount = 4;
        break;
    case Color::Named:
        color.space = Color::Named;
        if (!fieldString(instance, QLatin1String("NSCatalogName"), depth, &color.catalogName)
            || !fieldString(instance, QLatin1String("NSColorName"), depth, &color.colorName))
            return false;
        *value = QVariant::fromValue(color);
        return true;
    default:
        return fail(QStringLiteral("unsupported colour space %1").arg(spaceNumber));
    }
    color.space = Color::Space(space);
    QVariant text;
    if (!fieldValue(instance, key, depth, &text))
        return false;
    if (text.metaType().id() != QMetaType::QByteArray
        || !parseComponents(text.toByteArray(), colourCount, &color.components))
        return fail(QStringLiteral("wrong colour components in %1").arg(key));
    *value = QVariant::fromValue(color);
    return true;
}

// The numbers of a geometry text as the archiver writes it ("{1, 2}", "{{1, 2}, {3, 4}}"):
// braces, commas and blanks around plain decimal numbers. False for any other text, which
// the general parser then reads.
bool parsePlainGeometry(QStringView text, double *numbers, int count)
{
    int found = 0;
    const qsizetype size = text.size();
    const auto isDigit
        = [&](qsizetype i) { return i < size && text[i] >= u'0' && text[i] <= u'9'; };
    for (qsizetype i = 0; i < size;) {
        const char16_t c = text[i].unicode();
        if (c == u'{' || c == u'}' || c == u',' || c == u' ') {
            ++i;
            continue;
        }
        const qsizetype start = i;
        if (c == u'-')
            ++i;
        if (!isDigit(i))
            return false;
        while (isDigit(i))
            ++i;
        if (i < size && text[i] == u'.') {
            ++i;
            while (isDigit(i))
                ++i;
        }
        // Exponents, and numbers long enough to lose digits, are left to the general parser.
        constexpr qsizetype longest = 32;
        if (i - start > longest || found == count)
            return false;
        if (i < size && text[i] != u'{' && text[i] != u'}' && text[i] != u',' && text[i] != u' ')
            return false;
        char ascii[longest];
        for (qsizetype k = start; k < i; ++k)
            ascii[k - start] = char(text[k].unicode());
        const auto [end, error] = std::from_chars(ascii, ascii + (i - start), numbers[found]);
        if (error != std::errc() || end != ascii + (i - start))
            return false;
        ++found;
    }
    return found == count;
}

bool parseGeometry(const QString &text, Point *point)
{
    double n[2];
    if (!parsePlainGeometry(text, n, 2))
        return parse(text, point);
    *point = Point { n[0], n[1] };
    return true;
}

bool parseGeometry(const QString &text, Size *size)
{
    double n[2];
    if (!parsePlainGeometry(text, n, 2))
        return parse(text, size);
    *size = Size { n[0], n[1] };
    return true;
}

bool parseGeometry(const QString &text, Rect *rect)
{
    double n[4];
    if (!parsePlainGeometry(text, n, 4))
        return parse(text, rect);
    *rect = Rect { Point { n[0], n[1] }, Size { n[2], n[3] } };
    return true;
}

bool Unarchiver::decodeValue(const Instance &instance, int depth, QVariant *value)
{
    double special = 0;
    if (!fieldNumber(instance, QLatin1String("NS.special"), depth, &special))
        return false;
    // Points, sizes and rects travel as their text form under a key of their own.
    auto geometry = [&](auto shape, QLatin1String key) {
        QString text;
        if (!fieldString(instance, key, depth, &text) || !parseGeometry(text, &shape))
            return fail(m_error.isEmpty() ? QStringLiteral("wrong ") + key : m_error);
        *value = QVariant::fromValue(shape);
        return true;
    };
    switch (kindNumber(special)) {
    case 1:
        return geometry(Point {}, QLatin1String("NS.pointval"));
    case 2:
        return geometry(Size {}, QLatin1String("NS.sizeval"));
    case 3:
        return geometry(Rect {}, QLatin1String("NS.rectval"));
    case 4: {
        QVariant location, length;
        if (!fieldValue(instance, QLatin1String("NS.rangeval.location"), depth, &location)
            || !fieldValue(instance, QLatin1String("NS.rangeval.length"), depth, &length))
            return false;
        if (!isNumber(location) || !isNumber(length))
            return fail(QStringLiteral("wrong type for NS.rangeval"));
        *value = QVariant::fromValue(
            Range { unsignedLongLongValue(location), unsignedLongLongValue(length) });
        return true;
    }
    default:
        return fail(QStringLiteral("unsupported NSValue kind %1").arg(special));
    }
}

// The run table: (length, index) pairs of variable-length unsigned numbers.
bool readVarint(const QByteArray &bytes, qsizetype *position, quint64 *value)
{
    *value = 0;
    for (int shift = 0; *position < bytes.size() && shift < 64; shift += 7) {
        const quint8 byte = quint8(bytes.at((*position)++));
        *value |= quint64(byte & 0x7F) << shift;
        if (!(byte & 0x80))
            return true;
    }
    return false;
}

bool Unarchiver::decodeAttributedString(const Instance &instance, int depth, QVariant *value)
{
    AttributedString string;
    QVariant attributes, info;
    if (!fieldString(instance, QLatin1String("NSString"), depth, &string.string)
        || !fieldValue(instance, QLatin1String("NSAttributes"), depth, &attributes, false)
        || !fieldValue(instance, QLatin1String("NSAttributeInfo"), depth, &info, false))
        return false;
    if (attributes.metaType().id() == QMetaType::QVariantMap) {
        string.runs.append({ string.string.size(), attributes.toMap() });
    } else if (attributes.metaType().id() == QMetaType::QVariantList) {
        const QVariantList list = attributes.toList();
        const QByteArray table = info.toByteArray();
        if (info.metaType().id() != QMetaType::QByteArray)
            return fail(QStringLiteral("attributed string has no NSAttributeInfo"));
        quint64 total = 0;
        for (qsizetype position = 0; position < table.size();) {
            quint64 length = 0, index = 0;
            if (!readVarint(table, &position, &length) || !readVarint(table, &position, &index))
                return fail(QStringLiteral("truncated NSAttributeInfo"));
            if (index >= quint64(list.size())
                || list.at(qsizetype(index)).metaType().id() != QMetaType::QVariantMap)
                return fail(QStringLiteral("attribute index out of range"));
            // Checked as it goes, so that no sum of lengths can overflow.
            total += length;
            if (length > quint64(string.string.size()) || total > quint64(string.string.size()))
                return fail(QStringLiteral("attribute runs exceed the string"));
            string.runs.append({ qsizetype(length), list.at(qsizetype(index)).toMap() });
        }
        if (!attributedstrings::runsCoverText(string))
            return fail(QStringLiteral("attribute runs do not cover the string"));
    } else if (attributes.isValid()) {
        return fail(QStringLiteral("wrong type for NSAttributes"));
    }
    *value = QVariant::fromValue(string);
    return true;
}

// The numbers a paragraph style holds inline, and its tab stops; other object-valued keys
// (text blocks, text lists) are left out.
bool Unarchiver::decodeParagraphStyle(const Instance &instance, int depth, QVariant *value)
{
    ParagraphStyle style;
    const Object &dictionary = instance.dictionary;
    const qsizetype count = dictionary.refs.size() / 2;
    QString key;
    Object object;
    for (qsizetype i = 0; i < count; ++i) {
        if (!m_reader.string(dictionary.refs.at(i), &key))
            return failFromReader();
        if (key.startsWith(QLatin1Char('$'))) // the archive's own keys, such as $class
            continue;
        if (!plistObject(dictionary.refs.at(count + i), &object))
            return false;
        if (key == QLatin1String("NSTabStops") && object.kind == Kind::Uid) {
            if (!decodeTabStops(object.uid, depth + 1, &style.tabStops))
                return false;
        } else if (object.kind == Kind::Integer) {
            style.properties.insert(key, object.integer);
        } else if (object.kind == Kind::Real) {
            style.properties.insert(key, object.real);
        } else if (object.kind == Kind::Bool) {
            style.properties.insert(key, object.boolValue);
        }
    }
    *value = QVariant::fromValue(style);
    return true;
}

// An array of NSTextTab objects, which only a paragraph style may hold.
bool Unarchiver::decodeTabStops(quint64 uid, int depth, QList<ParagraphStyle::TabStop> *stops)
{
    if (uid == 0)
        return true;
    if (uid >= quint64(m_objects.size()))
        return fail(QStringLiteral("reference out of range"));
    Instance array, tab;
    Object classUid;
    quint64 ref = 0;
    const auto instanceAt = [&](quint64 at, Instance *instance) {
        if (at == 0 || at >= quint64(m_objects.size()))
            return fail(QStringLiteral("reference out of range"));
        if (!plistObject(m_objects.at(qsizetype(at)), &instance->dictionary))
            return false;
        if (instance->dictionary.kind != Kind::Dictionary
            || !field(instance->dictionary, QLatin1String("$class"), &ref)
            || !plistObject(ref, &classUid) || classUid.kind != Kind::Uid)
            return fail(m_error.isEmpty() ? QStringLiteral("wrong type for NSTabStops") : m_error);
        return classOf(classUid.uid, instance);
    };
    if (depth > m_limits.maxDepth)
        return fail(QStringLiteral("nesting too deep"));
    if (!instanceAt(uid, &array))
        return false;
    if (array.kind != ClassKind::Array)
        return fail(QStringLiteral("unknown class %1").arg(array.className));
    QList<quint64> uids;
    if (!fieldUids(array, QLatin1String("NS.objects"), &uids))
        return false;
    for (const quint64 tabUid : std::as_const(uids)) {
        if (!instanceAt(tabUid, &tab))
            return false;
        if (tab.kind != ClassKind::TextTab)
            return fail(QStringLiteral("unknown class %1").arg(tab.className));
        ParagraphStyle::TabStop stop;
        QVariant alignment;
        if (!fieldNumber(tab, QLatin1String("NSLocation"), depth, &stop.location)
            || !fieldValue(tab, QLatin1String("NSAlignment"), depth, &alignment, false))
            return false;
        stop.alignment = longLongValue(alignment);
        stops->append(stop);
    }
    return true;
}

} // namespace

QVariant unarchivedObject(const QByteArray &data, Error *error, const ArchiveLimits &limits)
{
    return unarchivedObject(
        data, error, limits, nullptr, static_cast<ArchiveReuseMaker *>(nullptr));
}

QVariant unarchivedObject(const QByteArray &data, Error *error, const ArchiveLimits &limits,
    const ArchiveReusePtr &previous, ArchiveReuseMaker *next)
{
    Error failure;
    auto unarchiver = std::make_shared<Unarchiver>(limits, previous.get());
    QVariant value = unarchiver->unarchive(data, &failure);
    if (failure && (unarchiver->reused() || unarchiver->shared())) {
        // Taking a collection may fail where decoding it would not, and halves decoded apart
        // may fail elsewhere than one decoding would: decoding again, alone, tells.
        unarchiver = std::make_shared<Unarchiver>(limits, nullptr, false);
        value = unarchiver->unarchive(data, &failure);
    }
    if (next) {
        *next = nullptr;
        if (!failure) {
            *next = [unarchiver]() mutable {
                const std::shared_ptr<Unarchiver> made = std::exchange(unarchiver, nullptr);
                return made ? made->madeForReuse() : ArchiveReusePtr();
            };
        }
    }
    if (error)
        *error = failure;
    return value;
}

QVariant unarchivedObject(const QByteArray &data, Error *error, const ArchiveLimits &limits,
    const ArchiveReusePtr &previous, ArchiveReusePtr *next)
{
    ArchiveReuseMaker maker;
    QVariant value = unarchivedObject(data, error, limits, previous, next ? &maker : nullptr);
    if (next)
        *next = maker ? maker() : nullptr;
    return value;
}

} // namespace platform
