#pragma once

#include <QFrame>
#include <QPointer>

class StackLayout;

// The kit's popover: a transient framed panel that shows one content view beside a rectangle of
// an anchor view, on the edge asked for, centred along that edge and kept on the anchor's
// screen; the platform closes it when the user clicks outside it. The content is laid out by
// the kit's stack rules inside the popover's insets. The popover owns its content; a new
// content replaces (and deletes) the previous one. Whoever makes the popover owns it.
class PZPopover : public QFrame
{
    Q_OBJECT

public:
    explicit PZPopover(QWidget *content = nullptr);

    QWidget *contentView() const { return m_content; }
    void setContentView(QWidget *content);
    void setContentInsets(const QMarginsF &insets);

    // Where the popover goes, in global coordinates, for its present size: outside the given
    // edge of the rectangle (in the anchor's coordinates), centred along it, on screen.
    QPoint originRelativeToRect(const QRect &rect, const QWidget *anchor, Qt::Edge edge) const;
    // Opens the popover there (or moves it there when it is open).
    void showRelativeToRect(const QRect &rect, const QWidget *anchor, Qt::Edge edge);

private:
    StackLayout *m_layout;
    QPointer<QWidget> m_content;
};
