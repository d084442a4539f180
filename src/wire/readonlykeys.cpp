#include "wire/readonlykeys.h"

#include "wire/names.h"
#include "wire/typesfactory.h"

#include <QSet>

namespace wire {

namespace {

constexpr ReadOnlyKey table[] = {
    { "NSWindow", "styleMask" },
    { "NSWindow", "pzDefaultContentMinSize" },
    { "NSWindow", "pzDefaultContentMaxSize" },
    { "NSToolbarItem", "itemIdentifier" },
    { "NSComboBox", "pzEnableAddingObjectValues" },
    { "NSComboBox", "completes" },
    { "NSComboBoxCell", "pzEnableAddingObjectValues" },
    { "NSComboBoxCell", "completes" },
    { "NSBox", "titlePosition" },
    { "NSDatePicker", "datePickerElements" },
    { "NSDatePicker", "pzHasMinDate" },
    { "NSDatePicker", "pzHasMaxDate" },
    { "NSDatePickerCell", "datePickerElements" },
    { "NSDatePickerCell", "pzHasMinDate" },
    { "NSDatePickerCell", "pzHasMaxDate" },
    { "NSOutlineView", "pzTableColumnIndexes" },
    { "NSOutlineView", "pzTableColumnTitles" },
    { "NSPanel", "styleMask" },
    { "NSPopUpButton", "pullsDown" },
    { "NSPopUpButtonCell", "pullsDown" },
    { "NSProgressIndicator", "style" },
    { "NSSlider", "pzSliderType" },
    { "NSSliderCell", "pzSliderType" },
    { "NSStepper", "autorepeat" },
    { "NSStepperCell", "autorepeat" },
    { "NSTableColumn", "editable" },
    { "NSTableColumn", "resizingMask" },
    { "NSTableColumn", "minWidth" },
    { "NSTableColumn", "maxWidth" },
    { "NSTableView", "pzNumberOfTableColumns" },
    { "NSTabView", "pzNumberOfTabViewItems" },
    { "NSTabView", "pzTabViewItemIndexes" },
    { "NSTabView", "pzTabViewItemTitles" },
    { "NSTabViewItem", "identifier" },
    { "NSTextField", "pzAllowsUndo" },
    { "NSTextFieldCell", "pzAllowsUndo" },
    { "NSTextView", "selectable" },
    { "NSTextView", "fieldEditor" },
    { "NSView", "bounds" },
    { "NSView", "pzInFlippedView" },
};

struct TypeKeys
{
    QString name;
    QStringList categories;
    QStringList keys;
};

const QList<TypeKeys> &typesTable()
{
    static const QList<TypeKeys> types = [] {
        QList<TypeKeys> loaded;
        for (const QVariant &entry : PZTypesFactory().createTypes()) {
            const QVariantMap type = entry.toMap();
            loaded.append(
                { type.value(key::className).toString(), type.value(key::categories).toStringList(),
                    type.value(key::properties).toStringList() });
        }
        return loaded;
    }();
    return types;
}

const QSet<QString> &readOnlySet()
{
    static const QSet<QString> keys = [] {
        QSet<QString> set;
        for (const ReadOnlyKey &entry : table)
            set.insert(QLatin1StringView(entry.type) + u'.' + QLatin1StringView(entry.key));
        return set;
    }();
    return keys;
}

} // namespace

std::span<const ReadOnlyKey> readOnlyKeys()
{
    return table;
}

bool isReadOnlyKey(const QString &name, const QString &key)
{
    bool listed = false;
    for (const TypeKeys &type : typesTable()) {
        if ((type.name != name && !type.categories.contains(name)) || !type.keys.contains(key))
            continue;
        if (!readOnlySet().contains(type.name + u'.' + key))
            return false;
        listed = true;
    }
    return listed;
}

} // namespace wire
