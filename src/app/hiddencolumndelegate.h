#pragma once

#include <QIcon>
#include <QStyledItemDelegate>

// The outline's narrow "Hidden" column: an open eye for a component that shows, a crossed-out
// eye for one that is hidden, and nothing for a component that cannot hide (its row has no
// check state). A click on the eye turns the check state over, which the model writes to the
// component as an edit.
class PZHiddenColumnDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    explicit PZHiddenColumnDelegate(QObject *parent = nullptr);

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
        const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

protected:
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
        const QModelIndex &index) override;

private:
    QIcon m_visibleImage;
    QIcon m_hiddenImage;
};
