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
