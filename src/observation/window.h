#pragma once

#include <QObject>
#include <QWidget>

#include <functional>

// Posts the two display checkpoints for a window that is about to display: first
// PZWindowDisplayCheckpointNotification, then PZDelayedInvocationCheckpointNotification, both
// with the window as sender on the default notification centre.
void PZPostDisplayCheckpoints(QWidget *window);

// A top-level widget that, when its update request arrives and before it paints, posts the
// display checkpoints and then runs the blocks queued with performBeforeDisplayUsingBlock().
// Only update requests are intercepted: the very first paint after showing comes from the
// window's exposure, which posts no checkpoint.
class PZWindow : public QWidget
{
public:
    explicit PZWindow(QWidget *parent = nullptr, Qt::WindowFlags flags = {});

    // Queues the block to run once before the next display.
    void performBeforeDisplayUsingBlock(std::function<void()> block);
    // Runs the queued blocks in order, a block queued meanwhile included, then empties the queue.
    void performDelayedBlocks();

protected:
    bool event(QEvent *event) override;

private:
    QList<std::function<void()>> m_delayedBlocks;
};

// Gives an existing top-level widget the same checkpoints as PZWindow (without the queued
// blocks): installed as an event filter, it posts them when the widget's update request
// arrives. Parented to the widget, so it lives as long as the widget.
class PZDisplayCheckpointFilter : public QObject
{
public:
    static PZDisplayCheckpointFilter *install(QWidget *window);

    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit PZDisplayCheckpointFilter(QWidget *window);
};
