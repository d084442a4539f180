#pragma once

#include "objectmodel/responder.h"

#include <QPointer>

#include <memory>

class QWidget;

namespace platform {

// What a window brings to the responder chain after its own widget: its undo manager (its
// delegate's when the delegate answers one, otherwise one the window keeps for itself) and the
// "undo" and "redo" actions on it, and "performClose", which closes the window. Undo and redo
// validate by whether there is something to undo or redo, and a QAction that sends them takes
// the undo manager's menu title ("Undo Set Title"). Made on first use and released with the
// window.
class WindowResponder : public Responder
{
public:
    static constexpr QLatin1StringView UndoAction { "undo" };
    static constexpr QLatin1StringView RedoAction { "redo" };
    static constexpr QLatin1StringView PerformCloseAction { "performClose" };

    static WindowResponder *forWindow(QWidget *window);

    explicit WindowResponder(QWidget *window);
    ~WindowResponder() override;

    UndoManager *undoManager() const override;
    bool validateAction(const QString &action, QObject *item) const override;

private:
    QPointer<QWidget> m_window;
    mutable std::unique_ptr<UndoManager> m_ownUndoManager;
};

} // namespace platform
