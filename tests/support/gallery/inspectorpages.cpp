/*
 * Registers a page with a tabbed inspector over two selected demo objects, so its editors can be
 * seen with both shared and differing values.
 */
#include "gallery.h"

#include "demotree.h"

#include <QPointer>

void addInspectorPages(Gallery &gallery)
{
    gallery.addPage(
        QStringLiteral("Tabbed inspector (two objects selected; Ctrl-1…3 switch panes)"), [] {
            auto *host = new QWidget;
            auto *owner = new DemoOwner(3, host);
            // Two objects that disagree on their count and flags: those editors show multiple
            // values.
            owner->selectItems(0, 2);
            // With one name on both, the name is a value they agree on, whatever names they
            // started with.
            owner->allItems()[1]->setName(owner->allItems()[0]->name());
            PZTabbedInspector *inspector = buildDemoInspector(owner);
            inspector->setParent(host);
            inspector->selectInspector(1);
            QWidget *view = inspector->view();
            view->setParent(host);
            view->setFixedSize(270, 330);
            host->setFixedSize(270, 330);
            return host;
        });
}
