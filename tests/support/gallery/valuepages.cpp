/*
 * Builds two gallery pages for the inspector's value editors. The first puts two ValueItem objects
 * into an array controller, selects both, and lays out a column of editors whose key paths mostly
 * run through "items.selection.", so that each one gets both items' values at once. A ValueOwner
 * answers those paths and also offers the image names, which belong to no item. The second page
 * puts a single number field directly over one item. In both, the returned host widget is the
 * QObject parent of the model objects and the editors, so deleting it takes the whole page down.
 */
#include "gallery.h"

#include "inspector/inspectorlabel.h"
#include "inspector/inspectornumberproperty.h"
#include "inspector/inspectorproperty.h"
#include "inspector/inspectorresourceproperty.h"
#include "inspector/inspectorstringproperty.h"
#include "objectmodel/arraycontroller.h"
#include "objectmodel/object.h"
#include "platform/value.h"
#include "platform/valuetypes.h"

#include <QGridLayout>
#include <QHBoxLayout>

#include <limits>

namespace {

// One edited object of the value editors' page.
class ValueItem : public platform::Object
{
    Q_OBJECT
    Q_PROPERTY(QVariant enabled READ enabled WRITE setEnabled)
    Q_PROPERTY(QVariant mask READ mask WRITE setMask)
    Q_PROPERTY(QVariant tag READ tag WRITE setTag)
    Q_PROPERTY(QVariant priority READ priority WRITE setPriority)
    Q_PROPERTY(QVariant rotation READ rotation WRITE setRotation)
    Q_PROPERTY(QVariant rowHeight READ rowHeight WRITE setRowHeight)
    Q_PROPERTY(QVariant fixedRowHeight READ fixedRowHeight CONSTANT)
    Q_PROPERTY(QVariant identifier READ identifier WRITE setIdentifier)
    Q_PROPERTY(QVariant className READ className CONSTANT)
    Q_PROPERTY(QVariant borderColor READ borderColor WRITE setBorderColor)
    Q_PROPERTY(QVariant image READ image WRITE setImage)

public:
    explicit ValueItem(QObject *parent = nullptr)
        : platform::Object(parent)
    { }

// Defines a getter and setter pair over one QVariant member. #getter turns the getter's name into
// the notified key, so the name has to equal the Q_PROPERTY name or observers of that property
// would miss the change.
#define VALUE_KEY(getter, setter, member)                                                          \
    QVariant getter() const                                                                        \
    {                                                                                              \
        return member;                                                                             \
    }                                                                                              \
    void setter(const QVariant &value)                                                             \
    {                                                                                              \
        setValueAndNotify(member, value, QStringLiteral(#getter));                                 \
    }
    VALUE_KEY(enabled, setEnabled, m_enabled)
    VALUE_KEY(mask, setMask, m_mask)
    VALUE_KEY(tag, setTag, m_tag)
    VALUE_KEY(priority, setPriority, m_priority)
    VALUE_KEY(rotation, setRotation, m_rotation)
    VALUE_KEY(rowHeight, setRowHeight, m_rowHeight)
    VALUE_KEY(identifier, setIdentifier, m_identifier)
    VALUE_KEY(borderColor, setBorderColor, m_borderColor)
    VALUE_KEY(image, setImage, m_image)
#undef VALUE_KEY
    QVariant fixedRowHeight() const
    {
        // The height that the Row Height editor finds through its nonNilValueKeyPath; it is the
        // same for both items.
        return 17;
    }
    QVariant className() const
    {
        return QStringLiteral("NSTableView");
    }

    // Public so that the pages can fill in starting values without notifying anyone. A member left
    // unset stays an invalid QVariant, which stands for "no value".
    QVariant m_enabled, m_mask, m_tag, m_priority, m_rotation, m_rowHeight, m_identifier,
        m_borderColor, m_image;
};

// The page's owner: two selected items and the image names of the inspected application.
class ValueOwner : public platform::Object
{
    Q_OBJECT
    Q_PROPERTY(QObject *items READ items CONSTANT)
    Q_PROPERTY(QStringList imageResources READ imageResources CONSTANT)

public:
    explicit ValueOwner(QObject *parent = nullptr)
        : platform::Object(parent)
    {
        // The items are children of the owner, and ~QObject deletes children after the members are
        // gone, so they outlive m_controller, which refers to them.
        auto *first = new ValueItem(this);
        auto *second = new ValueItem(this);
        // Agreeing values, and values that differ so that the editors show multiple values.
        first->m_enabled = true;
        second->m_enabled = false;
        // 6 is 2 + 4, so bit 2 is set in both items and bit 4 in the first alone: the "Close" box
        // below gets agreeing values, the "Minimize" box differing ones.
        first->m_mask = 6;
        second->m_mask = 2;
        first->m_tag = 3;
        second->m_tag = 4;
        first->m_priority = second->m_priority = 750;
        first->m_rotation = second->m_rotation = 45;
        // The second item's row height is left invalid, so the selection mixes a number with no
        // value.
        first->m_rowHeight = 24;
        first->m_identifier = QStringLiteral("sidebar");
        second->m_identifier = QStringLiteral("content");
        first->m_borderColor = QVariant::fromValue(platform::Color::rgb(0.8, 0.1, 0.1));
        second->m_borderColor = QVariant::fromValue(platform::Color::rgb(0.1, 0.1, 0.8));
        first->m_image = second->m_image = QStringLiteral("NSAddTemplate");
        const QVariantList both { platform::fromObject(first), platform::fromObject(second) };
        m_controller.setContent(both);
        m_controller.setSelectedObjects(both);
    }

    QObject *items() { return &m_controller; }
    QStringList imageResources() const
    {
        return { QStringLiteral("NSAddTemplate"), QStringLiteral("NSRemoveTemplate"),
            QStringLiteral("NSShareTemplate") };
    }

private:
    platform::ArrayController m_controller;
};

// Turns a property name into a path from the owner through the controller's selection: "tag"
// becomes "items.selection.tag". The key has to be Latin-1.
QString selected(const char *key)
{
    return QStringLiteral("items.selection.") + QLatin1String(key);
}

} // namespace

void addValueEditorPages(Gallery &gallery)
{
    gallery.addPage(QStringLiteral("Value editors (two objects selected)"), [] {
        auto *host = new QWidget;
        auto *owner = new ValueOwner(host);
        auto *grid = new QGridLayout(host);
        grid->setContentsMargins(0, 0, 0, 0);
        grid->setHorizontalSpacing(4);
        grid->setVerticalSpacing(6);
        // Captions get at least 79 pixels. The two stretching columns share the rest: 340 less 79
        // and two gaps of 4 leaves 253 while the captions fit.
        grid->setColumnMinimumWidth(0, 79);
        grid->setColumnStretch(1, 1);
        grid->setColumnStretch(2, 1);
        int row = 0;
        // Places an editor in the current row and moves on once the row's last column is covered.
        // The defaults give 1 + 2 = 3, a full row; column 1 with span 1 gives 2 and stays, so the
        // next call must fill column 2, where 2 + 1 = 3 ends the row.
        const auto add = [&](const QString &caption, PZInspectorProperty *editor, int column = 1,
                             int span = 2) {
            // The grid takes over just the view, so the editor itself needs the host as parent to
            // be deleted with the page.
            editor->setParent(host);
            if (!caption.isEmpty()) {
                PZInspectorLabel *label = PZInspectorLabel::sliverLabel();
                label->setText(caption);
                // Roughly on the first line of the control's text.
                label->setContentsMargins(0, 6, 0, 0);
                grid->addWidget(label, row, 0, Qt::AlignRight | Qt::AlignTop);
            }
            grid->addWidget(editor->view(), row, column, 1, span, Qt::AlignTop);
            if (column + span >= 3)
                ++row;
        };

        using namespace Qt::StringLiterals;
        // The cast is unchecked: className has to name a kind of PZInspectorProperty.
        auto make = [owner](QStringView className, const PZEditorSettings &settings) {
            return static_cast<PZInspectorProperty *>(makeNode(className, owner, settings));
        };
        add(u"State"_s,
            make(u"PZInspectorBooleanProperty",
                { { "title"_L1, u"Enabled"_s }, { "keyPath"_L1, selected("enabled") } }));
        // Spans one column, so the row stays open for the "Minimize" box, which passes no caption
        // because column 0 already holds this one.
        add(u"Controls"_s,
            make(u"PZInspectorBooleanProperty",
                { { "title"_L1, u"Close"_s }, { "bits"_L1, quint64(2) },
                    { "keyPath"_L1, selected("mask") } }),
            1, 1);
        add(QString(),
            make(u"PZInspectorBooleanProperty",
                { { "title"_L1, u"Minimize"_s }, { "bits"_L1, quint64(4) },
                    { "keyPath"_L1, selected("mask") } }),
            2, 1);
        // A title wider than its column ends in an ellipsis.
        add(QString(),
            make(u"PZInspectorBooleanProperty",
                { { "title"_L1, u"Translates Mask Into Constraints"_s },
                    { "keyPath"_L1, selected("enabled") } }),
            2, 1);

        add(u"Tag"_s,
            make(u"PZInspectorNumberProperty",
                { { "title"_L1, u"Tag"_s }, { "keyPath"_L1, selected("tag") } }));
        // Both items hold 750, inside the range of 1 to 1000, so the slider has one agreed value
        // to show.
        add(u"Priority"_s,
            make(u"PZInspectorNumberProperty",
                { { "sliderType"_L1, u"SliderTypeLinear"_s },
                    { "formatStyle"_L1, u"FormatStyleDecimal"_s }, { "minimum"_L1, 1 },
                    { "maximum"_L1, 1000 }, { "keyPath"_L1, selected("priority") } }));
        add(u"Rotation"_s,
            make(u"PZInspectorNumberProperty",
                { { "sliderType"_L1, u"SliderTypeCircular"_s }, { "formatUnit"_L1, u"°"_s },
                    { "minimum"_L1, 0 }, { "maximum"_L1, 360 }, { "title"_L1, u"Degrees"_s },
                    { "keyPath"_L1, selected("rotation") } }));
        // Two paths work together here: rowHeight is the edited value, which may be missing, and
        // fixedRowHeight supplies 17 for the "Fixed" state.
        add(u"Row Height"_s,
            make(u"PZInspectorNumberProperty",
                { { "placeholder"_L1, u"Automatic"_s }, { "nonNilValueTitle"_L1, u"Fixed"_s },
                    { "nonNilValueKeyPath"_L1, selected("fixedRowHeight") },
                    { "keyPath"_L1, selected("rowHeight") } }));

        add(u"Identifier"_s,
            make(u"PZInspectorStringProperty",
                { { "placeholder"_L1, u"No identifier"_s },
                    { "keyPath"_L1, selected("identifier") } }));
        // className has no setter and is equal in both items, so this field shows one value and is
        // made read-only.
        add(u"Class"_s,
            make(u"PZInspectorStringProperty",
                { { "editable"_L1, false }, { "keyPath"_L1, selected("className") } }));

        add(u"Colors"_s,
            make(u"PZInspectorColorProperty",
                { { "title"_L1, u"Border"_s }, { "keyPath"_L1, selected("borderColor") } }));

        // The list of names is read from the owner itself, hence the path without the
        // "items.selection." prefix, while the chosen name is read from the selected items.
        add(u"Image"_s,
            make(u"PZInspectorResourceProperty",
                { { "title"_L1, u"Image"_s }, { "placeholder"_L1, u"Image Name"_s },
                    { "resourcesKeyPath"_L1, u"imageResources"_s },
                    { "keyPath"_L1, selected("image") } }));

        // An action has no value to edit, so it gets no key path.
        add(QString(),
            make(u"PZInspectorActionProperty", { { "title"_L1, u"Reload Resources"_s } }));
        // The last add has already advanced row, so this is the first unused one. It takes up
        // spare height and keeps the editors together at the top.
        grid->setRowStretch(row, 1);
        host->setFixedWidth(340);
        return host;
    });
    // Half as wide as the page: with the window narrowed, the field shows the number in exponent
    // notation with the digits that fit; widened again, every digit.
    gallery.addPage(QStringLiteral("Narrowed number field"), [] {
        auto *host = new QWidget;
        auto *item = new ValueItem(host);
        // 18446744073709551615, twenty digits and beyond the range of a signed 64-bit integer, so
        // the field needs both width and unsigned handling.
        item->m_tag = std::numeric_limits<quint64>::max();
        using namespace Qt::StringLiterals;
        // The item is the editor's owner here, so the path is plain "tag" with no controller or
        // selection in between.
        auto *editor = static_cast<PZInspectorProperty *>(makeNode(u"PZInspectorNumberProperty",
            item, { { "title"_L1, u"Tag"_s }, { "keyPath"_L1, u"tag"_s } }));
        editor->setParent(host);
        auto *row = new QHBoxLayout(host);
        row->setContentsMargins(0, 0, 0, 0);
        // The editor and the empty stretch have equal factors of 1, which is what halves the
        // width.
        row->addWidget(editor->view(), 1);
        row->addStretch(1);
        return host;
    });
}

#include "valuepages.moc"
