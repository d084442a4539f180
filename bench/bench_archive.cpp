// Encode and decode throughput of the keyed archive on a large "get-components" result.
//
//   bench_archive [--components N] [--iterations N]   time the generated result
//   bench_archive --small N                           time N small messages, each way
//   bench_archive FILE                                time decoding the bytes of FILE
//   bench_archive --write FILE                        save the generated payload
//   bench_archive --examples DIR                      write one small archive per value kind
#include "platform/keyedarchiver.h"
#include "platform/keyedunarchiver.h"
#include "platform/value.h"
#include "platform/valuetypes.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QStringList>
#include <cstdio>
#include <limits>

using namespace platform;

namespace {

// Platform types such as Rect and Font have no QVariant constructor of their own, so this wraps
// them for the brace lists below. Strings, numbers and lists go in without it.
template <typename T> QVariant v(const T &value)
{
    return QVariant::fromValue(value);
}

// One component dictionary as the companion reports it: class names, properties of several
// kinds and the indexes of its children.
QVariantMap component(int index, int componentCount)
{
    // The components form a tree numbered level by level with four children to a node: 0 has 1 to
    // 4, and 1 has 5 to 8. The second test cuts the last level short, so with 7 components node 1
    // lists just 5 and 6. No index is listed under two parents.
    const QString title = QStringLiteral("Button %1").arg(index);
    QVariantList children;
    for (int child = index * 4 + 1; child <= index * 4 + 4 && child < componentCount; ++child)
        children.append(child);
    // Some values change with the index and others, such as bounds, font and text colour, repeat
    // in each component, so the payload mixes both. Index 810, for example, gives the identifier
    // _NS:5670, a frame at x 10, hidden true and a red of 42/255.
    const QVariantMap properties { { QStringLiteral("title"), title },
        { QStringLiteral("identifier"), QStringLiteral("_NS:%1").arg(index * 7) },
        { QStringLiteral("frame"), v(Rect { { double(index % 800), 12.5 }, { 120, 24 } }) },
        { QStringLiteral("bounds"), v(Rect { { 0, 0 }, { 120, 24 } }) },
        { QStringLiteral("hidden"), index % 5 == 0 }, { QStringLiteral("alphaValue"), 1.0 },
        { QStringLiteral("tag"), index },
        { QStringLiteral("font"), v(Font { QStringLiteral("Helvetica"), 13 }) },
        { QStringLiteral("textColor"),
            v(Color::named(QStringLiteral("System"), QStringLiteral("controlTextColor"))) },
        { QStringLiteral("backgroundColor"), v(Color::rgb(index % 256 / 255.0, 0.5, 0.25)) },
        { QStringLiteral("toolTip"), nullObject() } };
    // The instance numbers lie 64 apart, so index 2 gets 0x600000000080; the index is widened
    // before the multiplication to keep it in 64 bits. Children are stored as indexes rather than
    // nested dictionaries, so nesting depth does not grow with the number of components.
    return { { QStringLiteral("index"), index },
        { QStringLiteral("instance"), quint64(0x600000000000) + quint64(index) * 64 },
        { QStringLiteral("class"), QStringLiteral("NSButton") },
        { QStringLiteral("superclasses"), QStringLiteral("NSControl NSView NSResponder NSObject") },
        { QStringLiteral("types"),
            QVariantList { QStringLiteral("NSView"), QStringLiteral("NSControl"),
                QStringLiteral("NSButton") } },
        { QStringLiteral("categories"), QVariantList { QStringLiteral("NSButtonCategory") } },
        { QStringLiteral("properties"), properties }, { QStringLiteral("components"), children } };
}

// Builds the whole reply as one flat map from index to component, with 0 as the single root from
// which the child lists lead to the others. The keys are decimal strings and QVariantMap sorts
// them as text, so "10" comes before "2".
QVariantMap componentsResult(int count)
{
    QVariantMap components;
    for (int index = 0; index < count; ++index)
        components.insert(QString::number(index), component(index, count));
    return { { QStringLiteral("result"), QStringLiteral("get-components") },
        { QStringLiteral("rootComponents"), QVariantList { 0 } },
        { QStringLiteral("components"), components } };
}

// Counts recursively what the values/s column is based on. A container counts as one plus its
// contents, and each map entry adds one more for its key: a map holding one command string gives
// 3, for the map, the key and the string. Anything that is neither a QVariantList nor a
// QVariantMap, a Font or Rect included, counts as one.
qint64 countValues(const QVariant &value)
{
    qint64 count = 1;
    if (value.metaType().id() == QMetaType::QVariantList) {
        for (const QVariant &item : value.toList())
            count += countValues(item);
    } else if (value.metaType().id() == QMetaType::QVariantMap) {
        // Kept in a local because both iterators must come from the same living map; calling
        // toMap() for each would give iterators into two different temporaries.
        const QVariantMap map = value.toMap();
        for (auto it = map.cbegin(); it != map.cend(); ++it)
            count += 1 + countValues(*it);
    }
    return count;
}

// The rates come from the best run, which is the least disturbed by other work on the machine,
// while the mean shows how much the runs vary. The list must not be empty, since the smallest
// element is dereferenced and the sum is divided by the size; callers pass at least one time.
void printRow(const char *operation, qint64 bytes, qint64 values, const QList<qint64> &nanoseconds)
{
    const qint64 best = *std::min_element(nanoseconds.cbegin(), nanoseconds.cend());
    qint64 total = 0;
    for (const qint64 ns : nanoseconds)
        total += ns;
    const double mean = double(total) / nanoseconds.size();
    // Times arrive in nanoseconds: dividing by 1e6 gives milliseconds and by 1e9 seconds. With
    // 20,000,000 bytes and a best run of 50,000,000 ns, this prints 50.0 ms and 20 / 0.05 = 400
    // MB/s.
    std::printf("%-8s %10.1f %10.1f %12.2f %14.0f\n", operation, best / 1e6, mean / 1e6,
        bytes / 1e6 / (best / 1e9), values / (best / 1e9));
}

// The column widths 8, 10, 10, 12 and 14 must stay equal to those in printRow, or the titles no
// longer stand over their numbers. MB means a million bytes here, as it does there.
void printHeader(qint64 bytes, qint64 values, int iterations)
{
    std::printf("payload %.2f MB, %lld values, %d iterations\n", bytes / 1e6,
        static_cast<long long>(values), iterations);
    std::printf("%-8s %10s %10s %12s %14s\n", "op", "best ms", "mean ms", "MB/s", "values/s");
}

// Decodes once outside the timing to reject bytes that cannot be read and to get the value count,
// which for a file is known only after decoding. The timed loop then ignores errors, as the same
// bytes have already been decoded once.
bool timeDecoding(const QByteArray &payload, int iterations)
{
    Error error;
    const QVariant decoded = unarchivedObject(payload, &error);
    if (error) {
        std::fprintf(stderr, "cannot decode: %s\n", qPrintable(error.localizedDescription()));
        return false;
    }
    const qint64 values = countValues(decoded);
    printHeader(payload.size(), values, iterations);
    QList<qint64> times;
    for (int i = 0; i < iterations; ++i) {
        QElapsedTimer timer;
        timer.start();
        // The returned value is dropped at the end of this statement, before the clock is read, so
        // the time covers freeing the decoded tree as well as building it.
        unarchivedObject(payload);
        times.append(timer.nsecsElapsed());
    }
    printRow("decode", payload.size(), values, times);
    return true;
}

// Archiving and unarchiving a small command message many times: the per-message cost that
// dominates a chatty connection.
bool timeSmallMessages(int count)
{
    const QVariantMap message { { QStringLiteral("command"), QStringLiteral("get-components") } };
    const QByteArray archive = archivedData(message);
    Error error;
    // The order of the operands matters: the call on the left fills the error, which is read only
    // afterwards. A round trip that does not give back the message stops the run before anything
    // is timed.
    if (!isEqual(unarchivedObject(archive, &error), message) || error) {
        std::fprintf(stderr, "small message does not round-trip\n");
        return false;
    }
    QElapsedTimer timer;
    timer.start();
    // Both loops add to this sum and the return value depends on it, so the results of the timed
    // calls are used.
    qsizetype bytes = 0;
    for (int i = 0; i < count; ++i)
        bytes += archivedData(message).size();
    // Nanoseconds over 1e3 give microseconds, then the division by count gives the cost of one
    // message: 5,000,000 ns for 1,000 messages is 5 us. The count must not be zero, which main
    // ensures by raising it to at least 1.
    const double encodeUs = timer.nsecsElapsed() / 1e3 / count;
    timer.restart();
    for (int i = 0; i < count; ++i)
        bytes += unarchivedObject(archive).isValid() ? 1 : 0;
    const double decodeUs = timer.nsecsElapsed() / 1e3 / count;
    std::printf("small message (%lld bytes), %d times: encode %.2f us, decode %.2f us, "
                "round trip %.2f us\n",
        static_cast<long long>(archive.size()), count, encodeUs, decodeUs, encodeUs + decodeUs);
    return bytes > 0;
}

// Replaces a file that already exists. A write that takes fewer bytes than given counts as a
// failure, just like a file that cannot be opened.
bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return false;
    }
    return true;
}

// One archive for each value kind, small enough to read in a dump.
QList<std::pair<QString, QVariant>> examples()
{
    Color cmyk;
    cmyk.space = Color::DeviceCMYK;
    cmyk.components = { 0.1, 0.2, 0.3, 0.4, 1 };
    ParagraphStyle style;
    style.properties
        = { { QStringLiteral("NSAlignment"), 1 }, { QStringLiteral("NSHeadIndent"), 4.0 } };
    style.tabStops = { { 28.0, 0 } };
    const QVariantMap font { { QStringLiteral("NSFont"),
        v(Font { QStringLiteral("Helvetica"), 12 }) } };
    const QVariantMap styled { { QStringLiteral("NSParagraphStyle"), v(style) },
        { QStringLiteral("NSColor"), v(Color::rgb(1, 0, 0)) } };
    // Each name becomes a file name in writeExamples, so names must be unique. The numbers cover a
    // boolean, a negative, 2^40, which needs more than 32 bits, the largest unsigned 64-bit value,
    // which no signed one can hold, and a fraction. The byte array is given its length explicitly.
    // The run numbers 5 and 6 add up to the 11 characters of "Hello world".
    return {
        { QStringLiteral("message"),
            QVariantMap { { QStringLiteral("command"), QStringLiteral("get-properties") },
                { QStringLiteral("component"), 3 },
                { QStringLiteral("keys"),
                    QVariantList { QStringLiteral("title"), QStringLiteral("frame") } } } },
        { QStringLiteral("string"), QStringLiteral("héllo") },
        { QStringLiteral("numbers"),
            QVariantList {
                true, qint32(-1), qint64(1) << 40, std::numeric_limits<quint64>::max(), 0.1 } },
        { QStringLiteral("data"), QByteArray("\x89PNG", 4) },
        { QStringLiteral("null"), nullObject() },
        { QStringLiteral("color-rgb"), v(Color::rgb(0.25, 0.5, 0.75, 0.5)) },
        { QStringLiteral("color-white"), v(Color::white(0.416, 1, Color::DeviceWhite)) },
        { QStringLiteral("color-cmyk"), v(cmyk) },
        { QStringLiteral("color-named"),
            v(Color::named(QStringLiteral("System"), QStringLiteral("controlTextColor"))) },
        { QStringLiteral("font"), v(Font { QStringLiteral("Helvetica"), 12.5 }) },
        { QStringLiteral("point"), v(Point { 1.5, -2 }) },
        { QStringLiteral("size"), v(Size { 640, 480 }) },
        { QStringLiteral("rect"), v(Rect { { 10, 20 }, { 300, 40 } }) },
        { QStringLiteral("range"), v(Range { 3, 12 }) },
        { QStringLiteral("date"), v(Date { 86400.5 }) },
        { QStringLiteral("attributed-string"),
            v(AttributedString { QStringLiteral("Hello world"), { { 5, font }, { 6, styled } } }) },
    };
}

// Stops at the first value that cannot be archived or written, leaving the files written before it
// in place. If the directory cannot be made, this shows when the first file fails to open.
bool writeExamples(const QString &directory)
{
    QDir().mkpath(directory);
    for (const auto &[name, value] : examples()) {
        Error error;
        const QByteArray archive = archivedData(value, &error);
        if (error || !writeFile(QDir(directory).filePath(name + QStringLiteral(".bin")), archive))
            return false;
    }
    return true;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    int components = 50'000;
    int iterations = 5;
    int smallCount = 0;
    QString writePath, examplesPath, readPath;
    // An option is recognised only when an argument follows it; whatever matches no branch is
    // taken as the file to read, and the last such argument wins.
    while (!args.isEmpty()) {
        const QString arg = args.takeFirst();
        if (arg == QLatin1String("--components") && !args.isEmpty())
            components = args.takeFirst().toInt();
        else if (arg == QLatin1String("--iterations") && !args.isEmpty())
            iterations = qMax(1, args.takeFirst().toInt());
        else if (arg == QLatin1String("--small") && !args.isEmpty())
            smallCount = qMax(1, args.takeFirst().toInt());
        else if (arg == QLatin1String("--write") && !args.isEmpty())
            writePath = args.takeFirst();
        else if (arg == QLatin1String("--examples") && !args.isEmpty())
            examplesPath = args.takeFirst();
        else
            readPath = arg;
    }

    // Zero means that --small was not given, because the parser raises its argument to at least 1.
    // The modes are tried in a fixed order, small messages, examples, then a file, and the first
    // one asked for ends the program.
    if (smallCount > 0)
        return timeSmallMessages(smallCount) ? 0 : 1;
    if (!examplesPath.isEmpty())
        return writeExamples(examplesPath) ? 0 : 1;
    if (!readPath.isEmpty()) {
        QFile file(readPath);
        if (!file.open(QIODevice::ReadOnly)) {
            std::fprintf(stderr, "cannot read %s\n", qPrintable(readPath));
            return 1;
        }
        return timeDecoding(file.readAll(), iterations) ? 0 : 1;
    }

    const QVariantMap result = componentsResult(components);
    Error error;
    const QByteArray payload = archivedData(result, &error);
    if (error) {
        std::fprintf(stderr, "cannot archive: %s\n", qPrintable(error.localizedDescription()));
        return 1;
    }
    // Saving ends the run before any timing, so the saved bytes can be timed later by passing the
    // file as an argument.
    if (!writePath.isEmpty())
        return writeFile(writePath, payload) ? 0 : 1;

    const qint64 values = countValues(result);
    printHeader(payload.size(), values, iterations);
    QList<qint64> times;
    for (int i = 0; i < iterations; ++i) {
        QElapsedTimer timer;
        timer.start();
        archivedData(result);
        times.append(timer.nsecsElapsed());
    }
    printRow("encode", payload.size(), values, times);
    // The list is reused, so the encoding times must go before the decoding times are added, or
    // the second row would mix both.
    times.clear();
    for (int i = 0; i < iterations; ++i) {
        QElapsedTimer timer;
        timer.start();
        unarchivedObject(payload);
        times.append(timer.nsecsElapsed());
    }
    printRow("decode", payload.size(), values, times);
    return 0;
}
