#include "gallery.h"

#include "inspector/inspectoractionproperty.h"
#include "inspector/inspectorbooleanproperty.h"
#include "inspector/inspectorcolorproperty.h"
#include "inspector/inspectorlabel.h"
#include "inspector/inspectornumberproperty.h"
#include "inspector/inspectorresourceproperty.h"
#include "inspector/inspectorstringproperty.h"
#include "objectmodel/arraycontroller.h"
#include "objectmodel/object.h"
#include "platform/value.h"
#include "platform/valuetypes.h"

#include <QGridLayout>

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
        return 17;
    }
    QVariant className() const
    {
        return QStringLiteral("NSTableView");
    }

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
        auto *first = new ValueItem(this);
        auto *second = new ValueItem(this);
        // Agreeing values, and values that differ so that the editors show multiple values.
        first->m_enabled = true;
        second->m_enabled = false;
        first->m_mask = 6;
        second->m_mask = 2;
        first->m_tag = 3;
        second->m_tag = 4;
        first->m_priority = second->m_priority = 750;
        first->m_rotation = second->m_rotation = 45;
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
        grid->setColumnMinimumWidth(0, 79);
        grid->setColumnStretch(1, 1);
        grid->setColumnStretch(2, 1);
        int row = 0;
        const auto add = [&](const QString &caption, PZInspectorProperty *editor, int column = 1,
                             int span = 2) {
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

        auto *enabled = new PZInspectorBooleanProperty(owner);
        enabled->setTitle(QStringLiteral("Enabled"));
        enabled->setKeyPath(selected("enabled"));
        add(QStringLiteral("State"), enabled);
        auto *close = new PZInspectorBooleanProperty(owner);
        close->setTitle(QStringLiteral("Close"));
        close->setBits(quint64(2));
        close->setKeyPath(selected("mask"));
        add(QStringLiteral("Controls"), close, 1, 1);
        auto *minimize = new PZInspectorBooleanProperty(owner);
        minimize->setTitle(QStringLiteral("Minimize"));
        minimize->setBits(quint64(4));
        minimize->setKeyPath(selected("mask"));
        add(QString(), minimize, 2, 1);

        auto *tag = new PZInspectorNumberProperty(owner);
        tag->setTitle(QStringLiteral("Tag"));
        tag->setKeyPath(selected("tag"));
        add(QStringLiteral("Tag"), tag);
        auto *priority = new PZInspectorNumberProperty(owner);
        priority->setSliderType(PZInspectorNumberProperty::SliderTypeLinear);
        priority->setFormatStyle(PZInspectorNumberProperty::FormatStyleDecimal);
        priority->setMinimum(1);
        priority->setMaximum(1000);
        priority->setKeyPath(selected("priority"));
        add(QStringLiteral("Priority"), priority);
        auto *rotation = new PZInspectorNumberProperty(owner);
        rotation->setSliderType(PZInspectorNumberProperty::SliderTypeCircular);
        rotation->setFormatUnit(QStringLiteral("°"));
        rotation->setMinimum(0);
        rotation->setMaximum(360);
        rotation->setTitle(QStringLiteral("Degrees"));
        rotation->setKeyPath(selected("rotation"));
        add(QStringLiteral("Rotation"), rotation);
        auto *rowHeight = new PZInspectorNumberProperty(owner);
        rowHeight->setPlaceholder(QStringLiteral("Automatic"));
        rowHeight->setNonNilValueTitle(QStringLiteral("Fixed"));
        rowHeight->setNonNilValueKeyPath(selected("fixedRowHeight"));
        rowHeight->setKeyPath(selected("rowHeight"));
        add(QStringLiteral("Row Height"), rowHeight);

        auto *identifier = new PZInspectorStringProperty(owner);
        identifier->setPlaceholder(QStringLiteral("No identifier"));
        identifier->setKeyPath(selected("identifier"));
        add(QStringLiteral("Identifier"), identifier);
        auto *className = new PZInspectorStringProperty(owner);
        className->setEditable(false);
        className->setKeyPath(selected("className"));
        add(QStringLiteral("Class"), className);

        auto *border = new PZInspectorColorProperty(owner);
        border->setTitle(QStringLiteral("Border"));
        border->setKeyPath(selected("borderColor"));
        add(QStringLiteral("Colors"), border);

        auto *image = new PZInspectorResourceProperty(owner);
        image->setTitle(QStringLiteral("Image"));
        image->setPlaceholder(QStringLiteral("Image Name"));
        image->setResourcesKeyPath(QStringLiteral("imageResources"));
        image->setKeyPath(selected("image"));
        add(QStringLiteral("Image"), image);

        auto *action = new PZInspectorActionProperty(owner);
        action->setTitle(QStringLiteral("Reload Resources"));
        add(QString(), action);
        grid->setRowStretch(row, 1);
        host->setFixedWidth(340);
        return host;
    });
}

#include "valuepages.moc"
