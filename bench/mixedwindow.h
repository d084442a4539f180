#pragma once

#include <QMainWindow>

#include <memory>

class QAbstractItemModel;

namespace bench {

// A main window whose central widget is a tab widget of scroll areas holding group boxes of
// 24 mixed controls (the controls a form-heavy application is made of), with a status bar and
// a dock widget: `count` widgets in all. Table views show the model.
std::unique_ptr<QMainWindow> mixedWindow(int count, QAbstractItemModel *model);

} // namespace bench
