#pragma once

#include "layout/layouttable.h"
#include "platform/entryconnections.h"

#include <QHash>
#include <QLatin1StringView>
#include <QList>
#include <QPointer>
#include <QString>

#include <memory>

class PZInspector;
class PZInspectorNode;
class PZInspectorPlane;
class PZTabbedInspector;

// Which settings the builder applied to each node, in order; kept only when asked for, so that
// the layout dump can read back exactly those settings from the nodes.
class PZLayoutRecord
{
public:
    PZLayoutRecord() = default;
    PZLayoutRecord(const PZLayoutRecord &) = delete;
    PZLayoutRecord &operator=(const PZLayoutRecord &) = delete;
    ~PZLayoutRecord() = default;

    void add(const PZInspectorNode *node, QLatin1StringView setting);
    QList<QLatin1StringView> settingsOf(const PZInspectorNode *node) const;

private:
    QHash<const PZInspectorNode *, QList<QLatin1StringView>> m_settings;
    // A node's record goes with the node.
    platform::EntryConnections m_nodeConnections;
};

// Turns the layout tables into inspector nodes and editors for one owner. Every node and editor
// comes from the editor registry by class name with its settings as one ordered list; children
// are built completely, collected in a new list and set after the node's own settings. Texts
// are translated in the tables' context; key paths are joined from the inspector's controller
// and the row's key. A table that the registry refuses (a class or setting it does not know, a
// value of the wrong kind) or whose places are not in order is a programming error.
class PZLayoutBuilder
{
public:
    // The record, when given, must outlive the builder's calls.
    explicit PZLayoutBuilder(QObject *owner, PZLayoutRecord *record = nullptr);

    std::unique_ptr<PZTabbedInspector> buildTabbedInspector(std::span<const PZPaneTable> panes);
    std::unique_ptr<PZInspectorPlane> buildPane(const PZPaneTable &pane);
    std::unique_ptr<PZInspector> buildInspector(const PZPaneEntry &entry);

    // The full key path of a table key for an inspector whose values go through the controller
    // of the name (or the owner key path) given.
    static QString keyPath(const PZLayoutKey &valuesName, const PZLayoutKey &key);
    // The visibility key path of an inspector shown for the type (or owner key path) given.
    static QString visibleKeyPath(const PZLayoutKey &visibleType);
    // The registry's class name of an editor kind; empty for choosers and empty choices.
    static QLatin1StringView className(PZLayoutKind kind);
    static QString translated(const char *text);

private:
    QPointer<QObject> m_owner;
    PZLayoutRecord *m_record;
};
