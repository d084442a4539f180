#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

class QAction;

namespace platform {
class UndoManager;
}

// The commands that centre the selected views of the inspected application in their common
// superview, make them fill it, or align their edges or centres. They work on the frames and
// bounds the target last reported (the components' "frame", "bounds", "parentComponent",
// "types" and "layoutManaged" keys, read by key-value coding) and write each changed frame to
// its component, which sends it to the target; a command is one undo step named after it, and
// a command that changes no frame writes nothing and names nothing. Frames are written as
// computed, fractions included (a centre may fall between two units): the target places them
// as closely as it can.
//
// A view that a layout of the target places would be put back at its next relayout, so the
// commands are disabled while one is selected, and their tool tip says why.
//
// The commands are QActions, in menu order with their group titles as sections; an action may
// sit in several menus. Their enabled state follows validate(), which the owner calls when the
// selection or what the commands read changes.
class PZArrangeCommands : public QObject
{
    Q_OBJECT

public:
    enum Command {
        CenterHorizontally,
        CenterVertically,
        FillHorizontally,
        FillVertically,
        AlignTopEdges,
        AlignVerticalCenters,
        AlignBottomEdges,
        AlignLeftEdges,
        AlignHorizontalCenters,
        AlignRightEdges,
    };
    static constexpr int CommandCount = AlignRightEdges + 1;

    // The selected view components, in selection order (empty unless every selected component
    // is a view), and the undo manager that names the commands' steps.
    using ViewsSource = std::function<QList<QObject *>()>;
    using UndoManagerSource = std::function<platform::UndoManager *()>;

    PZArrangeCommands(ViewsSource views, UndoManagerSource undoManager, QObject *parent = nullptr);
    ~PZArrangeCommands() override;

    // The responder-chain name of the command ("centerHorizontally"), and its undo step's name.
    static QString actionName(Command command);
    static QString undoName(Command command);
    // The command of the action name; -1 for another name.
    static int commandForActionName(const QString &name);

    // The fifteen menu items: four group titles, ten commands and one separator.
    QList<QAction *> menuItems() const { return m_menuItems; }
    QAction *action(Command command) const { return m_actions[command]; }

    // Whether the command can run on the selection; *reason, when asked for, says why not.
    bool isEnabled(Command command, QString *reason = nullptr) const;
    // Runs the command when it is enabled; answers whether it wrote any frame.
    bool perform(Command command);
    // Brings the actions' enabled state and tool tips up to date.
    void validate();

    QList<QObject *> inspectedViewComponents() const;
    // The component of the superview all selected views share; null when they share none or it
    // is not a view.
    QObject *commonSuperviewComponent() const;

private:
    void createMenuItems();
    static QObject *commonSuperviewOf(const QList<QObject *> &views);
    static bool isEnabled(
        Command command, const QList<QObject *> &views, QObject *superview, QString *reason);

    ViewsSource m_views;
    UndoManagerSource m_undoManager;
    QList<QAction *> m_menuItems;
    QAction *m_actions[CommandCount] = {};
};
