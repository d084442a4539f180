#pragma once

#include <QAbstractButton>

// One tab of a tab bar: an icon that acts on mouse down and keeps the on state the bar gives
// it (a click never toggles it). The selected tab shows a soft grey band with inner shadows.
class PZTabBarButton : public QAbstractButton
{
    Q_OBJECT

public:
    explicit PZTabBarButton(QWidget *parent = nullptr);

    bool isOn() const { return m_on; }
    void setOn(bool on);

    QSize sizeHint() const override;

protected:
    bool event(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    bool m_on = false;
};
