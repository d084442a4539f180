#include "objectmodel/treecontroller.h"

#include "objectmodel/keyvaluecoding.h"
#include "objectmodel/valueidentity.h"
#include "platform/dispatch.h"
#include "platform/value.h"

#include <QHash>
#include <QSet>
#include <QVarLengthArray>

#include <algorithm>
#include <iterator>
#include <optional>

namespace platform {
namespace {

using namespace std::chrono_literals;

// The GUI time one pass of building ahead may take.
constexpr std::chrono::nanoseconds buildAheadShare = 8ms;
// The GUI time one pass of letting go of nodes taken away may take, and the nodes that go at
// once, in the turn that took them away, whatever the time: most removals are of a few rows. A
// node goes faster than the clock is read: the clock is read every few nodes.
constexpr std::chrono::nanoseconds letGoShare = 4ms;
constexpr qsizetype letGoAtOnce = 256;
constexpr qsizetype letGoClockStride = 4;
// The new rows one child list gains per turn of the event loop: a whole tree arriving at once
// (tens of thousands of roots) would hold the main thread while every node and row is made.
constexpr qsizetype insertedAtOnce = 4096;
// The changed child lists one turn of the event loop follows as they come, then for how long it
// goes on following them: a refresh that changes hundreds of lists across a large tree would hold
// the main thread while every one is compared and its rows announced.
constexpr qsizetype followedAtOnce = 64;
constexpr std::chrono::nanoseconds followShare = 3ms;
// The rows one turn of the event loop moves one at a time, for how long, and the most one list
// moves so: each move has a view walk every position it saved (a large selection's) as for a
// rearrangement of the whole tree. A list reordered further is rearranged at once, and lists
// reordered past a turn's share wait for one rearrangement of them all in a later turn, which
// takes a few milliseconds' worth of them at a time.
constexpr qsizetype movedAtOnce = 16;
constexpr std::chrono::nanoseconds movingShare = 2ms;
constexpr qsizetype movedPerList = 4;
constexpr std::chrono::nanoseconds reorderShare = 8ms;
// The passes bounded otherwise than by their own time (TimedPass::noTimeBound): those following
// changed lists keep to the turn's share, and each list gains its next share of new rows in one
// pass.

// The key every change of a child list is announced under, made once.
const QString &arrangedObjectsKey()
{
    static const QString key { TreeController::Key::arrangedObjects };
    return key;
}

// The rows of the node's children, by the identity of the object each represents: an object may
// be represented more than once.
using RowsOfObjects = QHash<ValueIdentity, QVarLengthArray<qsizetype, 1>>;
RowsOfObjects rowsOfObjects(const TreeNode *node)
{
    RowsOfObjects rows;
    rows.reserve(node->childCount());
    for (qsizetype row = 0; row < node->childCount(); ++row)
        rows[valueIdentity(node->childAt(row)->representedObject())].append(row);
    return rows;
}

bool isUnbuilt(const std::unique_ptr<TreeNode> &node)
{
    return !node->hasBuiltChildren();
}

} // namespace

TreeController::TreeController(QObject *parent)
    : Object(parent)
    , m_root(std::make_unique<TreeNode>(QVariant()))
    , m_letGoPasses(this, letGoShare, [this](TimedPass &pass) { return letGoPass(pass); })
    , m_arrivalPasses(
          this, TimedPass::noTimeBound, [this](TimedPass &) { return arrivalPass(); },
          Passes::Queue::BehindTimers)
    , m_followPasses(this, TimedPass::noTimeBound, [this](TimedPass &) { return followPass(); })
    , m_reorderPasses(this, reorderShare, [this](TimedPass &pass) { return reorderPass(pass); })
    , m_buildAheadPasses(
          this, buildAheadShare, [this](TimedPass &pass) { return buildAheadPass(pass); })
{
    m_letGoPasses.setClockStride(letGoClockStride);
    // Told once the next pass is queued: what the selection's observers queue comes after it.
    m_followPasses.setAfterPass([this] {
        if (std::exchange(m_followedInPass, false))
            dropRemovedFromSelection();
    });
}

TreeController::~TreeController()
{
    unwatch(m_root.get());
    std::move(m_retired.begin(), m_retired.end(), std::back_inserter(m_leaving));
    m_retired.clear();
    letGoOfAll();
}

void TreeController::setChildrenKeyPath(const QString &keyPath)
{
    if (keyPath == m_childrenKeyPath)
        return;
    letGoOfAll();
    unwatch(m_root.get());
    unwatchRetired();
    m_childrenKeyPath = keyPath;
    rebuild();
}

void TreeController::setLeafKeyPath(const QString &keyPath)
{
    if (keyPath == m_leafKeyPath)
        return;
    letGoOfAll();
    unwatch(m_root.get());
    unwatchRetired();
    m_leafKeyPath = keyPath;
    rebuild();
}

void TreeController::setSortDescriptors(const SortDescriptors &descriptors)
{
    willChangeValue(Key::sortDescriptors);
    m_sortDescriptors = descriptors;
    didChangeValue(Key::sortDescriptors);
    rearrangeObjects();
}

void TreeController::setContent(const QVariantList &content)
{
    willChangeValue(Key::content);
    willChangeValue(arrangedObjectsKey());
    m_content = content;
    sync(m_root.get(), arranged(m_content));
    didChangeValue(arrangedObjectsKey());
    didChangeValue(Key::content);
    dropRemovedFromSelection();
}

void TreeController::rearrangeObjects()
{
    willChangeValue(arrangedObjectsKey());
    sync(m_root.get(), arranged(m_content));
    // Nodes whose children were never read read them fresh when first asked.
    std::vector<TreeNode *> pending;
    for (const auto &child : m_root->m_children)
        pending.push_back(child.get());
    while (!pending.empty()) {
        TreeNode *node = pending.back();
        pending.pop_back();
        if (!node->hasBuiltChildren())
            continue;
        sync(node, arranged(childObjects(node)));
        for (const auto &child : node->m_children)
            pending.push_back(child.get());
    }
    didChangeValue(arrangedObjectsKey());
    dropRemovedFromSelection();
}

// Takes every node away and arranges the content again, for a changed meaning of children.
void TreeController::rebuild()
{
    willChangeValue(arrangedObjectsKey());
    if (const qsizetype count = m_root->childCount()) {
        const bool announced = announcesRows();
        if (announced)
            Q_EMIT nodesAboutToBeRemoved(m_root.get(), 0, count - 1);
        retire(m_root->takeChildren(0, count));
        if (announced)
            Q_EMIT nodesRemoved(m_root.get(), 0, count - 1);
    }
    sync(m_root.get(), arranged(m_content));
    didChangeValue(arrangedObjectsKey());
    dropRemovedFromSelection();
}

void TreeController::beginRearranging(Rearrangement kind)
{
    if (m_rearrangingDepth++ == 0)
        m_resetting = kind == Rearrangement::Reset;
}

bool TreeController::endRearranging()
{
    if (--m_rearrangingDepth > 0)
        return false;
    const bool announced = std::exchange(m_rearrangementAnnounced, false);
    if (announced) {
        Q_EMIT nodesRearranged();
        // A new filter takes away most of a large tree: the nodes stop being followed and go
        // over later turns of the event loop, all but the first few hundred (a small change
        // leaves none behind), not within the keystroke.
        letGoMostLater(std::exchange(m_retired, {}));
    }
    m_resetting = false;
    if (std::exchange(m_arrangedChanging, false))
        didChangeValue(arrangedObjectsKey());
    dropRemovedFromSelection();
    return announced;
}

bool TreeController::announcesRows()
{
    if (m_rearrangingDepth == 0)
        return true;
    if (!std::exchange(m_rearrangementAnnounced, true))
        Q_EMIT nodesAboutToBeRearranged();
    return false;
}

// Nodes taken away while rearranging live until the rearrangement has been told, so that
// whoever kept them can still tell them apart; they are still followed meanwhile (a change
// of their children is passed over: they are out of the tree).
void TreeController::retire(std::vector<std::unique_ptr<TreeNode>> nodes)
{
    if (m_rearrangingDepth == 0)
        return;
    std::move(nodes.begin(), nodes.end(), std::back_inserter(m_retired));
}

// Nodes taken away while rearranging are followed until they go: they stop before the key
// path they are followed by changes.
void TreeController::unwatchRetired()
{
    for (const auto &node : m_retired)
        unwatch(node.get());
}

void TreeController::letGo(std::vector<std::unique_ptr<TreeNode>> nodes)
{
    std::move(nodes.begin(), nodes.end(), std::back_inserter(m_leaving));
    m_letGoPasses.runPass(letGoAtOnce);
}

void TreeController::letGoMostLater(std::vector<std::unique_ptr<TreeNode>> nodes)
{
    std::move(nodes.begin(), nodes.end(), std::back_inserter(m_leaving));
    TimedPass now = TimedPass::unbounded(letGoAtOnce);
    if (letGoPass(now))
        m_letGoPasses.schedule();
}

// Each node stops being followed (only nodes whose children were read are) and goes, its
// children taking its place in the queue.
bool TreeController::letGoPass(TimedPass &pass)
{
    while (!m_leaving.empty() && pass.next()) {
        std::unique_ptr<TreeNode> node = std::move(m_leaving.back());
        m_leaving.pop_back();
        if (node->hasBuiltChildren() && !node->isLeaf()) {
            if (QObject *object = objectValue(node->representedObject()))
                removeObserver(object, this, m_childrenKeyPath, node.get());
        }
        // The children outlive their parent here: they must not lead back to it (a change to
        // one before it goes asks whether it is still in the tree).
        for (auto &child : node->m_children) {
            child->m_parent = nullptr;
            m_leaving.push_back(std::move(child));
        }
        node->m_children.clear();
        node.reset();
    }
    return !m_leaving.empty();
}

void TreeController::letGoOfAll()
{
    TimedPass all = TimedPass::unbounded();
    letGoPass(all);
    m_letGoPasses.cancel();
}

bool TreeController::isInTree(const TreeNode *node) const
{
    while (node && node != m_root.get())
        node = node->parentNode();
    return node == m_root.get();
}

QVariantList TreeController::childObjects(const TreeNode *node) const
{
    if (node == m_root.get())
        return m_content;
    if (node->isLeaf() || m_childrenKeyPath.isEmpty())
        return {};
    return valueForKeyPath(node->representedObject(), m_childrenKeyPath).toList();
}

QVariantList TreeController::arranged(QVariantList objects) const
{
    return sortedBy(m_sortDescriptors, std::move(objects));
}

// Whether an object is already one of the parent's ancestors: its children would repeat
// without end.
bool TreeController::repeatsAncestor(const TreeNode *parent, const QVariant &object)
{
    const QObject *pointer = objectValue(object);
    for (const TreeNode *node = parent; pointer && node; node = node->parentNode()) {
        if (node->mayRepresent(pointer) && objectValue(node->representedObject()) == pointer)
            return true;
    }
    return false;
}

// A node whose children are read when first asked for; a leaf has none to read.
std::unique_ptr<TreeNode> TreeController::makeNode(const QVariant &object, TreeNode *parent)
{
    std::unique_ptr<TreeNode> node(new TreeNode(object, parent, this));
    node->m_leaf = m_childrenKeyPath.isEmpty() || repeatsAncestor(parent, object)
        || (!m_leafKeyPath.isEmpty() && boolValue(valueForKeyPath(object, m_leafKeyPath)));
    node->m_built = node->m_leaf;
    return node;
}

// Creates the child nodes of a node asked for its children the first time, and follows its
// children from then on. The new nodes are not announced: nobody can have seen rows below a node
// whose children were never asked for, so they are an item model's first answer for them. A node
// taken out of the tree (kept alive while a rearrangement is told) gets its children but is not
// followed: nothing would stop following it before it goes.
void TreeController::build(TreeNode *node)
{
    node->m_built = true;
    if (node->isLeaf())
        return;
    const QVariantList objects = arranged(childObjects(node));
    std::vector<std::unique_ptr<TreeNode>> children;
    children.reserve(size_t(objects.size()));
    for (const QVariant &object : objects)
        children.push_back(makeNode(object, node));
    const bool unbuilt = std::any_of(children.cbegin(), children.cend(), isUnbuilt);
    node->insertChildren(0, std::move(children));
    if (isInTree(node)) {
        watch(node);
        if (unbuilt)
            buildAheadBelow(node);
    }
}

void TreeController::setBuildsAhead(bool buildsAhead)
{
    if (buildsAhead == m_buildsAhead)
        return;
    m_buildsAhead = buildsAhead;
    m_buildAhead.clear();
    if (!buildsAhead)
        return;
    // Every built node may have unbuilt children.
    std::vector<TreeNode *> pending { m_root.get() };
    while (!pending.empty()) {
        TreeNode *node = pending.back();
        pending.pop_back();
        if (!node->hasBuiltChildren())
            continue;
        if (std::any_of(node->m_children.cbegin(), node->m_children.cend(), isUnbuilt))
            buildAheadBelow(node);
        for (const auto &child : node->m_children)
            pending.push_back(child.get());
    }
}

void TreeController::buildAheadBelow(TreeNode *node)
{
    if (!m_buildsAhead)
        return;
    m_buildAhead.emplace_back(node);
    if (m_buildAheadPasses.isScheduled())
        return;
    // The first pass waits a turn: the change that made the nodes is painted before.
    m_buildAheadWaits = true;
    m_buildAheadPasses.schedule();
}

// Builds the unbuilt children of the queued nodes until the pass has taken its time; the
// children's own children are queued in turn. Nodes that left the tree are passed over: nothing
// would stop following them.
bool TreeController::buildAheadPass(TimedPass &pass)
{
    if (std::exchange(m_buildAheadWaits, false))
        return true;
    while (!m_buildAhead.empty()) {
        const QPointer<TreeNode> node = m_buildAhead.back();
        m_buildAhead.pop_back();
        if (!node || !isInTree(node))
            continue;
        // Building reads the objects, which may change the tree: the node and its children are
        // looked at afresh for each child.
        for (size_t row = 0; node && row < node->m_children.size(); ++row) {
            TreeNode *child = node->m_children[row].get();
            if (child->hasBuiltChildren())
                continue;
            if (!pass.next()) {
                m_buildAhead.push_back(node);
                break;
            }
            build(child);
        }
        if (pass.isOver())
            break;
    }
    return !m_buildAhead.empty();
}

void TreeController::watch(TreeNode *node)
{
    if (QObject *object = objectValue(node->representedObject()))
        addObserver(object, this, m_childrenKeyPath, 0, node);
}

void TreeController::unwatch(TreeNode *node)
{
    // On the stack: most nodes taken away have few descendants.
    QVarLengthArray<TreeNode *, 64> pending { node };
    while (!pending.empty()) {
        TreeNode *current = pending.back();
        pending.pop_back();
        // Only nodes whose children were read follow them.
        if (current->hasBuiltChildren() && !current->isLeaf() && current != m_root.get()) {
            if (QObject *object = objectValue(current->representedObject()))
                removeObserver(object, this, m_childrenKeyPath, current);
        }
        for (const auto &child : current->m_children)
            pending.push_back(child.get());
    }
}

void TreeController::observeValue(const QString &, QObject *, const QVariantMap &, void *context)
{
    auto *node = static_cast<TreeNode *>(context);
    // A node taken away is followed until it goes. A list already waiting is read when its turn
    // comes, unless a rearrangement, told once whatever it holds, takes it in now.
    if (!isInTree(node) || (node->m_followPending && m_rearrangingDepth == 0))
        return;
    if (m_rearrangingDepth > 0) {
        follow(node);
        return;
    }
    if (!mayFollowNow()) {
        followLater(node);
        return;
    }
    follow(node);
    dropRemovedFromSelection();
}

void TreeController::follow(TreeNode *node)
{
    // A rearrangement (a new filter changing thousands of lists) is announced as one change of
    // the arranged objects, when it ends.
    if (m_rearrangingDepth > 0) {
        if (!std::exchange(m_arrangedChanging, true))
            willChangeValue(arrangedObjectsKey());
        sync(node, arranged(childObjects(node)));
        return;
    }
    willChangeValue(arrangedObjectsKey());
    sync(node, arranged(childObjects(node)), true);
    didChangeValue(arrangedObjectsKey());
}

// The first lists of a turn are followed whatever they cost, the next ones while the turn's share
// of time lasts. The turn ends when the event loop has run what was posted before it.
void TreeController::openFollowTurn()
{
    if (m_followTurn)
        return;
    m_followTurn.emplace(followShare, m_maxListsFollowedPerTurn);
    m_followTurn->setLeastItems(followedAtOnce);
    m_movedThisTurn = 0;
    m_movingThisTurn = {};
    dispatchToMain(this, [this] { m_followTurn.reset(); });
}

bool TreeController::mayFollowNow()
{
    openFollowTurn();
    return m_followTurn->next();
}

void TreeController::setMaxListsFollowedPerTurn(qsizetype count)
{
    m_maxListsFollowedPerTurn = std::max<qsizetype>(count, 0);
    // The turn under way keeps to it too.
    if (m_followTurn)
        m_followTurn->setMaxItems(m_maxListsFollowedPerTurn);
}

void TreeController::followLater(TreeNode *node)
{
    node->m_followPending = true;
    m_following.emplace_back(node);
    m_followPasses.schedule();
}

// The waiting lists, in the order they changed, each read as it is now, while the turn's share
// lasts (shared with the lists followed as they come); lists of nodes that left the tree
// meanwhile are passed over.
bool TreeController::followPass()
{
    bool followed = false;
    while (m_followedFromQueue < qsizetype(m_following.size())) {
        // Following a list may queue others: the queue may grow meanwhile.
        const QPointer<TreeNode> node = m_following[size_t(m_followedFromQueue)];
        if (node && isInTree(node)) {
            if (m_rearrangingDepth == 0 && !mayFollowNow())
                break;
            node->m_followPending = false;
            follow(node);
            followed = true;
        } else if (node) {
            node->m_followPending = false;
        }
        ++m_followedFromQueue;
    }
    const bool workLeft = m_followedFromQueue < qsizetype(m_following.size());
    if (!workLeft) {
        m_following.clear();
        m_followedFromQueue = 0;
    }
    m_followedInPass = followed;
    return workLeft;
}

// Brings the node's children in line with the objects: nodes of objects that left are removed,
// nodes of objects that stay are moved into place, new objects get new nodes.
//
// Rows are moved one at a time while this turn of the event loop has moved no more than a few;
// a list that needs more moves, or any once the turn has moved its share, is rearranged (told as
// one rearrangement): at once, or, when it may wait (a followed list), in the next pass of
// reorderings, with the other lists waiting.
void TreeController::sync(TreeNode *node, const QVariantList &objects, bool mayWait)
{
    // A node whose children were never read reads them fresh when first asked.
    if (!node->hasBuiltChildren())
        return;
    const QVariantList staged = firstArrivals(node, objects);
    const QVariantList &wanted = staged.isEmpty() ? objects : staged;
    if (syncInOrder(node, wanted))
        return;
    if (m_rearrangingDepth > 0) {
        syncRemovals(node, wanted);
        arrangeRows(node, wanted);
        return;
    }
    openFollowTurn();
    const qsizetype moves = movesNeeded(node, wanted, movedAtOnce);
    // What moving rows cost is known from the last rows moved: under a large selection one
    // move costs about as much as a rearrangement.
    const bool turnMoved = m_movedThisTurn + moves > movedAtOnce
        || m_movingThisTurn + moves * m_movingPerRow > movingShare;
    const bool rearranges = moves > movedPerList || (moves > 0 && turnMoved);
    if (rearranges && mayWait) {
        reorderLater(node);
        return;
    }
    syncRemovals(node, wanted);
    if (rearranges) {
        beginRearranging();
        arrangeRows(node, wanted);
        endRearranging();
        return;
    }
    const TimedPass moving(movingShare);
    syncInsertionsAndMoves(node, wanted);
    if (moves > 0) {
        const std::chrono::nanoseconds took = moving.elapsed();
        m_movedThisTurn += moves;
        m_movingThisTurn += took;
        m_movingPerRow = took / moves;
    }
}

// How many rows syncInsertionsAndMoves would move one at a time to bring the children, none of
// them missing from the objects once removals are made, into the objects' order: a child is
// moved when the row it should take holds another still to be placed. Counted up to the bound.
qsizetype TreeController::movesNeeded(
    const TreeNode *node, const QVariantList &objects, qsizetype bound) const
{
    // The rows of each object among the children, and how many of them are placed.
    const RowsOfObjects rows = rowsOfObjects(node);
    QHash<ValueIdentity, qsizetype> placedOf;
    std::vector<bool> placed(size_t(node->childCount()), false);
    qsizetype next = 0;
    qsizetype moves = 0;
    for (const QVariant &object : objects) {
        const ValueIdentity key = valueIdentity(object);
        const auto found = rows.constFind(key);
        qsizetype &taken = placedOf[key];
        // A new object, or one more of an object than the children hold, is inserted.
        if (found == rows.cend() || taken >= found->size())
            continue;
        const qsizetype row = found->at(taken++);
        while (next < qsizetype(placed.size()) && placed[size_t(next)])
            ++next;
        placed[size_t(row)] = true;
        if (row != next && ++moves > bound)
            return moves;
    }
    return moves;
}

// In a rearrangement: the children take the objects' order at once, each kept child in the place
// of its object (they hold no other once removals are made), new objects getting new nodes.
void TreeController::arrangeRows(TreeNode *node, const QVariantList &objects)
{
    // Told before the rows change.
    announcesRows();
    // The rows of each object's children, and how many of them are taken.
    const RowsOfObjects rows = rowsOfObjects(node);
    QHash<ValueIdentity, qsizetype> takenOf;
    std::vector<std::unique_ptr<TreeNode>> children;
    children.reserve(size_t(objects.size()));
    bool unbuilt = false;
    for (const QVariant &object : objects) {
        const ValueIdentity key = valueIdentity(object);
        const auto found = rows.constFind(key);
        qsizetype &taken = takenOf[key];
        if (found == rows.cend() || taken >= found->size()) {
            children.push_back(makeNode(object, node));
            unbuilt = unbuilt || !children.back()->hasBuiltChildren();
            continue;
        }
        children.push_back(std::move(node->m_children[size_t(found->at(taken++))]));
        children.back()->setRepresentedObject(object);
    }
    // Children of no object (removals are made before) go as removed ones do.
    std::vector<std::unique_ptr<TreeNode>> left;
    for (auto &child : node->m_children) {
        if (child) {
            child->m_parent = nullptr;
            left.push_back(std::move(child));
        }
    }
    node->m_children = std::move(children);
    for (const auto &child : node->m_children)
        child->m_parent = node;
    node->renumberFrom(0);
    retire(std::move(left));
    if (unbuilt)
        buildAheadBelow(node);
}

void TreeController::reorderLater(TreeNode *node)
{
    if (node->m_reorderPending)
        return;
    node->m_reorderPending = true;
    m_reordering.emplace_back(node);
    m_reorderPasses.schedule();
}

// The lists waiting, each read as it is now, in one rearrangement while the pass's time lasts.
bool TreeController::reorderPass(TimedPass &pass)
{
    beginRearranging();
    // Told before the pass's time starts: the views then walk every position they saved (a
    // large selection's), which is not the lists' work, and on a slow machine would leave the
    // pass time for one list only, making a rearrangement of each.
    if (std::any_of(m_reordering.cbegin(), m_reordering.cend(),
            [this](const QPointer<TreeNode> &node) { return node && isInTree(node); }))
        announcesRows();
    pass.restart();
    size_t done = 0;
    for (; done < m_reordering.size() && pass.next(); ++done) {
        const QPointer<TreeNode> node = m_reordering[done];
        if (!node)
            continue;
        node->m_reorderPending = false;
        if (isInTree(node))
            follow(node);
    }
    m_reordering.erase(m_reordering.begin(), m_reordering.begin() + qsizetype(done));
    endRearranging();
    return !m_reordering.empty();
}

// Each queued node still in the tree gains its next share of new rows; sharing them gets it
// queued again while more are to come.
bool TreeController::arrivalPass()
{
    std::vector<QPointer<TreeNode>> nodes = std::exchange(m_arriving, {});
    std::vector<TreeNode *> done;
    for (const QPointer<TreeNode> &node : nodes) {
        if (!node || !isInTree(node) || std::find(done.cbegin(), done.cend(), node) != done.cend())
            continue;
        done.push_back(node);
        willChangeValue(arrangedObjectsKey());
        sync(node, arranged(childObjects(node)));
        didChangeValue(arrangedObjectsKey());
    }
    dropRemovedFromSelection();
    return !m_arriving.empty();
}

namespace {

// The addresses of a list's objects, for lists short enough to keep on the stack.
using Addresses = QVarLengthArray<const QObject *, 32>;

// The object a value refers to, when it is a live object reference.
const QObject *liveReference(const QVariant &value)
{
    return isObjectReference(value) ? objectValue(value) : nullptr;
}

// The sorted addresses, or nothing when one repeats.
std::optional<Addresses> sortedWithoutRepeats(Addresses addresses)
{
    std::sort(addresses.begin(), addresses.end());
    if (std::adjacent_find(addresses.cbegin(), addresses.cend()) != addresses.cend())
        return std::nullopt;
    return addresses;
}

bool contains(const Addresses &sorted, const QObject *address)
{
    return std::binary_search(sorted.cbegin(), sorted.cend(), address);
}

} // namespace

// The common case of a list that lost some entries and gained others (a filter narrowed or
// widened) without any reordering: a run of rows removed is one left out of the objects, a run
// inserted one new among them. That holds, and gives the announcements the general walk below
// gives, when every value is a live object reference, neither side repeats one, and the objects
// on both sides keep their order; sorted addresses tell it without hashing every entry. Answers
// false, having changed nothing, when it does not hold.
bool TreeController::syncInOrder(TreeNode *node, const QVariantList &objects)
{
    Addresses present;
    present.reserve(node->childCount());
    for (const auto &child : node->m_children) {
        const QObject *object = liveReference(child->representedObject());
        if (!object)
            return false;
        present.append(object);
    }
    Addresses wanted;
    wanted.reserve(objects.size());
    for (const QVariant &value : objects) {
        const QObject *object = liveReference(value);
        if (!object)
            return false;
        wanted.append(object);
    }
    const auto sortedPresent = sortedWithoutRepeats(present);
    const auto sortedWanted = sortedPresent ? sortedWithoutRepeats(wanted) : std::nullopt;
    if (!sortedWanted)
        return false;
    Flags kept(present.size());
    for (qsizetype row = 0; row < present.size(); ++row)
        kept[row] = contains(*sortedWanted, present.at(row));
    Flags fresh(wanted.size());
    for (qsizetype row = 0; row < wanted.size(); ++row)
        fresh[row] = !contains(*sortedPresent, wanted.at(row));
    // The objects on both sides, in their order: the kept children and the objects not new
    // must be the same sequence.
    for (qsizetype from = 0, to = 0;; ++from, ++to) {
        while (from < present.size() && !kept[from])
            ++from;
        while (to < wanted.size() && fresh[to])
            ++to;
        if (from == present.size() || to == wanted.size())
            break;
        if (present.at(from) != wanted.at(to))
            return false;
    }
    removeRows(node, kept);
    for (qsizetype row = 0; row < objects.size(); ++row) {
        if (!fresh[row])
            continue;
        qsizetype last = row;
        while (last + 1 < objects.size() && fresh[last + 1])
            ++last;
        insertRows(node, objects, row, last);
        row = last;
    }
    return true;
}

// When the objects hold more new ones than a turn's share, the objects already present and the
// first new ones, in the objects' order, and the node is queued to gain the rest in later turns
// (from its objects as they are then: a newer change wins); otherwise nothing.
QVariantList TreeController::firstArrivals(TreeNode *node, const QVariantList &objects)
{
    const qsizetype share
        = m_maxNodesInsertedPerPass > 0 ? m_maxNodesInsertedPerPass : insertedAtOnce;
    if (objects.size() - share <= 0)
        return {};
    // Whether each object is already present: by sorted addresses when every child is a live
    // object reference, none repeated (the common case, and much cheaper than hashing), else by
    // identity counts.
    Addresses addresses;
    addresses.reserve(node->childCount());
    for (const auto &child : node->m_children) {
        const QObject *object = liveReference(child->representedObject());
        if (!object)
            break;
        addresses.append(object);
    }
    std::optional<Addresses> sorted;
    if (addresses.size() == node->childCount())
        sorted = sortedWithoutRepeats(std::move(addresses));
    Flags taken(sorted ? sorted->size() : 0);
    std::fill(taken.begin(), taken.end(), false);
    QHash<ValueIdentity, int> counts;
    if (!sorted) {
        counts.reserve(node->childCount());
        for (const auto &child : node->m_children)
            ++counts[valueIdentity(child->representedObject())];
    }
    const auto takePresent = [&](const QVariant &object) {
        if (!sorted) {
            const auto found = counts.find(valueIdentity(object));
            return found != counts.end() && found.value()-- > 0;
        }
        const QObject *address = liveReference(object);
        const auto at = std::lower_bound(sorted->cbegin(), sorted->cend(), address);
        if (!address || at == sorted->cend() || *at != address)
            return false;
        bool &once = taken[std::distance(sorted->cbegin(), at)];
        return !std::exchange(once, true);
    };
    QVariantList staged;
    staged.reserve(std::min(objects.size(), node->childCount() + share));
    qsizetype fresh = 0;
    bool more = false;
    for (const QVariant &object : objects) {
        if (takePresent(object)) {
            staged.append(object);
        } else if (fresh < share) {
            ++fresh;
            staged.append(object);
        } else {
            more = true;
        }
    }
    if (!more)
        return {};
    m_arriving.emplace_back(node);
    m_arrivalPasses.schedule();
    return staged;
}

void TreeController::syncRemovals(TreeNode *node, const QVariantList &objects)
{
    QHash<ValueIdentity, int> wanted;
    wanted.reserve(objects.size());
    for (const QVariant &object : objects)
        ++wanted[valueIdentity(object)];
    Flags kept(node->childCount());
    for (qsizetype row = 0; row < node->childCount(); ++row) {
        int &count = wanted[valueIdentity(node->childAt(row)->representedObject())];
        kept[row] = count > 0;
        if (count > 0)
            --count;
    }
    removeRows(node, kept);
}

// Takes away the children not kept, one run of rows at a time from the last.
void TreeController::removeRows(TreeNode *node, const Flags &kept)
{
    for (qsizetype last = node->childCount() - 1; last >= 0; --last) {
        if (kept[last])
            continue;
        qsizetype first = last;
        while (first > 0 && !kept[first - 1])
            --first;
        const bool announced = announcesRows();
        if (announced)
            Q_EMIT nodesAboutToBeRemoved(node, first, last);
        std::vector<std::unique_ptr<TreeNode>> taken = node->takeChildren(first, last - first + 1);
        if (announced)
            Q_EMIT nodesRemoved(node, first, last);
        if (m_rearrangingDepth > 0)
            retire(std::move(taken));
        else
            letGo(std::move(taken));
        last = first;
    }
}

void TreeController::syncInsertionsAndMoves(TreeNode *node, const QVariantList &objects)
{
    QHash<ValueIdentity, int> present;
    present.reserve(node->childCount());
    for (const auto &child : node->m_children)
        ++present[valueIdentity(child->representedObject())];
    for (qsizetype row = 0; row < objects.size(); ++row) {
        const ValueIdentity key = valueIdentity(objects.at(row));
        TreeNode *current = node->childAt(row);
        if (current && valueIdentity(current->representedObject()) == key) {
            current->setRepresentedObject(objects.at(row));
            --present[key];
            continue;
        }
        if (present.value(key) > 0) {
            qsizetype from = row + 1;
            while (valueIdentity(node->childAt(from)->representedObject()) != key)
                ++from;
            const bool announced = announcesRows();
            if (announced)
                Q_EMIT nodeAboutToBeMoved(node, from, row);
            node->moveChild(from, row);
            if (announced)
                Q_EMIT nodeMoved(node, from, row);
            --present[key];
            continue;
        }
        qsizetype last = row;
        while (last + 1 < objects.size() && present.value(valueIdentity(objects.at(last + 1))) == 0)
            ++last;
        insertRows(node, objects, row, last);
        row = last;
    }
}

// Gives the objects from first to last new nodes, at the same rows.
void TreeController::insertRows(
    TreeNode *node, const QVariantList &objects, qsizetype first, qsizetype last)
{
    std::vector<std::unique_ptr<TreeNode>> nodes;
    nodes.reserve(size_t(last - first + 1));
    for (qsizetype index = first; index <= last; ++index)
        nodes.push_back(makeNode(objects.at(index), node));
    const bool unbuilt = std::any_of(nodes.cbegin(), nodes.cend(), isUnbuilt);
    const bool announced = announcesRows();
    if (announced)
        Q_EMIT nodesAboutToBeInserted(node, first, last);
    node->insertChildren(first, std::move(nodes));
    if (announced)
        Q_EMIT nodesInserted(node, first, last);
    if (unbuilt)
        buildAheadBelow(node);
}

QList<IndexPath> TreeController::selectionIndexPaths() const
{
    QList<IndexPath> paths;
    for (TreeNode *node : selectedNodes())
        paths.append(node->indexPath());
    return paths;
}

void TreeController::setSelectionIndexPaths(const QList<IndexPath> &indexPaths)
{
    QList<TreeNode *> nodes;
    for (const IndexPath &path : indexPaths) {
        TreeNode *node = path.isEmpty() ? nullptr : m_root->descendantAt(path);
        if (node && !nodes.contains(node))
            nodes.append(node);
    }
    changeSelection(nodes);
}

QList<TreeNode *> TreeController::selectedNodes() const
{
    QList<TreeNode *> nodes;
    for (const QPointer<TreeNode> &node : m_selection) {
        if (node)
            nodes.append(node);
    }
    return nodes;
}

QVariantList TreeController::selectedNodesValue() const
{
    QVariantList nodes;
    for (TreeNode *node : selectedNodes())
        nodes.append(fromObject(node));
    return nodes;
}

QVariantList TreeController::selectedObjects() const
{
    QVariantList objects;
    for (TreeNode *node : selectedNodes())
        objects.append(node->representedObject());
    return objects;
}

void TreeController::changeSelection(const QList<TreeNode *> &nodes)
{
    QList<TreeNode *> wanted = nodes;
    if (wanted.isEmpty() && m_avoidsEmptySelection && m_root->childCount() > 0)
        wanted.append(m_root->childAt(0));
    const QList<TreeNode *> current = selectedNodes();
    const bool nodesChanged = wanted != current || current.size() != m_selection.size();
    QList<IndexPath> paths;
    paths.reserve(wanted.size());
    for (const TreeNode *node : std::as_const(wanted))
        paths.append(node->indexPath());
    // Rows inserted, removed or moved before a selected node shift its index path.
    const bool pathsChanged = paths != m_announcedIndexPaths;
    if (!nodesChanged && !pathsChanged)
        return;
    willChangeValue(Key::selectionIndexPaths);
    if (nodesChanged) {
        willChangeValue(Key::selectedObjects);
        willChangeValue(Key::selectedNodes);
        m_selection.clear();
        for (TreeNode *node : std::as_const(wanted))
            m_selection.append(node);
    }
    m_announcedIndexPaths = paths;
    if (nodesChanged) {
        didChangeValue(Key::selectedNodes);
        didChangeValue(Key::selectedObjects);
    }
    didChangeValue(Key::selectionIndexPaths);
    if (nodesChanged)
        Q_EMIT selectionChanged();
}

// Removed nodes are gone from the selection, and the paths of the others are told again when
// they shifted.
void TreeController::dropRemovedFromSelection()
{
    // While rearranging, removed nodes are still alive: the selection is brought up to date at
    // the end.
    if (m_rearrangingDepth > 0)
        return;
    changeSelection(selectedNodes());
}

void TreeController::insertObject(const QVariant &object, const IndexPath &indexPath)
{
    if (indexPath.isEmpty())
        return;
    TreeNode *parent = m_root->descendantAt(indexPath.first(indexPath.size() - 1));
    if (!parent || parent->isLeaf())
        return;
    QVariantList children = childObjects(parent);
    children.insert(std::clamp<qsizetype>(indexPath.last(), 0, children.size()), object);
    if (parent == m_root.get()) {
        setContent(children);
        return;
    }
    if (QObject *parentObject = objectValue(parent->representedObject()))
        setValueForKeyPath(parentObject, children, m_childrenKeyPath);
    // Objects that do not announce their children are followed all the same.
    sync(parent, arranged(childObjects(parent)));
    dropRemovedFromSelection();
}

void TreeController::removeObjectAtIndexPath(const IndexPath &indexPath)
{
    TreeNode *node = indexPath.isEmpty() ? nullptr : m_root->descendantAt(indexPath);
    if (!node)
        return;
    TreeNode *parent = node->parentNode();
    QVariantList children = childObjects(parent);
    const qsizetype index = children.indexOf(node->representedObject());
    if (index < 0)
        return;
    children.removeAt(index);
    if (parent == m_root.get()) {
        setContent(children);
        return;
    }
    if (QObject *parentObject = objectValue(parent->representedObject()))
        setValueForKeyPath(parentObject, children, m_childrenKeyPath);
    sync(parent, arranged(childObjects(parent)));
    dropRemovedFromSelection();
}

TreeNode *TreeController::treeNodeForObject(const QVariant &object) const
{
    return treeNodeForObject(object, m_root->childNodes());
}

TreeNode *TreeController::treeNodeForObject(const QVariant &object, const QList<TreeNode *> &nodes)
{
    // Depth first, in pre-order, without recursion: deep trees come from other programs.
    std::vector<TreeNode *> pending(nodes.rbegin(), nodes.rend());
    while (!pending.empty()) {
        TreeNode *node = pending.back();
        pending.pop_back();
        const QVariant represented = node->representedObject();
        if (represented.isValid() && isEqual(represented, object))
            return node;
        for (qsizetype row = node->childCount() - 1; row >= 0; --row)
            pending.push_back(node->childAt(row));
    }
    return nullptr;
}

IndexPath TreeController::indexPathOfObject(const QVariant &object) const
{
    const TreeNode *node = treeNodeForObject(object);
    return node ? node->indexPath() : IndexPath();
}

bool TreeController::readKey(const QString &key, QVariant &value) const
{
    if (key == Key::contentArray)
        value = m_content;
    else if (key == Key::selectionIndexPaths)
        value = QVariant::fromValue(m_announcedIndexPaths);
    else if (key == Key::sortDescriptors)
        value = QVariant::fromValue(m_sortDescriptors);
    else
        return false;
    return true;
}

bool TreeController::writeKey(const QString &key, const QVariant &value)
{
    if (key == Key::contentArray)
        setContent(value.toList());
    else if (key == Key::selectionIndexPaths)
        setSelectionIndexPaths(value.value<QList<IndexPath>>());
    else if (key == Key::sortDescriptors)
        setSortDescriptors(value.value<SortDescriptors>());
    else
        return false;
    return true;
}

bool TreeController::automaticallyNotifiesObserversForKey(const QString &key) const
{
    static const QSet<QString> announcedByHand { Key::content, Key::contentArray,
        Key::selectionIndexPaths, Key::sortDescriptors };
    return !announcedByHand.contains(key);
}

} // namespace platform
