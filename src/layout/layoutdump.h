#pragma once

#include <QString>

class PZInspector;
class PZInspectorPlane;
class PZLayoutRecord;

// Writes built inspectors in the notation of the layout tables, read back from the nodes through
// their getters: a header line (title, visibility, transformer, the values' controller), a line
// per section with a condition, then one table row per editor, chooser and empty choice.
// Settings are those the record says the builder applied, in that order, each with the value
// the node now holds, so a setting that did not take shows up.
//
//     inspector 34 "Date Picker" visible NSDatePicker via PZIsNotEmptyTransformerName values …
//     | Place | Sliver | Editor | Key | Title | Settings |
//     | 1.3 | "Elements" | TextEnumeration | `datePickerElements` |  | bitMask 224; options {…} |
class PZLayoutDump
{
public:
    explicit PZLayoutDump(const PZLayoutRecord &record);

    QString inspector(int entry, const PZInspector &inspector) const;
    // The pane's title and image, then its inspectors' titles in order.
    QString pane(int index, const PZInspectorPlane &pane) const;

private:
    const PZLayoutRecord &m_record;
};
