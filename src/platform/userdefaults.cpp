/*
 * Keeps an application's settings in a line-based text file, with registered fallbacks behind
 * them. A change goes first into m_unwritten, where reads already see it, and a notification is
 * posted; a one-shot timer, the application's quit, a session's save or the destructor then calls
 * synchronize(), which hands the changes to QSettings. QSettings in turn calls readDefaults() and
 * writeDefaults() to turn the file into a map and back. Reads look in m_unwritten, then in the
 * settings, then in m_registered.
 */
#include "platform/userdefaults.h"

#include "platform/assertion.h"
#include "platform/connectentry.h"
#include "platform/notificationcenter.h"
#include "platform/value.h"

#include <QCoreApplication>
#include <QDataStream>
#include <QDateTime>
#include <QGuiApplication>
#include <QIODevice>
#include <QSettings>
#include <QUrl>

namespace platform {
namespace {

// One line per key: percent-encoded key, "=", a kind letter, ":", the percent-encoded text.
// Kinds: b bool, i 32-bit, l 64-bit, u unsigned, d double, s text, v anything else as a
// base64 QDataStream of the QVariant. Lines that cannot be read are skipped.
QByteArray encodeValue(const QVariant &value)
{
    QByteArray text;
    char kind = 'v';
    switch (value.metaType().id()) {
    case QMetaType::Bool:
        kind = 'b';
        text = value.toBool() ? "true" : "false";
        break;
    case QMetaType::Int:
    case QMetaType::Short:
    case QMetaType::Char:
    case QMetaType::SChar:
        // Narrower types share the kind of a wider one, so the type is not kept exactly: a short
        // comes back from the file as an int, and a float as a double.
        kind = 'i';
        text = QByteArray::number(value.toInt());
        break;
    case QMetaType::LongLong:
    case QMetaType::Long:
        kind = 'l';
        text = QByteArray::number(value.toLongLong());
        break;
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::ULong:
    case QMetaType::UShort:
    case QMetaType::UChar:
        kind = 'u';
        text = QByteArray::number(value.toULongLong());
        break;
    case QMetaType::Double:
    case QMetaType::Float:
        kind = 'd';
        // 17 significant digits are enough for any finite double to read back as the same value.
        text = QByteArray::number(value.toDouble(), 'g', 17);
        break;
    case QMetaType::QString:
        kind = 's';
        // Percent-encoding turns a line break in the text into %0A, so a value cannot spill over
        // its line.
        text = value.toString().toUtf8().toPercentEncoding();
        break;
    default: {
        QDataStream stream(&text, QIODevice::WriteOnly);
        stream << value;
        text = text.toBase64();
    }
    }
    // An int 5 becomes "i:5", and a true becomes "b:true".
    return kind + QByteArray(":") + text;
}

QVariant decodeValue(const QByteArray &encoded)
{
    // Two characters are the least: "s:" is a valid empty text.
    if (encoded.size() < 2 || encoded.at(1) != ':')
        return QVariant();
    const QByteArray text = encoded.mid(2);
    bool ok = true;
    QVariant value;
    switch (encoded.at(0)) {
    case 'b':
        // Any text other than "true" reads as false here, not as an unreadable value.
        return text == "true";
    case 'i':
        value = text.toInt(&ok);
        break;
    case 'l':
        value = text.toLongLong(&ok);
        break;
    case 'u':
        value = text.toULongLong(&ok);
        break;
    case 'd':
        value = text.toDouble(&ok);
        break;
    case 's':
        return QString::fromUtf8(QByteArray::fromPercentEncoding(text));
    case 'v': {
        QDataStream stream(QByteArray::fromBase64(text));
        stream >> value;
        // A stream cut short or damaged leaves a status other than Ok, and the value is dropped.
        ok = stream.status() == QDataStream::Ok;
        break;
    }
    default:
        ok = false;
    }
    // An invalid QVariant means unreadable; readDefaults() leaves such a key out of the map.
    return ok ? value : QVariant();
}

bool readDefaults(QIODevice &device, QSettings::SettingsMap &map)
{
    while (!device.atEnd()) {
        const QByteArray line = device.readLine().trimmed();
        // The first "=" ends the key, since one inside a key is written as %3D; later ones may be
        // base64 padding and belong to the value.
        const qsizetype equals = line.indexOf('=');
        // Skips a line with no "=" (-1) and one with an empty key (0).
        if (equals <= 0)
            continue;
        const QString key = QString::fromUtf8(QByteArray::fromPercentEncoding(line.left(equals)));
        const QVariant value = decodeValue(line.mid(equals + 1));
        if (value.isValid())
            map.insert(key, value);
    }
    return true;
}

bool writeDefaults(QIODevice &device, const QSettings::SettingsMap &map)
{
    for (auto it = map.cbegin(); it != map.cend(); ++it) {
        // The key "a b" with the value true gives the line "a%20b=b:true".
        const QByteArray line
            = it.key().toUtf8().toPercentEncoding() + '=' + encodeValue(it.value()) + '\n';
        // A short write is reported as a failure of the whole file.
        if (device.write(line) != line.size())
            return false;
    }
    return true;
}

QSettings::Format defaultsFormat()
{
    // Registered once and kept, because each call of registerFormat() takes another of the few
    // custom formats QSettings has room for.
    static const QSettings::Format format
        = QSettings::registerFormat(QStringLiteral("defaults"), readDefaults, writeDefaults);
    return format;
}

// Containers are checked through to their innermost values, so one unfit element rejects the whole
// list or map; an empty one passes.
bool isPropertyList(const QVariant &value)
{
    if (isNumber(value))
        return true;
    switch (value.metaType().id()) {
    case QMetaType::QString:
    case QMetaType::QByteArray:
    case QMetaType::QDateTime:
    case QMetaType::QStringList:
        return true;
    case QMetaType::QVariantList: {
        const QVariantList list = value.toList();
        return std::all_of(list.cbegin(), list.cend(), isPropertyList);
    }
    case QMetaType::QVariantMap: {
        const QVariantMap map = value.toMap();
        return std::all_of(map.cbegin(), map.cend(), isPropertyList);
    }
    default:
        return false;
    }
}

} // namespace

UserDefaults *UserDefaults::standardUserDefaults()
{
    // Never deleted, so its destructor does not run and the last changes rely on the save at quit.
    // The organization and application names are read at the first call and must be set before it.
    static UserDefaults *defaults
        = new UserDefaults(std::make_unique<QSettings>(defaultsFormat(), QSettings::UserScope,
            QCoreApplication::organizationName(), QCoreApplication::applicationName()));
    return defaults;
}

UserDefaults::UserDefaults(const QString &fileName, QObject *parent)
    : QObject(parent)
    , m_settings(std::make_unique<QSettings>(fileName, defaultsFormat()))
{
    followApplication();
}

UserDefaults::UserDefaults(std::unique_ptr<QSettings> settings)
    : m_settings(std::move(settings))
{
    followApplication();
}

UserDefaults::~UserDefaults()
{
    synchronize();
}

// Pending changes are written when the application quits or the session asks it to save.
void UserDefaults::followApplication()
{
    // Without an application object at construction nothing is connected, and it is not tried
    // again later; the timer, the destructor and direct calls of synchronize() remain.
    QCoreApplication *application = QCoreApplication::instance();
    if (!application)
        return;
    const auto save = [this] { synchronize(); };
    connectEntry("UserDefaults", application, &QCoreApplication::aboutToQuit, this, save);
#ifndef QT_NO_SESSIONMANAGER
    if (auto *gui = qobject_cast<QGuiApplication *>(application)) {
        connectEntry("UserDefaults", gui, &QGuiApplication::commitDataRequest, this, save);
        connectEntry("UserDefaults", gui, &QGuiApplication::saveStateRequest, this, save);
    }
#endif
}

void UserDefaults::registerDefaults(const QVariantMap &defaults)
{
    // A key registered again takes the newer default. Defaults are neither written to the file nor
    // announced by a notification.
    m_registered.insert(defaults);
}

QVariant UserDefaults::storedValue(const QString &key) const
{
    const auto unwritten = m_unwritten.constFind(key);
    // An invalid QVariant in m_unwritten marks a removal. It must win over the settings, which
    // still hold the old value until the next write.
    return unwritten != m_unwritten.cend() ? *unwritten : m_settings->value(key);
}

QVariant UserDefaults::value(const QString &key) const
{
    const QVariant stored = storedValue(key);
    return stored.isValid() ? stored : m_registered.value(key);
}

// The settings object is given the changes only when they are written: it would write each
// one at the next turn of the event loop by itself.
void UserDefaults::store(const QString &key, const QVariant &value)
{
    m_unwritten.insert(key, value);
    // An armed timer is left running, so steady changes cannot keep putting off the write: all
    // made within one delay go out together.
    if (!m_writeTimer.isValid())
        m_writeTimer = Timer::singleShot(
            std::chrono::duration<double>(m_writeDelay).count(), [this] { synchronize(); }, this);
}

void UserDefaults::setValue(const QString &key, const QVariant &value)
{
    if (isNilOrNull(value)) {
        remove(key);
        return;
    }
    PZAssert(isPropertyList(value),
        QStringLiteral("Attempt to insert non-property list object %1 for key %2")
            .arg(describe(value), key));
    // Compared with the stored value, not the registered default, so setting a key to its default
    // still stores it. The type counts too: 1 and 1.0 are different values here.
    const QVariant old = storedValue(key);
    if (old.metaType() == value.metaType() && isEqual(old, value))
        return;
    // Stored before the notification, so that an observer reading the key gets the new value.
    store(key, value);
    changed(key);
}

void UserDefaults::remove(const QString &key)
{
    // A key that has only a registered default is not contained, so removing it does nothing and
    // posts nothing.
    if (!contains(key))
        return;
    // The invalid value stands for the removal until synchronize() carries it out.
    store(key, QVariant());
    changed(key);
}

bool UserDefaults::contains(const QString &key) const
{
    const auto unwritten = m_unwritten.constFind(key);
    return unwritten != m_unwritten.cend() ? unwritten->isValid() : m_settings->contains(key);
}

bool UserDefaults::boolForKey(const QString &key) const
{
    return platform::boolValue(value(key));
}

qint64 UserDefaults::integerForKey(const QString &key) const
{
    return platform::longLongValue(value(key));
}

double UserDefaults::doubleForKey(const QString &key) const
{
    return platform::doubleValue(value(key));
}

QString UserDefaults::stringForKey(const QString &key) const
{
    const QVariant current = value(key);
    // Numbers are given as text; a list, a date or a missing key gives a null string.
    if (current.metaType().id() == QMetaType::QString || isNumber(current))
        return current.toString();
    return QString();
}

void UserDefaults::synchronize()
{
    // The timer is disarmed first, since this write covers what it was waiting for; the next
    // change then arms a new one.
    m_writeTimer.invalidate();
    for (auto it = m_unwritten.cbegin(); it != m_unwritten.cend(); ++it) {
        if (it->isValid())
            m_settings->setValue(it.key(), *it);
        else
            m_settings->remove(it.key());
    }
    m_unwritten.clear();
    // Called even with no changes pending, as sync() also takes in what others have written to the
    // file.
    m_settings->sync();
}

void UserDefaults::changed(const QString &key)
{
    // Posted at the change in memory, which may be well before the file is written.
    NotificationCenter::defaultCenter()->post(
        UserDefaultsDidChangeNotification, this, { { QStringLiteral("key"), key } });
}

} // namespace platform
