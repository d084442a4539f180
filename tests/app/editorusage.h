#pragma once

#include <QString>

class PZComponentsInspector;
class PZInspectorProperty;

// The inspector's editors as a person meets them: the editor of a key among the inspectors
// shown, what it shows, and an edit made through its own controls with keys and clicks.
namespace editorusage {

// The first editor of the key in the inspectors shown for the selection, over the panes in
// order, once its pane is selected and its view shows; null when none shows within 5 s.
PZInspectorProperty *shownEditor(PZComponentsInspector *inspector, const QString &key);

// What the editor shows, as text:
// - a text, number, date, font or image-name editor: its field's text;
// - a colour editor: the title its button shows beside the swatch;
// - a checkbox: "on", "off" or "mixed";
// - a pop-up: its current item; segments: the value of the selected segment, as a number;
// - a list: its rows joined with ", "; a rectangle or size: its fields joined with ", ".
QString shownText(PZInspectorProperty *editor);

// The controls of the editor that a person could change now, each named by its class: those
// that show and are enabled (a text field, text view or spin box only while it is not read-only),
// of every kind an editor builds. Empty for an editor shown read-only.
QStringList changeableControls(PZInspectorProperty *editor);

// Makes an edit as a person does, through the editor's own controls. The input is what is typed
// or picked in the editor's main control: "Grace" types over a text and presses Return,
// "2025-01-31 00:00:00" types a date section by section, "Left tabs" picks that item of a pop-up
// or colour menu ("#ff8000" types a colour of no name into the colour panel), "2" clicks the
// segment of that value, "click" clicks a checkbox. "part=what" edits one part: "x=40" or
// "width=320" (fields of a rectangle or size), "style=Bold" or "size=16" (the font panel), "row
// 2=Mid" (a list's row, from 1), "end= more" (types at the end of a text and presses Return). An
// empty string when done, otherwise why the edit could not be made.
QString edit(PZInspectorProperty *editor, const QString &input);

} // namespace editorusage
