#pragma once

#include "platform/timer.h"

#include <QHash>
#include <QLatin1StringView>
#include <QObject>
#include <QString>
#include <QVariantMap>

#include <chrono>
#include <memory>

class QSettings;

// Preferences kept in a settings file, with a registration domain. Registered defaults answer
// for keys that hold no stored value, but are never written. contains() tells whether a value
// is stored, so a registered default does not count; a key with neither reads as nil, which
// the typed readers turn into NO, 0 and the empty text ("off and empty when unset").
//
// Values keep their kind across runs (bool, 32- and 64-bit integers, unsigned, double, text,
// data, dates, lists and dictionaries of these): the file holds each value with its kind.
// Every change of a stored value posts UserDefaultsDidChangeNotification on the default
// notification centre, with the defaults object as sender and the key under "key".
//
// Changes are written to the file a moment after the first of them (writeDelay), all together,
// so that a burst of changes (a search field that stores its text per keystroke) writes the
// file once; and when the application quits, the session asks it to save, synchronize() is
// called, or the object goes. Used on the main thread.
namespace platform {

inline constexpr QLatin1StringView UserDefaultsDidChangeNotification(
    "NSUserDefaultsDidChangeNotification");

class UserDefaults : public QObject
{
public:
    // The application's defaults, in the user's configuration folder under the application's
    // organisation and name. Created on first use.
    static UserDefaults *standardUserDefaults();

    // Defaults kept in the given file; tests use a temporary one.
    explicit UserDefaults(const QString &fileName, QObject *parent = nullptr);
    ~UserDefaults() override;

    // Adds to the registration domain; a key registered again takes the new value.
    void registerDefaults(const QVariantMap &defaults);
    QVariantMap registeredDefaults() const { return m_registered; }

    // The stored value, else the registered default, else nil.
    QVariant value(const QString &key) const;
    // Stores the value; nil or the null object removes the key. A value that is no property
    // list (a widget, a colour …) fails the assertion
    // "Attempt to insert non-property list object %@ for key %@".
    void setValue(const QString &key, const QVariant &value);
    void remove(const QString &key);
    bool contains(const QString &key) const;

    bool boolForKey(const QString &key) const;
    qint64 integerForKey(const QString &key) const;
    double doubleForKey(const QString &key) const;
    // Text values as they are, numbers as their text, anything else as the null text.
    QString stringForKey(const QString &key) const;

    // Writes pending changes to the file now.
    void synchronize();
    // Changes are waiting to be written.
    bool hasUnwrittenChanges() const { return !m_unwritten.isEmpty(); }

    static constexpr std::chrono::milliseconds defaultWriteDelay { 1000 };
    std::chrono::milliseconds writeDelay() const { return m_writeDelay; }
    void setWriteDelay(std::chrono::milliseconds delay) { m_writeDelay = delay; }

private:
    explicit UserDefaults(std::unique_ptr<QSettings> settings);
    void followApplication();
    // The value stored now, written or not; nil for none.
    QVariant storedValue(const QString &key) const;
    void store(const QString &key, const QVariant &value);
    void changed(const QString &key);

    std::unique_ptr<QSettings> m_settings;
    QVariantMap m_registered;
    // Changes not yet in the file, by key; nil for a removal.
    QHash<QString, QVariant> m_unwritten;
    Timer m_writeTimer;
    std::chrono::milliseconds m_writeDelay = defaultWriteDelay;
};

} // namespace platform
