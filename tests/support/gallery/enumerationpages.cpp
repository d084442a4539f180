/*
 * Builds one page of six rows, each a titled sliver around one editor: an image enumeration, two
 * text enumerations, a menu and two dates. The owner's controller holds two items as content and
 * selection; they differ in alignment, policy and date but agree on the minimum date, so the
 * editors meet both mixed and shared values. The rows are gathered in a list first and laid out in
 * that order at the end.
 */
#include "gallery.h"

#include "inspector/inspectorproperty.h"
#include "inspector/inspectorsliver.h"
#include "inspector/inspectortextenumerationproperty.h"
#include "inspector/optiongroup.h"
#include "objectmodel/arraycontroller.h"
#include "objectmodel/object.h"
#include "platform/value.h"
#include "platform/valuetypes.h"

#include <QAction>
#include <QDateTime>
#include <QPainter>
#include <QVBoxLayout>

namespace {

// One edited object: the enumerations and dates the page shows.
class EnumItem : public platform::Object
{
    Q_OBJECT
    Q_PROPERTY(int alignment READ alignment WRITE setAlignment)
    Q_PROPERTY(int policy READ policy WRITE setPolicy)
    Q_PROPERTY(int border READ border WRITE setBorder)
    Q_PROPERTY(platform::Date date READ date WRITE setDate)
    Q_PROPERTY(platform::Date minDate READ minDate WRITE setMinDate)

public:
    EnumItem(int alignment, int policy, int border, const QDateTime &date, QObject *parent)
        : platform::Object(parent)
        , m_alignment(alignment)
        , m_policy(policy)
        , m_border(border)
        , m_date(platform::Date::fromDateTime(date))
        , m_minDate(platform::Date::fromDateTime(QDateTime(QDate(2020, 1, 1), QTime(0, 0))))
    { }

    int alignment() const { return m_alignment; }
    // The string has to match the property name, which selected() puts at the end of the key path;
    // the same holds for the other setters.
    void setAlignment(int v) { setValueAndNotify(m_alignment, v, QStringLiteral("alignment")); }
    int policy() const { return m_policy; }
    void setPolicy(int v) { setValueAndNotify(m_policy, v, QStringLiteral("policy")); }
    int border() const { return m_border; }
    void setBorder(int v) { setValueAndNotify(m_border, v, QStringLiteral("border")); }
    platform::Date date() const { return m_date; }
    void setDate(const platform::Date &v) { setValueAndNotify(m_date, v, QStringLiteral("date")); }
    platform::Date minDate() const { return m_minDate; }
    void setMinDate(const platform::Date &v)
    {
        setValueAndNotify(m_minDate, v, QStringLiteral("minDate"));
    }

private:
    int m_alignment;
    int m_policy;
    int m_border;
    // Dates as the wire delivers them.
    platform::Date m_date;
    platform::Date m_minDate;
};

// Two selected items that disagree on some keys, and the arrange commands.
class EnumOwner : public platform::Object
{
    Q_OBJECT
    Q_PROPERTY(QObject *items READ items CONSTANT)
    Q_PROPERTY(QVariant arrangeMenuItems READ arrangeMenuItems CONSTANT)

public:
    explicit EnumOwner(QObject *parent)
        : platform::Object(parent)
    {
        const QDate day(2026, 12, 14);
        QVariantList content;
        // Alignment and policy are 0 here and 2 in the next item, the dates are one day apart at
        // the same time, 9:30, and the borders 0x12 and 0x13 differ in bit 0 alone.
        content.append(
            platform::fromObject(new EnumItem(0, 0, 0x12, QDateTime(day, QTime(9, 30)), this)));
        content.append(platform::fromObject(
            new EnumItem(2, 2, 0x13, QDateTime(day.addDays(1), QTime(9, 30)), this)));
        m_controller.setContent(content);
        m_controller.setSelectedObjects(content);
        for (const QString &title : { tr("Bring to Front"), tr("Send to Back"), tr("Centre") })
            m_commands.append(platform::fromObject(new QAction(title, this)));
    }

    QObject *items() { return &m_controller; }
    QVariant arrangeMenuItems() const { return m_commands; }

private:
    platform::ArrayController m_controller;
    QVariantList m_commands;
};

// A small picture of text lines aligned left, centred or right.
QIcon alignmentImage(int alignment)
{
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setPen(QPen(QColor(60, 60, 60), 1.5));
    const int widths[] = { 12, 8, 12, 6 };
    for (int line = 0; line < 4; ++line) {
        const int width = widths[line];
        // Lines keep 2 pixels from the side edges of the 16 pixel square. With width 8, x is 2 for
        // left, (16 - 8) / 2 = 4 for centre and 14 - 8 = 6 for right; the widest lines, 12, start
        // at 2 in all three. A value other than 0 or 1 counts as right.
        const int x = alignment == 0 ? 2 : alignment == 1 ? (16 - width) / 2 : 14 - width;
        painter.drawLine(x, 3 + line * 3, x + width, 3 + line * 3);
    }
    return QIcon(pixmap);
}

// Makes a titled row holding one editor. The row gets no parent here; the page function sets it
// once all rows exist.
PZInspectorSliver *sliver(EnumOwner *owner, const QString &title, PZInspectorProperty *editor)
{
    auto *row = makeNode<PZInspectorSliver>(owner, { { QLatin1StringView("title"), title } });
    row->setProperties({ editor });
    return row;
}

// Turns a property name into a path from the owner through its controller's selection: border
// becomes items.selection.border.
QString selected(const char *key)
{
    return QStringLiteral("items.selection.") + QLatin1String(key);
}

} // namespace

void addEnumerationPages(Gallery &gallery)
{
    gallery.addPage(
        QStringLiteral("Enumeration, menu and date editors (two objects selected)"), [] {
            auto *host = new QWidget;
            auto *owner = new EnumOwner(host);
            auto *layout = new QVBoxLayout(host);
            layout->setContentsMargins(0, 0, 0, 0);
            layout->setSpacing(0);
            QList<PZInspectorSliver *> rows;

            using namespace Qt::StringLiterals;
            // Makes an editor from its class name given as text. The cast is not checked, so the
            // name must belong to a class derived from PZInspectorProperty.
            const auto editor = [owner](QStringView className, const PZEditorSettings &settings) {
                return static_cast<PZInspectorProperty *>(makeNode(className, owner, settings));
            };
            // Each inner list becomes one group with its other two fields left empty, and the
            // whole is wrapped in a QVariant to serve as a setting.
            const auto groups = [](const QList<QList<PZOption>> &options) {
                PZOptionGroupDescriptions descriptions;
                for (const QList<PZOption> &group : options)
                    descriptions.append({ group, {}, {} });
                return QVariant::fromValue(descriptions);
            };

            QList<PZOption> alignments;
            const QStringList alignmentTitles { u"Left"_s, u"Centre"_s, u"Right"_s };
            // The index is both the option's value and the argument of alignmentImage(), so the
            // titles have to stay in the order left, centre, right.
            for (int i = 0; i < 3; ++i) {
                PZOption option(alignmentTitles[i], i);
                option.setImage(alignmentImage(i));
                alignments.append(option);
            }
            rows.append(sliver(owner, u"Alignment"_s,
                editor(u"PZInspectorImageEnumerationProperty",
                    { { "keyPath"_L1, selected("alignment") },
                        { "optionGroups"_L1, groups({ alignments }) } })));

            rows.append(sliver(owner, u"Policy"_s,
                editor(u"PZInspectorTextEnumerationProperty",
                    { { "keyPath"_L1, selected("policy") },
                        { "optionGroups"_L1,
                            groups({ { PZOption(u"Regular"_s, 0), PZOption(u"Accessory"_s, 1),
                                PZOption(u"Prohibited"_s, 2) } }) } })));

            // Bits 1 and 2 only: the items agree there, though not on bit 0.
            PZOption disabled(u"Bezel (unavailable)"_s, 6);
            disabled.setEnabled(false);
            // The option values are the masked bits in place, not shifted down: 0x12 & 0x6 and
            // 0x13 & 0x6 both give 2, which is Line. The options 0, 2, 4 and 6 cover each
            // combination of the two bits, split over two groups.
            rows.append(sliver(owner, u"Border"_s,
                editor(u"PZInspectorTextEnumerationProperty",
                    { { "keyPath"_L1, selected("border") }, { "bitMask"_L1, 0x6 },
                        { "title"_L1, u"Bits 1–2"_s },
                        { "optionGroups"_L1,
                            groups({ { PZOption(u"None"_s, 0), PZOption(u"Line"_s, 2) },
                                { PZOption(u"Groove"_s, 4), disabled } }) } })));

            // The path has no items.selection in front, because the commands belong to the owner
            // and not to the selected items.
            rows.append(sliver(owner, u"Arrange"_s,
                editor(u"PZInspectorMenuActionProperty",
                    { { "title"_L1, u"Position Graphic"_s },
                        { "menuItemsKeyPath"_L1, u"arrangeMenuItems"_s } })));

            rows.append(sliver(owner, u"Date"_s,
                editor(u"PZInspectorDateProperty", { { "keyPath"_L1, selected("date") } })));

            // Starts from one shared value, unlike the date row above, whose two items are a day
            // apart.
            rows.append(sliver(owner, u"Limit"_s,
                editor(u"PZInspectorDateProperty",
                    { { "keyPath"_L1, selected("minDate") }, { "title"_L1, u"Minimum"_s } })));

            for (PZInspectorSliver *row : std::as_const(rows)) {
                row->setParent(host);
                layout->addWidget(row->view());
            }
            layout->addStretch();
            host->setFixedSize(270, 250);
            return host;
        });
}

#include "enumerationpages.moc"
