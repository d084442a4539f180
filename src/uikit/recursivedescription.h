#pragma once

#include <QString>

class QWidget;

// A multi-line dump of the view and every view inside it, for debugging.
QString PZRecursiveDescription(const QWidget *view);
