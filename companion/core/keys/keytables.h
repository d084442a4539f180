#pragma once

#include "companion/core/keys/keyaccessors.h"

#include <QList>

// The key table's families, each defined in the source file of its group of components with
// its readers and writers; propertymapping.cpp assembles the one table from them.
namespace companion::properties {

// Menus and menu items (menukeys.cpp).
QList<Accessor> menuKeys();
// Windows, panels, tool bars and their items (windowkeys.cpp).
QList<Accessor> windowKeys();
QList<Accessor> toolbarKeys();
// Every control, and every cell through its control (controlkeys.cpp).
QList<Accessor> controlKeys();
// Every view, tab views, split views, scroll views and boxes (viewkeys.cpp).
QList<Accessor> viewKeys();
QList<Accessor> tabViewKeys();
QList<Accessor> containerKeys();
QList<Accessor> boxKeys();
// Buttons, pop-up buttons and combo boxes (buttonkeys.cpp).
QList<Accessor> buttonKeys();
QList<Accessor> comboBoxKeys();
// Text fields and text views (textkeys.cpp).
QList<Accessor> textFieldKeys();
QList<Accessor> textViewKeys();
// Sliders, steppers and progress indicators (rangekeys.cpp).
QList<Accessor> rangeKeys();
// Table and outline views and their columns (tablekeys.cpp).
QList<Accessor> tableKeys();
// Date pickers (datekeys.cpp).
QList<Accessor> datePickerKeys();

// Keys that several families share (controlkeys.cpp). The write's check that a value was
// taken knows two of these setters by their address.
extern const Getter layoutDirection;
extern const Setter setLayoutDirection;
extern const Getter widgetFont;
extern const Setter setWidgetFont;
QString widgetFontRefusal(const ComponentRef &ref, const QVariant &value);
extern const Getter titleOfControl;
extern const Setter setTitleOfControl;

// Of menu items and tool bar items (menukeys.cpp).
extern const Getter actionImageName;
extern const Setter setActionImageName;
QString menuTitleRefusal(const ComponentRef &, const QVariant &value);

} // namespace companion::properties
