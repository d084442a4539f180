#pragma once

#include "uikit/expandableheaderview.h"
#include "uikit/stackview.h"
#include "uikit/weakdelegate.h"

#include <QPointer>

class PZExpandableView;
class PZSeparator;

// Told when the view expands or collapses; held weakly by the view.
class PZExpandableViewDelegate : public PZWeaklyHeld
{
public:
    virtual void expandableViewDidExpand(PZExpandableView *view, bool expanded) = 0;
};

// A titled, collapsible box: header, line, the caller's body and a second line, top to bottom.
// Collapsed, the body and the last line are hidden and give up their room. While installed the
// header, body and last line follow expanded and title.
class PZExpandableView : public PZVerticalStackView, public PZExpandableHeaderViewDelegate
{
    Q_OBJECT
    Q_PROPERTY(QString title READ title WRITE setTitle NOTIFY titleChanged)
    Q_PROPERTY(bool expanded READ isExpanded WRITE setExpanded NOTIFY expandedChanged)

public:
    struct Key
    {
        static constexpr QLatin1StringView title { "title" };
    };

    // Takes the body into the view; fails when there is none.
    explicit PZExpandableView(QWidget *bodyView, QWidget *parent = nullptr);

    QString title() const { return m_title; }
    void setTitle(const QString &title);
    bool isExpanded() const { return m_expanded; }
    void setExpanded(bool expanded);
    PZExpandableViewDelegate *delegate() const { return m_delegate.get(); }
    void setDelegate(PZExpandableViewDelegate *delegate) { m_delegate = delegate; }

    PZExpandableHeaderView *header() const { return m_header; }
    PZSeparator *headerSeparator() const { return m_headerSeparator; }
    QWidget *bodyView() const { return m_bodyView; }
    PZSeparator *bodySeparator() const { return m_bodySeparator; }

    void viewDidInstall() override;
    void expandableHeaderViewDidExpand(PZExpandableHeaderView *header, bool expanded) override;

signals:
    void titleChanged();
    void expandedChanged();

private:
    void pushState();

    QString m_title;
    bool m_expanded = true;
    PZWeakDelegate<PZExpandableViewDelegate> m_delegate;
    PZExpandableHeaderView *m_header;
    PZSeparator *m_headerSeparator;
    QPointer<QWidget> m_bodyView;
    PZSeparator *m_bodySeparator;
};
