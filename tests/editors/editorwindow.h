#pragma once

#include "inspector/inspectorproperty.h"
#include "objectmodel/responder.h"
#include "objectmodel/undomanager.h"

#include <QVBoxLayout>
#include <QWidget>

// A shown window holding one editor's view, so that the editor is installed, and offering the
// owner's undo manager to the responder chain as a main window does.
class EditorWindow : public QWidget, public platform::Responder
{
    Q_OBJECT
    Q_PROPERTY(QObject *undoManager READ undoManagerObject CONSTANT)

public:
    EditorWindow(PZInspectorProperty *editor, platform::UndoManager *undoManager)
        : m_undoManager(undoManager)
    {
        auto *layout = new QVBoxLayout(this);
        layout->addWidget(editor->view());
        layout->addStretch();
        resize(300, 200);
        show();
    }

    QObject *undoManagerObject() const { return m_undoManager; }

private:
    platform::UndoManager *m_undoManager;
};
