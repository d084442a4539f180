#pragma once

#include <QList>
#include <QWidget>

// The write target's windows: one of each kind of widget the companion maps, with the content
// that has broken writes: a document with a table, a list and a hanging indent, and one with
// a table alone; an editable
// combo box whose handlers react to its changes; a tree view over a model whose headers cannot
// be set; one action in two menus and a tool bar; a double spin box of two decimals; and, in a
// window close to the area a write may grow one to, a slider whose range the application's
// handler lays out, beside a view the application made larger than that area. Made by main().
namespace fixturewindows {

QList<QWidget *> create();

} // namespace fixturewindows
