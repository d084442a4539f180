/*
 * Takes text snapshots of live windows and reports over a local socket what differs from a marked
 * one. The constructor walks the top-level windows, and watch() gives every accepted object a
 * fixed path and one spy per signal. From then on readFrames() hands each incoming frame to
 * answer(), which either stores a new mark or compares a fresh snapshot with the stored one.
 * Snapshots are hashes from a path-based key to text, so a key and the text of an unchanged value
 * have to come out the same on every read. The watched set is not extended later, so the windows
 * must exist before the probe does.
 */
#include "targetprobe.h"

#include "controlframes.h"

#include <QAbstractItemModel>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDebug>
#include <QHeaderView>
#include <QIcon>
#include <QItemSelectionModel>
#include <QMetaMethod>
#include <QMetaProperty>
#include <QPalette>
#include <QTableView>
#include <QTextDocument>
#include <QTreeView>
#include <QWidget>

namespace {

// An item model dumps at most this many items: the fixture's are far smaller.
constexpr int maxDumpedItems = 500;

// Colours are listed group by group and role by role, so an entry's position tells which colour it
// is. The alpha channel is kept, so a change of opacity alone shows too.
QString paletteText(const QPalette &palette)
{
    QStringList colors;
    for (int group = 0; group < QPalette::NColorGroups; ++group) {
        for (int role = 0; role < QPalette::NColorRoles; ++role)
            colors.append(palette.color(QPalette::ColorGroup(group), QPalette::ColorRole(role))
                              .name(QColor::HexArgb));
    }
    return colors.join(u' ');
}

// Only the theme name identifies an icon; icons without one all give the same fixed text.
QString iconText(const QIcon &icon)
{
    // A null icon has no name either, so it has to be told apart before the name is looked at.
    if (icon.isNull())
        return QStringLiteral("(no icon)");
    return icon.name().isEmpty() ? QStringLiteral("(unnamed icon)") : icon.name();
}

// A value as text that two reads of the same value give alike.
QString valueText(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return value.toString();
    case QMetaType::Double:
        // Seventeen significant digits tell any two different doubles apart, so even a change in
        // the last bit shows: 0.1 reads 0.10000000000000001.
        return QString::number(value.toDouble(), 'g', 17);
    case QMetaType::QString:
        return value.toString();
    case QMetaType::QRect: {
        const QRect rect = value.toRect();
        return QStringLiteral("%1,%2 %3x%4")
            .arg(rect.x())
            .arg(rect.y())
            .arg(rect.width())
            .arg(rect.height());
    }
    case QMetaType::QSize:
        return QStringLiteral("%1x%2").arg(value.toSize().width()).arg(value.toSize().height());
    case QMetaType::QIcon:
        return iconText(value.value<QIcon>());
    case QMetaType::QPalette:
        return paletteText(value.value<QPalette>());
    case QMetaType::QFont:
        return value.value<QFont>().toString();
    default:
        break;
    }
    // Each enumeration has a type id of its own, which the switch cannot list, so enumerations are
    // recognised by their flag and given as numbers.
    if (value.metaType().flags() & QMetaType::IsEnumeration)
        return QString::number(value.toLongLong());
    // Whatever is left takes its debug form, including the invalid value a model returns for a
    // role it has no data for.
    QString text;
    QDebug(&text).nospace() << value;
    return text;
}

// Walks the tree with an explicit stack: a popped parent has its whole block of rows and columns
// appended, and its items with children wait on the stack. The order depends on the model's
// structure alone, so two dumps of an unchanged model are equal.
void dumpModel(const QAbstractItemModel *model, const QString &path, QHash<QString, QString> *state)
{
    QStringList headers;
    for (int column = 0; column < model->columnCount(); ++column)
        headers.append(valueText(model->headerData(column, Qt::Horizontal)));
    state->insert(path + QStringLiteral(":headers"), headers.join(u'|'));
    QStringList items;
    std::vector<QModelIndex> pending { QModelIndex() };
    // The size is tested once per parent, so the children of one parent are dumped together or not
    // at all.
    while (!pending.empty() && items.size() < maxDumpedItems) {
        const QModelIndex parent = pending.back();
        pending.pop_back();
        for (int row = 0; row < model->rowCount(parent); ++row) {
            for (int column = 0; column < model->columnCount(parent); ++column) {
                const QModelIndex index = model->index(row, column, parent);
                items.append(valueText(index.data(Qt::DisplayRole)) + u'/'
                    + valueText(index.data(Qt::CheckStateRole)));
                // By Qt's convention children hang from the first column, so the other cells of a
                // row are not descended into.
                if (column == 0 && model->hasChildren(index))
                    pending.push_back(index);
            }
        }
    }
    state->insert(path + QStringLiteral(":items"), items.join(u'|'));
}

// Gives one entry per section in logical order: size, visual place, hidden or not, resize mode.
// "80@1/0" is a section 80 wide, shown second, in the interactive mode; a hidden one reports the
// size 0.
void dumpHeader(const QHeaderView *header, const QString &path, QHash<QString, QString> *state)
{
    QStringList sections;
    for (int logical = 0; logical < header->count(); ++logical)
        sections.append(
            QStringLiteral("%1@%2%3/%4")
                .arg(header->sectionSize(logical))
                .arg(header->visualIndex(logical))
                .arg(header->isSectionHidden(logical) ? QStringLiteral(" hidden") : QString())
                .arg(int(header->sectionResizeMode(logical))));
    state->insert(path + QStringLiteral(":sections"), sections.join(u'|'));
}

// What Qt keeps of the object outside its properties.
void dumpExtras(QObject *object, const QString &path, QHash<QString, QString> *state)
{
    // The tests below do not exclude each other: a header view, for example, is a widget too and
    // gets both sets of entries.
    if (auto *widget = qobject_cast<QWidget *>(object)) {
        state->insert(path + QStringLiteral(":deleteOnClose"),
            widget->testAttribute(Qt::WA_DeleteOnClose) ? QStringLiteral("yes")
                                                        : QStringLiteral("no"));
        state->insert(
            path + QStringLiteral(":windowFlags"), QString::number(int(widget->windowFlags())));
    }
    // The user data is included here because dumpModel() reads only the display and check state
    // roles.
    if (auto *combo = qobject_cast<QComboBox *>(object)) {
        QStringList items;
        for (int i = 0; i < combo->count(); ++i)
            items.append(combo->itemText(i) + u'/' + valueText(combo->itemData(i)));
        state->insert(path + QStringLiteral(":items"), items.join(u'|'));
    }
    if (auto *model = qobject_cast<QAbstractItemModel *>(object))
        dumpModel(model, path, state);
    if (auto *header = qobject_cast<QHeaderView *>(object))
        dumpHeader(header, path, state);
    if (auto *tree = qobject_cast<QTreeView *>(object)) {
        state->insert(
            path + QStringLiteral(":treePosition"), QString::number(tree->treePosition()));
        QStringList hidden;
        // A tree without a model has no columns to ask about and gets an empty entry.
        for (int column = 0; tree->model() && column < tree->model()->columnCount(); ++column)
            hidden.append(tree->isColumnHidden(column) ? QStringLiteral("1") : QStringLiteral("0"));
        state->insert(path + QStringLiteral(":hiddenColumns"), hidden.join(u' '));
    }
    if (auto *document = qobject_cast<QTextDocument *>(object))
        state->insert(path + QStringLiteral(":html"), document->toHtml());
}

// The application's code connects to widgets, actions, models and documents; Qt's own helpers
// inside them (a line edit's control, a style's animations) tick on their own.
bool isWatched(const QObject *object)
{
    return object->isWidgetType() || qobject_cast<const QAction *>(object)
        || qobject_cast<const QAbstractItemModel *>(object)
        || qobject_cast<const QItemSelectionModel *>(object)
        || qobject_cast<const QTextDocument *>(object);
}

// The object's place among its parent's children: its name, or its class and its number
// among its siblings of that class.
QString pathPart(const QObject *object)
{
    if (!object->objectName().isEmpty())
        return object->objectName();
    // Counts the earlier siblings of exactly the same class, so three unnamed labels under one
    // parent become [0], [1] and [2]. An object without a parent keeps 0.
    int number = 0;
    if (const QObject *parent = object->parent()) {
        for (const QObject *sibling : parent->children()) {
            if (sibling == object)
                break;
            if (sibling->metaObject() == object->metaObject())
                ++number;
        }
    }
    return QStringLiteral("%1[%2]")
        .arg(QLatin1StringView(object->metaObject()->className()))
        .arg(number);
}

// Joins the parts from the outermost parent inwards. The numbers depend on the siblings present at
// the time of the call, which is why watch() computes the path once and keeps it.
QString pathOf(const QObject *object)
{
    QString path = pathPart(object);
    for (const QObject *parent = object->parent(); parent; parent = parent->parent())
        path = pathPart(parent) + u'/' + path;
    return path;
}

// The entries of two states that differ, as "name: before -> after".
QStringList differences(const QHash<QString, QString> &before, const QHash<QString, QString> &after)
{
    // The first pass finds changed and new entries, the second those that vanished. A deleted
    // object shows in both: its bare path appears with "(gone)", and its properties go to
    // "(none)".
    QStringList lines;
    for (auto entry = after.cbegin(); entry != after.cend(); ++entry) {
        const QString earlier = before.value(entry.key(), QStringLiteral("(none)"));
        if (earlier != entry.value())
            lines.append(QStringLiteral("%1: %2 -> %3").arg(entry.key(), earlier, entry.value()));
    }
    for (auto entry = before.cbegin(); entry != before.cend(); ++entry) {
        if (!after.contains(entry.key()))
            lines.append(QStringLiteral("%1: %2 -> (none)").arg(entry.key(), entry.value()));
    }
    // A hash has no fixed order, so the lines are sorted to make the answer repeatable.
    lines.sort();
    return lines;
}

// The signals that fired between two counts, as "signal xN".
QStringList fired(const QHash<QString, qsizetype> &before, const QHash<QString, qsizetype> &after)
{
    QStringList lines;
    // A signal missing from the earlier counts reads as 0 there. With 2 at the mark and 5 now, the
    // line says x3.
    for (auto count = after.cbegin(); count != after.cend(); ++count) {
        if (const qsizetype times = count.value() - before.value(count.key()); times > 0)
            lines.append(QStringLiteral("%1 x%2").arg(count.key()).arg(times));
    }
    lines.sort();
    return lines;
}

} // namespace

// Watches what exists now. A window whose parent is another window is reached twice, as a
// top-level widget and as a descendant, but under the same path, so its entries coincide in the
// snapshots.
TargetProbe::TargetProbe(const QString &serverName)
{
    const QList<QWidget *> windows = QApplication::topLevelWidgets();
    for (QWidget *window : windows) {
        watch(window);
        const QList<QObject *> children = window->findChildren<QObject *>();
        for (QObject *child : children)
            watch(child);
    }
    // Connected before the socket, so that no frame arrives unheard. The socket serves as the
    // context object because the probe is not a QObject; being a member, it ends the connection
    // together with the probe.
    QObject::connect(&m_socket, &QLocalSocket::readyRead, &m_socket, [this] { readFrames(); });
    m_socket.connectToServer(serverName);
}

void TargetProbe::watch(QObject *object)
{
    if (!isWatched(object))
        return;
    // The path is stored beside a guarded pointer, so that state() can still name the object after
    // its deletion.
    const QString path = pathOf(object);
    m_watched.push_back({ object, path });
    const QMetaObject *meta = object->metaObject();
    // The index starts at 0, so inherited signals are included.
    for (int i = 0; i < meta->methodCount(); ++i) {
        const QMetaMethod method = meta->method(i);
        // A deletion is reported by state() as "(gone)" instead.
        if (method.methodType() != QMetaMethod::Signal || method.name() == "destroyed")
            continue;
        // The full signature keeps overloads apart. A spy can be neither copied nor moved, so the
        // vector, which moves its elements as it grows, holds it by pointer.
        m_spies.emplace_back(path + u'.' + QString::fromLatin1(method.methodSignature()),
            std::make_unique<QSignalSpy>(object, method));
    }
}

// One readyRead may stand for several frames, so the loop runs until there is none left to read;
// the replies go out in the order of the frames.
void TargetProbe::readFrames()
{
    while (const std::optional<QVariantList> frame = controlframes::read(&m_socket))
        controlframes::write(&m_socket, answer(*frame));
}

QVariantList TargetProbe::answer(const QVariantList &frame)
{
    // An empty frame gives an empty command and ends in the refusal below.
    const QString command = frame.value(0).toString();
    if (command == u"mark") {
        // Replaces the previous mark. The state is read before the counts, so a signal fired by
        // reading a property already belongs to the mark.
        m_markedState = state();
        m_markedCounts = signalCounts();
        return { true };
    }
    // Leaves the mark as it is, so it can be asked repeatedly against the same one. Before the
    // first mark every value counts as new.
    if (command == u"changes")
        return { true, differences(m_markedState, state()), fired(m_markedCounts, signalCounts()) };
    return { false, QStringLiteral("no command %1").arg(command) };
}

QHash<QString, QString> TargetProbe::state() const
{
    QHash<QString, QString> state;
    for (const Watched &watched : m_watched) {
        QObject *object = watched.object;
        // The guarded pointer is null once the object has been deleted.
        if (!object) {
            state.insert(watched.path, QStringLiteral("(gone)"));
            continue;
        }
        const QMetaObject *meta = object->metaObject();
        for (int i = 0; i < meta->propertyCount(); ++i) {
            const QMetaProperty property = meta->property(i);
            // Properties declared as not stored are derived from others and would report the same
            // change twice: moving a widget shows in its geometry, not again in its position.
            if (property.isReadable() && property.isWritable() && property.isStored())
                state.insert(watched.path + u'.' + QString::fromLatin1(property.name()),
                    valueText(property.read(object)));
        }
        dumpExtras(object, watched.path, &state);
    }
    return state;
}

// Signals that have not fired are left out, which fired() reads as 0.
QHash<QString, qsizetype> TargetProbe::signalCounts() const
{
    QHash<QString, qsizetype> counts;
    for (const auto &[name, spy] : m_spies) {
        if (spy->count() > 0)
            counts.insert(name, spy->count());
    }
    return counts;
}
