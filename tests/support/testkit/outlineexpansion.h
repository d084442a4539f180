#pragma once

#include <QModelIndex>

class QTreeView;

namespace testkit {

// Every row with children below the index (the whole view by default) is expanded.
bool allExpanded(const QTreeView *view, const QModelIndex &parent = {});

} // namespace testkit
