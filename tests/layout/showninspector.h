#pragma once

#include "inspector/inspector.h"
#include "inspector/inspectorsection.h"
#include "inspector/inspectorslice.h"
#include "inspector/inspectorsliver.h"
#include "inspector/inspectortextenumerationproperty.h"
#include "layout/inspectorfactory.h"
#include "stublayoutowner.h"

#include <QWidget>

#include <memory>

// An inspector of the layout built over an owner and shown in a window, so that its editors
// follow the owner as they do in the components inspector.
class ShownInspector
{
public:
    ShownInspector(int entry, PZStubLayoutOwner &owner)
        : m_inspector(PZInspectorFactory::createInspector(entry, &owner))
    {
        QWidget *view = m_inspector->view();
        view->setParent(&m_window);
        view->setFixedWidth(280);
        m_window.resize(280, 600);
        m_window.show();
    }

    PZInspector *inspector() const { return m_inspector.get(); }
    QList<PZInspectorSection *> sections() const
    {
        return m_inspector->slices().value(0)->sections();
    }
    PZInspectorSliver *sliver(int section, int sliver) const
    {
        return qobject_cast<PZInspectorSliver *>(
            sections().value(section - 1)->sliversAndChoosers().value(sliver - 1));
    }
    // The editors of the sliver at a place such as 1.3, counted from 1.
    QList<PZInspectorProperty *> editors(int section, int sliver) const
    {
        PZInspectorSliver *node = this->sliver(section, sliver);
        return node ? node->properties() : QList<PZInspectorProperty *>();
    }
    template <typename Editor> Editor *editor(int section, int sliver, int index = 0) const
    {
        return qobject_cast<Editor *>(editors(section, sliver).value(index));
    }

private:
    QWidget m_window;
    std::unique_ptr<PZInspector> m_inspector;
};

// The titles of the pop-up's items above its marker items, separators left out.
inline QStringList itemTitles(const PZInspectorTextEnumerationProperty &popUp)
{
    QStringList titles;
    for (int row = 0; row < popUp.separatorRow(); ++row)
        if (!popUp.popUpButton()->itemText(row).isEmpty())
            titles.append(popUp.popUpButton()->itemText(row));
    return titles;
}

// An owner on a toolkit older than the one that added magnification and expansion tool tips.
class OlderToolkitOwner : public PZStubLayoutOwner
{
public:
    bool readKey(const QString &key, QVariant &value) const override
    {
        if (key != QLatin1StringView("availableForMacOSX1080AndLater"))
            return PZStubLayoutOwner::readKey(key, value);
        value = false;
        return true;
    }
};
