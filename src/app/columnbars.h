#pragma once

#include <QSizeF>

class PZActionBar;
class PZActionBarItem;
class PZBar;
class QObject;
class QWidget;

// The bars of the main window's columns: a grey bar holding a transparent action bar that fills
// it but leaves the grey bar's bottom line free; its items are the column's own controls, kept
// enabled by their owners, between separator images.
namespace PZColumnBars {

// The transparent action bar, made inside the grey bar.
PZActionBar *createActionBar(PZBar *bar);
// An item showing the owner's control; the bar never validates it.
PZActionBarItem *createViewItem(QWidget *view, QObject *owner);
// The separator between two items: the image "PZSeparator", 2 points wide.
PZActionBarItem *createSeparatorItem(QObject *owner);

// The separator image's size.
constexpr QSizeF separatorSize { 2, 16 };

} // namespace PZColumnBars
