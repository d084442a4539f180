/*
 * Adds one gallery page with five property editors in a two-column grid, all bound to the same two
 * selected objects. The page function makes a host widget, then an owner whose array controller
 * holds and selects both objects, then the editors, which reach the values through key paths
 * starting at that owner, such as views.selection.frame. The host is the parent of the owner and
 * of the editors, so deleting it takes the whole page down.
 */
#include "gallery.h"

#include "editors/inspectorarrayproperty.h"
#include "editors/inspectorautoresizingproperty.h"
#include "editors/inspectorboundsproperty.h"
#include "editors/inspectorprioritieslistproperty.h"
#include "editors/inspectorsizeproperty.h"
#include "objectmodel/arraycontroller.h"
#include "objectmodel/object.h"
#include "platform/value.h"
#include "platform/valuetypes.h"

#include <QGridLayout>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// One selected object of the page: a frame, a size, a mask, a list and priorities.
class GalleryView : public platform::Object
{
    Q_OBJECT
    Q_PROPERTY(QVariant frame READ frame WRITE setFrame)
    Q_PROPERTY(QVariant minSize READ minSize WRITE setMinSize)
    Q_PROPERTY(QVariant defaultMinSize READ defaultMinSize CONSTANT)
    Q_PROPERTY(QVariant mask READ mask WRITE setMask)
    Q_PROPERTY(QVariant flipped READ flipped CONSTANT)
    Q_PROPERTY(QVariant items READ items WRITE setItems)
    Q_PROPERTY(QVariant priorities READ priorities WRITE setPriorities)

public:
    GalleryView(const platform::Rect &frame, const QVariant &minSize, quint64 mask, QObject *parent)
        : platform::Object(parent)
        , m_frame(QVariant::fromValue(frame))
        , m_minSize(minSize)
        , m_mask(QVariant::fromValue(mask))
        , m_items(QVariantList {
              QStringLiteral("Apples"), QStringLiteral("Pears"), QStringLiteral("Plums") })
        , m_priorities(QVariantList { 250, 250, 1 })
    { }

    QVariant frame() const { return m_frame; }
    void setFrame(const QVariant &value)
    {
        // The string has to equal the property name, since the change goes out under it and the
        // editor's key path ends in the same word.
        setValueAndNotify(m_frame, value, QStringLiteral("frame"));
    }
    QVariant minSize() const { return m_minSize; }
    void setMinSize(const QVariant &value)
    {
        setValueAndNotify(m_minSize, value, QStringLiteral("minSize"));
    }
    // Differs from the 200 by 100 that the first view starts with, so on screen the default can be
    // told from a stored size.
    QVariant defaultMinSize() const { return QVariant::fromValue(platform::Size { 100, 50 }); }
    QVariant mask() const { return m_mask; }
    void setMask(const QVariant &value)
    {
        setValueAndNotify(m_mask, value, QStringLiteral("mask"));
    }
    QVariant flipped() const { return true; }
    QVariant items() const { return m_items; }
    void setItems(const QVariant &value)
    {
        setValueAndNotify(m_items, value, QStringLiteral("items"));
    }
    QVariant priorities() const { return m_priorities; }
    void setPriorities(const QVariant &value)
    {
        setValueAndNotify(m_priorities, value, QStringLiteral("priorities"));
    }

private:
    QVariant m_frame;
    QVariant m_minSize;
    QVariant m_mask;
    QVariant m_items;
    QVariant m_priorities;
};

// The object the key paths start from: views names the controller, and the property names follow
// after its selection. The views are QObject children while the controller is a member, so the
// controller is destroyed before them.
class GalleryOwner : public platform::Object
{
    Q_OBJECT
    Q_PROPERTY(QObject *views READ views CONSTANT)

public:
    explicit GalleryOwner(QObject *parent)
        : platform::Object(parent)
    {
        // Two views with one mask (so that the example shows its red box), the same x and
        // height but not the same width, one with a minimum size and one without.
        auto *first = new GalleryView({ { 20, 40 }, { 120, 60 } },
            QVariant::fromValue(platform::Size { 200, 100 }), 18, this);
        auto *second = new GalleryView({ { 20, 40 }, { 160, 60 } }, {}, 18, this);
        const QVariantList both { platform::fromObject(first), platform::fromObject(second) };
        m_controller.setContent(both);
        // Content and selection are the same list, so the editors see two objects at once: the
        // frames agree on x 20, y 40 and height 60 but not on width, 120 against 160.
        m_controller.setSelectedObjects(both);
    }
    QObject *views() { return &m_controller; }

private:
    platform::ArrayController m_controller;
};

// Puts a bold label above an editor's view and returns the pair as one widget without a parent;
// the caller's layout has to adopt it.
QWidget *captioned(const QString &text, QWidget *editorView)
{
    auto *box = new QWidget;
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    auto *label = new QLabel(text);
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    layout->addWidget(label);
    // As wide as an inspector's editor column.
    editorView->setMinimumWidth(250);
    layout->addWidget(editorView);
    // Takes up spare height when a neighbour makes the grid row taller, keeping the editor right
    // under its caption.
    layout->addStretch();
    return box;
}

} // namespace

void addEditorPages(Gallery &gallery)
{
    gallery.addPage(QStringLiteral("Geometry and list editors (two views selected; hover the "
                                   "autosizing example)"),
        [] {
            auto *host = new QWidget;
            auto *owner = new GalleryOwner(host);
            auto *grid = new QGridLayout(host);
            grid->setHorizontalSpacing(24);

            using namespace Qt::StringLiterals;
            auto *autoresizing = makeNode<PZInspectorAutoresizingProperty>(owner,
                { { "keyPath"_L1, u"views.selection.mask"_s },
                    { "flippedKeyPath"_L1, u"views.selection.flipped"_s } });
            // makeNode() hands over a node that it keeps no hold of, so the host is made its
            // parent; the same goes for the editors below.
            autoresizing->setParent(host);
            grid->addWidget(captioned(QStringLiteral("Autoresizing"), autoresizing->view()), 0, 0);
            // Caught mid-animation by a screenshot taken half a second after showing.
            QTimer::singleShot(150, autoresizing, [autoresizing] { autoresizing->mouseEntered(); });

            auto *bounds = makeNode<PZInspectorBoundsProperty>(owner,
                { { "keyPath"_L1, u"views.selection.frame"_s },
                    { "flippedKeyPath"_L1, u"views.selection.flipped"_s },
                    { "anchor"_L1, quint64(PZOriginAnchorMiddleCenter) } });
            bounds->setParent(host);
            grid->addWidget(captioned(QStringLiteral("Frame"), bounds->view()), 0, 1);

            // One view has a minimum size of 200 by 100 and the other an empty QVariant, so this
            // editor meets a selection that is half without a value. The nonNilValueKeyPath
            // setting leads to the 100 by 50 default.
            auto *size = makeNode<PZInspectorSizeProperty>(owner,
                { { "title"_L1, u"Minimum Size"_s }, { "keyPath"_L1, u"views.selection.minSize"_s },
                    { "nonNilValueKeyPath"_L1, u"views.selection.defaultMinSize"_s } });
            size->setParent(host);
            grid->addWidget(captioned(QStringLiteral("Size"), size->view()), 1, 0);

            auto *array = makeNode<PZInspectorArrayProperty>(owner,
                { { "title"_L1, u"Items"_s }, { "keyPath"_L1, u"views.selection.items"_s } });
            array->setParent(host);
            grid->addWidget(captioned(QStringLiteral("List"), array->view()), 1, 1);

            // The starting priorities, 250, 250 and 1, lie within the limits of 1 to 490, the last
            // one right on the minimum.
            auto *priorities = makeNode<PZInspectorPrioritiesListProperty>(owner,
                { { "title"_L1, u"Holding Priorities"_s }, { "propertyTitles"_L1, u"Pane %li"_s },
                    { "minimum"_L1, 1 }, { "maximum"_L1, 490 },
                    { "keyPath"_L1, u"views.selection.priorities"_s } });
            priorities->setParent(host);
            grid->addWidget(
                captioned(QStringLiteral("Priorities"), priorities->view()), 2, 0, 1, 2);
            grid->setColumnMinimumWidth(0, 260);
            grid->setColumnMinimumWidth(1, 260);
            return host;
        });
}

#include "editorpages.moc"
