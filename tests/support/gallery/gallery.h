#pragma once

#include "inspector/editorregistry.h"
#include "inspector/inspectornode.h"

#include <QWidget>

#include <functional>

class PZStubComponent;
class QListWidget;
class QStackedWidget;

// One window showing every view of the kit in its states: a list of pages at the left and the
// chosen page at the right. Each page is made by a function the first time it is shown; the
// kits add theirs with addPage().
class Gallery : public QWidget
{
public:
    using PageBuilder = std::function<QWidget *()>;

    explicit Gallery(QWidget *parent = nullptr);
    void addPage(const QString &title, const PageBuilder &builder);

    QStringList pageTitles() const;
    // Shows the first page whose title contains the text (case ignored); false if none does.
    bool showPage(const QString &text);
    void showPage(int index);

private:
    void build(int index);

    QListWidget *m_list;
    QStackedWidget *m_pages;
    QList<PageBuilder> m_builders;
};

// An editor or node made through the editor registry by its class name, as the layout tables and
// descriptions make them; a class or setting the registry refuses stops the gallery.
PZInspectorNode *makeNode(
    QStringView className, QObject *owner, const PZEditorSettings &settings = {});
template <typename Node> Node *makeNode(QObject *owner, const PZEditorSettings &settings = {})
{
    return static_cast<Node *>(
        makeNode(QString::fromLatin1(Node::staticMetaObject.className()), owner, settings));
}

// The pages of the user-interface kit.
void addKitPages(Gallery &gallery);
// The chooser and the progress sheet of attaching.
void addAttachPages(Gallery &gallery);
// The text controls, segmented control, cells and split view of the kit.
void addTextPages(Gallery &gallery);
// The path bar with a sibling menu open, and in bars narrower than its cells.
void addPathBarPages(Gallery &gallery);
// The pages of the inspector kit.
void addInspectorPages(Gallery &gallery);
// The rich-text editor with its font editor and paragraph popover.
void addRichTextPages(Gallery &gallery);
// The enumeration, menu-action and date editors over two selected objects.
void addEnumerationPages(Gallery &gallery);
// The value editors of the inspector kit over two selected objects.
void addValueEditorPages(Gallery &gallery);
// The geometry and list editors over two selected objects.
void addEditorPages(Gallery &gallery);
// The date-format editors and samples.
void addDateFormatPages(Gallery &gallery);
// The built-in inspector layout over stub selections.
void addLayoutPages(Gallery &gallery);
// The built-in layout's tabbed inspector on its Attributes pane, of the given height, over the
// components that selection makes once the inspector exists (as the components inspector does).
QWidget *attributesPaneOver(
    const std::function<QList<PZStubComponent *>(QObject *)> &selection, int height);
// The same on the pane of the index given (0 Identity, 1 Attributes, 2 Size); the owner is the
// host's child named "owner".
QWidget *layoutPaneOver(
    int pane, const std::function<QList<PZStubComponent *>(QObject *)> &selection, int height);
// The Size pane of the built-in layout over views, windows and split views.
void addSizePanePages(Gallery &gallery);
// The formatter inspectors of the built-in layout, one page per behaviour.
void addFormatterPages(Gallery &gallery);
// The cell inspectors of the built-in layout, each stacked as it shows over cells.
void addCellPages(Gallery &gallery);
