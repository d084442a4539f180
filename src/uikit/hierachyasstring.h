#pragma once

#include <QString>

class QWidget;

// The same multi-line dump of the view subtree as PZRecursiveDescription, under the second
// name debugging sessions use.
QString PZHierachyAsString(const QWidget *view);
