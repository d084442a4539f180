/*
 * Describes the inspector of text views as one constant array of rows, running from the text
 * itself through direction, selection, permitted content, find and colours to the automatic
 * corrections. Each row ties an editor to one key of the selected view, and the table at the end
 * wraps the array. Checkbox rows that belong under one label repeat its position string and label,
 * so "Allows" at 3.3 appears once for each of its flags. Members that a row leaves out take their
 * defaults, as in the first row, which ends after its key. The array is constexpr, so a row that
 * is not a constant expression stops the build.
 */
#include "layout/layouttables.h"

#include <QtGlobal>

// The inspector of text views. The whole text with its attributes is one value that the
// companion reads and replaces; so are the find style and the two allowances whose keys start
// with pz. Every checkbox edits a flag of its own.
namespace {

using enum PZLayoutKind;

// The string holds a colour space name, then the white component 0 and the alpha 1, which makes
// black at full opacity. Both the text colour and the insertion point use it as their default, so
// a change here reaches both rows. It is a fixed colour, unlike the named system colours that the
// text field rows use, which can follow the system's appearance.
constexpr const char *opaqueBlack = "NSCalibratedWhiteColorSpace 0 1";
// White component 1 and alpha 1 give opaque white, the default of the background row only. It
// pairs with the black above: if one of the two is changed alone, default text may become hard to
// read on the default background.
constexpr const char *opaqueWhite = "NSCalibratedWhiteColorSpace 1 1";

// Natural writing direction is -1 and stands alone above the two explicit ones.
constexpr PZLayoutRow textViewRows[] = {
    { "1.1", QT_TRANSLATE_NOOP("PZInspectorFactory", "Text"), AttributedString,
        "pzAttributedString" },
    { "2.1", QT_TRANSLATE_NOOP("PZInspectorFactory", "Text Direction"), TextEnumeration,
        "baseWritingDirection", nullptr,
        { .optionGroups = {
              { { QT_TRANSLATE_NOOP("PZInspectorFactory", "Natural"), -1 } },
              { { QT_TRANSLATE_NOOP("PZInspectorFactory", "Left to Right"), 0 },
                  { QT_TRANSLATE_NOOP("PZInspectorFactory", "Right to Left"), 1 } },
          } } },
    { "2.2", QT_TRANSLATE_NOOP("PZInspectorFactory", "Orientation"), TextEnumeration,
        "layoutOrientation", nullptr,
        { .optionGroups = { {
              { QT_TRANSLATE_NOOP("PZInspectorFactory", "Horizontal"), 0 },
              { QT_TRANSLATE_NOOP("PZInspectorFactory", "Vertical"), 1 },
          } } } },
    { "3.1", QT_TRANSLATE_NOOP("PZInspectorFactory", "Selection"), TextEnumeration,
        "selectionGranularity", nullptr,
        { .optionGroups = { {
              { QT_TRANSLATE_NOOP("PZInspectorFactory", "Character"), 0 },
              { QT_TRANSLATE_NOOP("PZInspectorFactory", "Word"), 1 },
              { QT_TRANSLATE_NOOP("PZInspectorFactory", "Paragraph"), 2 },
          } } } },
    { "3.2", QT_TRANSLATE_NOOP("PZInspectorFactory", "Behavior"), Boolean, "editable",
        QT_TRANSLATE_NOOP("PZInspectorFactory", "Editable") },
    { "3.2", QT_TRANSLATE_NOOP("PZInspectorFactory", "Behavior"), Boolean, "selectable",
        QT_TRANSLATE_NOOP("PZInspectorFactory", "Selectable") },
    { "3.2", QT_TRANSLATE_NOOP("PZInspectorFactory", "Behavior"), Boolean, "fieldEditor",
        QT_TRANSLATE_NOOP("PZInspectorFactory", "Field Editor") },
    { "3.3", QT_TRANSLATE_NOOP("PZInspectorFactory", "Allows"), Boolean, "richText",
        QT_TRANSLATE_NOOP("PZInspectorFactory", "Rich Text") },
    { "3.3", QT_TRANSLATE_NOOP("PZInspectorFactory", "Allows"), Boolean, "allowsUndo",
        QT_TRANSLATE_NOOP("PZInspectorFactory", "Undo") },
    { "3.3", QT_TRANSLATE_NOOP("PZInspectorFactory", "Allows"), Boolean, "importsGraphics",
        QT_TRANSLATE_NOOP("PZInspectorFactory", "Graphics") },
    { "3.3", QT_TRANSLATE_NOOP("PZInspectorFactory", "Allows"), Boolean, "allowsImageEditing",
        QT_TRANSLATE_NOOP("PZInspectorFactory", "Image Editing") },
    { "3.3", QT_TRANSLATE_NOOP("PZInspectorFactory", "Allows"), Boolean,
        "pzAllowsNonContiguousLayout",
        QT_TRANSLATE_NOOP("PZInspectorFactory", "Non-contiguous Layout") },
    { "3.3", QT_TRANSLATE_NOOP("PZInspectorFactory", "Allows"), Boolean,
        "allowsDocumentBackgroundColorChange",
        QT_TRANSLATE_NOOP("PZInspectorFactory", "Background Color Change") },
    { "3.3", QT_TRANSLATE_NOOP("PZInspectorFactory", "Allows"), Boolean,
        "pzAllowsOnlyRomanCharacters",
        QT_TRANSLATE_NOOP("PZInspectorFactory", "Only Roman Characters") },
    { "3.4", QT_TRANSLATE_NOOP("PZInspectorFactory", "Uses"), Boolean, "usesFontPanel",
        QT_TRANSLATE_NOOP("PZInspectorFactory", "Font Panel") },
    { "3.4", QT_TRANSLATE_NOOP("PZInspectorFactory", "Uses"), Boolean, "usesRuler",
        QT_TRANSLATE_NOOP("PZInspectorFactory", "Ruler") },
    { "3.4", QT_TRANSLATE_NOOP("PZInspectorFactory", "Uses"), Boolean, "usesInspectorBar",
        QT_TRANSLATE_NOOP("PZInspectorFactory", "Inspector Bar") },
    { "3.5", QT_TRANSLATE_NOOP("PZInspectorFactory", "Find"), TextEnumeration, "pzFindStyle",
        nullptr,
        { .optionGroups = { {
              { QT_TRANSLATE_NOOP("PZInspectorFactory", "None"), 0 },
              { QT_TRANSLATE_NOOP("PZInspectorFactory", "Uses Panel"), 1 },
              { QT_TRANSLATE_NOOP("PZInspectorFactory", "Uses Bar"), 2 },
          } } } },
    { "3.5", QT_TRANSLATE_NOOP("PZInspectorFactory", "Find"), Boolean,
        "incrementalSearchingEnabled",
        QT_TRANSLATE_NOOP("PZInspectorFactory", "Incremental Searching") },
    { "4.1", QT_TRANSLATE_NOOP("PZInspectorFactory", "Display"), Boolean, "drawsBackground",
        QT_TRANSLATE_NOOP("PZInspectorFactory", "Draws Background") },
    { "4.2", QT_TRANSLATE_NOOP("PZInspectorFactory", "Text Color"), Color, "textColor", nullptr,
        { .defaultColor = opaqueBlack } },
    { "4.3", QT_TRANSLATE_NOOP("PZInspectorFactory", "Background"), Color, "backgroundColor",
        nullptr, { .defaultColor = opaqueWhite } },
    { "4.4", QT_TRANSLATE_NOOP("PZInspectorFactory", "Insertion"), Color, "insertionPointColor",
        nullptr, { .defaultColor = opaqueBlack } },
    { "5.1", QT_TRANSLATE_NOOP("PZInspectorFactory", "Linguistics"), Boolean,
        "continuousSpellCheckingEnabled",
        QT_TRANSLATE_NOOP("PZInspectorFactory", "Continuous Spell Checking") },
    { "5.1", QT_TRANSLATE_NOOP("PZInspectorFactory", "Linguistics"), Boolean,
        "automaticSpellingCorrectionEnabled",
        QT_TRANSLATE_NOOP("PZInspectorFactory", "Automatic Spelling Correction") },
    { "5.1", QT_TRANSLATE_NOOP("PZInspectorFactory", "Linguistics"), Boolean,
        "grammarCheckingEnabled", QT_TRANSLATE_NOOP("PZInspectorFactory", "Grammar Checking") },
    { "5.2", QT_TRANSLATE_NOOP("PZInspectorFactory", "Substitution"), Boolean,
        "automaticLinkDetectionEnabled", QT_TRANSLATE_NOOP("PZInspectorFactory", "Smart Links") },
    { "5.2", QT_TRANSLATE_NOOP("PZInspectorFactory", "Substitution"), Boolean,
        "automaticQuoteSubstitutionEnabled",
        QT_TRANSLATE_NOOP("PZInspectorFactory", "Smart Quotes") },
    { "5.2", QT_TRANSLATE_NOOP("PZInspectorFactory", "Substitution"), Boolean,
        "automaticDashSubstitutionEnabled",
        QT_TRANSLATE_NOOP("PZInspectorFactory", "Smart Dashes") },
    { "5.2", QT_TRANSLATE_NOOP("PZInspectorFactory", "Substitution"), Boolean,
        "automaticDataDetectionEnabled", QT_TRANSLATE_NOOP("PZInspectorFactory", "Data Detectors") },
    { "5.2", QT_TRANSLATE_NOOP("PZInspectorFactory", "Substitution"), Boolean,
        "automaticTextReplacementEnabled",
        QT_TRANSLATE_NOOP("PZInspectorFactory", "Text Replacement") },
    { "5.3", QT_TRANSLATE_NOOP("PZInspectorFactory", "Editing"), Boolean,
        "smartInsertDeleteEnabled",
        QT_TRANSLATE_NOOP("PZInspectorFactory", "Smart Insert and Delete") },
};

} // namespace

// Some keys differ from those of text fields although the labels match: "Undo" is allowsUndo here
// and pzAllowsUndo there, and "Rich Text" is richText here and allowsEditingTextAttributes there,
// so rows cannot be copied between the two without checking the key. In the writing direction 0 is
// a real choice, "Left to Right", and must not be taken for "not set"; that role belongs to
// "Natural" with -1. Position 3.5 mixes kinds: a pop-up sets pzFindStyle to 0, 1 or 2, while the
// checkbox beside it edits incrementalSearchingEnabled, so choosing "None" there does not by
// itself clear the checkbox's key.
constexpr PZInspectorTable PZTextViewInspectorTable { textViewRows };
