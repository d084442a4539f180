#pragma once

#include <QWidget>

class QLabel;
class PZDisclosureTriangle;
class PZExpandableHeaderView;

class PZExpandableHeaderViewDelegate
{
public:
    virtual ~PZExpandableHeaderViewDelegate() = default;
    virtual void expandableHeaderViewDidExpand(PZExpandableHeaderView *header, bool expanded) = 0;
};

// The 18-point header of an expandable view: a disclosure triangle and a bold title over a
// two-tone gradient. A click on it or on the triangle toggles and tells the delegate.
class PZExpandableHeaderView : public QWidget
{
    Q_OBJECT

public:
    static constexpr int Height = 18;

    explicit PZExpandableHeaderView(QWidget *parent = nullptr);

    PZExpandableHeaderViewDelegate *delegate() const { return m_delegate; }
    void setDelegate(PZExpandableHeaderViewDelegate *delegate) { m_delegate = delegate; }
    bool isExpanded() const { return m_expanded; }
    // Never tells the delegate.
    void setExpanded(bool expanded);
    QString title() const;
    void setTitle(const QString &title);

    PZDisclosureTriangle *disclosureTriangle() const { return m_disclosureTriangle; }
    QLabel *nameField() const { return m_nameField; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void toggle();
    void updateElidedTitle();

    PZExpandableHeaderViewDelegate *m_delegate = nullptr;
    bool m_expanded = false;
    QString m_title;
    PZDisclosureTriangle *m_disclosureTriangle;
    QLabel *m_nameField;
};
