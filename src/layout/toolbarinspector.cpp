/*
 * Describes the inspector of toolbars as constant rows, each tying an editor to a key of the
 * selected toolbar, and wraps them in one table. Position 2.1 holds a pop-up for displayMode and
 * three checkboxes with keys of their own, all under the label "Display".
 */
#include "layout/layouttables.h"

#include <QtGlobal>

// The inspector of toolbars.
namespace {

using enum PZLayoutKind;
// The using declaration above brings in only the editor kinds, so the flags need these short
// names. An option that names neither flag keeps its default.
constexpr auto No = PZLayoutFlag::No;
constexpr auto Yes = PZLayoutFlag::Yes;

// The identifier is shown, never written. Neither pop-up has an option for 0.
constexpr PZLayoutRow toolbarRows[] = {
    { "1.1", QT_TRANSLATE_NOOP("PZInspectorFactory", "Identifier"), String, "identifier", nullptr,
        { .editable = No,
            .placeholder = QT_TRANSLATE_NOOP("PZInspectorFactory", "Auto-generated"),
            .allowsNilValues = Yes } },
    { "2.1", QT_TRANSLATE_NOOP("PZInspectorFactory", "Display"), TextEnumeration, "displayMode",
        nullptr,
        { .optionGroups = { {
              { QT_TRANSLATE_NOOP("PZInspectorFactory", "Icon and Label"), 1 },
              { QT_TRANSLATE_NOOP("PZInspectorFactory", "Icon Only"), 2 },
              { QT_TRANSLATE_NOOP("PZInspectorFactory", "Label Only"), 3 },
          } } } },
    { "2.1", QT_TRANSLATE_NOOP("PZInspectorFactory", "Display"), Boolean, "prefersToBeShown",
        QT_TRANSLATE_NOOP("PZInspectorFactory", "Visible at Launch") },
    { "2.1", QT_TRANSLATE_NOOP("PZInspectorFactory", "Display"), Boolean, "allowsUserCustomization",
        QT_TRANSLATE_NOOP("PZInspectorFactory", "Customizable") },
    { "2.1", QT_TRANSLATE_NOOP("PZInspectorFactory", "Display"), Boolean, "showsBaselineSeparator",
        QT_TRANSLATE_NOOP("PZInspectorFactory", "Separator") },
    { "2.2", QT_TRANSLATE_NOOP("PZInspectorFactory", "Size"), TextEnumeration, "sizeMode", nullptr,
        { .optionGroups = { {
              { QT_TRANSLATE_NOOP("PZInspectorFactory", "Regular"), 1 },
              { QT_TRANSLATE_NOOP("PZInspectorFactory", "Small"), 2 },
          } } } },
    { "3.1", QT_TRANSLATE_NOOP("PZInspectorFactory", "Autosave"), Boolean, "autosavesConfiguration",
        QT_TRANSLATE_NOOP("PZInspectorFactory", "Autosaves Configuration") },
};

} // namespace

// Option numbers start at 1, so "Icon Only" is a displayMode of 2 and "Small" a sizeMode of 2;
// numbering them by place from 0 would shift each choice by one.
constexpr PZInspectorTable PZToolbarInspectorTable { toolbarRows };
