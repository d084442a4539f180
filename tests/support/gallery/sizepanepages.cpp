/*
 * Registers gallery pages that show the Size pane over stub components instead of real views and
 * windows. Each page's factory calls sizePaneOver with a function that builds its selection, one
 * component in each case, from a list of class names and a table of property values. The pane's
 * owner is the parent of those components and also carries the rectangleType setting. To add a
 * case, register another page with its own class names and values.
 */
#include "gallery.h"

#include "platform/valuetypes.h"
#include "stublayoutowner.h"

#include <limits>

namespace {

// The variant holds a platform::Rect, origin first and then size, so a reader has to ask for that
// type and not for a QRectF.
QVariant rect(double x, double y, double width, double height)
{
    return QVariant::fromValue(platform::Rect { { x, y }, { width, height } });
}

QVariant size(double width, double height)
{
    return QVariant::fromValue(platform::Size { width, height });
}

// A push button in a flipped view, with its frame, its layout rectangle a little inside it and
// a mask that keeps its right margin and width; placed by a layout or not.
PZStubComponent *button(QObject *parent, bool layoutManaged)
{
    // Class names run from the most derived to the base. The two rectangles differ on every side
    // so that they can be told apart: the layout rectangle lies 6 inside the frame at the left and
    // top, 6 at the right (116 - 110) and 5 at the bottom (180 - 175).
    return new PZStubComponent(
        { QStringLiteral("NSButton"), QStringLiteral("NSControl"), QStringLiteral("NSView") },
        { QStringLiteral("NSButtonCategory") },
        {
            { QStringLiteral("frame"), rect(20, 148, 96, 32) },
            { QStringLiteral("pzAlignmentRect"), rect(26, 154, 84, 21) },
            { QStringLiteral("pzInFlippedView"), true },
            { QStringLiteral("autoresizingMask"), 9 },
            { QStringLiteral("pzControlSize"), 0 },
            { QStringLiteral("layoutManaged"), layoutManaged },
        },
        parent);
}

// The Size pane over the components, with the owner's rectangle type set before they show.
QWidget *sizePaneOver(
    const std::function<QList<PZStubComponent *>(QObject *)> &selection, quint32 rectangleType = 0)
{
    // The callback captures selection by value, because the parameter is a reference to an object
    // that may be gone if the callback runs after this function returns.
    return layoutPaneOver(
        2,
        [selection, rectangleType](QObject *owner) {
            // Set before selection(owner) runs, so the owner already has its rectangle type when
            // the components are created.
            owner->setProperty("rectangleType", rectangleType);
            return selection(owner);
        },
        640);
}

} // namespace

void addSizePanePages(Gallery &gallery)
{
    gallery.addPage(QStringLiteral("Built-in layout: Size over a view, frame"),
        [] { return sizePaneOver([](QObject *owner) { return QList { button(owner, false) }; }); });
    // The same button as on the page before, with rectangleType 1 instead of 0. The frame measures
    // 96 by 32 and the layout rectangle 84 by 21, so the numbers tell which one is on show.
    gallery.addPage(QStringLiteral("Built-in layout: Size over a view, layout rectangle"), [] {
        return sizePaneOver([](QObject *owner) { return QList { button(owner, false) }; }, 1);
    });
    // Differs from the first page only in layoutManaged; rectangleType stays at its default of 0.
    gallery.addPage(QStringLiteral("Built-in layout: Size over a view that a layout places"),
        [] { return sizePaneOver([](QObject *owner) { return QList { button(owner, true) }; }); });
    gallery.addPage(QStringLiteral("Built-in layout: Size over a window"), [] {
        return sizePaneOver([](QObject *owner) {
            // The content size of 480 by 270 lies between the default minimum and maximum. The
            // minimum is given and equals its default, while no maximum of the window's own is
            // given, only the default one.
            return QList { new PZStubComponent({ QStringLiteral("NSWindow") }, {},
                {
                    { QStringLiteral("pzContentSize"), size(480, 270) },
                    { QStringLiteral("pzContentMinSize"), size(320, 200) },
                    { QStringLiteral("pzDefaultContentMinSize"), size(320, 200) },
                    { QStringLiteral("pzDefaultContentMaxSize"), size(1600, 1200) },
                    { QStringLiteral("pzContentBorderPreset"), 2 },
                    { QStringLiteral("pzContentBorderThicknessMinYEdge"), 22 },
                    { QStringLiteral("pzDefaultContentBorderThicknessMaxYEdge"), 0 },
                    { QStringLiteral("pzDefaultContentBorderThicknessMinYEdge"), 22 },
                },
                owner) };
        });
    });
    // Numbers a target may report: each shows as the number formatter writes it.
    gallery.addPage(QStringLiteral("Built-in layout: Size over a window with extreme numbers"), [] {
        // Infinities, a NaN and 1e308 go in as doubles, and the border thicknesses as the largest
        // quint64 and the smallest qint64. The integer types matter: 18446744073709551615 fits no
        // signed 64-bit integer, and a double would round it to 2^64. The default values stay
        // ordinary.
        return sizePaneOver([](QObject *owner) {
            return QList { new PZStubComponent({ QStringLiteral("NSWindow") }, {},
                {
                    { QStringLiteral("pzContentSize"), size(qInf(), 1e308) },
                    { QStringLiteral("pzContentMinSize"), size(-qInf(), qQNaN()) },
                    { QStringLiteral("pzDefaultContentMinSize"), size(320, 200) },
                    { QStringLiteral("pzDefaultContentMaxSize"), size(1600, 1200) },
                    { QStringLiteral("pzContentBorderThicknessMaxYEdge"),
                        std::numeric_limits<quint64>::max() },
                    { QStringLiteral("pzContentBorderThicknessMinYEdge"),
                        std::numeric_limits<qint64>::min() },
                    { QStringLiteral("pzDefaultContentBorderThicknessMaxYEdge"), 0 },
                    { QStringLiteral("pzDefaultContentBorderThicknessMinYEdge"), 22 },
                },
                owner) };
        });
    });
    gallery.addPage(
        QStringLiteral("Built-in layout: Size over a table view, fixed row height"), [] {
            return sizePaneOver([](QObject *owner) {
                // pzRowHeight and rowHeight agree at 22, so a field shows 22 whichever of the two
                // it reads.
                return QList { new PZStubComponent(
                    { QStringLiteral("NSTableView"), QStringLiteral("NSControl"),
                        QStringLiteral("NSView") },
                    {},
                    {
                        { QStringLiteral("rowSizeStyle"), 0 },
                        { QStringLiteral("pzRowHeight"), 22 },
                        { QStringLiteral("rowHeight"), 22 },
                        { QStringLiteral("intercellSpacing"), size(3, 2) },
                        { QStringLiteral("pzControlSize"), 0 },
                        { QStringLiteral("frame"), rect(0, 0, 320, 200) },
                        { QStringLiteral("pzInFlippedView"), true },
                        { QStringLiteral("autoresizingMask"), 18 },
                    },
                    owner) };
            });
        });
    gallery.addPage(QStringLiteral("Built-in layout: Size over a split view"), [] {
        return sizePaneOver([](QObject *owner) {
            // One holding priority for each of three panes. In AppKit the pane with the lowest
            // priority is the first to take up a resize, here the middle one at 250.
            return QList { new PZStubComponent(
                { QStringLiteral("NSSplitView"), QStringLiteral("NSView") }, {},
                {
                    { QStringLiteral("pzHoldingPriorities"), QVariantList { 260, 250, 490 } },
                    { QStringLiteral("frame"), rect(0, 0, 640, 400) },
                    { QStringLiteral("pzInFlippedView"), false },
                    { QStringLiteral("autoresizingMask"), 18 },
                },
                owner) };
        });
    });
}
