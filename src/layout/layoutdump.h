#pragma once

#include "layout/layouttable.h"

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
    // The pane's title and image, then one row per entry of its order: position, entry number,
    // title, the type it shows for and the name its values go through. A built inspector is read
    // from its node; an entry whose table is not written yet, which the pane leaves out, from
    // the order, so the listing is the whole order either way.
    //
    //     pane 1 "Attributes Inspector" image `PZAttributesTemplate`
    //     | Pos. | Entry | Title | Visible for | Values of |
    //     | 9 | 27 | "PopUp Button" | NSPopUpButton | NSPopUpButtonCategory |
    QString pane(int index, const PZPaneTable &order, const PZInspectorPlane &pane) const;

private:
    const PZLayoutRecord &m_record;
};
