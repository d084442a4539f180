/*
 * Builds three colour lists on first use and answers look-ups by list name and by key. The system
 * list is filled from the platform's table, the other two from literals. The order of the lists
 * and of their entries is kept, and look-ups take the first match, so reordering them can change
 * an answer.
 */
#include "uikit/colorlists.h"

#include "platform/systemcolors.h"

namespace {

using platform::Color;

// Keys are read as Latin-1, so a literal key outside that range would come out as other
// characters. The order of the initializer list is the order of the result.
QList<QPair<QString, Color>> entries(std::initializer_list<std::pair<const char *, Color>> list)
{
    QList<QPair<QString, Color>> result;
    for (const auto &[key, color] : list)
        result.append({ QString::fromLatin1(key), color });
    return result;
}

// Takes red from bits 16 to 23, green from 8 to 15 and blue from 0 to 7, each divided by 255:
// 0xffce6e gives 255, 206 and 110, or about 1.0, 0.808 and 0.431. Higher bits are ignored.
Color hex(unsigned rgb)
{
    return Color::rgb(
        ((rgb >> 16) & 0xff) / 255.0, ((rgb >> 8) & 0xff) / 255.0, (rgb & 0xff) / 255.0);
}

PZColorList systemList()
{
    // Named colours: two of the same value are still two colours, each under its own name.
    QList<QPair<QString, Color>> named;
    // Each entry stores a reference by catalogue and name, not the colour's current components.
    for (const platform::SystemColor &entry : platform::systemColors())
        named.append({ entry.name, Color::named(QStringLiteral("System"), entry.name) });
    return { QStringLiteral("System"), named };
}

PZColorList basicList()
{
    // The list is looked up by the name "Apple", not by the name of this function.
    return { QStringLiteral("Apple"),
        entries({
            { "Black", Color::rgb(0, 0, 0) },
            { "Blue", Color::rgb(0, 0, 1) },
            { "Brown", Color::rgb(0.6, 0.4, 0.2) },
            { "Cyan", Color::rgb(0, 1, 1) },
            { "Green", Color::rgb(0, 1, 0) },
            { "Magenta", Color::rgb(1, 0, 1) },
            { "Orange", Color::rgb(1, 0.5, 0) },
            { "Purple", Color::rgb(0.5, 0, 0.5) },
            { "Red", Color::rgb(1, 0, 0) },
            { "Yellow", Color::rgb(1, 1, 0) },
            { "White", Color::rgb(1, 1, 1) },
        }) };
}

PZColorList crayonList()
{
    // Some entries repeat a value or a key of the list before: "Licorice" equals its "Black", and
    // "Magenta" is in both with different values. A search across the lists therefore depends on
    // which list comes first.
    return { QStringLiteral("Crayons"),
        entries({
            { "Cantaloupe", hex(0xffce6e) },
            { "Honeydew", hex(0xceff6e) },
            { "Spindrift", hex(0x68ffce) },
            { "Sky", hex(0x6acfff) },
            { "Lavender", hex(0xd278ff) },
            { "Carnation", hex(0xff7fd3) },
            { "Licorice", hex(0x000000) },
            { "Snow", hex(0xffffff) },
            { "Salmon", hex(0xff7266) },
            { "Banana", hex(0xfffa66) },
            { "Flora", hex(0x68f96e) },
            { "Ice", hex(0x68fdff) },
            { "Orchid", hex(0x6a76ff) },
            { "Bubblegum", hex(0xff7afd) },
            { "Lead", hex(0x191919) },
            { "Mercury", hex(0xe6e6e6) },
            { "Tangerine", hex(0xff8802) },
            { "Lime", hex(0x83f902) },
            { "Sea Foam", hex(0x03f987) },
            { "Aqua", hex(0x0088ff) },
            { "Grape", hex(0x8931ff) },
            { "Strawberry", hex(0xff2987) },
            { "Tungsten", hex(0x333333) },
            { "Silver", hex(0xcccccc) },
            { "Maraschino", hex(0xff2101) },
            { "Lemon", hex(0xfffa03) },
            { "Spring", hex(0x05f802) },
            { "Turquoise", hex(0x00fdff) },
            { "Blueberry", hex(0x0433ff) },
            { "Magenta", hex(0xff40ff) },
            { "Iron", hex(0x4c4c4c) },
            { "Magnesium", hex(0xb3b3b3) },
            { "Mocha", hex(0x894800) },
            { "Fern", hex(0x458401) },
            { "Moss", hex(0x048942) },
            { "Ocean", hex(0x004a88) },
            { "Eggplant", hex(0x491a88) },
            { "Maroon", hex(0x881a48) },
            { "Steel", hex(0x666666) },
            { "Aluminum", hex(0x999999) },
            { "Cayenne", hex(0x891100) },
            { "Asparagus", hex(0x888501) },
            { "Clover", hex(0x028401) },
            { "Teal", hex(0x008688) },
            { "Midnight", hex(0x001888) },
            { "Plum", hex(0x881f88) },
            { "Tin", hex(0x7f7f7f) },
            { "Nickel", hex(0x808080) },
        }) };
}

} // namespace

// Keys come in entry order, so an index into the result is also an index into entries.
QStringList PZColorList::keys() const
{
    QStringList keys;
    for (const auto &entry : entries)
        keys.append(entry.first);
    return keys;
}

platform::Color PZColorList::colorForKey(const QString &key) const
{
    // A linear search that compares case: "red" does not find "Red". Should a key occur twice, the
    // earlier entry answers.
    for (const auto &entry : entries) {
        if (entry.first == key)
            return entry.second;
    }
    // An unknown key gives a default-constructed colour, which the caller has to tell apart from a
    // real entry itself.
    return {};
}

namespace colorlists {

const QList<PZColorList> &availableColorLists()
{
    // A function-local static is initialised once, even when several threads arrive together, and
    // the reference stays valid until the process ends.
    static const QList<PZColorList> lists { systemList(), basicList(), crayonList() };
    return lists;
}

// Returns a copy, so changing the result leaves the shared list as it was.
PZColorList colorListNamed(const QString &name)
{
    for (const PZColorList &list : availableColorLists()) {
        if (list.name == name)
            return list;
    }
    return {};
}

} // namespace colorlists
