/*
 * Registers pages that show the inspector's built-in layout over stub objects with fixed property
 * values. Each generator function makes one or two stub components from a list of type names, a
 * list of categories and a map from keys to values. A page hands its generator to
 * attributesPaneOver, which passes it on to layoutPaneOver with the pane's index. That function
 * builds the owner and the inspector, picks the pane, and runs the generator last. The owner, the
 * inspector and its view are all parented to one host widget, which is what the page returns.
 */
#include "gallery.h"

#include "inspector/tabbedinspector.h"
#include "layout/inspectorfactory.h"
#include "platform/valuetypes.h"
#include "stublayoutowner.h"

#include <QDateTime>

#include <functional>

namespace {

// Two date pickers that agree on some keys and differ on others.
QList<PZStubComponent *> twoDatePickers(QObject *parent)
{
    // Types run from the most specific to the most general, and the other generators that list
    // several types keep the same order.
    const QStringList types
        = { QStringLiteral("NSDatePicker"), QStringLiteral("NSControl"), QStringLiteral("NSView") };
    const QStringList categories = { QStringLiteral("NSDatePickerCategory") };
    // A fixed day, and not the current one, keeps the page looking the same from run to run.
    const QDate day(2026, 12, 14);
    // Dates as the wire delivers them.
    const auto date = [](const QDate &on, const QTime &at) {
        // A QDateTime made from a date and a time alone is in local time, so the moment stored
        // depends on the machine's time zone although the clock time is the same.
        return QVariant::fromValue(platform::Date::fromDateTime(QDateTime(on, at)));
    };
    // The four parameters are the keys on which the pickers differ; every key written out in the
    // map is the same for both. To make another key differ, turn it into a parameter. The minimum
    // and maximum dates are both supplied, while only the minimum has its flag set, so the map
    // also covers a date whose flag is off.
    auto properties = [&](int style, int elements, bool background, const QVariant &shown) {
        return QVariantMap {
            { QStringLiteral("datePickerStyle"), style },
            { QStringLiteral("datePickerMode"), 0 },
            { QStringLiteral("datePickerElements"), elements },
            { QStringLiteral("pzHasMinDate"), true },
            { QStringLiteral("pzMinDate"), date(QDate(2020, 1, 1), QTime(0, 0)) },
            { QStringLiteral("pzHasMaxDate"), false },
            { QStringLiteral("pzMaxDate"), date(QDate(2030, 12, 31), QTime(0, 0)) },
            { QStringLiteral("objectValue"), shown },
            { QStringLiteral("drawsBackground"), background },
            { QStringLiteral("bezeled"), true },
            { QStringLiteral("textColor"),
                QVariant::fromValue(platform::Color::named(
                    QStringLiteral("System"), QStringLiteral("controlTextColor"))) },
            { QStringLiteral("backgroundColor"),
                QVariant::fromValue(platform::Color::rgb(1.0, 1.0, 0.9)) },
            { QStringLiteral("font"),
                QVariant::fromValue(platform::Font { QStringLiteral("Noto Sans"), 13 }) },
        };
    };
    // The pickers disagree on style, elements, background and date. The element masks overlap in
    // part: 0xFE & 0xC0 is 0xC0, so the two high bits are set in both, and bits 1 to 5 in the
    // first picker only. The second date is one day later at the same time of day.
    return { new PZStubComponent(
                 types, categories, properties(2, 0xFE, true, date(day, QTime(9, 30))), parent),
        new PZStubComponent(types, categories,
            properties(0, 0xC0, false, date(day.addDays(1), QTime(9, 30))), parent) };
}

// A titled, closable, resizable window that joins all spaces and is a primary full-screen
// window.
PZStubComponent *documentWindow(QObject *parent)
{
    // The masks are sums of AppKit flags. Style 15 is 1 + 2 + 4 + 8: titled, closable,
    // miniaturizable and resizable. Collection behaviour 129 is 1 + 128: joins all spaces, and
    // primary full-screen window. A window is neither a control nor a view, so it has a single
    // type and no categories.
    return new PZStubComponent({ QStringLiteral("NSWindow") }, {},
        {
            { QStringLiteral("title"), QStringLiteral("Untitled 2") },
            { QStringLiteral("frameAutosaveName"), QString() },
            { QStringLiteral("styleMask"), 15 },
            { QStringLiteral("hasShadow"), true },
            { QStringLiteral("allowsToolTipsWhenApplicationIsInactive"), false },
            { QStringLiteral("showsToolbarButton"), true },
            { QStringLiteral("releasedWhenClosed"), false },
            { QStringLiteral("hidesOnDeactivate"), false },
            { QStringLiteral("autorecalculatesKeyViewLoop"), true },
            { QStringLiteral("collectionBehavior"), 129 },
            { QStringLiteral("animationBehavior"), 3 },
            { QStringLiteral("oneShot"), false },
            { QStringLiteral("backingType"), 2 },
        },
        parent);
}

// Two push buttons that differ in their state and title.
QList<PZStubComponent *> twoButtons(QObject *parent)
{
    const QStringList types
        = { QStringLiteral("NSButton"), QStringLiteral("NSControl"), QStringLiteral("NSView") };
    const QStringList categories = { QStringLiteral("NSButtonCategory") };
    // State and title are the only keys that vary, so the pane has two differing values among
    // otherwise equal ones.
    auto properties = [](int state, const QString &title) {
        // The image name is one that layoutPaneOver lists among the owner's image resources. The
        // alternate image and the sound are null variants: the keys are present but have no value,
        // unlike the alternate title, which is an empty string.
        return QVariantMap {
            { QStringLiteral("bezelStyle"), 1 },
            { QStringLiteral("bordered"), true },
            { QStringLiteral("transparent"), false },
            { QStringLiteral("state"), state },
            { QStringLiteral("allowsMixedState"), false },
            { QStringLiteral("title"), title },
            { QStringLiteral("alternateTitle"), QString() },
            { QStringLiteral("alignment"), 2 },
            { QStringLiteral("font"),
                QVariant::fromValue(platform::Font { QStringLiteral("Noto Sans"), 13 }) },
            { QStringLiteral("pzImageNamed"), QStringLiteral("NSActionTemplate") },
            { QStringLiteral("pzAlternateImageNamed"), QVariant() },
            { QStringLiteral("imagePosition"), 2 },
            { QStringLiteral("imageScaling"), 0 },
            { QStringLiteral("pzSoundNamed"), QVariant() },
        };
    };
    // The first button has state 1 and the second 0, so neither state holds for the whole
    // selection.
    return { new PZStubComponent(types, categories, properties(1, QStringLiteral("Save")), parent),
        new PZStubComponent(types, categories, properties(0, QStringLiteral("Cancel")), parent) };
}

// A push button with what every control and every view reports besides its own keys.
PZStubComponent *pushButton(QObject *parent)
{
    // Besides the button's keys, the map has some that AppKit defines on controls, such as enabled
    // and tag, and some that it defines on views, such as hidden and alphaValue. The buttons of
    // twoButtons lack these. The selection is a single object, so there are no differing values
    // here.
    return new PZStubComponent(
        { QStringLiteral("NSButton"), QStringLiteral("NSControl"), QStringLiteral("NSView") },
        { QStringLiteral("NSButtonCategory") },
        {
            { QStringLiteral("bezelStyle"), 1 },
            { QStringLiteral("bordered"), true },
            { QStringLiteral("transparent"), false },
            { QStringLiteral("state"), 0 },
            { QStringLiteral("allowsMixedState"), false },
            { QStringLiteral("title"), QStringLiteral("Apply") },
            { QStringLiteral("alternateTitle"), QString() },
            { QStringLiteral("alignment"), 2 },
            { QStringLiteral("font"),
                QVariant::fromValue(platform::Font { QStringLiteral("Noto Sans"), 13 }) },
            { QStringLiteral("imagePosition"), 0 },
            { QStringLiteral("imageScaling"), 0 },
            { QStringLiteral("pzLineBreakMode"), 5 },
            { QStringLiteral("pzTruncatesLastVisibleLine"), false },
            { QStringLiteral("enabled"), true },
            { QStringLiteral("continuous"), false },
            { QStringLiteral("refusesFirstResponder"), false },
            { QStringLiteral("tag"), 12 },
            { QStringLiteral("allowsExpansionToolTips"), true },
            { QStringLiteral("baseWritingDirection"), -1 },
            { QStringLiteral("pzUserInterfaceLayoutDirection"), 0 },
            { QStringLiteral("focusRingType"), 0 },
            { QStringLiteral("hidden"), false },
            { QStringLiteral("canDrawConcurrently"), false },
            { QStringLiteral("autoresizesSubviews"), true },
            { QStringLiteral("translatesAutoresizingMaskIntoConstraints"), true },
            { QStringLiteral("alphaValue"), 0.8 },
        },
        parent);
}

// A table view with dashed horizontal and solid vertical grid lines (grid style mask 9).
PZStubComponent *gridTableView(QObject *parent)
{
    // Grid style 9 is 8 + 1, the flag for dashed horizontal lines plus the one for solid vertical
    // lines. The grid colour is a named system colour, while the background is given by its white
    // component, so both kinds of colour value occur.
    return new PZStubComponent(
        { QStringLiteral("NSTableView"), QStringLiteral("NSControl"), QStringLiteral("NSView") },
        {},
        {
            { QStringLiteral("pzNumberOfTableColumns"), 3 },
            { QStringLiteral("pzHasHeaderView"), true },
            { QStringLiteral("allowsColumnReordering"), true },
            { QStringLiteral("allowsColumnResizing"), true },
            { QStringLiteral("columnAutoresizingStyle"), 5 },
            { QStringLiteral("selectionHighlightStyle"), -1 },
            { QStringLiteral("usesAlternatingRowBackgroundColors"), true },
            { QStringLiteral("gridStyleMask"), 9 },
            { QStringLiteral("gridColor"),
                QVariant::fromValue(platform::Color::named(
                    QStringLiteral("System"), QStringLiteral("gridColor"))) },
            { QStringLiteral("backgroundColor"), QVariant::fromValue(platform::Color::white(1.0)) },
            { QStringLiteral("allowsMultipleSelection"), true },
            { QStringLiteral("allowsEmptySelection"), true },
            { QStringLiteral("allowsColumnSelection"), false },
            { QStringLiteral("allowsTypeSelect"), true },
            { QStringLiteral("autosaveName"), QString() },
            { QStringLiteral("autosaveTableColumns"), false },
        },
        parent);
}

// A linear slider with tick marks, between 0 and 100.
PZStubComponent *slider(QObject *parent)
{
    // Eleven marks from 0 to 100 stand 10 apart. The value 42.5 falls between the marks at 40 and
    // 50, which is consistent only because allowsTickMarkValuesOnly is false.
    return new PZStubComponent(
        { QStringLiteral("NSSlider"), QStringLiteral("NSControl"), QStringLiteral("NSView") },
        { QStringLiteral("NSSliderCategory") },
        {
            { QStringLiteral("pzSliderType"), 0 },
            { QStringLiteral("tickMarkPosition"), 0 },
            { QStringLiteral("numberOfTickMarks"), 11 },
            { QStringLiteral("allowsTickMarkValuesOnly"), false },
            { QStringLiteral("minValue"), 0.0 },
            { QStringLiteral("maxValue"), 100.0 },
            { QStringLiteral("doubleValue"), 42.5 },
        },
        parent);
}

// A scroll view that scrolls by 10 points a line and 40 a page, magnifying between 0.25 and 4.
PZStubComponent *scrollView(QObject *parent)
{
    // NSControl is absent from the types because a scroll view derives directly from NSView. The
    // horizontal and vertical amounts are kept equal, 10 and 10 for a line, 40 and 40 for a page.
    // The magnification of 1.0 lies inside its limits of 0.25 and 4.
    return new PZStubComponent({ QStringLiteral("NSScrollView"), QStringLiteral("NSView") }, {},
        {
            { QStringLiteral("borderType"), 2 },
            { QStringLiteral("scrollerKnobStyle"), 0 },
            { QStringLiteral("findBarPosition"), 1 },
            { QStringLiteral("drawsBackground"), true },
            { QStringLiteral("horizontalScrollElasticity"), 0 },
            { QStringLiteral("verticalScrollElasticity"), 0 },
            { QStringLiteral("usesPredominantAxisScrolling"), false },
            { QStringLiteral("horizontalLineScroll"), 10 },
            { QStringLiteral("verticalLineScroll"), 10 },
            { QStringLiteral("horizontalPageScroll"), 40 },
            { QStringLiteral("verticalPageScroll"), 40 },
            { QStringLiteral("hasHorizontalScroller"), true },
            { QStringLiteral("hasVerticalScroller"), true },
            { QStringLiteral("allowsMagnification"), true },
            { QStringLiteral("minMagnification"), 0.25 },
            { QStringLiteral("maxMagnification"), 4.0 },
            { QStringLiteral("magnification"), 1.0 },
        },
        parent);
}

} // namespace

// The tabbed inspector over the owner, on its Attributes pane, of the given height; the selection
// comes once the tree exists, as it does in the components inspector.
QWidget *attributesPaneOver(
    const std::function<QList<PZStubComponent *>(QObject *)> &selection, int height)
{
    // Index 1 is the Attributes pane; callers that want another pane use layoutPaneOver directly.
    return layoutPaneOver(1, selection, height);
}

// Builds the whole page around a given pane. The generator is called once, with the owner as the
// parent for the components it makes, and may return any number of them. It sits outside the
// anonymous namespace, as attributesPaneOver does, so other gallery files can link to it.
QWidget *layoutPaneOver(
    int pane, const std::function<QList<PZStubComponent *>(QObject *)> &selection, int height)
{
    auto *host = new QWidget;
    auto *owner = new PZStubLayoutOwner(host);
    owner->setObjectName(QStringLiteral("owner"));
    // The owner gets its image and sound names before the inspector is created, so they are in
    // place for any editor that asks for them while the pane is being built.
    owner->setImageResources(
        { QStringLiteral("NSActionTemplate"), QStringLiteral("NSAddTemplate") });
    owner->setSoundResources({ QStringLiteral("Basso"), QStringLiteral("Glass") });
    // The factory returns a smart pointer. Its release() leaves the inspector without an owner
    // until the next line parents it to the host, so nothing that can return early belongs between
    // the two.
    auto *inspector = PZInspectorFactory::createTabbedInspector(owner).release();
    inspector->setParent(host);
    inspector->selectInspector(pane);
    QWidget *view = inspector->view();
    view->setParent(host);
    // The host has no layout, so the view and the host are given the same fixed size; changing one
    // alone would clip the pane or leave a gap.
    view->setFixedSize(280, height);
    host->setFixedSize(280, height);
    // The selection arrives last, when the pane's view already exists, so the editors take their
    // values from a change of selection and not while they are being built.
    owner->inspect(selection(owner));
    return host;
}

// The heights, from 700 to 950, are set page by page. The two generators that return a list are
// passed as they are; those that return one component are wrapped in a lambda that puts it in a
// list, to fit the signature attributesPaneOver expects.
void addLayoutPages(Gallery &gallery)
{
    gallery.addPage(QStringLiteral("Built-in layout: Attributes over two date pickers"),
        [] { return attributesPaneOver(twoDatePickers, 700); });
    gallery.addPage(QStringLiteral("Built-in layout: Attributes over a window"), [] {
        return attributesPaneOver(
            [](QObject *owner) { return QList { documentWindow(owner) }; }, 700);
    });
    gallery.addPage(QStringLiteral("Built-in layout: Attributes over two buttons"),
        [] { return attributesPaneOver(twoButtons, 900); });
    gallery.addPage(
        QStringLiteral("Built-in layout: Attributes over a button, with Control and View"), [] {
            // This is the tallest page, as its one button fills Control and View sections as well
            // as its own.
            return attributesPaneOver(
                [](QObject *owner) { return QList { pushButton(owner) }; }, 950);
        });
    gallery.addPage(QStringLiteral("Built-in layout: Attributes over a slider"), [] {
        return attributesPaneOver([](QObject *owner) { return QList { slider(owner) }; }, 760);
    });
    gallery.addPage(QStringLiteral("Built-in layout: Attributes over a scroll view"), [] {
        return attributesPaneOver([](QObject *owner) { return QList { scrollView(owner) }; }, 900);
    });
    gallery.addPage(QStringLiteral("Built-in layout: Attributes over a table view"), [] {
        return attributesPaneOver(
            [](QObject *owner) { return QList { gridTableView(owner) }; }, 900);
    });
}
