#pragma once

#include <QColor>

class QWidget;

// The grey of the lines of bars, separators and dividers: darker while their window is active.
namespace lines {

QColor lineColor(bool active);
bool isKeyWindowOf(const QWidget *view);
bool isMainWindowOf(const QWidget *view);
bool isKeyOrMainWindowOf(const QWidget *view);

} // namespace lines
