#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

// Which top-level widget is the key window (it has keyboard focus) and which is the main
// window (the last key window that is not a panel, tool window or pop-up). Views that draw
// differently for active windows ask here; when either changes, the windows concerned repaint.
namespace platform {

class WindowTracker : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QWidget *keyWindow READ keyWindow NOTIFY keyWindowChanged)
    Q_PROPERTY(QWidget *mainWindow READ mainWindow NOTIFY mainWindowChanged)

public:
    static WindowTracker *instance();

    QWidget *keyWindow() const;
    QWidget *mainWindow() const;

    static bool isKeyWindow(const QWidget *window);
    static bool isMainWindow(const QWidget *window);
    // Whether a window of this kind can become the main window.
    static bool canBecomeMainWindow(const QWidget *window);

signals:
    void keyWindowChanged();
    void mainWindowChanged();

private:
    WindowTracker();
    void update();

    QPointer<QWidget> m_keyWindow;
    QPointer<QWidget> m_mainWindow;
};

} // namespace platform
