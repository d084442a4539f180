/*
 * Describes the editing forms of these controls as constant data; nothing here runs at the time a
 * form is used. A row joins a position, a label, a kind of editor and the key of the property it
 * reads and writes, with an optional title and settings after them. The number before the dot in
 * the position is the section, and rows that repeat a position, such as the two at 1.4 of the
 * scroll view, repeat its label too. The row arrays are private to the file, and the tables at its
 * end hand them out.
 */
#include "layout/layouttables.h"

#include <QtGlobal>

// The inspectors of progress indicators, scrollers, scroll views, search fields and secure text
// fields.
namespace {

using enum PZLayoutKind;

// Style writes 0 for a bar and 1 for a spinner. The three numbers at 2.1 are separate keys with no
// limits of their own, so nothing in these rows keeps doubleValue between minValue and maxValue:
// with 0 and 100 entered, the form itself sets no bound on the current value. They also have no
// enabledKeyPath, so their editing is not tied to the Indeterminate checkbox above them.
constexpr PZLayoutRow progressIndicatorRows[] = {
    { "1.1", QT_TRANSLATE_NOOP("PZInspectorFactory", "Style"), TextEnumeration, "style", nullptr,
        { .optionGroups = { {
              { QT_TRANSLATE_NOOP("PZInspectorFactory", "Bar"), 0 },
              { QT_TRANSLATE_NOOP("PZInspectorFactory", "Spinning"), 1 },
          } } } },
    { "1.2", QT_TRANSLATE_NOOP("PZInspectorFactory", "Behavior"), Boolean, "displayedWhenStopped",
        QT_TRANSLATE_NOOP("PZInspectorFactory", "Display When Stopped") },
    { "1.2", QT_TRANSLATE_NOOP("PZInspectorFactory", "Behavior"), Boolean, "indeterminate",
        QT_TRANSLATE_NOOP("PZInspectorFactory", "Indeterminate") },
    { "2.1", QT_TRANSLATE_NOOP("PZInspectorFactory", "Value"), Number, "minValue",
        QT_TRANSLATE_NOOP("PZInspectorFactory", "Minimum"), { .formatStyle = 0, .sliderType = 0 } },
    { "2.1", QT_TRANSLATE_NOOP("PZInspectorFactory", "Value"), Number, "maxValue",
        QT_TRANSLATE_NOOP("PZInspectorFactory", "Maximum"), { .formatStyle = 0, .sliderType = 0 } },
    { "2.1", QT_TRANSLATE_NOOP("PZInspectorFactory", "Value"), Number, "doubleValue",
        QT_TRANSLATE_NOOP("PZInspectorFactory", "Current"), { .formatStyle = 0, .sliderType = 0 } },
};

// The platform's arrow position 1 has no option.
constexpr PZLayoutRow scrollerRows[] = {
    { "1.1", QT_TRANSLATE_NOOP("PZInspectorFactory", "Arrows"), TextEnumeration, "arrowsPosition",
        nullptr,
        { .optionGroups = { {
              { QT_TRANSLATE_NOOP("PZInspectorFactory", "Default Position"), 0 },
              { QT_TRANSLATE_NOOP("PZInspectorFactory", "None"), 2 },
          } } } },
};

// The same three choices for each axis.
constexpr PZLayoutOptionGroup elasticities = {
    { QT_TRANSLATE_NOOP("PZInspectorFactory", "Automatic Elasticity"), 0 },
    { QT_TRANSLATE_NOOP("PZInspectorFactory", "No Elasticity"), 1 },
    { QT_TRANSLATE_NOOP("PZInspectorFactory", "Elasticity Allowed"), 2 },
};

// Magnification, the fifth section, exists only where the toolkit has it; its limits are
// editable while magnification is allowed.
constexpr PZLayoutRow scrollViewRows[] = {
    { "1.1", QT_TRANSLATE_NOOP("PZInspectorFactory", "Border Type"), ImageEnumeration, "borderType",
        nullptr,
        { .optionGroups = { {
              imageOption("PZBorderNone", 0),
              imageOption("PZBorderLine", 1),
              imageOption("PZBorderBezel", 2),
              imageOption("PZBorderRidge", 3),
          } } } },
    { "1.2", QT_TRANSLATE_NOOP("PZInspectorFactory", "Scroller Knobs"), TextEnumeration,
        "scrollerKnobStyle", nullptr,
        { .optionGroups = { {
              { QT_TRANSLATE_NOOP("PZInspectorFactory", "Default Style"), 0 },
              { QT_TRANSLATE_NOOP("PZInspectorFactory", "Dark Style"), 1 },
              { QT_TRANSLATE_NOOP("PZInspectorFactory", "Light Style"), 2 },
          } } } },
    { "1.3", QT_TRANSLATE_NOOP("PZInspectorFactory", "Find Bar"), TextEnumeration,
        "findBarPosition", nullptr,
        { .optionGroups = { {
              { QT_TRANSLATE_NOOP("PZInspectorFactory", "Position Above Ruler"), 0 },
              { QT_TRANSLATE_NOOP("PZInspectorFactory", "Position Above Content"), 1 },
              { QT_TRANSLATE_NOOP("PZInspectorFactory", "Position Below Content"), 2 },
          } } } },
    { "1.4", QT_TRANSLATE_NOOP("PZInspectorFactory", "Background"), Color, "backgroundColor",
        nullptr, { .defaultColor = "NSNamedColorSpace System controlBackgroundColor" } },
    { "1.4", QT_TRANSLATE_NOOP("PZInspectorFactory", "Background"), Boolean, "drawsBackground",
        QT_TRANSLATE_NOOP("PZInspectorFactory", "Draw Background") },
    { "2.1", QT_TRANSLATE_NOOP("PZInspectorFactory", "Horizontal"), TextEnumeration,
        "horizontalScrollElasticity", nullptr, { .optionGroups = { elasticities } } },
    { "2.2", QT_TRANSLATE_NOOP("PZInspectorFactory", "Vertical"), TextEnumeration,
        "verticalScrollElasticity", nullptr, { .optionGroups = { elasticities } } },
    { "2.3", {}, Boolean, "usesPredominantAxisScrolling",
        QT_TRANSLATE_NOOP("PZInspectorFactory", "Predominant Axis Scrolling") },
    { "3.1", QT_TRANSLATE_NOOP("PZInspectorFactory", "Line Scroll"), Number, "horizontalLineScroll",
        QT_TRANSLATE_NOOP("PZInspectorFactory", "Horizontal"),
        { .minimum = 0, .formatStyle = 0, .sliderType = 0 } },
    { "3.1", QT_TRANSLATE_NOOP("PZInspectorFactory", "Line Scroll"), Number, "verticalLineScroll",
        QT_TRANSLATE_NOOP("PZInspectorFactory", "Vertical"),
        { .minimum = 0, .formatStyle = 0, .sliderType = 0 } },
    { "3.2", QT_TRANSLATE_NOOP("PZInspectorFactory", "Page Scroll"), Number, "horizontalPageScroll",
        QT_TRANSLATE_NOOP("PZInspectorFactory", "Horizontal"),
        { .minimum = 0, .formatStyle = 0, .sliderType = 0 } },
    { "3.2", QT_TRANSLATE_NOOP("PZInspectorFactory", "Page Scroll"), Number, "verticalPageScroll",
        QT_TRANSLATE_NOOP("PZInspectorFactory", "Vertical"),
        { .minimum = 0, .formatStyle = 0, .sliderType = 0 } },
    { "4.1", QT_TRANSLATE_NOOP("PZInspectorFactory", "Behavior"), Boolean, "pzCopiesOnScroll",
        QT_TRANSLATE_NOOP("PZInspectorFactory", "Copy On Scroll") },
    { "4.1", QT_TRANSLATE_NOOP("PZInspectorFactory", "Behavior"), Boolean, "hasHorizontalScroller",
        QT_TRANSLATE_NOOP("PZInspectorFactory", "Show Horizontal Scroller") },
    { "4.1", QT_TRANSLATE_NOOP("PZInspectorFactory", "Behavior"), Boolean, "hasVerticalScroller",
        QT_TRANSLATE_NOOP("PZInspectorFactory", "Show Vertical Scroller") },
    { "4.1", QT_TRANSLATE_NOOP("PZInspectorFactory", "Behavior"), Boolean, "autohidesScrollers",
        QT_TRANSLATE_NOOP("PZInspectorFactory", "Automatically Hide Scroller") },
    { "5.1", QT_TRANSLATE_NOOP("PZInspectorFactory", "Magnification"), Boolean,
        "allowsMagnification", QT_TRANSLATE_NOOP("PZInspectorFactory", "Allow") },
    { "5.1", QT_TRANSLATE_NOOP("PZInspectorFactory", "Magnification"), Number, "minMagnification",
        QT_TRANSLATE_NOOP("PZInspectorFactory", "Minimum"),
        { .enabledKeyPath = "allowsMagnification",
            .minimum = 0.0,
            .formatStyle = 1,
            .sliderType = 0 } },
    { "5.1", QT_TRANSLATE_NOOP("PZInspectorFactory", "Magnification"), Number, "maxMagnification",
        QT_TRANSLATE_NOOP("PZInspectorFactory", "Maximum"),
        { .enabledKeyPath = "allowsMagnification",
            .minimum = 0.0,
            .formatStyle = 1,
            .sliderType = 0 } },
};

// The checkbox beside Recents is on while no maximum is set ("Unlimited"); switched off it
// writes the target's default maximum, switched on nil.
constexpr PZLayoutRow searchFieldRows[] = {
    { "1.1", QT_TRANSLATE_NOOP("PZInspectorFactory", "Autosave"), String, "pzRecentsAutosaveName",
        nullptr, { .placeholder = QT_TRANSLATE_NOOP("PZInspectorFactory", "Autosave Name") } },
    { "2.1", QT_TRANSLATE_NOOP("PZInspectorFactory", "Recents"), Number, "pzMaximumRecents",
        nullptr,
        { .placeholder = QT_TRANSLATE_NOOP("PZInspectorFactory", "Unlimited"),
            .minimum = -1,
            .nonNilValueKeyPath = "pzDefaultMaximumRecents",
            .nonNilValueTitle = QT_TRANSLATE_NOOP("PZInspectorFactory", "Maximum"),
            .nilValueControlIsOffWhenNil = PZLayoutFlag::No,
            .formatStyle = 0,
            .sliderType = 0 } },
    { "2.2", QT_TRANSLATE_NOOP("PZInspectorFactory", "Behavior"), Boolean,
        "pzSendsWholeSearchString",
        QT_TRANSLATE_NOOP("PZInspectorFactory", "Sends Whole Search String") },
    { "2.2", QT_TRANSLATE_NOOP("PZInspectorFactory", "Behavior"), Boolean,
        "pzSendsSearchStringImmediately",
        QT_TRANSLATE_NOOP("PZInspectorFactory", "Searches Immediately") },
};

// The key is plain text that has to match the target's property letter for letter, including the
// spelling "Echos". The compiler can't check it, so a rename on one side alone still builds. The
// row ends after its title, which leaves the remaining settings at their defaults.
constexpr PZLayoutRow secureTextFieldRows[] = {
    { "1.1", QT_TRANSLATE_NOOP("PZInspectorFactory", "Behavior"), Boolean, "pzEchosBullets",
        QT_TRANSLATE_NOOP("PZInspectorFactory", "Echos Bullets") },
};

} // namespace

// A constexpr variable at namespace scope has internal linkage unless an earlier declaration makes
// it extern. A table that other sources use therefore needs its extern declaration in the included
// header, while the row arrays can stay in the unnamed namespace because they are reached through
// the table.
constexpr PZInspectorTable PZProgressIndicatorInspectorTable { progressIndicatorRows };
// With no second initializer, the table puts no condition on its section.
constexpr PZInspectorTable PZScrollerInspectorTable { scrollerRows };
// The second initializer ties section 5 to a condition, and the 5 has to agree with the "5." in
// the positions of the magnification rows. If a section were inserted before them and they became
// 6.1, this number would have to become 6 as well, or the condition would govern the wrong rows.
// The condition's key is wrapped in ownerKey, unlike the plain keys by which the rows name
// properties of the target.
constexpr PZInspectorTable PZScrollViewInspectorTable { scrollViewRows,
    { { 5, ownerKey("availableForMacOSX1080AndLater") } } };
// Unlimited recents are stored as nil, not as a number, so the flag nilValueControlIsOffWhenNil is
// No: the checkbox is on for nil. If the target's default maximum were 10, switching the checkbox
// off would put 10 in pzMaximumRecents, and switching it on again would put nil back. The lower
// limit of -1 applies to typed numbers, and a typed -1 is still a number, distinct from nil.
constexpr PZInspectorTable PZSearchFieldInspectorTable { searchFieldRows };
// The array's length comes from its initializer, so a further row needs no count changed here or
// there.
constexpr PZInspectorTable PZSecureTextFieldInspectorTable { secureTextFieldRows };
