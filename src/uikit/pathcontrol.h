#pragma once

#include <QIcon>
#include <QList>
#include <QMenu>
#include <QPointer>
#include <QVariant>
#include <QWidget>

#include <functional>

// One entry of a path component's menu: a sibling of the component, possibly with children of
// its own, which are asked for only when their submenu opens.
struct PZPathMenuEntry
{
    QString title;
    QIcon icon;
    bool checked = false;
    QVariant value;
    std::function<QList<PZPathMenuEntry>()> children = {};
};

// One component of a path: what it shows, and its siblings for its menu, asked for on a click.
struct PZPathComponent
{
    QString title;
    QIcon icon;
    std::function<QList<PZPathMenuEntry>()> siblings = {};
};

// The path bar of the content view: one cell per component, each a 16-point icon, its title
// and, except for the last, a separator chevron. A bar narrower than its cells shortens the
// titles: the middle ones first, then the first, then the last down to a readable few
// characters; only then do the cells nearest the root give way. A click on a component pops up
// its siblings, the checked one marked and sitting over the component; a click on a component
// without a menu, or beside every component, is the control's action (componentClicked)
// instead; a right click shows nothing.
class PZPathControl : public QWidget
{
    Q_OBJECT

public:
    explicit PZPathControl(QWidget *parent = nullptr);

    QList<PZPathComponent> components() const { return m_components; }
    void setComponents(const QList<PZPathComponent> &components);
    // The cell of the component at the control's width; empty when the cell gave way.
    QRect componentRect(int index) const;
    // Where the component's title is drawn, and what of it is drawn there.
    QRect titleRect(int index) const;
    QString shownTitle(int index) const;
    int componentAt(const QPoint &point) const;

    // A menu of the component's siblings, owned by the caller; null without siblings. Entries
    // with children get a submenu filled when it is about to show.
    QMenu *menuForComponent(int index, QWidget *parent = nullptr);
    // The item a component's menu opens on: the first checked one, else the first.
    static QAction *positioningAction(const QMenu *menu);
    // The menu that the last click opened, while it is open.
    QMenu *openMenu() const { return m_openMenu; }
    // The component of the last click that sent the action; -1 when it hit none.
    int clickedComponent() const { return m_clickedComponent; }

    QSize sizeHint() const override;

signals:
    void entryChosen(const QVariant &value);
    // The control's action: a click that opened no menu, on the component at the index (-1:
    // beside every component).
    void componentClicked(int index);

protected:
    bool event(QEvent *event) override;
    void changeEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    // A cell as laid out at the control's width.
    struct Cell
    {
        int x = 0;
        int width = 0;
        int titleWidth = 0;
        QString title;
        bool shown = true;
    };

    void fill(QMenu *menu, const QList<PZPathMenuEntry> &entries);
    const QList<Cell> &cells() const;
    QList<Cell> layOut(int width) const;

    QList<PZPathComponent> m_components;
    mutable QList<Cell> m_cells;
    mutable int m_cellsWidth = -1;
    QPointer<QMenu> m_openMenu;
    int m_clickedComponent = -1;
};
