#pragma once

#include "uikit/bar.h"

#include <QList>
#include <QPointer>

class PZActionBarItem;
class QToolButton;

// A bar of small buttons laid out left to right, one control per item and bound to it. After
// every major event of the application (a click, a key, a focus or window change) each bar
// asks the responder chain of its window whether its items' actions can be sent, and enables
// its buttons accordingly; the event itself is never consumed.
class PZActionBar : public PZBar
{
    Q_OBJECT

public:
    explicit PZActionBar(QWidget *parent = nullptr);
    ~PZActionBar() override;

    QList<PZActionBarItem *> items() const;
    // The bar does not own the items.
    void setItems(const QList<PZActionBarItem *> &items);
    // The control that shows the item: a tool button, or a separator line.
    QWidget *controlForItem(const PZActionBarItem *item) const;

    // Enables each button as its item and the responder chain say.
    void validateItems();

private:
    void rebuild();
    void updateControl(int index);
    void itemClicked(int index);

    QList<QPointer<PZActionBarItem>> m_items;
    QList<QPointer<QWidget>> m_controls;
};
