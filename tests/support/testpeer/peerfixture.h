#pragma once

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <optional>

namespace testpeer {

// One object of the peer's pretend interface.
struct FixtureComponent
{
    quint64 index = 0;
    quint64 instance = 0;
    QString className;
    QString superclasses;
    QString bundlePath;
    QStringList types;
    QStringList categories;
    QVariantMap properties;
    QList<quint64> children;
    // The component whose coordinates the frame is in; 0 for none.
    quint64 parent = 0;
    bool layoutManaged = false;
    // Keys whose writes the peer refuses, as a target refuses a key it cannot set.
    QStringList readOnly;
};

// What the peer reports: its information, resource names and component tree. Read from a JSON
// file:
//   { "info": {"version": …, "hostName": …, "bundleIdentifier": …, "bundleName": …},
//     "imageResources": [...], "soundResources": [...], "roots": [1],
//     "components": [ {"index": 1, "instance": 4096, "class": "NSWindow", "superclasses": …,
//                      "bundlePath": …, "types": [...], "categories": [...],
//                      "properties": {...}, "children": [2, 3], "parent": 1,
//                      "layoutManaged": true, "readOnly": ["title"]}, … ] }
// "parent", "layoutManaged" and "readOnly" may be left out (no parent, NO, none).
// An info field left out is not sent; "version" left out is this build's short version.
// Property values map to the platform's values: null is the null object, integral numbers are
// 64-bit integers, and one-key objects name a value type: {"rect": [x, y, w, h]},
// {"point": [x, y]}, {"size": [w, h]}, {"range": [location, length]},
// {"color": [r, g, b, a]}, {"font": [name, size]}, {"data": "<base64>"}, {"double": n},
// {"unsigned": n}. Any other object is a dictionary.
struct Fixture
{
    QVariantMap info;
    QStringList imageResources;
    QStringList soundResources;
    QList<quint64> roots;
    QMap<quint64, FixtureComponent> components;

    static std::optional<Fixture> load(const QString &path, QString *error = nullptr);
    static std::optional<Fixture> fromJson(const QByteArray &json, QString *error = nullptr);
    static QVariant valueFromJson(const QJsonValue &value);

    // The "get-components" result, with the snapshot data given to every component.
    QVariantMap componentsResult(const QByteArray &image) const;
};

} // namespace testpeer
