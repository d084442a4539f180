#pragma once

#include <QToolButton>

// The window's pin button. The title bar belongs to the window manager here, so the button
// sits inside the window, in its top-right corner, and follows that corner as the window is
// resized. An off button looks dimmed until the pointer comes over it in the active window;
// an on button always looks bright. It stays clickable either way.
class PZTitleBarButton : public QToolButton
{
    Q_OBJECT
    Q_PROPERTY(bool looksEnabled READ looksEnabled NOTIFY looksEnabledChanged)

public:
    explicit PZTitleBarButton(QWidget *window);

    bool looksEnabled() const { return m_looksEnabled; }
    // Where the button goes in a window of that size.
    static QPoint cornerPosition(const QSize &windowSize, const QSize &buttonSize);

    QSize sizeHint() const override;

signals:
    void looksEnabledChanged();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void setLooksEnabled(bool looksEnabled);
    void placeInCorner();

    bool m_looksEnabled = false;
};
