#pragma once

#include "objectmodel/itemmodelcolumn.h"
#include "objectmodel/keyvalueobserving.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QPointer>

namespace platform {

class ArrayController;

// An item model over an array controller's arranged objects, for a QListView or QTableView:
// row by row the arranged objects in order, each column showing a key path of the row's object
// and following its changes. A new arrangement is announced row by row, keyed on object
// identity (objects by address, other values by content): removals, a few moves (a larger
// reordering as one layout change that carries the persistent indexes along), then
// insertions. No change resets the model, so the view's selection, current row and scroll
// position survive. When the controller goes first the rows are removed.
//
//     platform::ArrayItemModel model(&controller, {{QStringLiteral("applicationName")}});
//     chooser->setModel(&model);
class ArrayItemModel : public QAbstractTableModel, private KeyValueObserver
{
    Q_OBJECT

public:
    using Column = ItemModelColumn;

    ArrayItemModel(
        ArrayController *controller, const QList<Column> &columns, QObject *parent = nullptr);
    ~ArrayItemModel() override;

    // The arranged object of the index's row; nil for an invalid index.
    QVariant objectForIndex(const QModelIndex &index) const;
    // The first row holding the object; invalid when none does.
    QModelIndex indexForObject(const QVariant &object, int column = 0) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(
        int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    struct Watched
    {
        QPointer<QObject> object;
        int rows = 0;
    };

    void observeValue(
        const QString &keyPath, QObject *object, const QVariantMap &change, void *context) override;

    void follow(const QVariantList &rows);
    void removeRowsGone(const QVariantList &rows, QVariantList &kept);
    void reorder(const QVariantList &kept);
    void insertRowsNew(const QVariantList &rows);
    void removeEverything();
    void watch(const QVariant &row);
    void unwatch(const QVariant &row);

    QPointer<ArrayController> m_controller;
    QList<Column> m_columns;
    QStringList m_observedKeyPaths;
    QVariantList m_rows;
    QHash<const QObject *, Watched> m_watched;
    // The rows of each object, built on the first change of a row after the rows changed.
    QHash<const QObject *, QList<int>> m_rowsOfObjects;
};

} // namespace platform
