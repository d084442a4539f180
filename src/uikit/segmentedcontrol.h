#pragma once

#include <QIcon>
#include <QList>
#include <QWidget>

// A row of joined segments, each with a label or an icon, of which one (or none) is selected,
// drawn as one rounded button split by fine lines. A segment's width is set, or follows its
// content when 0.
class PZSegmentedControl : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(int selectedSegment READ selectedSegment WRITE setSelectedSegment NOTIFY
            selectedSegmentChanged)

public:
    explicit PZSegmentedControl(QWidget *parent = nullptr);

    int segmentCount() const { return int(m_segments.size()); }
    void setSegmentCount(int count);
    void setLabel(const QString &label, int segment);
    QString label(int segment) const;
    void setIcon(const QIcon &icon, int segment);
    void setToolTip(const QString &toolTip, int segment);
    QString toolTip(int segment) const;
    // A disabled segment is drawn dimmed and cannot be picked.
    void setEnabled(bool enabled, int segment);
    bool isEnabled(int segment) const;
    using QWidget::isEnabled;
    using QWidget::setEnabled;
    void setWidth(qreal width, int segment);
    qreal width(int segment) const;
    // -1: none.
    int selectedSegment() const { return m_selected; }
    void setSelectedSegment(int segment);
    QRectF segmentRect(int segment) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void selectedSegmentChanged();
    // The user picked a segment.
    void activated(int segment);

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    struct Segment
    {
        QString label;
        QIcon icon;
        QString toolTip;
        qreal width = 0;
        bool enabled = true;
    };
    qreal contentWidth(int segment) const;
    qreal effectiveWidth(int segment) const;
    int segmentAt(const QPointF &point) const;

    QList<Segment> m_segments;
    int m_selected = -1;
    int m_pressed = -1;
};
