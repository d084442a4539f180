/*
 * Makes editor nodes by class name and runs the gallery window, a sidebar list next to a stack of
 * pages. The list row, stacked widget and builder of a page share one index, so the three must
 * grow together. addPage() puts in an empty placeholder; showPage() has build() swap it for the
 * real content on first showing and then selects the page in both list and stack. Selecting a row
 * by hand comes back to showPage() through the list's signal.
 */
#include "gallery.h"

#include "editors/editorregistrations.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

PZInspectorNode *makeNode(QStringView className, QObject *owner, const PZEditorSettings &settings)
{
    PZRegisterEditors();
    platform::Error error;
    std::unique_ptr<PZInspectorNode> node
        = PZEditorRegistry::shared().create(className, owner, settings, &error);
    if (!node)
        qFatal("%s", qPrintable(error.localizedDescription()));
    // The caller takes over the node, which cannot be null here because qFatal() ends the process.
    return node.release();
}

Gallery::Gallery(QWidget *parent)
    : QWidget(parent)
    , m_list(new QListWidget)
    , m_pages(new QStackedWidget)
{
    setWindowTitle(QStringLiteral("Ocellan Gallery"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->viewport()->setAutoFillBackground(false);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setTextElideMode(Qt::ElideRight);
    m_list->viewport()->setBackgroundRole(QPalette::Window);
    // The list sits on the window's colour, inset from the edges like a sidebar.
    auto *sidebar = new QWidget;
    sidebar->setFixedWidth(300);
    auto *sidebarLayout = new QVBoxLayout(sidebar);
    sidebarLayout->setContentsMargins(10, 10, 10, 10);
    sidebarLayout->addWidget(m_list);
    row->addWidget(sidebar);
    auto *divider = new QFrame;
    divider->setFrameShape(QFrame::VLine);
    divider->setFrameShadow(QFrame::Plain);
    divider->setForegroundRole(QPalette::Mid);
    row->addWidget(divider);
    row->addWidget(m_pages, 1);
    QObject::connect(m_list, &QListWidget::currentRowChanged, m_pages, [this](int index) {
        if (index >= 0)
            showPage(index);
    });
}

void Gallery::addPage(const QString &title, const PageBuilder &builder)
{
    m_builders.append(builder);
    auto *item = new QListWidgetItem(title, m_list);
    item->setSizeHint(QSize(0, 26));
    m_pages->addWidget(new QWidget);
    // Selecting row 0 fires the list's signal and builds the first page at once, so its builder,
    // row and placeholder have to be in place by now.
    if (m_builders.size() == 1)
        m_list->setCurrentRow(0);
}

QStringList Gallery::pageTitles() const
{
    QStringList titles;
    for (int i = 0; i < m_list->count(); ++i)
        titles.append(m_list->item(i)->text());
    return titles;
}

bool Gallery::showPage(const QString &text)
{
    const QStringList titles = pageTitles();
    for (int i = 0; i < titles.size(); ++i) {
        if (titles[i].contains(text, Qt::CaseInsensitive)) {
            showPage(i);
            return true;
        }
    }
    return false;
}

void Gallery::showPage(int index)
{
    // The index must name an existing page. Building comes before the row changes because
    // setCurrentRow() can re-enter showPage(), which then finds the builder spent and the row
    // already current.
    build(index);
    m_list->setCurrentRow(index);
    m_pages->setCurrentIndex(index);
}

// Replaces the page's placeholder by its content, made now: a title over the views, in a
// scroll area so that a tall page stays reachable.
void Gallery::build(int index)
{
    if (!m_builders[index])
        return;
    auto *content = new QWidget;
    auto *layout = new QVBoxLayout(content);
    layout->setContentsMargins(24, 18, 24, 24);
    layout->setSpacing(14);
    auto *title = new QLabel(m_list->item(index)->text());
    QFont font = title->font();
    font.setPointSizeF(font.pointSizeF() * 1.5);
    font.setBold(true);
    title->setFont(font);
    layout->addWidget(title);
    // std::exchange empties the slot before the builder runs, which marks the page as built and
    // lets go of the builder's captures once it has run.
    layout->addWidget(std::exchange(m_builders[index], PageBuilder())());
    layout->addStretch(1);
    auto *scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setWidget(content);
    QWidget *placeholder = m_pages->widget(index);
    // Inserting at index 2, say, moves the placeholder to 3; taking it out puts the later pages
    // back at their own indices. removeWidget() does not delete it, so that is done by hand.
    m_pages->insertWidget(index, scroll);
    m_pages->removeWidget(placeholder);
    delete placeholder;
}
