/*
 * Holds the constant rows from which the inspectors of three kinds of control are laid out. Each
 * row binds one editor to one key of the inspected object, and rows with the same number share a
 * sliver and its label. Options carry the value to store beside the label or icon to show, so
 * display order and stored numbers are independent. Labels are marked for translation but stay
 * untranslated here. The first part of a number groups related slivers: for the button, 1 covers
 * style and state, 2 the title and its font, 3 the image and 4 the sound.
 */
#include "layout/layouttables.h"

#include <QtGlobal>

// The inspectors of pop-up buttons, buttons and combo boxes. All three edit through the category
// that the control and its cell share, so the cell inspectors can use the same rows.
namespace {

using enum PZLayoutKind;

// The type is a flag, yet it is edited as a choice between two named values, so the user reads
// "Pop Up" for 0 and "Pull Down" for 1 instead of ticking a box. The arrow and menu edge lists are
// in numeric order from 0, so there position and value agree: "Right" is third in the edge list
// and stores 2. That is a property of these lists, not a rule for options in general. The last two
// rows share the "Items" sliver and are told apart by their captions.
constexpr PZLayoutRow popUpButtonRows[] = {
    { "1.1", QT_TRANSLATE_NOOP("PZInspectorFactory", "Type"), TextEnumeration, "pullsDown", nullptr,
        { .optionGroups = { {
              { QT_TRANSLATE_NOOP("PZInspectorFactory", "Pop Up"), 0 },
              { QT_TRANSLATE_NOOP("PZInspectorFactory", "Pull Down"), 1 },
          } } } },
    { "1.2", QT_TRANSLATE_NOOP("PZInspectorFactory", "Arrow"), TextEnumeration, "pzArrowPosition",
        nullptr,
        { .optionGroups = { {
              { QT_TRANSLATE_NOOP("PZInspectorFactory", "No Arrow"), 0 },
              { QT_TRANSLATE_NOOP("PZInspectorFactory", "Center"), 1 },
              { QT_TRANSLATE_NOOP("PZInspectorFactory", "Bottom"), 2 },
          } } } },
    { "1.3", QT_TRANSLATE_NOOP("PZInspectorFactory", "Menu Edge"), TextEnumeration, "preferredEdge",
        nullptr,
        { .optionGroups = { {
              { QT_TRANSLATE_NOOP("PZInspectorFactory", "Left"), 0 },
              { QT_TRANSLATE_NOOP("PZInspectorFactory", "Bottom"), 1 },
              { QT_TRANSLATE_NOOP("PZInspectorFactory", "Right"), 2 },
              { QT_TRANSLATE_NOOP("PZInspectorFactory", "Top"), 3 },
          } } } },
    { "1.4", QT_TRANSLATE_NOOP("PZInspectorFactory", "Items"), Boolean, "autoenablesItems",
        QT_TRANSLATE_NOOP("PZInspectorFactory", "Autoenables") },
    { "1.4", QT_TRANSLATE_NOOP("PZInspectorFactory", "Items"), Boolean,
        "pzAltersStateOfSelectedItem", QT_TRANSLATE_NOOP("PZInspectorFactory", "Alters State") },
};

// Bezel styles in numeric order; alignments and image positions in the segments' own order.
constexpr PZLayoutRow buttonRows[] = {
    { "1.1", QT_TRANSLATE_NOOP("PZInspectorFactory", "Style"), TextEnumeration, "bezelStyle",
        nullptr,
        { .optionGroups = { {
              { QT_TRANSLATE_NOOP("PZInspectorFactory", "Default"), 0 },
              { QT_TRANSLATE_NOOP("PZInspectorFactory", "Rounded"), 1 },
              { QT_TRANSLATE_NOOP("PZInspectorFactory", "Regular"), 2 },
              { QT_TRANSLATE_NOOP("PZInspectorFactory", "Thick"), 3 },
              { QT_TRANSLATE_NOOP("PZInspectorFactory", "Thicker"), 4 },
              { QT_TRANSLATE_NOOP("PZInspectorFactory", "Disclosure"), 5 },
              { QT_TRANSLATE_NOOP("PZInspectorFactory", "Shadowless Square"), 6 },
              { QT_TRANSLATE_NOOP("PZInspectorFactory", "Circular"), 7 },
              { QT_TRANSLATE_NOOP("PZInspectorFactory", "Textured Square"), 8 },
              { QT_TRANSLATE_NOOP("PZInspectorFactory", "Help Button"), 9 },
              { QT_TRANSLATE_NOOP("PZInspectorFactory", "Small Square"), 10 },
              { QT_TRANSLATE_NOOP("PZInspectorFactory", "Textured Rounded"), 11 },
              { QT_TRANSLATE_NOOP("PZInspectorFactory", "Round Rect"), 12 },
              { QT_TRANSLATE_NOOP("PZInspectorFactory", "Recessed"), 13 },
              { QT_TRANSLATE_NOOP("PZInspectorFactory", "Rounded Disclosure"), 14 },
              { QT_TRANSLATE_NOOP("PZInspectorFactory", "Inline"), 15 },
          } } } },
    { "1.2", QT_TRANSLATE_NOOP("PZInspectorFactory", "Visual"), Boolean, "bordered",
        QT_TRANSLATE_NOOP("PZInspectorFactory", "Bordered") },
    { "1.2", QT_TRANSLATE_NOOP("PZInspectorFactory", "Visual"), Boolean, "transparent",
        QT_TRANSLATE_NOOP("PZInspectorFactory", "Transparent") },
    { "1.3", QT_TRANSLATE_NOOP("PZInspectorFactory", "State"), TextEnumeration, "state", nullptr,
        { .optionGroups = { {
              { QT_TRANSLATE_NOOP("PZInspectorFactory", "On"), 1 },
              { QT_TRANSLATE_NOOP("PZInspectorFactory", "Off"), 0 },
              { QT_TRANSLATE_NOOP("PZInspectorFactory", "Mixed"), -1 },
          } } } },
    { "1.3", QT_TRANSLATE_NOOP("PZInspectorFactory", "State"), Boolean, "allowsMixedState",
        QT_TRANSLATE_NOOP("PZInspectorFactory", "Allows Mixed") },
    { "2.1", QT_TRANSLATE_NOOP("PZInspectorFactory", "Title"), String, "title", nullptr,
        { .placeholder = QT_TRANSLATE_NOOP("PZInspectorFactory", "Title") } },
    { "2.2", QT_TRANSLATE_NOOP("PZInspectorFactory", "Alternate"), String, "alternateTitle",
        nullptr, { .placeholder = QT_TRANSLATE_NOOP("PZInspectorFactory", "Alternate Title") } },
    { "2.3", QT_TRANSLATE_NOOP("PZInspectorFactory", "Alignment"), ImageEnumeration, "alignment",
        nullptr, { .optionGroups = { PZTextAlignmentOptions } } },
    { "2.4", QT_TRANSLATE_NOOP("PZInspectorFactory", "Font"), Font, "font" },
    { "3.1", QT_TRANSLATE_NOOP("PZInspectorFactory", "Image"), Resource, "pzImageNamed", nullptr,
        { .placeholder = QT_TRANSLATE_NOOP("PZInspectorFactory", "Image"),
            .resourcesKeyPath = ownerKey("imageResources") } },
    { "3.2", QT_TRANSLATE_NOOP("PZInspectorFactory", "Alternate"), Resource,
        "pzAlternateImageNamed", nullptr,
        { .placeholder = QT_TRANSLATE_NOOP("PZInspectorFactory", "Image"),
            .resourcesKeyPath = ownerKey("imageResources") } },
    { "3.3", QT_TRANSLATE_NOOP("PZInspectorFactory", "Position"), ImageEnumeration, "imagePosition",
        nullptr,
        { .optionGroups = { {
              imageOption("PZIconPositionNone", 0),
              imageOption("PZIconPositionOnly", 1),
              imageOption("PZIconPositionLeft", 2),
              imageOption("PZIconPositionRight", 3),
              imageOption("PZIconPositionOver", 6),
              imageOption("PZIconPositionAbove", 5),
              imageOption("PZIconPositionBelow", 4),
          } } } },
    { "3.4", QT_TRANSLATE_NOOP("PZInspectorFactory", "Scaling"), TextEnumeration, "imageScaling",
        nullptr,
        { .optionGroups = { {
              { QT_TRANSLATE_NOOP("PZInspectorFactory", "Proportionally Down"), 0 },
              { QT_TRANSLATE_NOOP("PZInspectorFactory", "Proportionally Up or Down"), 3 },
              { QT_TRANSLATE_NOOP("PZInspectorFactory", "Axes Independent"), 1 },
              { QT_TRANSLATE_NOOP("PZInspectorFactory", "None"), 2 },
          } } } },
    { "4.1", QT_TRANSLATE_NOOP("PZInspectorFactory", "Sound"), Resource, "pzSoundNamed", nullptr,
        { .placeholder = QT_TRANSLATE_NOOP("PZInspectorFactory", "Sound"),
            .resourcesKeyPath = ownerKey("soundResources") } },
};

// The font editor asks the owner to bring the edited combo boxes to a legal size.
constexpr PZLayoutRow comboBoxRows[] = {
    { "1.1", QT_TRANSLATE_NOOP("PZInspectorFactory", "Items"), Array, "pzObjectValues", nullptr,
        { .enabledKeyPath = "pzEnableAddingObjectValues", .defaultValue = "Item" } },
    { "1.2", QT_TRANSLATE_NOOP("PZInspectorFactory", "Visible Items"), Number,
        "numberOfVisibleItems", nullptr, { .minimum = 0, .formatStyle = 0, .sliderType = 0 } },
    { "2.1", QT_TRANSLATE_NOOP("PZInspectorFactory", "Content"), Boolean, "completes",
        QT_TRANSLATE_NOOP("PZInspectorFactory", "Autocompletes") },
    { "2.1", QT_TRANSLATE_NOOP("PZInspectorFactory", "Content"), Boolean, "usesDataSource",
        QT_TRANSLATE_NOOP("PZInspectorFactory", "Uses Data Source") },
    { "3.1", QT_TRANSLATE_NOOP("PZInspectorFactory", "Display"), Boolean, "buttonBordered",
        QT_TRANSLATE_NOOP("PZInspectorFactory", "Bordered Button") },
    { "3.2", QT_TRANSLATE_NOOP("PZInspectorFactory", "Font"), Font, "font", nullptr,
        { .actionSelector = "constrainBoundsOfSelectionToNearestLegalSize" } },
};

} // namespace

// Hands out the rows above, which are otherwise private to this source file. A namespace-scope
// constexpr has internal linkage unless an earlier declaration makes it extern, so other source
// files can reach a table by name only through such a declaration, seen before this line.
constexpr PZInspectorTable PZPopUpButtonInspectorTable { popUpButtonRows };
// Position and value agree for the bezel styles, 0 to 15, but not elsewhere. The fifth image
// position stores 6 and the seventh 4, and the second scaling choice stores 3, so a selection has
// to be mapped through the option's own value and never through its index. The label "Alternate"
// occurs twice, for the title in 2.2 and the image in 3.2; the numbers keep the two slivers apart.
// The font row stops after its key, which leaves the remaining fields at their defaults.
constexpr PZInspectorTable PZButtonInspectorTable { buttonRows };
// The items editor takes its enabled state from a second key, pzEnableAddingObjectValues, so
// adding can depend on the object while the list itself is edited under pzObjectValues. The number
// of visible items has a lower bound of 0 and no upper bound set here. Options are written as
// designated initialisers, which C++ accepts only in the order the fields are declared: a new
// option has to go in its declared place, and those left out keep their defaults.
constexpr PZInspectorTable PZComboBoxInspectorTable { comboBoxRows };
