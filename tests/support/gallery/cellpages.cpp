#include "gallery.h"

#include "platform/valuetypes.h"
#include "stublayoutowner.h"

namespace {

QVariant systemFont()
{
    return QVariant::fromValue(platform::Font { QStringLiteral("Noto Sans"), 13 });
}

// What every cell reports of itself.
QVariantMap cellProperties(int lineBreakMode)
{
    // Only the line break mode varies between callers: 4 for the text field, 0 for the token field
    // and 2 for the segmented cells. A property missing from these maps is one the stub was never
    // given a value for.
    return {
        { QStringLiteral("lineBreakMode"), lineBreakMode },
        { QStringLiteral("truncatesLastVisibleLine"), false },
        { QStringLiteral("enabled"), true },
        { QStringLiteral("continuous"), false },
        { QStringLiteral("refusesFirstResponder"), false },
        { QStringLiteral("tag"), 0 },
        { QStringLiteral("baseWritingDirection"), -1 },
        { QStringLiteral("userInterfaceLayoutDirection"), 0 },
        { QStringLiteral("backgroundStyle"), 0 },
        { QStringLiteral("font"), systemFont() },
    };
}

// The cell of an editable, bezelled text field that wraps its text.
QVariantMap textFieldCellProperties(const QString &title, int lineBreakMode)
{
    QVariantMap properties = cellProperties(lineBreakMode);
    // Inserting a map replaces the values of keys already present, so an entry here would win over
    // a common one of the same name.
    properties.insert(QVariantMap {
        { QStringLiteral("pzTitle"), title },
        { QStringLiteral("pzPlaceholderString"), QStringLiteral("Name") },
        { QStringLiteral("alignment"), 4 },
        { QStringLiteral("pzTextBorderType"), 2 },
        { QStringLiteral("drawsBackground"), true },
        { QStringLiteral("textColor"),
            QVariant::fromValue(
                platform::Color::named(QStringLiteral("System"), QStringLiteral("textColor"))) },
        { QStringLiteral("backgroundColor"),
            QVariant::fromValue(platform::Color::named(
                QStringLiteral("System"), QStringLiteral("textBackgroundColor"))) },
        { QStringLiteral("pzLayout"), 1 },
        { QStringLiteral("pzUsesSingleLineMode"), false },
        { QStringLiteral("pzSendsActionOnEndEditing"), 0 },
        { QStringLiteral("pzEditingBehavior"), 2 },
        { QStringLiteral("allowsEditingTextAttributes"), false },
        { QStringLiteral("pzAllowsUndo"), true },
        { QStringLiteral("pzAllowsOnlyRomanCharacters"), false },
    });
    return properties;
}

PZStubComponent *textFieldCell(QObject *parent)
{
    // The class names run from the most derived to the base, followed by the category names and
    // then the properties. The parent owns the new component.
    return new PZStubComponent({ QStringLiteral("NSTextFieldCell"), QStringLiteral("NSCell") },
        { QStringLiteral("NSTextFieldCategory") },
        textFieldCellProperties(QStringLiteral("Jane Appleseed"), 4), parent);
}

// A token field cell with rounded tokens and a completion delay of a fraction of a second,
// shown in whole seconds.
PZStubComponent *tokenFieldCell(QObject *parent)
{
    // Starts from the text field's map because the class list below also names NSTextFieldCell, so
    // the token field has to answer for the inherited properties as well.
    QVariantMap properties = textFieldCellProperties(QStringLiteral("red, green"), 0);
    properties.insert(QStringLiteral("tokenStyle"), 2);
    properties.insert(QStringLiteral("completionDelay"), 0.5);
    return new PZStubComponent({ QStringLiteral("NSTokenFieldCell"),
                                   QStringLiteral("NSTextFieldCell"), QStringLiteral("NSCell") },
        { QStringLiteral("NSTokenFieldCategory"), QStringLiteral("NSTextFieldCategory") },
        properties, parent);
}

// Two segmented cells of three segments, inspecting different ones.
QList<PZStubComponent *> twoSegmentedCells(QObject *parent)
{
    // Captures the parent pointer by value and makes one cell per call; the segment number decides
    // what the cell reports about its inspected segment.
    auto cell = [parent](int segment, const QString &label) {
        QVariantMap properties = cellProperties(2);
        // The segment count, the inspected indexes and the titles describe the same three segments
        // and must be changed together. Between the two cells only the current segment, label, tag
        // and selected state differ: for segment 0 they are 0, "Day", 0 and true, for segment 1
        // they are 1, "Week", 1 and false. The pane thus meets both equal and conflicting values.
        properties.insert(QVariantMap {
            { QStringLiteral("segmentStyle"), 1 },
            { QStringLiteral("pzTrackingMode"), 0 },
            { QStringLiteral("segmentCount"), 3 },
            { QStringLiteral("pzInspectedSegments"), QVariantList { 0, 1, 2 } },
            { QStringLiteral("pzInspectedSegmentTitles"),
                QVariantList {
                    QStringLiteral("Day"), QStringLiteral("Week"), QStringLiteral("Month") } },
            { QStringLiteral("pzCurrentInspectedSegment"), segment },
            { QStringLiteral("pzLabelForInspectedSegment"), label },
            { QStringLiteral("pzImageNamedForInspectedSegment"), QVariant() },
            { QStringLiteral("pzImageScalingForInspectedSegment"), 0 },
            { QStringLiteral("pzTagForInspectedSegment"), segment },
            { QStringLiteral("pzIsEnabledForInspectedSegment"), true },
            { QStringLiteral("pzIsSelectedForInspectedSegment"), segment == 0 },
            { QStringLiteral("pzToolTipForInspectedSegment"), QVariant() },
        });
        return new PZStubComponent({ QStringLiteral("NSSegmentedCell"), QStringLiteral("NSCell") },
            { QStringLiteral("NSSegmentedControlCategory") }, properties, parent);
    };
    // Both cells come from the same lambda, so any property not derived from its arguments is
    // equal in the two.
    return { cell(0, QStringLiteral("Day")), cell(1, QStringLiteral("Week")) };
}

} // namespace

void addCellPages(Gallery &gallery)
{
    // The inner lambda wraps the single cell in a list, since the pane is built over a list of
    // components.
    gallery.addPage(QStringLiteral("Built-in layout: Attributes over a text field cell"), [] {
        return attributesPaneOver(
            [](QObject *owner) { return QList { textFieldCell(owner) }; }, 900);
    });
    gallery.addPage(QStringLiteral("Built-in layout: Attributes over a token field cell"), [] {
        return attributesPaneOver(
            [](QObject *owner) { return QList { tokenFieldCell(owner) }; }, 1000);
    });
    // This function already takes the owner and returns a list, so it is passed as it is, without
    // a lambda.
    gallery.addPage(QStringLiteral("Built-in layout: Attributes over two segmented cells"),
        [] { return attributesPaneOver(twoSegmentedCells, 700); });
}
