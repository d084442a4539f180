#include "gallery.h"

#include "inspector/tabbedinspector.h"
#include "layout/inspectorfactory.h"
#include "platform/valuetypes.h"
#include "stublayoutowner.h"

#include <QDateTime>

namespace {

// Two date pickers that agree on some keys and differ on others.
QList<PZStubComponent *> twoDatePickers(QObject *parent)
{
    const QStringList types
        = { QStringLiteral("NSDatePicker"), QStringLiteral("NSControl"), QStringLiteral("NSView") };
    const QStringList categories = { QStringLiteral("NSDatePickerCategory") };
    const QDate day(2026, 12, 14);
    auto properties = [&](int style, int elements, bool background, const QDateTime &date) {
        return QVariantMap {
            { QStringLiteral("datePickerStyle"), style },
            { QStringLiteral("datePickerMode"), 0 },
            { QStringLiteral("datePickerElements"), elements },
            { QStringLiteral("pzHasMinDate"), true },
            { QStringLiteral("pzMinDate"), QDateTime(QDate(2020, 1, 1), QTime(0, 0)) },
            { QStringLiteral("pzHasMaxDate"), false },
            { QStringLiteral("pzMaxDate"), QDateTime(QDate(2030, 12, 31), QTime(0, 0)) },
            { QStringLiteral("objectValue"), date },
            { QStringLiteral("drawsBackground"), background },
            { QStringLiteral("bezeled"), true },
            { QStringLiteral("textColor"),
                QVariant::fromValue(platform::Color::named(
                    QStringLiteral("System"), QStringLiteral("controlTextColor"))) },
            { QStringLiteral("backgroundColor"),
                QVariant::fromValue(platform::Color::rgb(1.0, 1.0, 0.9)) },
            { QStringLiteral("font"),
                QVariant::fromValue(platform::Font { QStringLiteral("Noto Sans"), 13 }) },
        };
    };
    return { new PZStubComponent(types, categories,
                 properties(2, 0xFE, true, QDateTime(day, QTime(9, 30))), parent),
        new PZStubComponent(types, categories,
            properties(0, 0xC0, false, QDateTime(day.addDays(1), QTime(9, 30))), parent) };
}

} // namespace

void addLayoutPages(Gallery &gallery)
{
    gallery.addPage(QStringLiteral("Built-in layout: Attributes over two date pickers"), [] {
        auto *host = new QWidget;
        auto *owner = new PZStubLayoutOwner(host);
        auto *inspector = PZInspectorFactory::createTabbedInspector(owner).release();
        inspector->setParent(host);
        inspector->selectInspector(1);
        QWidget *view = inspector->view();
        view->setParent(host);
        view->setFixedSize(280, 700);
        host->setFixedSize(280, 700);
        // The selection comes once the tree exists, as it does in the components inspector.
        owner->inspect(twoDatePickers(owner));
        return host;
    });
}
