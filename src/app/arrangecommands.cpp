/*
 * Turns an arrange command into new frames for the selected view components. perform() asks
 * isEnabled() first, reads the frames, computes a moved frame for each readable one and writes
 * those that differ, through the undo manager when there is one. validate() runs the same checks
 * to set the actions that createMenuItems() stored by command number, so the menu and perform()
 * follow one set of rules. The selection is fetched from the views source on every use and is not
 * kept here.
 */
#include "app/arrangecommands.h"

#include "connection/interfacecomponent.h"
#include "editors/geometryvalues.h"
#include "layout/arrangemenuitems.h"
#include "objectmodel/itemaction.h"
#include "objectmodel/keyvaluecoding.h"
#include "objectmodel/undomanager.h"
#include "platform/value.h"
#include "platform/valuetypes.h"
#include "wire/names.h"

#include <QAction>

#include <algorithm>
#include <cmath>
#include <optional>

namespace {

constexpr QLatin1StringView viewType("NSView");
using Component = PZInterfaceComponent::Key;

// One row per command, found by using the command's number as the index.
struct CommandInfo
{
    QLatin1StringView actionName;
    // Source text only; undoName() translates it when asked, so the context in the table must stay
    // the class name that tr() looks under.
    const char *undoName;
};

// In the order of PZArrangeCommands::Command.
constexpr CommandInfo commandInfo[] = {
    { PZArrangeMenu::CenterHorizontally,
        QT_TRANSLATE_NOOP("PZArrangeCommands", "Center Horizontally") },
    { PZArrangeMenu::CenterVertically,
        QT_TRANSLATE_NOOP("PZArrangeCommands", "Center Vertically") },
    { PZArrangeMenu::FillHorizontally,
        QT_TRANSLATE_NOOP("PZArrangeCommands", "Fill Horizontally") },
    { PZArrangeMenu::FillVertically, QT_TRANSLATE_NOOP("PZArrangeCommands", "Fill Vertically") },
    { PZArrangeMenu::AlignTopEdges, QT_TRANSLATE_NOOP("PZArrangeCommands", "Align Top Edges") },
    { PZArrangeMenu::AlignVerticalCenters,
        QT_TRANSLATE_NOOP("PZArrangeCommands", "Align Vertical Centers") },
    { PZArrangeMenu::AlignBottomEdges,
        QT_TRANSLATE_NOOP("PZArrangeCommands", "Align Bottom Edges") },
    { PZArrangeMenu::AlignLeftEdges, QT_TRANSLATE_NOOP("PZArrangeCommands", "Align Left Edges") },
    { PZArrangeMenu::AlignHorizontalCenters,
        QT_TRANSLATE_NOOP("PZArrangeCommands", "Align Horizontal Centers") },
    { PZArrangeMenu::AlignRightEdges, QT_TRANSLATE_NOOP("PZArrangeCommands", "Align Right Edges") },
};
// This checks the count alone: two swapped rows would still compile and give each command the
// other's names.
static_assert(std::size(commandInfo) == PZArrangeCommands::CommandCount);

// Relies on the enum listing the centre and fill commands first. A command inserted among them
// changes both the branch perform() takes and whether a single selected view is enough.
bool isCentreOrFill(PZArrangeCommands::Command command)
{
    return command <= PZArrangeCommands::FillVertically;
}

// A rectangle the target reported, when it is one and all its numbers are finite.
std::optional<platform::Rect> rectOf(QObject *component, const QString &key)
{
    const std::optional<platform::Rect> rect
        = PZGeometryValues::rectFromValue(platform::valueForKey(component, key));
    if (!rect)
        return std::nullopt;
    // A NaN taken as the first alignment target would stay there, since comparisons with it are
    // false, and would then spread into the other views' frames.
    const double numbers[]
        = { rect->origin.x, rect->origin.y, rect->size.width, rect->size.height };
    for (double number : numbers)
        if (!std::isfinite(number))
            return std::nullopt;
    return rect;
}

double minX(const platform::Rect &r)
{
    return r.origin.x;
}
double midX(const platform::Rect &r)
{
    return r.origin.x + r.size.width * 0.5;
}
double maxX(const platform::Rect &r)
{
    return r.origin.x + r.size.width;
}
double minY(const platform::Rect &r)
{
    return r.origin.y;
}
double midY(const platform::Rect &r)
{
    return r.origin.y + r.size.height * 0.5;
}
double maxY(const platform::Rect &r)
{
    return r.origin.y + r.size.height;
}

// What an alignment command lines up: the coordinate it reads, whether the largest value wins,
// and whether it moves along x.
struct Alignment
{
    double (*reference)(const platform::Rect &);
    bool largest;
    bool horizontal;
};

// Here y is taken to grow downward: the top edge is the smallest y, the bottom edge the largest.
// Centres line up with the smallest centre, not with an average. The default stands for
// AlignRightEdges, so centre and fill commands must be sorted out before the call.
Alignment alignmentOf(PZArrangeCommands::Command command)
{
    switch (command) {
    case PZArrangeCommands::AlignTopEdges:
        return { minY, false, false };
    case PZArrangeCommands::AlignVerticalCenters:
        return { midY, false, false };
    case PZArrangeCommands::AlignBottomEdges:
        return { maxY, true, false };
    case PZArrangeCommands::AlignLeftEdges:
        return { minX, false, true };
    case PZArrangeCommands::AlignHorizontalCenters:
        return { midX, false, true };
    default:
        return { maxX, true, true };
    }
}

// Changes one axis and keeps the other. With bounds at x 0, width 200, and a frame at x 10, width
// 50, the centres are 100 and 35, so centring adds 65 and x becomes 75; filling gives x 0 and
// width 200. The default stands for FillVertically.
platform::Rect centredOrFilled(
    PZArrangeCommands::Command command, platform::Rect frame, const platform::Rect &bounds)
{
    switch (command) {
    case PZArrangeCommands::CenterHorizontally:
        frame.origin.x += midX(bounds) - midX(frame);
        break;
    case PZArrangeCommands::CenterVertically:
        frame.origin.y += midY(bounds) - midY(frame);
        break;
    case PZArrangeCommands::FillHorizontally:
        frame.origin.x = bounds.origin.x;
        frame.size.width = bounds.size.width;
        break;
    default:
        frame.origin.y = bounds.origin.y;
        frame.size.height = bounds.size.height;
        break;
    }
    return frame;
}

} // namespace

PZArrangeCommands::PZArrangeCommands(
    ViewsSource views, UndoManagerSource undoManager, QObject *parent)
    : QObject(parent)
    , m_views(std::move(views))
    , m_undoManager(std::move(undoManager))
{
    // The items must exist before validate(), which dereferences the stored action of each
    // command.
    createMenuItems();
    validate();
}

PZArrangeCommands::~PZArrangeCommands() = default;

QString PZArrangeCommands::actionName(Command command)
{
    return commandInfo[command].actionName;
}

QString PZArrangeCommands::undoName(Command command)
{
    return tr(commandInfo[command].undoName);
}

int PZArrangeCommands::commandForActionName(const QString &name)
{
    for (int command = 0; command < CommandCount; ++command)
        if (name == commandInfo[command].actionName)
            return command;
    return -1;
}

void PZArrangeCommands::createMenuItems()
{
    // The items the view size inspector shows, each running its command here.
    m_menuItems = PZArrangeMenu::createItems(this, [this](QAction *item) {
        // An item whose action name belongs to no command gives -1 and does nothing.
        if (const int command = commandForActionName(platform::itemAction(item)); command >= 0)
            perform(Command(command));
    });
    for (QAction *item : std::as_const(m_menuItems)) {
        if (const int command = commandForActionName(platform::itemAction(item)); command >= 0)
            m_actions[command] = item;
    }
}

QList<QObject *> PZArrangeCommands::inspectedViewComponents() const
{
    QList<QObject *> views = m_views ? m_views() : QList<QObject *>();
    // Null entries are dropped so that the key-value reads below get real components.
    views.removeAll(nullptr);
    return views;
}

QObject *PZArrangeCommands::commonSuperviewComponent() const
{
    return commonSuperviewOf(inspectedViewComponents());
}

// Compares parents by identity and stops at the first view that has none or a different one. Two
// views under P give P; a third under Q makes the answer null. An empty list gives null as well.
QObject *PZArrangeCommands::commonSuperviewOf(const QList<QObject *> &views)
{
    QObject *common = nullptr;
    for (QObject *view : views) {
        QObject *parent
            = platform::objectValue(platform::valueForKey(view, Component::parentComponent));
        if (!parent || (common && parent != common))
            return nullptr;
        common = parent;
    }
    // The shared parent may be something other than a view, and then its bounds could not serve
    // for centring or filling.
    if (!common
        || !platform::valueForKey(common, Component::types).toStringList().contains(viewType))
        return nullptr;
    return common;
}

bool PZArrangeCommands::isEnabled(Command command, QString *reason) const
{
    const QList<QObject *> views = inspectedViewComponents();
    return isEnabled(command, views, views.isEmpty() ? nullptr : commonSuperviewOf(views), reason);
}

// The first failing check supplies the reason, so the order matters: an empty selection also has
// no superview, but is told to select views. The layout check comes last because it reads a value
// from every view.
bool PZArrangeCommands::isEnabled(
    Command command, const QList<QObject *> &views, QObject *superview, QString *reason)
{
    const auto refuse = [reason](const QString &why) {
        if (reason)
            *reason = why;
        return false;
    };
    if (views.isEmpty())
        return refuse(tr("Select views of the application to arrange them."));
    if (!isCentreOrFill(command) && views.size() < 2)
        return refuse(tr("Select two or more views to align them."));
    if (!superview)
        return refuse(tr("The selected views must share one superview."));
    for (QObject *view : views) {
        if (platform::boolValue(platform::valueForKey(view, Component::layoutManaged)))
            return refuse(tr("A layout of the application places the selected views: it would "
                             "put them back."));
    }
    // Cleared so that a string the caller reuses does not keep an earlier refusal.
    if (reason)
        reason->clear();
    return true;
}

bool PZArrangeCommands::perform(Command command)
{
    // Asked again here because perform() can be called directly, and an action's state is only as
    // fresh as the last validate().
    if (!isEnabled(command))
        return false;
    const QList<QObject *> views = inspectedViewComponents();
    // Kept index for index with views: an unreadable frame leaves an empty slot instead of
    // shifting the later ones.
    QList<std::optional<platform::Rect>> frames;
    for (QObject *view : views)
        frames.append(rectOf(view, wire::property::frame));

    QList<std::optional<platform::Rect>> moved(frames.size());
    if (isCentreOrFill(command)) {
        const std::optional<platform::Rect> bounds
            = rectOf(commonSuperviewComponent(), wire::property::bounds);
        // Without usable bounds there is nothing to centre in or fill, so no frame is written.
        if (!bounds)
            return false;
        for (qsizetype i = 0; i < frames.size(); ++i)
            if (frames[i])
                moved[i] = centredOrFilled(command, *frames[i], *bounds);
    } else {
        const Alignment alignment = alignmentOf(command);
        std::optional<double> target;
        for (const auto &frame : std::as_const(frames)) {
            if (!frame)
                continue;
            const double value = alignment.reference(*frame);
            // For right edges, frames at x 10, width 30, and x 50, width 20, read 40 and 70. The
            // largest wins, so the first view moves by 30 to x 40 and the second stays.
            if (!target || (alignment.largest ? value > *target : value < *target))
                target = value;
        }
        for (qsizetype i = 0; i < frames.size() && target; ++i) {
            if (!frames[i])
                continue;
            platform::Rect frame = *frames[i];
            const double shift = *target - alignment.reference(frame);
            (alignment.horizontal ? frame.origin.x : frame.origin.y) += shift;
            moved[i] = frame;
        }
    }

    QList<qsizetype> movedViews;
    for (qsizetype i = 0; i < views.size(); ++i) {
        // A moved slot is filled only where the frame was readable, so testing it first covers
        // both dereferences. The view that set the target has a shift of zero and is left out.
        if (moved[i] && *moved[i] != *frames[i])
            movedViews.append(i);
    }
    // Only a command that writes something is an edit: the open group may hold another one,
    // whose step an edit that wrote nothing would rename.
    const bool wrote = !movedViews.isEmpty();
    // Captures locals by reference, so it must run before perform() returns.
    const auto write = [&] {
        for (const qsizetype i : std::as_const(movedViews))
            platform::setValue(views[i], QVariant::fromValue(*moved[i]), wire::property::frame);
    };
    platform::UndoManager *undoManager = m_undoManager ? m_undoManager() : nullptr;
    if (wrote && undoManager)
        undoManager->performEdit(undoName(command), write);
    else if (wrote)
        write();
    validate();
    return wrote;
}

void PZArrangeCommands::validate()
{
    // Read once for all the commands: the selection may hold a hundred thousand views.
    const QList<QObject *> views = inspectedViewComponents();
    QObject *superview = views.isEmpty() ? nullptr : commonSuperviewOf(views);
    for (int command = 0; command < CommandCount; ++command) {
        QString reason;
        QAction *item = m_actions[command];
        item->setEnabled(isEnabled(Command(command), views, superview, &reason));
        // An enabled command has an empty reason, for which QAction falls back to its own text as
        // the tool tip.
        item->setToolTip(reason);
    }
}
