#pragma once

#include <QtGlobal>

#include <initializer_list>
#include <span>

// The notation of the built-in inspector tables: every inspector is a constant array of rows,
// one row per editor (or per chooser, or per choice without items), in the order of the tree.
// PZLayoutBuilder turns the rows into inspector nodes; nothing else reads them.
//
// Texts that the user sees are written QT_TRANSLATE_NOOP("PZInspectorFactory", "…") so that
// the translation tools find them; the builder translates them in that context. Key paths are
// written as keys only: the builder joins them to the inspector's controller.

// The context in which the tables' texts are translated.
inline constexpr char PZLayoutTextContext[] = "PZInspectorFactory";

// A key of the inspector's value controller ("categorizedComponentControllers.<name>.selection."
// comes before it), or, made with ownerKey(), a key path of the owner used as it is.
struct PZLayoutKey
{
    const char *name = nullptr;
    bool ofOwner = false;

    constexpr PZLayoutKey() = default;
    constexpr PZLayoutKey(const char *key)
        : name(key)
    { }
    constexpr PZLayoutKey(const char *key, bool owner)
        : name(key)
        , ofOwner(owner)
    { }
    constexpr bool isSet() const { return name != nullptr; }
};

constexpr PZLayoutKey ownerKey(const char *key)
{
    return PZLayoutKey(key, true);
}

// A number of the kind the tables give it: a 32-bit signed integer when written without a
// decimal point, a double when written with one (0.0, 1.0, 0.1), and an unsigned 64-bit integer
// for the few values written with the suffix ull.
struct PZLayoutNumber
{
    enum Kind : quint8 { Unset, Int32, Double, UInt64 };

    Kind kind = Unset;
    qint32 integer = 0;
    double real = 0;
    quint64 unsignedInteger = 0;

    constexpr PZLayoutNumber() = default;
    constexpr PZLayoutNumber(int value)
        : kind(Int32)
        , integer(value)
    { }
    constexpr PZLayoutNumber(double value)
        : kind(Double)
        , real(value)
    { }
    constexpr PZLayoutNumber(unsigned long long value)
        : kind(UInt64)
        , unsignedInteger(value)
    { }
    constexpr bool isSet() const { return kind != Unset; }
};

// A plain unsigned setting (formatStyle, sliderType).
struct PZLayoutUnsigned
{
    bool set = false;
    quint32 value = 0;

    constexpr PZLayoutUnsigned() = default;
    constexpr PZLayoutUnsigned(int number)
        : set(true)
        , value(quint32(number))
    { }
};

// A boolean setting that a row may leave unset.
enum class PZLayoutFlag : quint8 { Unset, No, Yes };

// One option of a pop-up or segmented editor, or one choice of a chooser: a title to translate
// or an image name, and its value.
struct PZLayoutOption
{
    const char *title = nullptr;
    PZLayoutNumber value;
    const char *image = nullptr;
};

constexpr PZLayoutOption imageOption(const char *image, PZLayoutNumber value)
{
    return PZLayoutOption { nullptr, value, image };
}

using PZLayoutOptionGroup = std::initializer_list<PZLayoutOption>;

// The settings of one editor, in the one order in which the builder applies them; title and
// keyPath, which come second and third, are the row's own columns. Designated initialisers
// must follow this order, so a row that names settings out of order does not compile.
struct PZLayoutSettings
{
    PZLayoutKey menuItemsKeyPath;
    PZLayoutFlag editable = PZLayoutFlag::Unset;
    const char *valueTransformer = nullptr; // a registered transformer's name
    const char *colorList = nullptr; // a colour list's name
    PZLayoutNumber bits;
    PZLayoutNumber bitMask;
    PZLayoutKey enumeratedValuesKeyPath;
    PZLayoutKey enumeratedDisplayValuesKeyPath;
    const char *actionName = nullptr; // translated
    PZLayoutKey enabledKeyPath;
    const char *placeholder = nullptr; // translated
    const char *propertyTitles = nullptr; // translated
    PZLayoutNumber minimum;
    PZLayoutNumber maximum;
    PZLayoutNumber increment;
    PZLayoutKey nonNilValueKeyPath;
    const char *nonNilValueTitle = nullptr; // translated
    PZLayoutFlag nilValueControlIsOffWhenNil = PZLayoutFlag::Unset;
    PZLayoutUnsigned formatStyle;
    PZLayoutKey flippedKeyPath;
    PZLayoutUnsigned sliderType;
    PZLayoutKey resourcesKeyPath;
    const char *defaultColor = nullptr; // a colour string
    const char *defaultValue = nullptr; // not translated
    PZLayoutFlag allowsNilValues = PZLayoutFlag::Unset;
    const char *actionSelector = nullptr; // an invokable method of the owner
    // Why the row only shows its key (translated): the target holds no other value than the one
    // that another row sets.
    const char *readOnlyReason = nullptr;
    // Given to every pop-up and segmented editor, empty or not; a chooser's choices.
    std::initializer_list<PZLayoutOptionGroup> optionGroups;
};

// What a row makes: an editor (each kind before Chooser has its editor's class at its index of
// the builder's table, src/layout/layoutbuilder.cpp, which the compiler checks), a chooser or
// nothing.
enum class PZLayoutKind : quint8 {
    Boolean,
    Number,
    String,
    TextEnumeration,
    ImageEnumeration,
    Color,
    Font,
    Resource,
    Date,
    AttributedString,
    MenuAction,
    Array,
    Size,
    Bounds,
    Autoresizing,
    PrioritiesList,
    BasicTenFourDateFormat,
    AdvancedTenFourDateFormat,
    DateFormatSample,
    // A chooser: the Sliver column is its title, the key its key path, the one option group
    // its choices.
    Chooser,
    // A choice without items: the row only says that it has none.
    Nothing,
};

// The Sliver column: the sliver's title (none: nullptr; the empty text: ""), and its flags.
struct PZLayoutSliver
{
    const char *title = nullptr;
    bool fullWidth = false;
    PZLayoutKey visibleKeyPath;

    constexpr PZLayoutSliver() = default;
    constexpr PZLayoutSliver(const char *sliverTitle)
        : title(sliverTitle)
    { }
    constexpr PZLayoutSliver(const char *sliverTitle, bool full, PZLayoutKey visible = {})
        : title(sliverTitle)
        , fullWidth(full)
        , visibleKeyPath(visible)
    { }
};

// One row. Place is the section, a point and the item within the section (1.3); items of a
// choice follow the chooser's place, the choice's value in brackets, a point and the item
// (1.1[2].1[0].2). Rows of one sliver share its place and its Sliver column.
struct PZLayoutRow
{
    const char *place;
    PZLayoutSliver sliver;
    PZLayoutKind kind;
    PZLayoutKey key;
    const char *title = nullptr; // translated
    PZLayoutSettings settings = {};
};

// A section shown only while an owner value is true.
struct PZLayoutSectionCondition
{
    int section;
    PZLayoutKey visibleKeyPath;
};

class PZInspector;
class QObject;

// The rows of one inspector. Rows that two inspectors share (a control's and its cell's) are
// one array referenced by both tables. An inspector whose editors need more than their settings
// (a state they follow besides their values) names a function that the builder calls once the
// inspector is complete.
struct PZInspectorTable
{
    std::span<const PZLayoutRow> rows;
    std::initializer_list<PZLayoutSectionCondition> sectionConditions = {};
    void (*completeInspector)(PZInspector &inspector, QObject *owner) = nullptr;
};

// One inspector of a pane: its entry number, title, the type for which it shows and the name
// whose controller its values go through (an owner key for the Identity pane's first
// inspector), and its rows once they are written.
struct PZPaneEntry
{
    int entry;
    const char *title; // translated
    PZLayoutKey visibleType;
    PZLayoutKey valuesName;
    const PZInspectorTable *table = nullptr;
};

// One pane of the root, in tab order.
struct PZPaneTable
{
    const char *title; // translated
    const char *image;
    std::span<const PZPaneEntry> inspectors;
};
