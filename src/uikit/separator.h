#pragma once

#include <QWidget>

// A one-point line, horizontal unless made vertical, whose grey follows its window: darker
// while the window is the key or the main window (or while it has no window).
class PZSeparator : public QWidget
{
    Q_OBJECT

public:
    explicit PZSeparator(QWidget *parent = nullptr, Qt::Orientation orientation = Qt::Horizontal);

    Qt::Orientation orientation() const { return m_orientation; }
    bool isActive() const;

    QSize sizeHint() const override;

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    Qt::Orientation m_orientation;
};
