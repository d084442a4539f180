// Milliseconds the companion spends on one "get-components" of a window of widgets, with the
// real types table and with its NSView type carrying many categories more, the size of a
// snapshot of a very large widget, and what giving a shown combo box a new list of items costs
// (every row differing, then the same list reversed).
//
//   bench_companion [--widgets N] [--categories N] [--items N,N,…]
#include "companion/core/keys/comboitems.h"
#include "companion/core/link/companionsession.h"
#include "wire/typesfactory.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdio>

namespace {

// Adds distinct made-up category names to the NSView entry of the real table and leaves the other
// types as they are, so a difference in timing comes from the size of that one list.
QVariantList typesWithCategories(int count)
{
    QVariantList types = PZTypesFactory().createTypes();
    for (QVariant &entry : types) {
        QVariantMap type = entry.toMap();
        if (type.value(QStringLiteral("class")) != QStringLiteral("NSView"))
            continue;
        QVariantList categories = type.value(QStringLiteral("categories")).toList();
        for (int i = 0; i < count; ++i)
            categories.append(QStringLiteral("BenchCategory%1").arg(i));
        type.insert(QStringLiteral("categories"), categories);
        // toMap() and toList() return copies, so the longer list has to be put back into the map
        // and the map into the entry; without this the table would come out unchanged.
        entry = type;
    }
    return types;
}

// Returns the mean of the rounds, not the best: 250,000,000 ns over 5 rounds gives 50 ms. The
// number of rounds must not be zero.
double getComponentsMilliseconds(companion::CompanionSession &session, int rounds)
{
    QElapsedTimer timer;
    timer.start();
    for (int round = 0; round < rounds; ++round)
        session.receive(
            QVariantMap { { QStringLiteral("command"), QStringLiteral("get-components") } });
    return timer.nsecsElapsed() / 1e6 / rounds;
}

QStringList items(int count, const QString &prefix)
{
    QStringList list;
    for (int i = 0; i < count; ++i)
        list.append(QStringLiteral("%1 %2").arg(prefix).arg(i));
    return list;
}

// Timed once rather than averaged, since the call changes the combo box and a repeat with the same
// list would measure a different case.
double setItemsMilliseconds(QComboBox *combo, const QStringList &list)
{
    QElapsedTimer timer;
    timer.start();
    companion::comboitems::setItems(combo, list);
    return timer.nsecsElapsed() / 1e6;
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    int widgets = 100;
    int categories = 16'000;
    QList<int> itemCounts { 4'096, 10'000, 40'000 };
    const QStringList arguments = application.arguments();
    // Arguments are read in pairs after the program name. An unknown pair is skipped, and a last
    // argument without a partner is ignored.
    for (qsizetype i = 1; i + 1 < arguments.size(); i += 2) {
        if (arguments.at(i) == QStringLiteral("--widgets"))
            widgets = arguments.at(i + 1).toInt();
        else if (arguments.at(i) == QStringLiteral("--categories"))
            categories = arguments.at(i + 1).toInt();
        else if (arguments.at(i) == QStringLiteral("--items")) {
            // The given counts replace the defaults instead of adding to them; "100,200" leaves
            // just those two.
            itemCounts.clear();
            for (const QString &count : arguments.at(i + 1).split(u','))
                itemCounts.append(count.toInt());
        }
    }

    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    for (int i = 0; i < widgets; ++i)
        layout->addWidget(new QPushButton(QStringLiteral("Button %1").arg(i)));

    // The replies are discarded, as only the time spent in receive() matters here.
    companion::CompanionSession session([](const QVariantMap &) {});
    const auto load = [&](const QVariantList &types) {
        session.receive(QVariantMap { { QStringLiteral("command"), QStringLiteral("set-types") },
            { QStringLiteral("types"), types } });
    };
    // The same session and widgets are measured with the real table first and the enlarged one
    // second, so the two printed times can be compared directly.
    load(PZTypesFactory().createTypes());
    std::printf("get-components, %d widgets, real table: %.1f ms\n", widgets,
        getComponentsMilliseconds(session, 5));
    load(typesWithCategories(categories));
    std::printf("get-components, %d widgets, %d categories more: %.1f ms\n", widgets, categories,
        getComponentsMilliseconds(session, 5));

    // Created only after the timings above, so that it is not among the widgets they cover.
    QLabel canvas(QStringLiteral("canvas"));
    canvas.resize(16'000, 16'000);
    QByteArray png;
    // Each message overwrites the bytes, and one without an image leaves them empty. In that case
    // the decoded image is null and prints as 0x0 with 0 bytes.
    companion::CompanionSession snapshots([&](const QVariantMap &message) {
        png = message.value(QStringLiteral("image")).toByteArray();
    });
    load(PZTypesFactory().createTypes());
    // Sent before the image request, whose component number is looked up in this session's own
    // registry.
    snapshots.receive(
        QVariantMap { { QStringLiteral("command"), QStringLiteral("get-components") } });
    QElapsedTimer timer;
    timer.start();
    snapshots.receive(QVariantMap { { QStringLiteral("command"), QStringLiteral("get-image") },
        { QStringLiteral("component"), snapshots.registry().indexOf(&canvas) } });
    const QImage image = QImage::fromData(png, "PNG");
    std::printf("snapshot of a 16000x16000 widget: %dx%d, %lld bytes, %.1f ms\n", image.width(),
        image.height(), qint64(png.size()), timer.nsecsElapsed() / 1e6);

    // A fresh combo box for each count keeps one size from affecting the next. The first change
    // replaces every text; the second keeps the same texts in opposite order, so of three rows
    // "Other 2" comes first and only the middle one stays where it was.
    for (const int count : std::as_const(itemCounts)) {
        QComboBox combo;
        combo.setEditable(true);
        combo.addItems(items(count, QStringLiteral("Item")));
        combo.show();
        QStringList other = items(count, QStringLiteral("Other"));
        const double replaced = setItemsMilliseconds(&combo, other);
        std::reverse(other.begin(), other.end());
        const double reversed = setItemsMilliseconds(&combo, other);
        std::printf("combo box of %d items given a new list: %.1f ms, reversed: %.1f ms\n", count,
            replaced, reversed);
    }
    return 0;
}
