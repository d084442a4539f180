#pragma once

#include <QLayout>
#include <QList>
#include <QPointer>

#include <functional>

// The geometry of a sliver: rows one under the other, without gaps, from the top edge, each
// from the editor column's left edge (82, or 4 for a full-width sliver) to 5 points from the
// right edge; the label, when there is one, 79 wide at the left edge with its baseline on the
// first editor's effective baseline. With no rows the sliver takes no height.
class PZSliverLayout : public QLayout
{
    Q_OBJECT

public:
    static constexpr int LabelWidth = 79;
    static constexpr int EditorInset = 82;
    static constexpr int FullWidthInset = 4;
    static constexpr int TrailingInset = 5;

    // Where the label's baseline goes: the first editor's baseline view, and how far above its
    // baseline the effective one is.
    struct BaselineAnchor
    {
        QPointer<QWidget> view;
        qreal offset = 0;
    };

    explicit PZSliverLayout(QWidget *parent);
    ~PZSliverLayout() override;

    void setRows(const QList<QWidget *> &rows, bool fullWidth);
    void setLabel(QWidget *label);
    QWidget *label() const { return m_label; }
    void setBaselineAnchor(const BaselineAnchor &anchor);
    BaselineAnchor baselineAnchor() const { return m_anchor; }
    // Drops every row and the label (the widgets stay where they are).
    void clear();

    void addItem(QLayoutItem *item) override;
    QLayoutItem *itemAt(int index) const override;
    QLayoutItem *takeAt(int index) override;
    int count() const override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    void setGeometry(const QRect &rect) override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    // The label follows its anchor when a nested layout moves it later.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    static int rowHeight(QLayoutItem *row, int width);
    int editorInset() const { return m_fullWidth ? FullWidthInset : EditorInset; }
    void placeLabel();

    QList<QLayoutItem *> m_rows;
    QLayoutItem *m_labelItem = nullptr;
    QPointer<QWidget> m_label;
    BaselineAnchor m_anchor;
    bool m_fullWidth = false;
};
