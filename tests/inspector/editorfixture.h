#pragma once

#include "inspector/inspectorproperty.h"
#include "objectmodel/arraycontroller.h"
#include "objectmodel/object.h"
#include "objectmodel/responder.h"
#include "objectmodel/undomanager.h"
#include "platform/value.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

// An edited object: a value of any kind, a second value that stands as its default, and a count
// of writes. Each write registers its undo, as the model objects of the inspector do.
class EditedItem : public platform::Object
{
    Q_OBJECT
    Q_PROPERTY(QVariant value READ value WRITE setValue)
    Q_PROPERTY(QVariant fallback READ fallback WRITE setFallback)

public:
    explicit EditedItem(const QVariant &value = {}, QObject *parent = nullptr)
        : platform::Object(parent)
        , m_value(value)
    { }

    QVariant value() const { return m_value; }
    void setValue(const QVariant &value)
    {
        ++writes;
        if (undoManager) {
            const QVariant old = m_value;
            undoManager->registerUndo(this, [this, old] { setValue(old); });
        }
        setValueAndNotify(m_value, value, QStringLiteral("value"));
    }
    QVariant fallback() const { return m_fallback; }
    void setFallback(const QVariant &fallback)
    {
        setValueAndNotify(m_fallback, fallback, QStringLiteral("fallback"));
    }

    int writes = 0;
    QPointer<platform::UndoManager> undoManager;

private:
    QVariant m_value;
    QVariant m_fallback;
};

// The owner of the editors: an array controller of items (key paths "items.selection.value"),
// an enabled flag, a list of names, and an action it counts.
class EditedOwner : public platform::Object
{
    Q_OBJECT
    Q_PROPERTY(QObject *items READ items CONSTANT)
    Q_PROPERTY(QVariant flag READ flag WRITE setFlag)
    Q_PROPERTY(QVariant names READ names WRITE setNames)

public:
    explicit EditedOwner(QObject *parent = nullptr)
        : platform::Object(parent)
    {
        m_items.setAvoidsEmptySelection(false);
    }

    QObject *items() { return &m_items; }
    QVariant flag() const { return m_flag; }
    void setFlag(const QVariant &flag) { setValueAndNotify(m_flag, flag, QStringLiteral("flag")); }
    QVariant names() const { return m_names; }
    void setNames(const QVariant &names)
    {
        setValueAndNotify(m_names, names, QStringLiteral("names"));
    }

    Q_INVOKABLE void didEdit() { ++actions; }

    // Makes items with the values (each registering undo with the manager) and selects those
    // at the indexes.
    QList<EditedItem *> setValues(const QVariantList &values, const QList<int> &selected,
        platform::UndoManager *undoManager = nullptr)
    {
        qDeleteAll(m_made);
        m_made.clear();
        QVariantList content;
        for (const QVariant &value : values) {
            auto *item = new EditedItem(value, this);
            item->undoManager = undoManager;
            m_made.append(item);
            content.append(platform::fromObject(item));
        }
        m_items.setContent(content);
        select(selected);
        return m_made;
    }
    void select(const QList<int> &selected)
    {
        QVariantList chosen;
        for (int index : selected)
            chosen.append(platform::fromObject(m_made[index]));
        m_items.setSelectedObjects(chosen);
    }

    int actions = 0;

private:
    platform::ArrayController m_items;
    QList<EditedItem *> m_made;
    QVariant m_flag;
    QVariant m_names;
};

// A shown window around one editor's view, offering its undo manager to the responder chain;
// showing it installs the editor.
class EditorHost : public QWidget, public platform::Responder
{
    Q_OBJECT
    Q_PROPERTY(QObject *undoManager READ undoManagerObject CONSTANT)

public:
    explicit EditorHost(PZInspectorProperty *editor)
    {
        auto *layout = new QVBoxLayout(this);
        layout->addWidget(editor->view());
        editor->view()->show();
        resize(260, 80);
        show();
    }

    QObject *undoManagerObject() { return &m_undoManager; }
    platform::UndoManager *undo() { return &m_undoManager; }
    // Lets the run loop run the delayed view updates and close the event's undo group.
    static void settle()
    {
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
    }

private:
    platform::UndoManager m_undoManager;
};

// The key path of the selected items' value.
inline QString selectedValue()
{
    return QStringLiteral("items.selection.value");
}
