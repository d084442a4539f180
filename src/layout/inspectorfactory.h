#pragma once

#include "layout/layouttable.h"

#include <memory>
#include <span>

class PZInspector;
class PZInspectorPlane;
class PZLayoutRecord;
class PZTabbedInspector;
class QObject;

// The built-in inspector layout: the root with its Identity, Attributes and Size panes, each
// listing its inspectors in a fixed order, built from the layout tables for one owner (the
// components inspector, or anything that answers the keys of PZLayoutOwner). Keeps no state:
// every call builds a new, independent tree that the caller owns.
class PZInspectorFactory
{
public:
    // The whole tabbed inspector: the one entry the components inspector calls.
    static std::unique_ptr<PZTabbedInspector> createTabbedInspector(
        QObject *owner, PZLayoutRecord *record = nullptr);
    // Pane 0 Identity, 1 Attributes, 2 Size; none for another index.
    static std::unique_ptr<PZInspectorPlane> createPane(
        int index, QObject *owner, PZLayoutRecord *record = nullptr);
    // The inspector of the entry number (34 is the Date Picker); none for a number that no
    // pane lists or whose table is not written yet.
    static std::unique_ptr<PZInspector> createInspector(
        int entry, QObject *owner, PZLayoutRecord *record = nullptr);

    // The root's panes in tab order, each with its inspectors.
    static std::span<const PZPaneTable> panes();
    // The pane entry of the number; none when no pane lists it.
    static const PZPaneEntry *paneEntry(int entry);
};
