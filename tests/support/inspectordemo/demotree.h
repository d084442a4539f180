#pragma once

#include "inspector/tabbedinspector.h"
#include "objectmodel/arraycontroller.h"
#include "objectmodel/object.h"

#include <QVariant>

// One edited object of the demonstration: a name, a title, a count and three flags.
class DemoItem : public platform::Object
{
    Q_OBJECT
    Q_PROPERTY(QString name READ name WRITE setName)
    Q_PROPERTY(QString title READ title WRITE setTitle)
    Q_PROPERTY(int count READ count WRITE setCount)
    Q_PROPERTY(bool enabled READ isEnabled WRITE setEnabled)
    Q_PROPERTY(bool hidden READ isHidden WRITE setHidden)
    Q_PROPERTY(int mode READ mode WRITE setMode)

public:
    explicit DemoItem(const QString &name, QObject *parent = nullptr);

    QString name() const { return m_name; }
    void setName(const QString &name) { setValueAndNotify(m_name, name, QStringLiteral("name")); }
    QString title() const { return m_title; }
    void setTitle(const QString &title)
    {
        setValueAndNotify(m_title, title, QStringLiteral("title"));
    }
    int count() const { return m_count; }
    void setCount(int count) { setValueAndNotify(m_count, count, QStringLiteral("count")); }
    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool enabled)
    {
        setValueAndNotify(m_enabled, enabled, QStringLiteral("enabled"));
    }
    bool isHidden() const { return m_hidden; }
    void setHidden(bool hidden) { setValueAndNotify(m_hidden, hidden, QStringLiteral("hidden")); }
    int mode() const { return m_mode; }
    void setMode(int mode) { setValueAndNotify(m_mode, mode, QStringLiteral("mode")); }

private:
    QString m_name;
    QString m_title;
    int m_count = 0;
    bool m_enabled = true;
    bool m_hidden = false;
    int m_mode = 0;
};

// The owner of the demonstration tree: an array controller of items ("items") and a switch
// ("detailed") that shows or hides some rows.
class DemoOwner : public platform::Object
{
    Q_OBJECT
    Q_PROPERTY(QObject *items READ items CONSTANT)
    Q_PROPERTY(bool detailed READ isDetailed WRITE setDetailed)

public:
    explicit DemoOwner(int itemCount, QObject *parent = nullptr);

    QObject *items() { return &m_controller; }
    platform::ArrayController &controller() { return m_controller; }
    QList<DemoItem *> allItems() const { return m_items; }
    bool isDetailed() const { return m_detailed; }
    void setDetailed(bool detailed)
    {
        setValueAndNotify(m_detailed, detailed, QStringLiteral("detailed"));
    }
    void selectItems(qsizetype first, qsizetype count);

private:
    platform::ArrayController m_controller;
    QList<DemoItem *> m_items;
    bool m_detailed = false;
};

// The gallery's tree: three panes of readable groups with a chooser and rows that hide.
PZTabbedInspector *buildDemoInspector(DemoOwner *owner);
// A tree of the given size for measurements: three panes, slivers spread over them, the kit's
// string, number and boolean editors spread over the slivers, every editor over the
// controller's selection.
PZTabbedInspector *buildSizedInspector(DemoOwner *owner, int slivers, int editors);
