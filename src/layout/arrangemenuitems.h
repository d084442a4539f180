#pragma once

#include <QLatin1StringView>
#include <QList>

#include <functional>

class QAction;
class QObject;

// The arrange commands that the view size inspector offers in its "Position Graphic"
// pull-down, as menu items for the owner's arrangeMenuItems: four groups under section titles
// ("Position in Canvas", "Fill Canvas" and, after a separator, "Align Vertically" and "Align
// Horizontally"), each command named by its action (platform::itemAction and the object name).
// Given no command to run, a command sends its action along the responder chain from the
// pull-down (platform::sendAction, with the item as sender), and the pull-down enables it as
// the responder that takes the action validates it (Responder::validateAction), so whoever
// answers the action decides what it does and when it is possible; with no responder for it
// the item stays disabled.
namespace PZArrangeMenu {

using namespace Qt::Literals::StringLiterals;

// The actions, in menu order.
inline constexpr QLatin1StringView CenterHorizontally = "centerHorizontally"_L1;
inline constexpr QLatin1StringView CenterVertically = "centerVertically"_L1;
inline constexpr QLatin1StringView FillHorizontally = "fillHorizontally"_L1;
inline constexpr QLatin1StringView FillVertically = "fillVertically"_L1;
inline constexpr QLatin1StringView AlignTopEdges = "alignTopEdges"_L1;
inline constexpr QLatin1StringView AlignVerticalCenters = "alignVerticalCenters"_L1;
inline constexpr QLatin1StringView AlignBottomEdges = "alignBottomEdges"_L1;
inline constexpr QLatin1StringView AlignLeftEdges = "alignLeftEdges"_L1;
inline constexpr QLatin1StringView AlignHorizontalCenters = "alignHorizontalCenters"_L1;
inline constexpr QLatin1StringView AlignRightEdges = "alignRightEdges"_L1;

// The fifteen items (section titles, commands and the one separator), new, owned by the
// parent. A command runs `run` with its item when given, else sends its action.
QList<QAction *> createItems(QObject *parent, const std::function<void(QAction *)> &run = {});

} // namespace PZArrangeMenu
