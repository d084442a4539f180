/*
 * Builds inspector trees over a controller of demonstration items. The small helpers each wrap one
 * level: editors go into slivers, slivers into sections, sections into a slice of an inspector,
 * inspectors into panes, and panes into the tabbed root. Editors reach their values through
 * "items.selection.", so one call of selectItems changes what the whole tree shows without
 * rebuilding it. buildDemoInspector lays out a fixed, readable tree, while buildSizedInspector
 * spreads given numbers of slivers and editors over three panes.
 */
#include "demotree.h"

#include "demoeditors.h"
#include "inspector/inspector.h"
#include "inspector/inspectorbooleanproperty.h"
#include "inspector/inspectorchooser.h"
#include "inspector/inspectornumberproperty.h"
#include "inspector/inspectorsection.h"
#include "inspector/inspectorslice.h"
#include "inspector/inspectorsliver.h"
#include "inspector/inspectorstringproperty.h"
#include "observation/transformers.h"
#include "platform/value.h"

#include <QPainter>

// The title starts out equal to the name, and the two can then be edited apart.
DemoItem::DemoItem(const QString &name, QObject *parent)
    : platform::Object(parent)
    , m_name(name)
    , m_title(name)
{ }

DemoOwner::DemoOwner(int itemCount, QObject *parent)
    : platform::Object(parent)
{
    QVariantList content;
    // The values follow from the index, so runs are repeatable and selections can be mixed: item0
    // has count 0 and is enabled, item1 has 1 and is disabled, item4 has 1 and is enabled.
    for (int i = 0; i < itemCount; ++i) {
        auto *item = new DemoItem(QStringLiteral("item%1").arg(i), this);
        item->setCount(i % 3);
        item->setEnabled(i % 2 == 0);
        m_items.append(item);
        content.append(platform::fromObject(item));
    }
    m_controller.setContent(content);
}

// Selects a run of items and cuts it off at the end of the list: with 5 items, first 3 and count
// 10 select items 3 and 4. A count of 0 or a start past the end clears the selection. first must
// not be negative, since it is used as an index.
void DemoOwner::selectItems(qsizetype first, qsizetype count)
{
    QVariantList selected;
    for (qsizetype i = first; i < first + count && i < m_items.size(); ++i)
        selected.append(platform::fromObject(m_items[i]));
    m_controller.setSelectedObjects(selected);
}

namespace {

const QString selection = QStringLiteral("items.selection.");

// Makes an editor for one key of the selected items. The bare key also serves as the action name,
// and the title may stay empty where the sliver's title already labels the row.
template <typename Editor>
Editor *editor(DemoOwner *owner, const QString &key, const QString &title = {})
{
    auto *property = new Editor(owner);
    property->setKeyPath(selection + key);
    property->setTitle(title);
    property->setActionName(key);
    return property;
}

PZInspectorSliver *sliver(
    DemoOwner *owner, const QString &title, const QList<PZInspectorProperty *> &editors)
{
    auto *row = new PZInspectorSliver(owner);
    row->setTitle(title);
    row->setProperties(editors);
    return row;
}

PZInspectorSection *section(
    DemoOwner *owner, const QString &title, const QList<PZInspectorNode *> &rows)
{
    auto *group = new PZInspectorSection(owner);
    group->setTitle(title);
    group->setSliversAndChoosers(rows);
    return group;
}

PZInspector *inspector(DemoOwner *owner, const QString &title,
    const QList<PZInspectorSection *> &sections, bool alternating = false)
{
    auto *slice = new PZInspectorSlice(owner);
    slice->setUsesAlternatingBackgroundColors(alternating);
    slice->setSections(sections);
    auto *group = new PZInspector(owner);
    group->setTitle(title);
    // Shown exactly while the controller selects something.
    PZRegisterValueTransformers();
    // The transformer is looked up by name, so the registration above has to come first.
    group->setVisibleValueTransformer(
        platform::ValueTransformer::valueTransformer(PZIsNotEmptyTransformerName));
    // Watches the list of selected objects rather than the "items.selection" path the editors use,
    // because the test is whether that list is empty.
    group->setVisibleKeyPath(QStringLiteral("items.selectedObjects"));
    group->setSlices({ slice });
    return group;
}

QIcon paneIcon(int kind)
{
    // 32 pixels at a ratio of 2 make an icon of 16 by 16 units, and the shapes below are given in
    // those units: 2.5 + 11 ends at 13.5, which leaves an even margin.
    QPixmap pixmap(32, 32);
    pixmap.setDevicePixelRatio(2);
    // A new pixmap has undefined content, so it is cleared before painting.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(70, 70, 70), 1.4));
    if (kind == 0)
        painter.drawEllipse(QRectF(2.5, 2.5, 11, 11));
    else if (kind == 1)
        painter.drawRect(QRectF(2.5, 3.5, 11, 9));
    else
        painter.drawRoundedRect(QRectF(2.5, 2.5, 11, 11), 2, 2);
    return QIcon(pixmap);
}

PZInspectorPlane *pane(
    DemoOwner *owner, const QString &title, int icon, const QList<PZInspector *> &groups)
{
    auto *page = new PZInspectorPlane(owner);
    page->setTitle(title);
    page->setImage(paneIcon(icon));
    page->setInspectors(groups);
    return page;
}

} // namespace

PZTabbedInspector *buildDemoInspector(DemoOwner *owner)
{
    auto *detail = sliver(owner, QStringLiteral("Detail"),
        { editor<DemoTextEditor>(owner, QStringLiteral("title")) });
    // This path starts at the owner, not at the selection: the row depends on DemoOwner's switch,
    // which is off at first, whatever is selected.
    detail->setVisibleKeyPath(QStringLiteral("detailed"));

    auto *mode = new PZInspectorChooser(owner);
    mode->setTitle(QStringLiteral("Mode"));
    mode->setKeyPath(selection + QStringLiteral("mode"));
    QList<PZInspectorChooserChoice *> choices;
    const QStringList modes = { QStringLiteral("Basic"), QStringLiteral("Advanced") };
    for (int i = 0; i < modes.size(); ++i) {
        auto *choice = new PZInspectorChooserChoice(owner);
        choice->setTitle(modes[i]);
        // The index is what gets stored in an item's mode, so the order of modes matters: 0 is
        // Basic, the default, and 1 is Advanced.
        choice->setValue(i);
        // Advanced alone brings a further row, so switching the mode changes the number of rows.
        if (i == 1)
            choice->setSliversAndChoosers({ sliver(owner, QStringLiteral("Count"),
                { editor<DemoTextEditor>(owner, QStringLiteral("count")) }) });
        choices.append(choice);
    }
    mode->setChoices(choices);

    // "Title" and the hideable "Detail" row edit the same key, so an edit in one has to show up in
    // the other.
    auto *identity = pane(owner, QStringLiteral("Identity"), 0,
        { inspector(owner, QStringLiteral("Identity"),
              { section(owner, {},
                  { sliver(owner, QStringLiteral("Name"),
                        { editor<DemoTextEditor>(owner, QStringLiteral("name")) }),
                      sliver(owner, QStringLiteral("Title"),
                          { editor<DemoTextEditor>(owner, QStringLiteral("title")) }),
                      detail }) }),
            inspector(owner, QStringLiteral("Behaviour"), { section(owner, {}, { mode }) }) });

    // The closing true turns on alternating backgrounds, for this group alone. Its first section
    // holds two check boxes in one sliver, its second has a label long enough to strain the label
    // column.
    auto *attributes = pane(owner, QStringLiteral("Attributes"), 1,
        { inspector(owner, QStringLiteral("Control"),
            { section(owner, QStringLiteral("State"),
                  { sliver(owner, QStringLiteral("Flags"),
                      { editor<DemoCheckEditor>(
                            owner, QStringLiteral("enabled"), QStringLiteral("Enabled")),
                          editor<DemoCheckEditor>(
                              owner, QStringLiteral("hidden"), QStringLiteral("Hidden")) }) }),
                section(owner, QStringLiteral("Content"),
                    { sliver(owner, QStringLiteral("Count"),
                          { editor<DemoTextEditor>(owner, QStringLiteral("count")) }),
                        sliver(owner, QStringLiteral("A rather long label"),
                            { editor<DemoTextEditor>(owner, QStringLiteral("name")) }) }) },
            true) });

    auto *size = pane(owner, QStringLiteral("Size"), 2,
        { inspector(owner, QStringLiteral("Size"),
            { section(owner, {},
                { sliver(owner, QStringLiteral("Count"),
                    { editor<DemoTextEditor>(owner, QStringLiteral("count")) }) }) }) });

    auto *root = new PZTabbedInspector(owner);
    root->setPanes({ identity, attributes, size });
    return root;
}

PZTabbedInspector *buildSizedInspector(DemoOwner *owner, int slivers, int editors)
{
    // The kit's own editors: strings, a number field with its stepper, checkboxes.
    auto valueEditor = [owner](int index) -> PZInspectorProperty * {
        // The index is the running number of the editor in the whole tree, not its place in the
        // row, so the three kinds keep changing from row to row.
        switch (index % 3) {
        case 0:
            return editor<PZInspectorStringProperty>(owner, QStringLiteral("name"));
        case 1:
            return editor<PZInspectorStringProperty>(owner, QStringLiteral("title"));
        default:
            return editor<PZInspectorNumberProperty>(owner, QStringLiteral("count"));
        }
    };
    QList<PZInspectorPlane *> panes;
    int made = 0;
    int sliverIndex = 0;
    for (int p = 0; p < 3; ++p) {
        // The first panes take the remainder: 10 slivers become 4, 3 and 3.
        const int paneSlivers = slivers / 3 + (p < slivers % 3 ? 1 : 0);
        QList<PZInspector *> groups;
        QList<PZInspectorNode *> rows;
        for (int s = 0; s < paneSlivers; ++s, ++sliverIndex) {
            // Takes the total due by the end of this sliver and subtracts what exists, so rounding
            // never adds up and the last sliver reaches exactly the requested number. 7 editors
            // over 3 slivers give 2, then 4 - 2 = 2, then 7 - 4 = 3. With fewer editors than
            // slivers some rows stay empty. With no slivers the loop isn't entered, so there is no
            // division by zero.
            const int wanted = editors * (sliverIndex + 1) / slivers - made;
            QList<PZInspectorProperty *> row;
            for (int e = 0; e < wanted; ++e, ++made) {
                // Even places get a string or number editor, odd ones a check box, so a row of 3
                // has one check box in the middle.
                if (e % 2 == 0)
                    row.append(valueEditor(made));
                else
                    row.append(editor<PZInspectorBooleanProperty>(
                        owner, QStringLiteral("enabled"), QStringLiteral("On")));
            }
            rows.append(sliver(owner, QStringLiteral("Row %1").arg(sliverIndex), row));
            // Closes a group after 10 rows or at the end of the pane: 23 rows give 10, 10 and 3,
            // and 20 give two groups with no empty third. Group numbers restart in each pane, row
            // numbers run on.
            if (rows.size() == 10 || s + 1 == paneSlivers) {
                groups.append(inspector(owner, QStringLiteral("Group %1").arg(groups.size()),
                    { section(owner, {}, rows) }));
                rows.clear();
            }
        }
        panes.append(pane(owner, QStringLiteral("Pane %1").arg(p), p, groups));
    }
    auto *root = new PZTabbedInspector(owner);
    root->setPanes(panes);
    return root;
}
