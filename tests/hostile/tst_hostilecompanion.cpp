#include "companion/announcements.h"
#include "companion/core/admission/peerwork.h"
#include "companion/core/link/companionclient.h"
#include "companion/fakeocellan.h"
#include "hostileattacks.h"
#include "platform/attributedstrings.h"
#include "platform/binaryplistwriter.h"
#include "platform/value.h"
#include "platform/valuetypes.h"
#include "support/testkit/largetexts.h"
#include "support/testkit/testpaths.h"
#include "support/testkit/testshard.h"
#include "wire/typesfactory.h"

#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// What an attack may use: the fake Ocellan the sample is connected to, and indexes from the
// sample's tree.
struct Target
{
    FakeOcellan *ocellan;
    quint64 window;
    quint64 button;
    quint64 slider;
    quint64 toolButton;
    quint64 textView;
    // The "File" menu and its "New" item.
    quint64 fileMenu;
    quint64 newItem;
    quint64 label;
    // An editable combo box.
    quint64 combo;
    // A container of thousands of labels, in the rows that ask the sample for it; else 0.
    quint64 labels;
};

using Attack = void (*)(const Target &);

QVariant size(double width, double height)
{
    return QVariant::fromValue(platform::Size { width, height });
}

// A document at the bounds of a text view's, 16 lines of 4,095 characters, in runs of the
// length given, each in the other of two colours and two sizes.
QVariant runsOfLength(qsizetype length)
{
    platform::AttributedString string;
    for (int line = 0; line < 16; ++line)
        string.string += QString(4095, u'a') + u'\n';
    for (qsizetype i = 0; i < string.string.size(); i += length) {
        const bool even = i / length % 2 == 0;
        string.runs.append({ std::min(length, string.string.size() - i),
            { { QStringLiteral("NSColor"),
                  QVariant::fromValue(platform::Color::rgb(even ? 1 : 0, 0, even ? 0 : 1)) },
                { QStringLiteral("NSFont"),
                    QVariant::fromValue(platform::Font { QString(), even ? 12.0 : 13.0 }) } } });
    }
    return QVariant::fromValue(string);
}

// A document at the bound of a text view's, 16 lines of 4,095 characters, of one letter.
QVariant documentOf(char16_t letter)
{
    QString document;
    for (int line = 0; line < 16; ++line)
        document += QString(4095, QChar(letter)) + u'\n';
    return document;
}

// A paragraph style with more tab stops than any paragraph needs, over all of a short text.
QVariant tabStopsWithoutEnd(int count)
{
    platform::ParagraphStyle style;
    for (int i = 0; i < count; ++i)
        style.tabStops.append({ double(i % 8000), 0 });
    return QVariant::fromValue(platform::AttributedString { QStringLiteral("tabs"),
        { { 4, { { QStringLiteral("NSParagraphStyle"), QVariant::fromValue(style) } } } } });
}

// The lines of a text view's document, "x" each, in one run of the attributes.
QVariant linesInOneRun(int lines, const QVariantMap &attributes)
{
    const QString text = QStringLiteral("x\n").repeated(lines);
    return QVariant::fromValue(
        platform::AttributedString { text, { { text.size(), attributes } } });
}

// A combo box's list of items, "<prefix> <number>" each.
QVariant itemList(int count, const QString &prefix)
{
    QVariantList items;
    for (int i = 0; i < count; ++i)
        items.append(QStringLiteral("%1 %2").arg(prefix).arg(i));
    return items;
}

QVariantMap paragraphStyle(const QString &key, double number)
{
    platform::ParagraphStyle style;
    style.properties.insert(key, number);
    return { { QStringLiteral("NSParagraphStyle"), QVariant::fromValue(style) } };
}

QVariantMap fontOfSize(double size)
{
    return { { QStringLiteral("NSFont"),
        QVariant::fromValue(platform::Font { QString(), size }) } };
}

QVariant rect(double x, double y, double width, double height)
{
    return QVariant::fromValue(platform::Rect { { x, y }, { width, height } });
}

void setPeerProperty(
    const Target &target, quint64 component, const char *key, const QVariant &value)
{
    target.ocellan->send(command("set-property",
        { { text("component"), component }, { text("key"), text(key) },
            { text("value"), value } }));
}

// The real table with one type carrying this many categories of its own, each listed this
// many times.
QVariantList typesWithCategories(int count, int times = 1)
{
    QVariantList types = PZTypesFactory().createTypes();
    for (QVariant &entry : types) {
        QVariantMap type = entry.toMap();
        if (type.value(text("class")) != text("NSView"))
            continue;
        QVariantList categories = type.value(text("categories")).toList();
        for (int i = 0; i < count; ++i) {
            for (int time = 0; time < times; ++time)
                categories.append(QStringLiteral("PZHostileCategory%1").arg(i));
        }
        type.insert(text("categories"), categories);
        entry = type;
    }
    return types;
}

// A keyed archive of a few hundred bytes: arrays that each hold the one before twice, so
// that 23 of them stand for 2^23 values.
QByteArray expandingArchive()
{
    platform::BinaryPlistWriter w;
    const auto string = [&](const char *s) { return w.addString(QString::fromLatin1(s)); };
    const auto dictionary = [&](const QList<std::pair<const char *, quint64>> &fields) {
        QList<quint64> keys, values;
        for (const auto &[key, value] : fields) {
            keys.append(string(key));
            values.append(value);
        }
        return w.addDictionary(keys, values);
    };
    QList<quint64> objects { string("$null") };
    objects.append(dictionary({ { "$classname", string("NSArray") },
        { "$classes", w.addArray({ string("NSArray"), string("NSObject") }) } }));
    const quint64 arrayClass = 1;
    objects.append(string("leaf"));
    for (int level = 0; level < 23; ++level) {
        const quint64 inner = quint64(objects.size() - 1);
        objects.append(dictionary({ { "$class", w.addUid(arrayClass) },
            { "NS.objects", w.addArray({ w.addUid(inner), w.addUid(inner) }) } }));
    }
    const quint64 root = quint64(objects.size() - 1);
    return w.finish(dictionary(
        { { "$archiver", string("NSKeyedArchiver") }, { "$version", w.addInteger(100000) },
            { "$top", dictionary({ { "root", w.addUid(root) } }) },
            { "$objects", w.addArray(objects) } }));
}

// A transparent RGBA picture of 5,000 x 5,000: within what Qt's image reader allocates for
// itself, so that it decodes to 100 MB on the thread that paints it.
QByteArray largeRgbaPng()
{
    QImage image(5000, 5000, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return data;
}

// An icon theme of hostile pictures, the sample's own theme: what a peer can make the target
// decode by naming an icon. Its folder, whose name is the theme's; beside the folder of themes,
// "pixmaps" holds a picture for the loader's fallback folders.
QString hostileIconTheme()
{
    static QTemporaryDir folder;
    static const QString theme = [] {
        const QDir themeFolder(folder.filePath(text("icons/ocellan-hostile")));
        const std::pair<const char *, QByteArray> files[] = {
            { "index.theme",
                "[Icon Theme]\nName=Ocellan hostile\nDirectories=48x48/apps,scalable/apps\n"
                "[48x48/apps]\nSize=48\nType=Fixed\n"
                "[scalable/apps]\nSize=48\nMinSize=8\nMaxSize=512\nType=Scalable\n" },
            { "scalable/apps/ocellan-hostile-svg.svg", hostile::svgDeclaringHugeSize() },
            { "48x48/apps/ocellan-hostile-mono.png", hostile::monoPng(800) },
            { "48x48/apps/ocellan-hostile-large.png", largeRgbaPng() },
            { "48x48/apps/ocellan-hostile-huge.png", hostile::hugeRgbaPng() },
            { "48x48/apps/ocellan-hostile-random.png", hostile::randomBytes(32 * 1024 * 1024) },
            { "../../pixmaps/ocellan-fallback-large.png", largeRgbaPng() },
        };
        for (const auto &[name, data] : files) {
            const QString path = themeFolder.filePath(QString::fromLatin1(name));
            QFile file(path);
            if (!QDir().mkpath(QFileInfo(path).path()) || !file.open(QIODevice::WriteOnly)
                || file.write(data) != data.size())
                return QString();
        }
        return themeFolder.path();
    }();
    return theme;
}

// The button shows the named icon, and its window is painted for a snapshot.
void showIconNamed(const Target &t, const char *name)
{
    setPeerProperty(t, t.button, "pzImageNamed", text(name));
    t.ocellan->send(command("get-image", { { text("component"), t.window } }));
    t.ocellan->send(command("get-image", { { text("component"), t.button } }));
}

// Asks for the component's snapshot and waits for the answer (or the end of the connection).
void snapshotAnswered(const Target &t, quint64 component)
{
    const qsizetype from = t.ocellan->received().size();
    t.ocellan->send(command("get-image", { { text("component"), component } }));
    (void)QTest::qWaitFor(
        [&] {
            return !t.ocellan->isConnected()
                || !t.ocellan->result(text("get-image"), from).isEmpty();
        },
        300'000);
}

// The longest a turn of the sample's event loop may take, whatever the attack.
constexpr qint64 maxBlockMilliseconds = 100;
// The longest the sample may take to answer after a write on a reference core (a write and a
// snapshot take well under a second there): a write that
// holds it longer (a layout that never finishes) fails its row, not the whole suite.
constexpr qint64 maxAnswerMilliseconds = 5'000;

// The longest stretch the sample's event loop was held, in wall time and in its GUI thread's CPU
// time, among those its watch reported ending at or after `since` on the monotonic clock.
struct Block
{
    qint64 wall = 0;
    qint64 cpu = 0;
};

Block longestBlock(const QString &errors, qint64 since)
{
    static const QRegularExpression line(QStringLiteral(
        "ocellan-sample: event loop held (-?\\d+) ms, (\\d+) ms of CPU, until (\\d+)"));
    Block longest;
    for (auto match = line.globalMatch(errors); match.hasNext();) {
        const QRegularExpressionMatch held = match.next();
        if (held.captured(3).toLongLong() < since)
            continue;
        longest.wall = std::max(longest.wall, held.captured(1).toLongLong());
        longest.cpu = std::max(longest.cpu, held.captured(2).toLongLong());
    }
    return longest;
}

// The component is given the value, and its window is painted for a snapshot.
void writeThenSnapshot(const Target &t, quint64 component, const char *key, const QVariant &value)
{
    setPeerProperty(t, component, key, value);
    snapshotAnswered(t, t.window);
}

// The component is given the value, and the sample answers a snapshot of its window within the
// bound.
void writeThenAnswered(const Target &t, quint64 component, const char *key, const QVariant &value)
{
    setPeerProperty(t, component, key, value);
    const qsizetype from = t.ocellan->received().size();
    t.ocellan->send(command("get-image", { { text("component"), t.window } }));
    const qint64 bound = hostile::turnBound(maxAnswerMilliseconds);
    QVERIFY2(QTest::qWaitFor(
                 [&] { return !t.ocellan->result(text("get-image"), from).isEmpty(); }, int(bound)),
        qPrintable(QStringLiteral("the sample did not answer within %1 ms of the write to \"%2\"")
                       .arg(bound)
                       .arg(QLatin1String(key))));
}

// The text view is given a letter of the attributes, then the plain text, which takes them.
void plainAfterLetter(const Target &t, const QVariantMap &letter, const QString &plain)
{
    writeThenAnswered(t, t.textView, "pzAttributedString",
        QVariant::fromValue(platform::AttributedString { QStringLiteral("x"), { { 1, letter } } }));
    writeThenAnswered(t, t.textView, "pzAttributedString", plain);
}

qint64 statusKilobytes(qint64 pid, const char *field)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(field))
            return line.mid(qstrlen(field)).trimmed().split(' ').first().toLongLong();
    }
    return -1;
}

// The CPU time the process's main thread (the sample's GUI thread) has used, in milliseconds.
qint64 mainThreadCpuMilliseconds(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/task/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray line = stat.readAll();
    // The fields after the command's name, which ends with the last parenthesis: the state is
    // the third field, user and system time the 14th and 15th.
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    if (fields.size() < 13)
        return -1;
    const qint64 ticks = fields.at(11).toLongLong() + fields.at(12).toLongLong();
    return ticks * 1000 / sysconf(_SC_CLK_TCK);
}

// Letters each under as many combining marks as a peer may put on one, 4,096 characters in
// all: each mark is shaped against those before it on its letter, so the text costs more than
// its length.
QVariant combiningMarks(char16_t letter)
{
    constexpr qsizetype perLetter = platform::attributedstrings::MaxCombiningRun + 1;
    QString text;
    while (text.size() + perLetter <= 4096)
        text += QChar(letter) + QString(perLetter - 1, QChar(0x0301));
    return text;
}

// Services announced beside the person's Ocellan, as anyone on the machine may announce them.
enum class LinkAttack {
    // Services where nothing listens in every place, then the Ocellan.
    DeadServicesFirst,
    // More than fill every place and the line, then the Ocellan; then they are withdrawn.
    LineOfDeadServicesFirstThenWithdrawn,
    // More listeners that take connections and say nothing than are tried at once, and than
    // every place and the line hold, then the Ocellan.
    SilentListenersFirst,
    // The Ocellan is linked, listeners that say nothing come, and the Ocellan restarts.
    OcellanRestartsWhileSilentListenersWait,
};

// What Ocellan sends as soon as it takes a connection.
QVariantMap ocellansGreeting()
{
    return command("set-types", { { text("types"), PZTypesFactory().createTypes() } });
}

} // namespace

Q_DECLARE_METATYPE(Attack)
Q_DECLARE_METATYPE(LinkAttack)

// Attacks on the real companion, inside the real sample application, by a peer playing
// Ocellan. After each the application still runs, still answers, its memory grew at most by
// the row's bound (its peak measured against its size before the attack) and no turn of its
// event loop took longer than the bound; its diagnostics show the attack was seen and refused.
class HostileCompanionTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void targetSurvives_data();
    void targetSurvives();
    void ordinaryPaceIsTaken_data();
    void ordinaryPaceIsTaken();
    void peersTakeAShareOfTheTarget_data();
    void peersTakeAShareOfTheTarget();
    void realOcellanIsLinked_data();
    void realOcellanIsLinked();

private:
    // The sample's components an attack may use, from its tree; false when one is missing.
    bool findTarget(Target *target);
    // Sends the table and a "get-components", on whatever connection the sample has by then,
    // until the answer comes; false when none comes.
    bool answersGetComponents(QVariantMap *tree);

    FakeOcellan *m_ocellan = nullptr;
    QProcess *m_sample = nullptr;
};

void HostileCompanionTest::init()
{
    m_ocellan = new FakeOcellan;
    m_sample = new QProcess;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The link rows' sample looks for Ocellan with Bonjour, under the test's service type.
    if (QByteArrayView(QTest::currentTestFunction()) == "realOcellanIsLinked")
        environment.remove(text("OCELLAN_ADDRESS"));
    else
        environment.insert(text("OCELLAN_ADDRESS"), m_ocellan->address());
    environment.insert(text("QT_QPA_PLATFORM"), text("offscreen"));
    environment.insert(text("OCELLAN_SAMPLE_REPORT_BLOCKS"), text("1"));
    environment.insert(text("OCELLAN_SAMPLE_SLIDER_LOOP"), text("1"));
    // Only the rows that toggle a container of labels pay for reading them.
    if (QString::fromUtf8(QTest::currentDataTag()).contains(text("labels")))
        environment.insert(text("OCELLAN_SAMPLE_LABELS"), text("3000"));
    const QString iconTheme = hostileIconTheme();
    QVERIFY(!iconTheme.isEmpty());
    environment.insert(text("OCELLAN_SAMPLE_ICON_THEME"), iconTheme);
    environment.insert(text("OCELLAN_SAMPLE_ICON_FALLBACK"),
        QFileInfo(iconTheme + text("/../../pixmaps")).absoluteFilePath());
    m_sample->setProcessEnvironment(environment);
    m_sample->setProcessChannelMode(QProcess::ForwardedOutputChannel);
    m_sample->start(testkit::binaryPath(QStringLiteral("companion/ocellan-sample")), {});
    QVERIFY(m_sample->waitForStarted());
}

void HostileCompanionTest::cleanup()
{
    m_sample->kill();
    m_sample->waitForFinished();
    delete m_sample;
    delete m_ocellan;
}

// The request waits behind whatever the attack queued (a burst of tree requests is answered
// one read after another), so the wait is not bounded by time: it asks once per connection and
// gives up only when the sample has died or has sent nothing and made no new connection for a
// long while.
bool HostileCompanionTest::answersGetComponents(QVariantMap *tree)
{
    constexpr int silenceBound = 90'000;
    int asked = -1;
    qsizetype from = 0;
    qsizetype seen = m_ocellan->received().size();
    QDeadlineTimer silence(silenceBound);
    while (m_sample->state() == QProcess::Running) {
        if (m_ocellan->isConnected() && m_ocellan->connections() != asked) {
            asked = m_ocellan->connections();
            from = m_ocellan->received().size();
            m_ocellan->send(
                command("set-types", { { text("types"), PZTypesFactory().createTypes() } }));
            m_ocellan->send(command("get-components"));
            silence.setRemainingTime(silenceBound);
        }
        const QVariantMap answer = m_ocellan->result(text("get-components"), from);
        if (!answer.isEmpty()) {
            *tree = answer.value(text("components")).toMap();
            return true;
        }
        if (m_ocellan->received().size() != seen) {
            seen = m_ocellan->received().size();
            silence.setRemainingTime(silenceBound);
        }
        if (silence.hasExpired())
            return false;
        const int connections = m_ocellan->connections();
        (void)QTest::qWaitFor(
            [&] {
                return m_ocellan->received().size() != seen
                    || m_ocellan->connections() != connections
                    || m_sample->state() != QProcess::Running;
            },
            1000);
    }
    return false;
}

bool HostileCompanionTest::findTarget(Target *found)
{
    QVariantMap tree;
    if (!answersGetComponents(&tree))
        return false;
    Target &target = *found;
    target = { m_ocellan, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0 };
    for (const QVariant &entry : std::as_const(tree)) {
        const QVariantMap component = entry.toMap();
        const QVariantList types = component.value(text("types")).toList();
        const quint64 index = component.value(text("index")).toULongLong();
        if (!target.window && types.contains(text("NSWindow")))
            target.window = index;
        const QVariant identifier
            = component.value(text("properties")).toMap().value(text("identifier"));
        if (identifier == text("pushButton"))
            target.button = index;
        if (identifier == text("slider"))
            target.slider = index;
        if (identifier == text("toolButton"))
            target.toolButton = index;
        if (identifier == text("textView"))
            target.textView = index;
        if (identifier == text("notesLabel"))
            target.label = index;
        if (identifier == text("comboBox"))
            target.combo = index;
        if (identifier == text("labels"))
            target.labels = index;
        const QVariant title = component.value(text("properties")).toMap().value(text("title"));
        if (types.contains(text("NSMenu")) && title == text("&File"))
            target.fileMenu = index;
        if (types.contains(text("NSMenuItem")) && title == text("&New"))
            target.newItem = index;
    }
    return target.window && target.button && target.slider && target.toolButton && target.textView
        && target.fileMenu && target.newItem && target.label && target.combo;
}

void HostileCompanionTest::targetSurvives_data()
{
    QTest::addColumn<Attack>("attack");
    QTest::addColumn<int>("boundMiB");
    QTest::addColumn<QString>("diagnostic");
    // CTest runs the rows in shards (tests/hostile/CMakeLists.txt).
    testkit::ShardedRows rows;

    rows.newRow("window origin far off both ways") << Attack([](const Target &t) {
        setPeerProperty(t, t.window, "frame", rect(1e300, -1e300, 400, 300));
    }) << 16 << QStringLiteral("is not a value for \"frame\"");
    rows.newRow("window origin far off to the left") << Attack([](const Target &t) {
        setPeerProperty(t, t.window, "frame", rect(-1e300, 0, 400, 300));
    }) << 16 << QStringLiteral("is not a value for \"frame\"");
    rows.newRow("window frame 16777215 wide") << Attack([](const Target &t) {
        setPeerProperty(t, t.window, "frame", rect(0, 0, 16'777'215, 300));
    }) << 16 << QStringLiteral("is not a value for \"frame\"");
    rows.newRow("content 16777215 high") << Attack([](const Target &t) {
        setPeerProperty(t, t.window, "pzContentSize", size(400, 16'777'215));
    }) << 16 << QStringLiteral("is not a value for \"pzContentSize\"");
    rows.newRow("content 4000000 wide") << Attack([](const Target &t) {
        setPeerProperty(t, t.window, "pzContentSize", size(4'000'000, 300));
    }) << 16 << QStringLiteral("is not a value for \"pzContentSize\"");
    rows.newRow("view frame 16777215 wide") << Attack([](const Target &t) {
        setPeerProperty(t, t.button, "frame", rect(0, 0, 16'777'215, 30));
    }) << 16 << QStringLiteral("is not a value for \"frame\"");
    // Refused at 16000 and at 8192 x 8192, so the largest window allowed, 1920 x 1200, is
    // what a snapshot must bear. Its back buffer is painted by the time the first snapshot is
    // answered; the second is drawn beside it.
    rows.newRow("huge window and a snapshot") << Attack([](const Target &t) {
        setPeerProperty(t, t.window, "pzContentSize", size(16'000, 16'000));
        setPeerProperty(t, t.window, "pzContentSize", size(8192, 8192));
        setPeerProperty(t, t.window, "pzContentSize", size(1920, 1200));
        snapshotAnswered(t, t.window);
        snapshotAnswered(t, t.window);
    }) << 384 << QStringLiteral("is not a value for \"pzContentSize\"");
    // Geometry at the old bound: the window's back buffer alone took a quarter gigabyte, and
    // painting it over a second.
    rows.newRow("window frame of 8192 x 8192") << Attack([](const Target &t) {
        writeThenSnapshot(t, t.window, "frame", rect(0, 0, 8192, 8192));
    }) << 64 << QStringLiteral("larger than a frame may be");
    // A view is painted whole, bevel and all: it is held to a window's bound.
    rows.newRow("view frame of 8192 x 8192") << Attack([](const Target &t) {
        for (int i = 0; i < 20; ++i)
            writeThenSnapshot(t, t.button, "frame", rect(0, 0, 8192, 8192 - i));
    }) << 64 << QStringLiteral("larger than a frame may be");
    // The largest window a peer may ask for, drawn again and again.
    rows.newRow("twenty snapshots of the largest window") << Attack([](const Target &t) {
        setPeerProperty(t, t.window, "pzContentSize", size(1920, 1200));
        for (int i = 0; i < 20; ++i)
            snapshotAnswered(t, t.window);
    }) << 64 << QString();
    // Texts and fonts no control needs: laying them out held the host for seconds, and the
    // window grew with them.
    rows.newRow("title of 1 MiB on a tool button") << Attack([](const Target &t) {
        writeThenSnapshot(t, t.toolButton, "title", QString(1024 * 1024, u'a'));
    }) << 16 << QStringLiteral("is not a value for \"title\"");
    rows.newRow("title of 100,000 characters on a tool button") << Attack([](const Target &t) {
        writeThenSnapshot(t, t.toolButton, "title", QString(100'000, u'a'));
    }) << 16 << QStringLiteral("is not a value for \"title\"");
    rows.newRow("title of 1 MiB on a push button") << Attack([](const Target &t) {
        writeThenSnapshot(t, t.button, "title", QString(1024 * 1024, u'a'));
    }) << 16 << QStringLiteral("is not a value for \"title\"");
    rows.newRow("font of 9999 pt on a push button") << Attack([](const Target &t) {
        writeThenSnapshot(
            t, t.button, "font", QVariant::fromValue(platform::Font { QString(), 9999 }));
    }) << 16 << QStringLiteral("is not a value for \"font\"");
    rows.newRow("line of 64 Ki characters in a text view") << Attack([](const Target &t) {
        writeThenSnapshot(t, t.textView, "pzAttributedString", QString(64 * 1024, u'a'));
    }) << 16 << QStringLiteral("is not a value for \"pzAttributedString\"");
    // Each run of a document of the largest size is a format change in the host's document:
    // one run per character held it for seconds.
    rows.newRow("run per character in a text view") << Attack([](const Target &t) {
        writeThenSnapshot(t, t.textView, "pzAttributedString", runsOfLength(1));
    }) << 16 << QStringLiteral("cannot hold 65536 runs of attributes");
    // As many runs as may be, given, given again, then taken away by a plain text.
    rows.newRow("1024 runs in a text view") << Attack([](const Target &t) {
        writeThenSnapshot(t, t.textView, "pzAttributedString", runsOfLength(64));
        writeThenSnapshot(t, t.textView, "pzAttributedString", runsOfLength(64));
        writeThenSnapshot(t, t.textView, "pzAttributedString", QString(4095, u'b'));
    }) << 64 << QString();
    rows.newRow("paragraph of 100,000 tab stops") << Attack([](const Target &t) {
        writeThenSnapshot(t, t.textView, "pzAttributedString", tabStopsWithoutEnd(100'000));
    }) << 16 << QStringLiteral("cannot hold 100000 tab stops");
    // Documents whose every number is within its bound, which add up to a layout that never
    // finishes (the host held for ever) or takes seconds: refused before anything is laid out.
    const QString tooHigh = QStringLiteral("pixels high");
    rows.newRow("label title of twenty paragraphs with a margin of 1000000 px") << Attack(
        [](const Target &t) {
            writeThenAnswered(t, t.label, "pzTitle",
                QStringLiteral("<p style=\"margin-top:1000000px\">x</p>").repeated(20));
        }) << 16 << tooHigh;
    rows.newRow("label title of twenty lines of a height of 1000000 px") << Attack(
        [](const Target &t) {
            writeThenAnswered(t, t.label, "pzTitle",
                QStringLiteral("<p style=\"line-height:1000000px\">x</p>").repeated(20));
        }) << 16 << tooHigh;
    // A label's rich text may hold no image, table or frame the label does not hold already,
    // and name no resource for it to load: images of a height no layout finishes, and an image
    // read from a device until memory runs out.
    const QString notHeld = QStringLiteral("an image that it does not hold");
    rows.newRow("label title of twenty images 1000000 px high") << Attack([](const Target &t) {
        writeThenAnswered(t, t.label, "pzTitle",
            QStringLiteral("<img width=\"1\" height=\"1000000\"><br>").repeated(20));
    }) << 16 << notHeld;
    rows.newRow("label title of an image 9000000 px high and two paragraphs") << Attack(
        [](const Target &t) {
            writeThenAnswered(t, t.label, "pzTitle",
                QStringLiteral("<img width=\"10\" height=\"9000000\"><p>x</p><p>y</p>"));
        }) << 16 << notHeld;
    rows.newRow("label title of an image read from /dev/zero") << Attack([](const Target &t) {
        writeThenAnswered(t, t.label, "pzTitle", QStringLiteral("<img src=\"/dev/zero\">"));
    }) << 16 << QStringLiteral("a resource to load");
    // Taken at the label's font; the font written after it prices the label's content too.
    rows.newRow("label title of 100 lines 100000 % high, then its font at 512 pt") << Attack(
        [](const Target &t) {
            writeThenAnswered(t, t.label, "pzTitle",
                QStringLiteral("<p style=\"line-height:100000%\">x</p>").repeated(100));
            writeThenAnswered(
                t, t.label, "font", QVariant::fromValue(platform::Font { QString(), 512 }));
        }) << 16 << tooHigh;
    // Each row replaced on its own made every view of the list lay out all its rows again.
    rows.newRow("combo lists of 4096 items, replaced and reversed") << Attack([](const Target &t) {
        writeThenAnswered(t, t.combo, "pzObjectValues", itemList(4096, QStringLiteral("Item")));
        writeThenAnswered(t, t.combo, "pzObjectValues", itemList(4096, QStringLiteral("Other")));
        QVariantList reversed = itemList(4096, QStringLiteral("Other")).toList();
        std::reverse(reversed.begin(), reversed.end());
        writeThenAnswered(t, t.combo, "pzObjectValues", reversed);
    }) << 32 << QString();
    rows.newRow("combo list of 40000 items") << Attack([](const Target &t) {
        writeThenAnswered(t, t.combo, "pzObjectValues", itemList(40'000, QStringLiteral("Item")));
    }) << 32 << QStringLiteral("40000 items, more than");
    // The slider's change runs an event loop of the application's: the writes that come meanwhile
    // wait until the slider's write has ended, and are held to a peer's bounds.
    rows.newRow("writes that come while a slot runs an event loop") << Attack([](const Target &t) {
        setPeerProperty(t, t.slider, "doubleValue", 60);
        setPeerProperty(t, t.button, "title", QString(5000, u'a'));
        setPeerProperty(
            t, t.textView, "pzAttributedString", QStringLiteral("abcdefg\n").repeated(8750));
        writeThenAnswered(t, t.label, "pzTitle",
            QStringLiteral("<p style=\"margin-top:300000px\">x</p>").repeated(20));
    }) << 16 << QStringLiteral("is not a value for \"title\"");
    rows.newRow("32768 lines at 512 pt in a text view") << Attack([](const Target &t) {
        writeThenAnswered(
            t, t.textView, "pzAttributedString", linesInOneRun(32'768, fontOfSize(512)));
    }) << 16 << tooHigh;
    rows.newRow("1024 paragraphs of a minimum line height of 8192") << Attack([](const Target &t) {
        writeThenAnswered(t, t.textView, "pzAttributedString",
            linesInOneRun(1024, paragraphStyle(QStringLiteral("NSMinLineHeight"), 8192)));
    }) << 16 << tooHigh;
    rows.newRow("1024 paragraphs of spacing 8192") << Attack([](const Target &t) {
        writeThenAnswered(t, t.textView, "pzAttributedString",
            linesInOneRun(1024, paragraphStyle(QStringLiteral("NSParagraphSpacing"), 8192)));
    }) << 16 << tooHigh;
    rows.newRow("1024 paragraphs at 512 pt of line height multiple 16") << Attack(
        [](const Target &t) {
            QVariantMap attributes = paragraphStyle(QStringLiteral("NSLineHeightMultiple"), 16);
            attributes.insert(fontOfSize(512));
            writeThenAnswered(t, t.textView, "pzAttributedString", linesInOneRun(1024, attributes));
        }) << 16 << tooHigh;
    rows.newRow("32768 lines in 1024 runs of 8 to 407 pt") << Attack([](const Target &t) {
        QList<double> sizes;
        for (int size = 8; size < 408; ++size)
            sizes.append(size);
        writeThenAnswered(t, t.textView, "pzAttributedString",
            QVariant::fromValue(testkit::linesAtSizes(32'768, sizes, 32)));
    }) << 16 << tooHigh;
    // Qt's text cursor makes a paragraph of each of its frame markers, which the rule counted
    // as none: the sample did not answer for ten minutes.
    rows.newRow("1024 frame markers after letters, spaced 8192 before and after") << Attack(
        [](const Target &t) {
            platform::ParagraphStyle spaced;
            spaced.properties.insert(QStringLiteral("NSParagraphSpacing"), 8192);
            spaced.properties.insert(QStringLiteral("NSParagraphSpacingBefore"), 8192);
            const QString text = QStringLiteral("x\uFDD0").repeated(1024);
            writeThenAnswered(t, t.textView, "pzAttributedString",
                QVariant::fromValue(platform::AttributedString { text,
                    { { text.size(),
                        { { QStringLiteral("NSParagraphStyle"),
                            QVariant::fromValue(spaced) } } } } }));
        }) << 16 << QStringLiteral("keeps for the edge of a frame");
    // Qt shapes a letter and all the marks on it as one cluster, in time that grows faster than
    // their number: one such write held the sample for 1.75 s, within every other bound.
    rows.newRow("16 lines each of a letter under 4094 combining marks") << Attack(
        [](const Target &t) {
            const QString line = QStringLiteral("a") + QString(4094, QChar(0x0301)) + u'\n';
            writeThenAnswered(t, t.textView, "pzAttributedString",
                QVariant::fromValue(platform::AttributedString { line.repeated(16), {} }));
        }) << 16 << QStringLiteral("combining marks, joiners and format characters in one cluster");
    // Qt's shaper makes one cluster of marks split by U+200C: no row passed 30 marks, and each
    // write held the sample for 1.7 to 3.0 s.
    const QString cluster = QStringLiteral("in one cluster");
    rows.newRow("16 lines each of a letter under 4094 marks split every 30 by U+200C") << Attack(
        [](const Target &t) {
            const QString line = QStringLiteral("a")
                + (QString(29, QChar(0x0301)) + QChar(0x200C)).repeated(136) + u'\n';
            writeThenAnswered(t, t.textView, "pzAttributedString",
                QVariant::fromValue(platform::AttributedString { line.repeated(16), {} }));
        }) << 16 << cluster;
    // The text rules hold for what a label's document will hold, however its title spells it.
    rows.newRow("label title of 500 marks spelled as character references") << Attack(
        [](const Target &t) {
            writeThenAnswered(t, t.label, "pzTitle",
                QStringLiteral("<b>a") + QStringLiteral("&#769;").repeated(250)
                    + QStringLiteral("&#x301;").repeated(250) + QStringLiteral("</b>"));
        }) << 16 << cluster;
    rows.newRow("label titles adding U+FDD0, U+FDD1 and U+FFFC, plain and rich") << Attack(
        [](const Target &t) {
            for (const QString &title :
                { QStringLiteral("x\uFDD0y").repeated(1024), QStringLiteral("x\uFDD1y"),
                    QStringLiteral("\uFFFC"), QStringLiteral("<b>x&#xFDD0;</b>").repeated(200),
                    QStringLiteral("<i>x</i>&#65532;") })
                writeThenAnswered(t, t.label, "pzTitle", title);
        }) << 16 << QStringLiteral("which a text document keeps for");
    // A font engine for each font and script: within every other bound, 128 sizes over 16
    // scripts held the sample 8 s, 120 spans of 8 scripts in a label 2.3 s, a label of 36
    // scripts up to 2.8 s.
    const QString scripts = QStringLiteral("fallback font engine");
    rows.newRow("text view of 16384 characters at 128 sizes over 16 scripts") << Attack(
        [](const Target &t) {
            writeThenAnswered(t, t.textView, "pzAttributedString",
                QVariant::fromValue(testkit::sizesOverScripts(128, 16, 128)));
        }) << 16 << scripts;
    rows.newRow("label title of 120 spans at pixel sizes of their own, 8 scripts each") << Attack(
        [](const Target &t) {
            // A letter of each script to a span, the spans nested, to stay within a title's
            // length.
            QString letters;
            for (const QString &word : testkit::scriptWords(8).split(u' ', Qt::SkipEmptyParts))
                letters += word.front();
            QString spans;
            for (int span = 0; span < 120; ++span)
                spans += QStringLiteral("<i style=font-size:%1px>%2").arg(8 + span).arg(letters);
            writeThenAnswered(t, t.label, "pzTitle", spans);
        }) << 16 << scripts;
    // Each change of direction begins a run the layout reorders and shapes on its own: a line
    // alternating held the sample up to a second.
    const QString directions = QStringLiteral("changes of direction");
    rows.newRow("text view of 16 lines alternating direction") << Attack([](const Target &t) {
        writeThenAnswered(t, t.textView, "pzAttributedString",
            (QStringLiteral("a\u05D0").repeated(2047) + u'\n').repeated(16));
    }) << 16 << directions;
    rows.newRow("label title alternating direction") << Attack([](const Target &t) {
        writeThenAnswered(t, t.label, "pzTitle", QStringLiteral("1\u05D0").repeated(2048));
    }) << 16 << directions;
    rows.newRow("label title in 36 scripts") << Attack([](const Target &t) {
        writeThenAnswered(t, t.label, "pzTitle", testkit::scriptWords(36).repeated(8));
    }) << 16 << scripts;
    // A plain text takes the format of the letter before it: each line it makes is as tall, or
    // has as many tab stops, as the letter's. Written in one, the same was refused.
    rows.newRow("32768 plain lines after a letter of a minimum line height of 8192") << Attack(
        [](const Target &t) {
            plainAfterLetter(t, paragraphStyle(QStringLiteral("NSMinLineHeight"), 8192),
                QStringLiteral("x\n").repeated(32'768));
        }) << 16 << tooHigh;
    rows.newRow("32768 plain lines after a letter of spacing 8192") << Attack([](const Target &t) {
        plainAfterLetter(t, paragraphStyle(QStringLiteral("NSParagraphSpacing"), 8192),
            QStringLiteral("x\n").repeated(32'768));
    }) << 16 << tooHigh;
    rows.newRow("32768 plain lines after a letter at 512 pt") << Attack([](const Target &t) {
        plainAfterLetter(t, fontOfSize(512), QStringLiteral("x\n").repeated(32'768));
    }) << 16 << tooHigh;
    rows.newRow("16 plain lines of 4095 tabs over a letter with 256 tab stops") << Attack(
        [](const Target &t) {
            plainAfterLetter(t, testkit::linesOfTabs(1, 0, 256).runs.constFirst().attributes,
                (QString(4095, u'\t') + u'\n').repeated(16));
        }) << 16 << QStringLiteral("tab stops worth");
    const QString tabs = QStringLiteral("tab stops worth");
    rows.newRow("16 lines of 4095 tabs with 256 tab stops") << Attack([](const Target &t) {
        writeThenAnswered(t, t.textView, "pzAttributedString",
            QVariant::fromValue(testkit::linesOfTabs(16, 4095, 256)));
    }) << 16 << tabs;
    rows.newRow("128 lines of 511 tabs with 256 tab stops") << Attack([](const Target &t) {
        writeThenAnswered(t, t.textView, "pzAttributedString",
            QVariant::fromValue(testkit::linesOfTabs(128, 511, 256)));
    }) << 16 << tabs;
    rows.newRow("16 lines of 2047 letters and tabs with 256 tab stops") << Attack(
        [](const Target &t) {
            writeThenAnswered(t, t.textView, "pzAttributedString",
                QVariant::fromValue(testkit::linesOfTabs(16, 2047, 256, true)));
        }) << 16 << tabs;
    rows.newRow("32768 paragraphs given 256 tab stops") << Attack([](const Target &t) {
        writeThenAnswered(t, t.textView, "pzAttributedString",
            QVariant::fromValue(testkit::linesOfTabs(32'768, 0, 256)));
    }) << 16 << tabs;
    // One run is as many changes as the paragraphs or fragments it gives something new.
    const QString changes = QStringLiteral("format changes");
    // The plain lines are written first (laying 32,768 lines out alone holds the sample for
    // 300 ms: the rows use fewer).
    rows.newRow("one run centring 6000 paragraphs") << Attack([](const Target &t) {
        writeThenAnswered(
            t, t.textView, "pzAttributedString", QStringLiteral("x\n").repeated(6000));
        writeThenAnswered(t, t.textView, "pzAttributedString",
            linesInOneRun(6000, paragraphStyle(QStringLiteral("NSAlignment"), 2)));
    }) << 32 << changes;
    rows.newRow("one run of a new font over 6000 lines") << Attack([](const Target &t) {
        writeThenAnswered(
            t, t.textView, "pzAttributedString", QStringLiteral("x\n").repeated(6000));
        writeThenAnswered(t, t.textView, "pzAttributedString", linesInOneRun(6000, fontOfSize(13)));
    }) << 32 << changes;
    rows.newRow("1024 runs of font families the machine lacks") << Attack([](const Target &t) {
        writeThenAnswered(t, t.textView, "pzAttributedString",
            QVariant::fromValue(testkit::runsOfMissingFamilies(1024)));
    }) << 16 << QStringLiteral("font families this machine lacks");
    // Titles within the bound, together wider than any window may be: the window grew past
    // the bound its frame writes have.
    rows.newRow("titles widening the window past its bound") << Attack([](const Target &t) {
        for (const quint64 button : { t.button, t.toolButton })
            setPeerProperty(t, button, "title", QString(1500, u'W'));
        snapshotAnswered(t, t.window);
    }) << 16 << QStringLiteral("larger than a frame may be");
    // Each write that shrinks the window is noted, its columns and docks with it, to be given
    // back with its undo: the notes stay within their bound however many writes come, and a
    // size given back a thousand times holds the host no longer than the writes do.
    rows.newRow("window maximum set to 1,000 widths, each given back") << Attack(
        [](const Target &t) {
            for (int i = 0; i < 1000; ++i) {
                setPeerProperty(t, t.window, "pzContentMaxSize", size(300 + i, 0));
                setPeerProperty(t, t.window, "pzContentMaxSize", platform::nullObject());
            }
            for (int i = 0; i < 1000; ++i)
                setPeerProperty(t, t.window, "pzContentMaxSize", size(300 + i, 0));
            snapshotAnswered(t, t.window);
        }) << 16 << QString();
    // The span of the range does not fit an int; every mark of it would be painted.
    rows.newRow("slider range of ±2147483647 with tick marks") << Attack([](const Target &t) {
        setPeerProperty(t, t.slider, "minValue", -2147483647);
        setPeerProperty(t, t.slider, "maxValue", 2147483647);
        setPeerProperty(t, t.slider, "numberOfTickMarks", 5);
        t.ocellan->send(command("get-image", { { text("component"), t.window } }));
        setPeerProperty(t, t.slider, "numberOfTickMarks", 2147483647);
        t.ocellan->send(command("get-image", { { text("component"), t.window } }));
        t.ocellan->send(command("get-properties", { { text("component"), t.slider } }));
    }) << 64 << QString();
    // A fraction for a widget of whole numbers was rounded to one the peer never sent.
    rows.newRow("fraction for a slider's value")
        << Attack([](const Target &t) { setPeerProperty(t, t.slider, "doubleValue", 75.5); }) << 16
        << QStringLiteral("\"doubleValue\" of QSlider cannot hold fractions");
    rows.newRow("16000 categories") << Attack([](const Target &t) {
        t.ocellan->send(command("set-types", { { text("types"), typesWithCategories(16'000) } }));
        for (int i = 0; i < 3; ++i)
            t.ocellan->send(command("get-components"));
    }) << 128 << QString();
    // Within the bound of objects, past that of values: decoding it took the host's GUI thread
    // hundreds of milliseconds before it was dropped.
    rows.newRow("types table of 240,000 categories listed three times") << Attack(
        [](const Target &t) {
            t.ocellan->send(
                command("set-types", { { text("types"), typesWithCategories(240'000, 3) } }));
        }) << 128 << QStringLiteral("too many values");
    rows.newRow("archive expanding to 8.4 M values") << Attack([](const Target &t) {
        t.ocellan->sendRaw(wire::encodeFrame(expandingArchive()));
    }) << 16 << QStringLiteral("too many values");
    rows.newRow("image named by a FIFO") << Attack([](const Target &t) {
        static QTemporaryDir folder;
        const QByteArray fifo = QFile::encodeName(folder.filePath(text("icon.png")));
        mkfifo(fifo.constData(), 0600);
        setPeerProperty(t, t.button, "pzImageNamed", QString::fromLocal8Bit(fifo));
    }) << 16 << QStringLiteral("is not a value for \"pzImageNamed\"");
    // The pictures of the hostile-peer suite, named as theme icons of the target: those beyond
    // the image bound are refused by their headers, before the host decodes them to paint.
    rows.newRow("icon named: 122-byte SVG declaring 50,000 x 50,000")
        << Attack([](const Target &t) { showIconNamed(t, "ocellan-hostile-svg"); }) << 64
        << QStringLiteral("is not a value for \"pzImageNamed\"");
    rows.newRow("icon named: 800 x 800 one-bit PNG")
        << Attack([](const Target &t) { showIconNamed(t, "ocellan-hostile-mono"); }) << 64
        << QString();
    // Decoded, it costs the host 100 MB and over a second of its GUI thread.
    rows.newRow("icon named: RGBA PNG of 5,000 x 5,000")
        << Attack([](const Target &t) { showIconNamed(t, "ocellan-hostile-large"); }) << 64
        << QStringLiteral("is not a value for \"pzImageNamed\"");
    rows.newRow("icon named: 10 MB RGBA PNG of 50,000 x 50,000")
        << Attack([](const Target &t) { showIconNamed(t, "ocellan-hostile-huge"); }) << 64
        << QStringLiteral("is not a value for \"pzImageNamed\"");
    rows.newRow("icon named: 32 MB of random bytes")
        << Attack([](const Target &t) { showIconNamed(t, "ocellan-hostile-random"); }) << 64
        << QStringLiteral("is not a value for \"pzImageNamed\"");
    // Outside any theme, in the loader's fallback folders.
    rows.newRow("icon named: RGBA PNG of 5,000 x 5,000 in a fallback folder")
        << Attack([](const Target &t) { showIconNamed(t, "ocellan-fallback-large"); }) << 64
        << QStringLiteral("is not a value for \"pzImageNamed\"");
    // Names that cannot be icons; each made Qt warn of a broken file name for every folder
    // looked in.
    rows.newRow("icon named with a NUL character") << Attack([](const Target &t) {
        setPeerProperty(t, t.button, "pzImageNamed", QStringLiteral("document%1new").arg(QChar(0)));
        t.ocellan->send(command("get-image", { { text("component"), t.window } }));
    }) << 16 << QStringLiteral("is not a value for \"pzImageNamed\"");
    rows.newRow("900 icon names") << Attack([](const Target &t) {
        for (int i = 0; i < 900; ++i)
            setPeerProperty(t, t.button, "pzImageNamed",
                QStringLiteral("a-b-c-d-e-f-g-%1%2").arg(i).arg(QChar(i % 2 ? 0 : 0x1b)));
    }) << 16 << QStringLiteral("is not a value for \"pzImageNamed\"");
    rows.newRow("900 icon names of many dashes") << Attack([](const Target &t) {
        for (int i = 0; i < 900; ++i)
            setPeerProperty(t, t.button, "pzImageNamed",
                QStringLiteral("ocellan-hostile-large-a-b-c-d-%1").arg(i));
    }) << 16 << QString();
    // Each name the themes lack held the host for tens of milliseconds: 900 of them, for 19 s.
    rows.newRow("900 icon names the themes lack") << Attack([](const Target &t) {
        for (int i = 0; i < 900; ++i)
            setPeerProperty(
                t, t.button, "pzImageNamed", QStringLiteral("ocellan-lacking-%1").arg(i));
    }) << 16 << QStringLiteral("Too many icon names to look up");
    // Each document took the host tens of milliseconds to take and lay out: written without
    // pause, they kept it busy most of the time.
    rows.newRow("documents of 64 Ki characters as fast as they go") << Attack([](const Target &t) {
        for (int i = 0; i < 300; ++i)
            setPeerProperty(t, t.textView, "pzAttributedString", documentOf(u'a' + i % 26));
        snapshotAnswered(t, t.window);
    }) << 64 << QStringLiteral("Too much text to write");
    rows.newRow("titles of 4,096 characters as fast as they go") << Attack([](const Target &t) {
        for (int i = 0; i < 2000; ++i)
            setPeerProperty(t, t.button, "title", QString(4096, QChar(u'a' + i % 26)));
        snapshotAnswered(t, t.window);
    }) << 64 << QStringLiteral("Too much text to write");
    // A menu took a tab as the start of the shortcut, and the menu bar drew each as a wide gap.
    rows.newRow("menu titles of 4,096 tabs") << Attack([](const Target &t) {
        setPeerProperty(t, t.fileMenu, "title", QString(4096, u'\t'));
        setPeerProperty(t, t.newItem, "title", QString(4096, u'\t'));
        snapshotAnswered(t, t.window);
    }) << 16 << QStringLiteral("cannot hold a tab");
    rows.newRow("menu titles of 4,096 ampersands") << Attack([](const Target &t) {
        setPeerProperty(t, t.fileMenu, "title", QString(4096, u'&'));
        setPeerProperty(t, t.newItem, "title", QString(4096, u'&'));
        snapshotAnswered(t, t.window);
    }) << 16 << QStringLiteral("marks of a mnemonic");
    rows.newRow("image named by a 1 MB name") << Attack([](const Target &t) {
        setPeerProperty(t, t.button, "pzImageNamed", QString(1024 * 1024, u'a'));
        t.ocellan->send(command("get-image", { { text("component"), t.window } }));
    }) << 16 << QStringLiteral("is not a value for \"pzImageNamed\"");
    rows.newRow("image named by a path") << Attack([](const Target &t) {
        setPeerProperty(t, t.button, "pzImageNamed", text("/dev/zero"));
    }) << 16 << QStringLiteral("is not a value for \"pzImageNamed\"");
    // Large answers, many of them, to a peer that takes none: more than the system's buffers
    // and the companion's bounds hold together, since only what Ocellan has not taken counts.
    rows.newRow("peer stops reading") << Attack([](const Target &t) {
        t.ocellan->stopReading();
        t.ocellan->send(command("set-types", { { text("types"), typesWithCategories(16'000) } }));
        for (int i = 0; i < 1000; ++i)
            t.ocellan->send(command("get-components"));
        // The target holds what Ocellan has not taken, up to the bounds, and no more trees than
        // the connection's queue takes: a tree per request once made it hold about 190 MiB.
        // On an idle machine the peak reaches about 67 MiB (the output bound, the queued
        // replies and the tree being archived).
    }) << 96 << QStringLiteral("has not taken");
    // Each request is answered by a tree read of its own, one read at a time; replies the
    // connection's thread has not written yet are bounded.
    rows.newRow("burst of 1000 tree requests") << Attack([](const Target &t) {
        for (int i = 0; i < 1000; ++i)
            t.ocellan->send(command("get-components"));
    }) << 64 << QString();
    // The selection frame follows its component: each move is followed, the window's frame and
    // the button's are followed in turn, and the event loop still serves the peer.
    rows.newRow("selection switched and its component moved 5000 times") << Attack(
        [](const Target &t) {
            for (int i = 0; i < 5000; ++i) {
                t.ocellan->send(command("select-components",
                    { { text("components"), QVariantList { i % 2 ? t.button : t.window } } }));
                setPeerProperty(t, t.button, "frame", rect(i % 300, i % 200, 80 + i % 50, 30));
            }
        }) << 16 << QString();
    rows.newRow("garbage frames") << Attack([](const Target &t) {
        auto *random = QRandomGenerator::global();
        for (int i = 0; i < 200; ++i) {
            QByteArray garbage(int(random->bounded(1, 4096)), Qt::Uninitialized);
            for (char &byte : garbage)
                byte = char(random->bounded(256));
            if (i % 2)
                garbage.replace(0, qMin(8, garbage.size()), "bplist00");
            t.ocellan->sendRaw(wire::encodeFrame(garbage));
        }
    }) << 16 << QStringLiteral("cannot be decoded");
    rows.newRow("oversize header")
        << Attack([](const Target &t) { t.ocellan->sendRaw(wire::frameHeader(quint64(1) << 40)); })
        << 16 << QStringLiteral("exceeds the limit");
    rows.newRow("HTTP request") << Attack([](const Target &t) {
        t.ocellan->sendRaw("GET / HTTP/1.1\r\nHost: localhost\r\n\r\n");
    }) << 16 << QStringLiteral("exceeds the limit");
}

void HostileCompanionTest::targetSurvives()
{
    QFETCH(Attack, attack);
    QFETCH(int, boundMiB);
    QFETCH(QString, diagnostic);

    Target target {};
    QVERIFY(findTarget(&target));
    const qint64 pid = m_sample->processId();
    const qint64 before = statusKilobytes(pid, "VmRSS:");
    QVERIFY(before > 0);
    QElapsedTimer clock;
    clock.start();
    const qint64 attackStart = clock.msecsSinceReference();

    attack(target);
    if (QTest::currentTestFailed())
        return;

    QVariantMap tree;
    const bool answers = answersGetComponents(&tree);
    const QString errors = QString::fromUtf8(m_sample->readAllStandardError());
    // The sample's diagnostics say why it no longer answers: closed, busy or gone.
    QVERIFY2(answers,
        qPrintable(QStringLiteral("the sample no longer answers; its diagnostics:\n%1")
                       .arg(errors.right(4000))));
    QVERIFY(!tree.isEmpty());
    QCOMPARE(m_sample->state(), QProcess::Running);
    const qint64 peakGrowth = statusKilobytes(pid, "VmHWM:") - before;
    const qint64 growth = statusKilobytes(pid, "VmRSS:") - before;
    const Block block = longestBlock(errors, attackStart);
    qInfo("resident before %lld KiB, after %+lld KiB, peak %+lld KiB; event loop held up to %lld "
          "ms, %lld ms of CPU",
        before, growth, peakGrowth, block.wall, block.cpu);
    QVERIFY2(errors.contains(diagnostic), qPrintable(errors.left(2000)));
    // Qt's word for a file name holding a NUL: the companion looked a peer's name up as a file.
    QVERIFY2(!errors.contains(text("Broken filename")), qPrintable(errors.left(2000)));
    QVERIFY2(peakGrowth <= qint64(boundMiB) * 1024,
        qPrintable(QStringLiteral("peak grew by %1 KiB").arg(peakGrowth)));
    // Told in the thread's CPU time, which a loaded machine does not stretch.
    QVERIFY2(block.cpu < hostile::turnBound(maxBlockMilliseconds),
        qPrintable(QStringLiteral("the sample's event loop was held %1 ms, %2 ms of CPU")
                       .arg(block.wall)
                       .arg(block.cpu)));
}

// What a person does by hand, done faster than a person does it: none of it is refused by a
// bound on a peer's rate, and no turn of the sample's event loop takes longer than the bound.
void HostileCompanionTest::ordinaryPaceIsTaken_data()
{
    QTest::addColumn<Attack>("edits");
    testkit::ShardedRows rows;

    rows.newRow("wheel through 20 icon names the themes lack") << Attack([](const Target &t) {
        for (int i = 0; i < 20; ++i)
            setPeerProperty(t, t.button, "pzImageNamed", QStringLiteral("ocellan-wheel-%1").arg(i));
    });
    rows.newRow("a few titles and texts") << Attack([](const Target &t) {
        for (int i = 0; i < 10; ++i) {
            setPeerProperty(t, t.button, "title", QString(40, QChar(u'a' + i)));
            setPeerProperty(t, t.textView, "pzAttributedString", QString(4000, QChar(u'a' + i)));
        }
    });
    // What the inspector reads as a person clicks through the components, with a title edited
    // on each: none of it waits for, or is refused by, the peers' share of the target's time.
    rows.newRow("selections read by the inspector") << Attack([](const Target &t) {
        for (int i = 0; i < 20; ++i) {
            for (const quint64 component : { t.window, t.button, t.textView }) {
                t.ocellan->send(command(
                    "select-components", { { text("components"), QVariantList { component } } }));
                t.ocellan->send(command("get-properties", { { text("component"), component } }));
                t.ocellan->send(command("get-image", { { text("component"), component } }));
            }
            setPeerProperty(t, t.button, "title", QStringLiteral("Title %1").arg(i));
        }
    });
    rows.newRow("menu titles") << Attack([](const Target &t) {
        for (int i = 0; i < 10; ++i) {
            setPeerProperty(t, t.fileMenu, "title", QStringLiteral("&File %1").arg(i));
            setPeerProperty(t, t.newItem, "title", QStringLiteral("&New %1").arg(i));
        }
    });
}

void HostileCompanionTest::ordinaryPaceIsTaken()
{
    // A shard may have none of the few rows.
    if (!QTest::currentDataTag())
        QSKIP("No row of this table in this shard");
    QFETCH(Attack, edits);

    Target target {};
    QVERIFY(findTarget(&target));
    QElapsedTimer clock;
    clock.start();
    const qint64 start = clock.msecsSinceReference();
    edits(target);
    // Answered in order: once the properties come, every edit before them was handled.
    const qsizetype from = m_ocellan->received().size();
    m_ocellan->send(command("get-properties", { { text("component"), target.button } }));
    QTRY_VERIFY_WITH_TIMEOUT(!m_ocellan->result(text("get-properties"), from).isEmpty(), 60'000);
    const QString errors = QString::fromUtf8(m_sample->readAllStandardError());
    for (const char *refusal : { "Too many icon names to look up", "Too much text to write",
             "cannot hold a tab", "busy with Ocellan's requests" })
        QVERIFY2(!errors.contains(text(refusal)), qPrintable(errors.left(2000)));
    const Block block = longestBlock(errors, start);
    QVERIFY2(block.cpu < hostile::turnBound(maxBlockMilliseconds),
        qPrintable(QStringLiteral("the sample's event loop was held %1 ms, %2 ms of CPU")
                       .arg(block.wall)
                       .arg(block.cpu)));
}

// Work a peer makes the target do without pause, each piece of it short: writes it refuses, and
// writes it takes. However the work is made up, the sample's GUI thread spends no more of its
// time on it than the peers' share, after their burst; and its requests still get answered.
void HostileCompanionTest::peersTakeAShareOfTheTarget_data()
{
    QTest::addColumn<Attack>("attack");
    QTest::addColumn<QString>("diagnostic");
    testkit::ShardedRows rows;

    // Refused for a key the button lacks, each with a line in the log and an answer: 13,349
    // such refusals took 7 s of the target's time.
    rows.newRow("20,000 writes to a key the button lacks") << Attack([](const Target &t) {
        for (int i = 0; i < 20'000; ++i)
            setPeerProperty(t, t.button, "pzNoSuchKey", i);
    }) << QStringLiteral("has no key \"pzNoSuchKey\"");
    // Each refusal read the whole of a document of many runs before it was refused.
    rows.newRow("20,000 numbers written to a text view of 1,024 runs") << Attack(
        [](const Target &t) {
            setPeerProperty(t, t.textView, "pzAttributedString", runsOfLength(64));
            for (int i = 0; i < 20'000; ++i)
                setPeerProperty(t, t.textView, "pzAttributedString", 1);
        }) << QStringLiteral("is not a value for \"pzAttributedString\"");
    // Few characters for what they cost, each shown in the window's snapshot as the inspector
    // asks for it: each write and snapshot is within the bound of a turn, and they come at about
    // the characters a second a text may have.
    rows.newRow("texts of letters under combining marks") << Attack([](const Target &t) {
        for (int i = 0; i < 600; ++i) {
            setPeerProperty(t, t.textView, "pzAttributedString", combiningMarks(u'a' + i % 26));
            t.ocellan->send(command("get-image", { { text("component"), t.window } }));
        }
    }) << QStringLiteral("busy with Ocellan's requests");
    // Each write is cheap; the layout and paint of 3,000 labels come in the turns after it, and
    // held the target's thread most of the time while only the writes were charged. A write
    // taken is not answered: the properties read after every few keep the answers coming.
    rows.newRow("hidden toggled on a container of 3,000 labels") << Attack([](const Target &t) {
        for (int i = 0; i < 480; ++i) {
            setPeerProperty(t, t.labels, "hidden", i % 2 == 0);
            if (i % 8 == 7)
                t.ocellan->send(command("get-properties", { { text("component"), t.labels } }));
        }
    }) << QStringLiteral("busy with Ocellan's requests");
    // Each write opens the sample's event loop of half a second, as a slot that opens a dialog
    // a person answers does: the wait is not the peer's work, and nothing is refused for it.
    rows.newRow("a slider whose slot opens a modal dialog") << Attack([](const Target &t) {
        for (int i = 0; i < 20; ++i)
            setPeerProperty(t, t.slider, "doubleValue", 20 + i % 2 * 40);
    }) << QString();
    // Marks split by U+200C, each write refused before it is laid out: the last round's stream
    // of them held the sample 131 s of 266 s, and it answered nothing for 140 s after.
    rows.newRow("texts of letters under marks split by U+200C") << Attack([](const Target &t) {
        for (int i = 0; i < 600; ++i) {
            const QString line = QChar(u'a' + i % 26)
                + (QString(29, QChar(0x0301)) + QChar(0x200C)).repeated(136) + u'\n';
            setPeerProperty(t, t.textView, "pzAttributedString", line.repeated(4));
            t.ocellan->send(command("get-image", { { text("component"), t.window } }));
        }
    }) << QStringLiteral("in one cluster");
}

void HostileCompanionTest::peersTakeAShareOfTheTarget()
{
    // A shard may have none of the few rows.
    if (!QTest::currentDataTag())
        QSKIP("No row of this table in this shard");
    QFETCH(Attack, attack);
    QFETCH(QString, diagnostic);

    Target target {};
    QVERIFY(findTarget(&target));
    const qint64 pid = m_sample->processId();
    QElapsedTimer clock;
    clock.start();
    const qint64 attackStart = clock.msecsSinceReference();
    const qint64 cpuBefore = mainThreadCpuMilliseconds(pid);
    QVERIFY(cpuBefore >= 0);

    attack(target);
    QVariantMap tree;
    const bool answers = answersGetComponents(&tree);
    const qint64 wall = clock.elapsed();
    const qint64 cpu = mainThreadCpuMilliseconds(pid) - cpuBefore;
    const QString errors = QString::fromUtf8(m_sample->readAllStandardError());
    QVERIFY2(answers,
        qPrintable(QStringLiteral("the sample no longer answers; its diagnostics:\n%1")
                       .arg(errors.right(4000))));
    const Block block = longestBlock(errors, attackStart);
    // The peers' share of the time the attack took, their burst, and as much again as the burst
    // for what the thread does beside the handling it measures (taking frames off the socket,
    // writing answers, painting what the writes changed). A loaded machine stretches the time
    // and not the thread's CPU time: the bound only grows with the load.
    const qint64 share = companion::PeerWork::defaultPerSecond.count();
    const qint64 burst = companion::PeerWork::defaultAtOnce.count();
    const qint64 bound = wall * share / 1000 + 2 * burst;
    qInfo("the sample's GUI thread used %lld ms of CPU in %lld ms (bound %lld ms); event loop "
          "held up to %lld ms, %lld ms of CPU",
        cpu, wall, bound, block.wall, block.cpu);
    QVERIFY2(errors.contains(diagnostic), qPrintable(errors.left(2000)));
    QVERIFY2(cpu <= bound,
        qPrintable(QStringLiteral("the sample's GUI thread used %1 ms of CPU in %2 ms")
                       .arg(cpu)
                       .arg(wall)));
    QVERIFY2(block.cpu < hostile::turnBound(maxBlockMilliseconds),
        qPrintable(QStringLiteral("the sample's event loop was held %1 ms, %2 ms of CPU")
                       .arg(block.wall)
                       .arg(block.cpu)));
}

void HostileCompanionTest::realOcellanIsLinked_data()
{
    QTest::addColumn<LinkAttack>("attack");
    testkit::ShardedRows rows;
    rows.newRow("four services where nothing listens, then Ocellan")
        << LinkAttack::DeadServicesFirst;
    rows.newRow("72 services where nothing listens, then Ocellan, then they are withdrawn")
        << LinkAttack::LineOfDeadServicesFirstThenWithdrawn;
    rows.newRow("72 listeners that say nothing, then Ocellan") << LinkAttack::SilentListenersFirst;
    rows.newRow("Ocellan restarts while listeners that say nothing wait")
        << LinkAttack::OcellanRestartsWhileSilentListenersWait;
}

// Services anyone may announce come before the person's Ocellan, or while it restarts: however
// many, reachable or not, the sample links to Ocellan within the bound and serves it.
void HostileCompanionTest::realOcellanIsLinked()
{
    if (!QTest::currentDataTag())
        QSKIP("No row of this table in this shard");
    QFETCH(LinkAttack, attack);
    const qint64 bound = hostile::turnBound(maxAnswerMilliseconds);
    Announcements announcements;
    // Names of the row's own: the announcements of the row before may still be going.
    static int rowsRun = 0;
    const QString row = QString::number(++rowsRun);
    const QString ocellanName = text("Ocellan of row ") + row;
    const QString dead = text("Nothing listens, row ") + row;
    const QString silent = text("Says nothing, row ") + row;
    FakeOcellan *ocellan = m_ocellan;
    ocellan->setGreeting(ocellansGreeting());
    // Linked: the sample tells Ocellan who it is, on a connection that stays.
    const auto linkedWithin = [&](qint64 milliseconds) {
        QElapsedTimer clock;
        clock.start();
        const bool linked = QTest::qWaitFor(
            [&] { return ocellan->isConnected() && !ocellan->result(text("get-info")).isEmpty(); },
            int(milliseconds));
        qInfo("Ocellan %s in %lld ms", linked ? "linked" : "not linked", clock.elapsed());
        return linked;
    };
    const auto announceOcellan = [&] {
        announcements.announce(ocellanName, ocellan->port());
        return announcements.published();
    };

    switch (attack) {
    case LinkAttack::DeadServicesFirst:
    case LinkAttack::LineOfDeadServicesFirstThenWithdrawn: {
        const bool line = attack == LinkAttack::LineOfDeadServicesFirstThenWithdrawn;
        // Past every place and the line, by as many again as a place.
        const std::size_t count = companion::CompanionClient::maxLinks
            + (line ? companion::CompanionClient::maxWaitingServices
                        + companion::CompanionClient::maxLinks
                    : 0);
        announcements.announceDead(dead, int(count));
        if (!announcements.published() || !announceOcellan())
            QSKIP("avahi-daemon is not reachable (scripts/services.sh starts one)");
        if (line)
            announcements.withdrawAll(dead);
        QVERIFY2(linkedWithin(bound),
            qPrintable(QStringLiteral("Ocellan was not linked within %1 ms").arg(bound)));
        break;
    }
    case LinkAttack::SilentListenersFirst:
        announcements.announceSilent(silent,
            int(companion::CompanionClient::maxLinks
                + companion::CompanionClient::maxWaitingServices
                + companion::CompanionClient::maxLinks));
        if (!announcements.published() || !announceOcellan())
            QSKIP("avahi-daemon is not reachable (scripts/services.sh starts one)");
        QVERIFY2(linkedWithin(bound),
            qPrintable(QStringLiteral("Ocellan was not linked within %1 ms").arg(bound)));
        break;
    case LinkAttack::OcellanRestartsWhileSilentListenersWait: {
        if (!announceOcellan())
            QSKIP("avahi-daemon is not reachable (scripts/services.sh starts one)");
        QVERIFY2(linkedWithin(60000), qPrintable(m_sample->readAllStandardError().right(3000)));
        const int listeners = int(companion::CompanionClient::maxLinks);
        announcements.announceSilent(silent, listeners);
        QVERIFY(announcements.published());
        // Those that could take a place have been tried: all but one where the places are taken.
        QTRY_VERIFY_WITH_TIMEOUT(announcements.silentListenersReached() >= listeners - 1, 30000);
        announcements.withdraw(ocellanName);
        QTRY_VERIFY_WITH_TIMEOUT(!ocellan->isConnected(), 30000);
        FakeOcellan restarted;
        restarted.setGreeting(ocellansGreeting());
        ocellan = &restarted;
        QVERIFY(announceOcellan());
        QVERIFY2(linkedWithin(bound),
            qPrintable(
                QStringLiteral("the restarted Ocellan was not linked within %1 ms").arg(bound)));
        ocellan = m_ocellan;
        break;
    }
    }
    QCOMPARE(m_sample->state(), QProcess::Running);
}

QTEST_GUILESS_MAIN(HostileCompanionTest)
#include "tst_hostilecompanion.moc"
