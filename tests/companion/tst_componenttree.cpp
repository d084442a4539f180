#include "companion/core/link/companionsession.h"
#include "companion/core/tree/componenttree.h"
#include "platform/keyedarchiver.h"
#include "platform/keyedunarchiver.h"
#include "platform/value.h"
#include "platform/valuetypes.h"
#include "wire/typesfactory.h"

#include <QCheckBox>
#include <QDateTime>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPoint>
#include <QPushButton>
#include <QSlider>
#include <QTest>
#include <QTimeZone>
#include <QTimer>
#include <QVBoxLayout>

#include <memory>

using namespace companion;
using namespace platform;

Q_DECLARE_METATYPE(std::shared_ptr<const ComponentTree>)

namespace {

template <typename T> QVariant v(const T &value)
{
    return QVariant::fromValue(value);
}

QVariant decoded(const QByteArray &archive)
{
    Error error;
    const QVariant value = unarchivedObject(archive, &error);
    if (error)
        qWarning() << error.localizedDescription();
    return value;
}

// The tree decoded from its own archive and from the archive of its result, as Ocellan reads
// each.
void compareArchives(const ComponentTree &tree)
{
    Error error;
    const QByteArray direct = tree.archive(&error);
    QVERIFY2(!error, qPrintable(error.localizedDescription()));
    const QByteArray reference = archivedData(tree.result());
    QVERIFY(!direct.isEmpty() && !reference.isEmpty());
    const QVariant fromDirect = decoded(direct);
    const QVariant fromReference = decoded(reference);
    QVERIFY(fromReference.isValid());
    if (!isEqual(fromDirect, fromReference)) {
        const QVariantMap a = fromDirect.toMap().value(QStringLiteral("components")).toMap();
        const QVariantMap b = fromReference.toMap().value(QStringLiteral("components")).toMap();
        for (auto it = b.cbegin(); it != b.cend(); ++it) {
            if (!isEqual(a.value(it.key()), it.value()))
                qWarning() << "component" << it.key() << "differs:" << a.value(it.key())
                           << "against" << it.value();
        }
        QFAIL("the archive written from the records decodes to another tree");
    }
}

ComponentRecord record(const std::shared_ptr<const ComponentKind> &kind, quint64 index,
    QList<QVariant> values, QList<quint64> children, quintptr view = 0, quintptr parentView = 0)
{
    ComponentRecord made;
    made.index = index;
    made.instance = 0x7F00'1234'5678 + index;
    made.kind = kind;
    made.values = std::move(values);
    made.children = std::move(children);
    made.layoutManaged = index % 2 == 1;
    made.view = view;
    made.parentView = parentView;
    return made;
}

AttributedString twoRuns()
{
    ParagraphStyle style;
    style.properties = { { QStringLiteral("NSAlignment"), 2 } };
    style.tabStops = { { 28.0, 0 } };
    return AttributedString { QStringLiteral("Bold plain"),
        { { 4, { { QStringLiteral("NSFont"), v(Font { QStringLiteral("Sans-Bold"), 12 }) } } },
            { 6,
                { { QStringLiteral("NSColor"), v(Color::rgb(1, 0, 0)) },
                    { QStringLiteral("NSParagraphStyle"), v(style) } } } } };
}

// A session that knows the types and reads a tree in slices of a minute, and the replies it sent.
struct TypedSession
{
    TypedSession()
    {
        session.setTreeSlice(std::chrono::minutes(1));
        session.receive(QVariantMap { { QStringLiteral("command"), QStringLiteral("set-types") },
            { QStringLiteral("types"), PZTypesFactory().createTypes() } });
    }

    QList<Reply> replies;
    CompanionSession session { [this](const Reply &reply) { replies.append(reply); } };
};

class ComponentTreeTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void archiveDecodesAsResult_data();
    void archiveDecodesAsResult();
    void readTreeDecodesAsResult();
    void treeReadTakesOnePassInAnUnboundedShare_data();
    void treeReadTakesOnePassInAnUnboundedShare();
    void unarchivableValueFails();
};

void ComponentTreeTest::initTestCase()
{
    qRegisterMetaType<std::shared_ptr<const ComponentTree>>();
}

// Trees of hand-made records: every kind of value a property may have, kinds shared between
// components, and the shapes result() settles (a child not read, a child named twice, a
// parent widget that is not reported).
void ComponentTreeTest::archiveDecodesAsResult_data()
{
    QTest::addColumn<std::shared_ptr<const ComponentTree>>("tree");

    const auto window
        = std::make_shared<const ComponentKind>(ComponentKind { QStringLiteral("QMainWindow"),
            QStringLiteral("QWidget QObject"), QStringLiteral("/usr/lib/libQt6Widgets.so.6"),
            QVariantList { QStringLiteral("NSWindow"), QStringLiteral("NSResponder") },
            QVariantList { QStringLiteral("Window"), QStringLiteral("Object") },
            { QStringLiteral("frame"), QStringLiteral("title") } });
    const QStringList kinds { QStringLiteral("a-string"), QStringLiteral("b-unicode"),
        QStringLiteral("c-int"), QStringLiteral("d-double"), QStringLiteral("e-bool"),
        QStringLiteral("f-negative"), QStringLiteral("g-large"), QStringLiteral("h-rgb"),
        QStringLiteral("i-named"), QStringLiteral("j-font"), QStringLiteral("k-point"),
        QStringLiteral("l-size"), QStringLiteral("m-rect"), QStringLiteral("n-range"),
        QStringLiteral("o-date"), QStringLiteral("p-attributed"), QStringLiteral("q-paragraph"),
        QStringLiteral("r-data"), QStringLiteral("s-list"), QStringLiteral("t-map"),
        QStringLiteral("u-null"), QStringLiteral("v-none"), QStringLiteral("w-null-text") };
    // The categories left out: the dictionary holds nil for them.
    const auto control = std::make_shared<const ComponentKind>(
        ComponentKind { QStringLiteral("QLineEdit"), QStringLiteral("QWidget QObject"), QString(),
            QVariantList { QStringLiteral("NSTextField") }, QVariant(), kinds });
    ParagraphStyle style;
    style.properties = { { QStringLiteral("NSHeadIndent"), 4.5 } };
    const QList<QVariant> everyKind { QStringLiteral("Name"), QStringLiteral("héllo ✓ 𝄞"), 42,
        0.1 + 0.2, true, qint64(-5'000'000'000), quint64(0xFFFF'FFFF'FFFF'FFF0),
        v(Color::rgb(0.25, 0.5, 0.75)),
        v(Color::named(QStringLiteral("System"), QStringLiteral("controlTextColor"))),
        v(Font { QStringLiteral("Sans"), 12.5 }), v(Point { 1.5, -2 }), v(Size { 300, 20 }),
        v(Rect { { 10, 20 }, { 300, 20 } }), v(Range { 3, 4 }),
        v(Date::fromDateTime(QDateTime(QDate(2024, 2, 29), QTime(12, 0), QTimeZone::utc()))),
        v(twoRuns()), v(style), QByteArray("\x00\x01\xFF", 3),
        QVariantList { 1, QStringLiteral("two"), QVariantList { 3.5 } },
        QVariantMap { { QStringLiteral("x"), 1 }, { QStringLiteral("y"), QVariantList {} } },
        nullObject(), QVariant(), QStringLiteral("$null") };

    {
        ComponentTree tree(1, 4);
        tree.add(record(window, 1, { v(Rect { { 0, 0 }, { 640, 480 } }), QStringLiteral("Main") },
            { 2, 3, 4 }, 0x1000));
        tree.add(record(control, 2, everyKind, {}, 0x2000, 0x1000));
        // Another of the same kind, with other values and a parent that is not reported.
        QList<QVariant> others(kinds.size());
        others[0] = QStringLiteral("Other");
        others[2] = 7;
        tree.add(record(control, 3, others, {}, 0x3000, 0x9999));
        // Values beyond the kind's keys are not reported.
        tree.add(record(window, 4, { QVariant(), QStringLiteral("Panel"), 5 }, { 2 }, 0x4000));
        QTest::newRow("every value kind")
            << std::shared_ptr<const ComponentTree>(std::make_shared<ComponentTree>(tree));
    }
    {
        // Children named but not read, and one named by two parents: it stays with the first.
        ComponentTree tree(10);
        tree.add(record(window, 10, { QVariant(), QStringLiteral("Root") }, { 11, 99, 12 }));
        tree.add(record(window, 11, {}, { 12, 98 }));
        tree.add(record(window, 12, { QVariant(), QStringLiteral("Moved") }, { 11 }));
        QTest::newRow("shapes") << std::shared_ptr<const ComponentTree>(
            std::make_shared<ComponentTree>(tree));
    }
    {
        ComponentTree tree(7);
        QTest::newRow("root not read")
            << std::shared_ptr<const ComponentTree>(std::make_shared<ComponentTree>(tree));
    }
}

void ComponentTreeTest::archiveDecodesAsResult()
{
    QFETCH(std::shared_ptr<const ComponentTree>, tree);
    compareArchives(*tree);
}

// A tree the session reads from live widgets goes as the archive the reply writes itself.
void ComponentTreeTest::readTreeDecodesAsResult()
{
    QMainWindow window;
    auto *central = new QWidget;
    auto *layout = new QVBoxLayout(central);
    layout->addWidget(new QLabel(QStringLiteral("A label")));
    layout->addWidget(new QLineEdit(QStringLiteral("Some text")));
    layout->addWidget(new QPushButton(QStringLiteral("Press")));
    auto *check = new QCheckBox(QStringLiteral("Check"));
    check->setChecked(true);
    layout->addWidget(check);
    layout->addWidget(new QSlider(Qt::Horizontal));
    window.setCentralWidget(central);
    window.setWindowTitle(QStringLiteral("Tree"));
    window.show();

    TypedSession typed;
    CompanionSession &session = typed.session;
    const QList<Reply> &replies = typed.replies;
    session.receive(
        QVariantMap { { QStringLiteral("command"), QStringLiteral("get-components") } });
    QTRY_VERIFY(!replies.isEmpty() && replies.last().hasArchiver());
    const Reply &reply = replies.last();
    Error error;
    const std::shared_ptr<const platform::ArchiveBytes> pieces = reply.archived(&error);
    QVERIFY2(pieces && !error, qPrintable(error.localizedDescription()));
    const QByteArray direct = pieces->all();
    const QVariantMap message = reply.message();
    QVERIFY(message.value(QStringLiteral("components")).toMap().size() > 8);
    QVERIFY(isEqual(decoded(direct), decoded(archivedData(message))));
}

void ComponentTreeTest::treeReadTakesOnePassInAnUnboundedShare_data()
{
    QTest::addColumn<int>("reads");
    QTest::addColumn<bool>("changeBeforeLast");
    // The first read builds the tree; a read with the last tree current checks it, and one
    // that finds a change builds the tree again.
    QTest::newRow("first read") << 1 << false;
    QTest::newRow("read again, nothing changed") << 2 << false;
    QTest::newRow("read again after a change") << 2 << true;
}

// A tree read goes on in passes bounded by the slice's time, not by its components: in a share
// that does not run out, it is read in the pass that starts it, whatever its size.
void ComponentTreeTest::treeReadTakesOnePassInAnUnboundedShare()
{
    QFETCH(int, reads);
    QFETCH(bool, changeBeforeLast);
    constexpr int labelCount = 300;
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    QList<QLabel *> labels;
    for (int i = 0; i < labelCount; ++i) {
        labels.append(new QLabel(QString::number(i)));
        layout->addWidget(labels.last());
    }
    window.show();

    TypedSession typed;
    CompanionSession &session = typed.session;
    const QList<Reply> &replies = typed.replies;
    for (int read = 1; read <= reads; ++read) {
        if (read == reads && changeBeforeLast)
            labels.first()->setText(QStringLiteral("changed"));
        // The event loop runs each due timer once a turn, and a pass is queued behind the
        // timers: the turns counted while the read goes on are its passes.
        int turns = 0;
        QTimer turn;
        turn.setInterval(0);
        connect(&turn, &QTimer::timeout, &turn, [&turns] { ++turns; });
        turn.start();
        const qsizetype before = replies.size();
        session.receive(
            QVariantMap { { QStringLiteral("command"), QStringLiteral("get-components") } });
        QTRY_VERIFY(replies.size() > before && replies.last().hasArchiver());
        turn.stop();
        // The timer that starts the read, and its one pass; a turn to spare.
        QVERIFY2(
            turns <= 3, qPrintable(QStringLiteral("read %1 took %2 turns").arg(read).arg(turns)));
        QVERIFY(replies.last().message().value(QStringLiteral("components")).toMap().size()
            > labelCount);
    }
}

// A value with no archived form drops the answer with an error, as archiving its result does.
void ComponentTreeTest::unarchivableValueFails()
{
    const auto kind = std::make_shared<const ComponentKind>(ComponentKind { QStringLiteral("Q"),
        QString(), QString(), QVariantList {}, QVariantList {}, { QStringLiteral("odd") } });
    ComponentTree tree(1);
    tree.add(record(kind, 1, { QVariant(QPoint(1, 2)) }, {}));
    Error error;
    QVERIFY(tree.archive(&error).isEmpty());
    QVERIFY(error);
    QVERIFY(archivedData(tree.result()).isEmpty());
}

} // namespace

QTEST_MAIN(ComponentTreeTest)
#include "tst_componenttree.moc"
