#pragma once

#include <QPointer>
#include <QSplitter>

class PZPrioritySplitViewDelegate;

// A splitter whose thin dividers are grey like the kit's lines (darker while its window is the
// main window) and which, given a priority delegate, resizes its panes by their priorities and
// stops a dragged divider at the panes' limits.
class PZSplitView : public QSplitter
{
    Q_OBJECT

public:
    explicit PZSplitView(Qt::Orientation orientation, QWidget *parent = nullptr);

    PZPrioritySplitViewDelegate *delegate() const { return m_delegate; }
    void setDelegate(PZPrioritySplitViewDelegate *delegate);
    QColor dividerColor() const;

protected:
    QSplitterHandle *createHandle() override;
    void resizeEvent(QResizeEvent *event) override;
    bool event(QEvent *event) override;

private:
    QPointer<PZPrioritySplitViewDelegate> m_delegate;
};
