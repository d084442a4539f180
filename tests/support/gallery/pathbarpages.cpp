/*
 * Builds the gallery page that shows a path control at several widths. samplePath supplies the
 * five components, pathBar puts a control over them into a bar, and PathBarPage stacks one
 * full-width bar above six fixed ones. Only the full-width control is kept: showing the page
 * starts a timer that sends it a mouse press, and hiding the page closes the menu it has open.
 */
#include "gallery.h"

#include "uikit/bar.h"
#include "uikit/pathcontrol.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

namespace {

QIcon standardIcon(QStyle::StandardPixmap pixmap)
{
    return QApplication::style()->standardIcon(pixmap);
}

// Makes unchecked entries without children; each title also fills the entry's last field.
QList<PZPathMenuEntry> leaves(const QStringList &titles)
{
    QList<PZPathMenuEntry> entries;
    for (const QString &title : titles)
        entries.append({ title, standardIcon(QStyle::SP_FileIcon), false, title });
    return entries;
}

// Five levels; the fourth's menu holds the current level, with children of its own, among
// siblings with and without icons and children.
QList<PZPathComponent> samplePath()
{
    const auto level = [](const QString &title) {
        return QList { PZPathMenuEntry {
            title, standardIcon(QStyle::SP_DesktopIcon), true, title } };
    };
    // Children are given as callables, so leaves() runs when an entry's callable is invoked, not
    // while the path is built.
    const auto siblings = [] {
        return QList<PZPathMenuEntry> {
            { QStringLiteral("Tool Bar"), standardIcon(QStyle::SP_DirIcon), false,
                QStringLiteral("Tool Bar"), [] { return leaves({ QStringLiteral("New") }); } },
            { QStringLiteral("Group Box With A Long Title"), standardIcon(QStyle::SP_DirIcon), true,
                QStringLiteral("Group Box"),
                [] {
                    return leaves({ QStringLiteral("Push Me"), QStringLiteral("Check Me") });
                } },
            { QStringLiteral("Status Bar"), standardIcon(QStyle::SP_FileIcon), false,
                QStringLiteral("Status Bar") },
            { QStringLiteral("Spacer (no icon)"), QIcon(), false, QStringLiteral("Spacer") },
        };
    };
    // The callables outlive this function, so they hold level by value; a reference to the local
    // would dangle. The last component gets an empty callable.
    return { { QStringLiteral("Application"), standardIcon(QStyle::SP_ComputerIcon),
                 [level] { return level(QStringLiteral("Application")); } },
        { QStringLiteral("Main Window"), standardIcon(QStyle::SP_DesktopIcon),
            [level] { return level(QStringLiteral("Main Window")); } },
        { QStringLiteral("Central Widget Container"), standardIcon(QStyle::SP_DirIcon),
            [level] { return level(QStringLiteral("Central Widget Container")); } },
        { QStringLiteral("Group Box With A Long Title"), standardIcon(QStyle::SP_DirIcon),
            siblings },
        { QStringLiteral("Push Me"), standardIcon(QStyle::SP_FileIcon), {} } };
}

// A width of 0 means the bar takes the layout's whole width. The returned control belongs to the
// bar's layout tree, so callers must not delete it.
PZPathControl *pathBar(QVBoxLayout *layout, int width)
{
    auto *bar = new PZBar;
    bar->setFixedHeight(22);
    if (width > 0)
        bar->setFixedWidth(width);
    auto *barLayout = new QHBoxLayout(bar);
    barLayout->setContentsMargins(1, 0, 4, 1);
    auto *path = new PZPathControl;
    // Ignoring the width hint lets the path shrink below its titles' natural width. In the
    // 60-pixel bar, the side margins alone take 1 + 4 = 5.
    path->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    path->setComponents(samplePath());
    barLayout->addWidget(path);
    // Without an alignment, a box layout would centre a fixed-width bar in its row.
    if (width > 0)
        layout->addWidget(bar, 0, Qt::AlignLeft);
    else
        layout->addWidget(bar);
    return path;
}

// The path bar at full width with the fourth level's menu open, then the same path in ever
// narrower bars.
class PathBarPage : public QWidget
{
public:
    PathBarPage()
    {
        auto *layout = new QVBoxLayout(this);
        layout->addWidget(new QLabel(QObject::tr(
            "The menu of a level opens on the current level, checked beside its icon.")));
        m_path = pathBar(layout, 0);
        layout->addSpacing(150);
        for (const int width : { 520, 380, 260, 170, 110, 60 }) {
            layout->addWidget(new QLabel(QObject::tr("%1 pixels wide:").arg(width)));
            pathBar(layout, width);
        }
        layout->addStretch();
    }

protected:
    void showEvent(QShowEvent *event) override
    {
        QWidget::showEvent(event);
        // Opened as a click would, once the page is laid out.
        QTimer::singleShot(100, this, [this] {
            // Index 3 is the fourth component, counted from 0. Its place is read inside the
            // timer's callback, since layout may still move it before then.
            const QPoint at = m_path->componentRect(3).center();
            QMouseEvent press(QEvent::MouseButtonPress, at, m_path->mapToGlobal(at), Qt::LeftButton,
                Qt::LeftButton, {});
            QApplication::sendEvent(m_path, &press);
        });
    }
    void hideEvent(QHideEvent *event) override
    {
        QWidget::hideEvent(event);
        // A menu is a window of its own and does not hide with the page. The result is null when
        // none is open.
        if (QMenu *menu = m_path->openMenu())
            menu->close();
    }

private:
    PZPathControl *m_path;
};

} // namespace

void addPathBarPages(Gallery &gallery)
{
    gallery.addPage(QStringLiteral("Path bar: open sibling menu and narrow bars"),
        [] { return new PathBarPage; });
}
