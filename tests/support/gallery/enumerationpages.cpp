#include "gallery.h"

#include "inspector/inspectordateproperty.h"
#include "inspector/inspectorimageenumerationproperty.h"
#include "inspector/inspectormenuactionproperty.h"
#include "inspector/inspectorsliver.h"
#include "inspector/inspectortextenumerationproperty.h"
#include "objectmodel/arraycontroller.h"
#include "objectmodel/object.h"
#include "platform/value.h"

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
    Q_PROPERTY(QDateTime date READ date WRITE setDate)
    Q_PROPERTY(QDateTime minDate READ minDate WRITE setMinDate)

public:
    EnumItem(int alignment, int policy, int border, const QDateTime &date, QObject *parent)
        : platform::Object(parent)
        , m_alignment(alignment)
        , m_policy(policy)
        , m_border(border)
        , m_date(date)
        , m_minDate(QDateTime(QDate(2020, 1, 1), QTime(0, 0)))
    { }

    int alignment() const { return m_alignment; }
    void setAlignment(int v) { setValueAndNotify(m_alignment, v, QStringLiteral("alignment")); }
    int policy() const { return m_policy; }
    void setPolicy(int v) { setValueAndNotify(m_policy, v, QStringLiteral("policy")); }
    int border() const { return m_border; }
    void setBorder(int v) { setValueAndNotify(m_border, v, QStringLiteral("border")); }
    QDateTime date() const { return m_date; }
    void setDate(const QDateTime &v) { setValueAndNotify(m_date, v, QStringLiteral("date")); }
    QDateTime minDate() const { return m_minDate; }
    void setMinDate(const QDateTime &v)
    {
        setValueAndNotify(m_minDate, v, QStringLiteral("minDate"));
    }

private:
    int m_alignment;
    int m_policy;
    int m_border;
    QDateTime m_date;
    QDateTime m_minDate;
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
        const int x = alignment == 0 ? 2 : alignment == 1 ? (16 - width) / 2 : 14 - width;
        painter.drawLine(x, 3 + line * 3, x + width, 3 + line * 3);
    }
    return QIcon(pixmap);
}

PZInspectorSliver *sliver(EnumOwner *owner, const QString &title, PZInspectorProperty *editor)
{
    auto *row = new PZInspectorSliver(owner);
    row->setTitle(title);
    row->setProperties({ editor });
    return row;
}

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

            auto *alignment = new PZInspectorImageEnumerationProperty(owner);
            alignment->setKeyPath(selected("alignment"));
            QList<PZOption> alignments;
            const QStringList alignmentTitles { QStringLiteral("Left"), QStringLiteral("Centre"),
                QStringLiteral("Right") };
            for (int i = 0; i < 3; ++i) {
                PZOption option(alignmentTitles[i], i);
                option.setImage(alignmentImage(i));
                alignments.append(option);
            }
            alignment->setOptionGroups({ new PZOptionGroup(alignments) });
            rows.append(sliver(owner, QStringLiteral("Alignment"), alignment));

            auto *policy = new PZInspectorTextEnumerationProperty(owner);
            policy->setKeyPath(selected("policy"));
            policy->setOptionGroups({ new PZOptionGroup(
                { PZOption(QStringLiteral("Regular"), 0), PZOption(QStringLiteral("Accessory"), 1),
                    PZOption(QStringLiteral("Prohibited"), 2) }) });
            rows.append(sliver(owner, QStringLiteral("Policy"), policy));

            // Bits 1 and 2 only: the items agree there, though not on bit 0.
            auto *border = new PZInspectorTextEnumerationProperty(owner);
            border->setKeyPath(selected("border"));
            border->setBitMask(0x6);
            border->setTitle(QStringLiteral("Bits 1–2"));
            PZOption disabled(QStringLiteral("Bezel (unavailable)"), 6);
            disabled.setEnabled(false);
            border->setOptionGroups({ new PZOptionGroup({ PZOption(QStringLiteral("None"), 0),
                                          PZOption(QStringLiteral("Line"), 2) }),
                new PZOptionGroup({ PZOption(QStringLiteral("Groove"), 4), disabled }) });
            rows.append(sliver(owner, QStringLiteral("Border"), border));

            auto *arrange = new PZInspectorMenuActionProperty(owner);
            arrange->setTitle(QStringLiteral("Position Graphic"));
            arrange->setMenuItemsKeyPath(QStringLiteral("arrangeMenuItems"));
            rows.append(sliver(owner, QStringLiteral("Arrange"), arrange));

            auto *date = new PZInspectorDateProperty(owner);
            date->setKeyPath(selected("date"));
            rows.append(sliver(owner, QStringLiteral("Date"), date));

            auto *minDate = new PZInspectorDateProperty(owner);
            minDate->setKeyPath(selected("minDate"));
            minDate->setTitle(QStringLiteral("Minimum"));
            rows.append(sliver(owner, QStringLiteral("Limit"), minDate));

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
