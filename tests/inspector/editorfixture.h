#pragma once

#include "editedowner.h"
#include "inspector/inspectorproperty.h"
#include "objectmodel/responder.h"
#include "objectmodel/undomanager.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include <memory>

// A shown window around one editor's view, offering an undo manager to the responder chain
// as a main window does: its own, or the owner's when one is given; showing it installs the
// editor.
class EditorHost : public QWidget, public platform::Responder
{
    Q_OBJECT

public:
    explicit EditorHost(PZInspectorProperty *editor, platform::UndoManager *undoManager = nullptr)
        : m_undo(undoManager ? undoManager : &m_undoManager)
    {
        auto *layout = new QVBoxLayout(this);
        layout->addWidget(editor->view());
        layout->addStretch();
        editor->view()->show();
        resize(300, 200);
        show();
    }

    platform::UndoManager *undoManager() const override { return m_undo; }
    platform::UndoManager *undo() { return m_undo; }
    // Lets the run loop run the delayed view updates and close the event's undo group.
    static void settle()
    {
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
    }

private:
    platform::UndoManager m_undoManager;
    platform::UndoManager *m_undo;
};

// The key path of the selected items' value.
inline QString selectedValue()
{
    return QStringLiteral("items.selection.value");
}

// Two items of an owner, the first or both selected, and an editor of the selection's value
// (its action "didEdit"), hosted in a shown window that owns it.
template <typename Editor> struct HostedEditor
{
    EditedOwner owner;
    std::unique_ptr<EditedItem> first;
    std::unique_ptr<EditedItem> second;
    Editor *editor = nullptr;
    std::unique_ptr<EditorHost> host;

    HostedEditor(const QVariant &one, const QVariant &two, bool both)
        : first(std::make_unique<EditedItem>(one))
        , second(std::make_unique<EditedItem>(two))
    {
        owner.setItems(
            { first.get(), second.get() }, both ? QList<int> { 0, 1 } : QList<int> { 0 });
        editor = new Editor(&owner);
        editor->setKeyPath(selectedValue());
        editor->setActionSelector(QStringLiteral("didEdit"));
        host = std::make_unique<EditorHost>(editor);
        editor->setParent(host.get());
    }
};
