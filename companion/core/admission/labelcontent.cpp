#include "companion/core/admission/labelcontent.h"

#include "companion/core/admission/attributedtext.h"
#include "companion/core/base/diagnostic.h"
#include "platform/attributedstrings.h"

#include <QHash>
#include <QLabel>
#include <QRegularExpression>
#include <QSet>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>
#include <QUrl>

namespace companion::labelcontent {

namespace {

// A document that loads nothing. Every resource it is asked for (a style sheet or a background
// while it parses, an image when it would be laid out) is answered empty and noted: parsing a
// peer's text neither opens a file nor asks the application's resource providers, which a
// document asks only for what its own loading leaves unanswered.
class InertDocument : public QTextDocument
{
public:
    QStringList asked;

protected:
    QVariant loadResource(int, const QUrl &name) override
    {
        asked.append(name.toString());
        return QByteArray();
    }
};

// The format the label shows the text in: its own, or for automatic text Qt's guess.
Qt::TextFormat shownFormat(const QLabel &label, const QString &text)
{
    const Qt::TextFormat format = label.textFormat();
    if (format != Qt::AutoText)
        return format;
    return Qt::mightBeRichText(text) ? Qt::RichText : Qt::PlainText;
}

bool isDocument(Qt::TextFormat format)
{
    return format == Qt::RichText || format == Qt::MarkdownText;
}

void parse(const QString &text, Qt::TextFormat format, const QFont &font, InertDocument *document)
{
    document->setDefaultFont(font);
    if (format == Qt::MarkdownText)
        document->setMarkdown(text);
    else
        document->setHtml(text);
}

// What a document holds besides characters and their formats, and the resources it names.
struct Holdings
{
    // Each object by what tells it from another of its kind ("image", name and size; "table",
    // rows and columns), with the words a refusal names its kind by.
    struct Object
    {
        QString key;
        const char *kind;
    };
    QList<Object> objects;
    QSet<QString> resources;

    void noteBackground(const QTextFormat &format)
    {
        if (format.hasProperty(QTextFormat::BackgroundImageUrl))
            resources.insert(format.stringProperty(QTextFormat::BackgroundImageUrl));
    }

    void noteFragment(const QTextCharFormat &format)
    {
        noteBackground(format);
        if (format.isImageFormat()) {
            const QTextImageFormat image = format.toImageFormat();
            if (!image.name().isEmpty())
                resources.insert(image.name());
            objects.append({ QStringLiteral("image %1 %2 %3")
                                 .arg(image.name())
                                 .arg(image.width())
                                 .arg(image.height()),
                "an image" });
        } else if (format.objectType() != QTextFormat::NoObject) {
            objects.append(
                { QStringLiteral("object %1").arg(format.objectType()), "an embedded object" });
        }
    }

    void noteFrame(const QTextFrame &frame)
    {
        noteBackground(frame.frameFormat());
        if (const auto *table = qobject_cast<const QTextTable *>(&frame))
            objects.append({ QStringLiteral("table %1 %2").arg(table->rows()).arg(table->columns()),
                "a table" });
        else
            objects.append({ QStringLiteral("frame"), "a frame" });
    }

    // Every block and fragment of the frame, and of the frames within it.
    void walk(const QTextFrame &frame)
    {
        for (auto it = frame.begin(); !it.atEnd(); ++it) {
            if (const QTextFrame *child = it.currentFrame()) {
                noteFrame(*child);
                walk(*child);
                continue;
            }
            const QTextBlock block = it.currentBlock();
            noteBackground(block.blockFormat());
            noteBackground(block.charFormat());
            for (auto fragment = block.begin(); !fragment.atEnd(); ++fragment)
                noteFragment(fragment.fragment().charFormat());
        }
    }

    bool isEmpty() const { return objects.isEmpty() && resources.isEmpty(); }
};

Holdings holdingsOf(const InertDocument &document)
{
    Holdings holdings;
    for (const QString &name : document.asked)
        holdings.resources.insert(name);
    holdings.noteBackground(document.rootFrame()->frameFormat());
    holdings.walk(*document.rootFrame());
    return holdings;
}

// The first object or resource of the new content that the held content does not hold as
// many times; empty when there is none.
QString addedRefusal(const Holdings &added, const Holdings &held)
{
    for (const QString &resource : added.resources) {
        if (!held.resources.contains(resource))
            return QStringLiteral("a resource to load (%1) that it does not name already")
                .arg(describePeerValue(resource));
    }
    QHash<QString, int> heldCount;
    for (const Holdings::Object &object : held.objects)
        ++heldCount[object.key];
    for (const Holdings::Object &object : added.objects) {
        if (--heldCount[object.key] < 0)
            return QStringLiteral("%1 that it does not hold already")
                .arg(QLatin1String(object.kind));
    }
    return {};
}

// The characters a rich text spells by number ("&#769;", "&#x301;") written as themselves, as the
// document holds them once parsed; a reference to no character stays as it is.
QString withReferencesRead(const QString &text)
{
    if (!text.contains(QLatin1String("&#")))
        return text;
    static const QRegularExpression reference(
        QStringLiteral("&#(?:[xX]([0-9A-Fa-f]{1,8})|([0-9]{1,10}));?"));
    QString read;
    qsizetype copied = 0;
    for (auto it = reference.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        bool ok = false;
        const qulonglong code = match.capturedLength(1) > 0 ? match.captured(1).toULongLong(&ok, 16)
                                                            : match.captured(2).toULongLong(&ok);
        if (!ok || code > 0x10FFFF)
            continue;
        read += QStringView(text).sliced(copied, match.capturedStart() - copied);
        const char32_t character = char32_t(code);
        read += QString::fromUcs4(&character, 1);
        copied = match.capturedEnd();
    }
    read += QStringView(text).sliced(copied);
    return read;
}

// Why the title may not add Qt's markers to the label: one it holds more of than the label's own
// text, so that the application's own title stays writable, however it is edited around them.
QString addedMarkerRefusal(const QString &held, const QString &text)
{
    for (const QChar marker : { QChar(platform::attributedstrings::BeginningOfFrame),
             QChar(platform::attributedstrings::EndOfFrame),
             QChar(QChar::ObjectReplacementCharacter) }) {
        if (text.count(marker) > held.count(marker))
            return attributedtext::markerRefusal(QStringView(&marker, 1));
    }
    return {};
}

} // namespace

QString titleRefusal(const QLabel &label, const QString &text)
{
    const Qt::TextFormat format = shownFormat(label, text);
    const Qt::TextFormat ownFormat = shownFormat(label, label.text());
    // Qt's own markers, however the title spells them, past those the label holds.
    if (!isDocument(format))
        return addedMarkerRefusal(label.text(), text);
    if (QString refused
        = addedMarkerRefusal(withReferencesRead(label.text()), withReferencesRead(text));
        !refused.isEmpty())
        return refused;
    InertDocument document;
    parse(text, format, label.font(), &document);
    InertDocument own;
    if (isDocument(ownFormat))
        parse(label.text(), ownFormat, label.font(), &own);
    // Clusters as the document holds them once parsed, judged where it differs from the label's.
    const QString held = isDocument(ownFormat) ? own.toRawText() : label.text();
    const QString parsed = document.toRawText();
    const auto ends = platform::attributedstrings::sharedEnds(
        held, parsed, [](QChar a, QChar b) { return a == b; });
    if (QString refused
        = attributedtext::combiningRefusal(parsed, ends.prefix, parsed.size() - ends.suffix);
        !refused.isEmpty())
        return refused;
    const Holdings holdings = holdingsOf(document);
    if (!holdings.isEmpty()) {
        if (QString refused = addedRefusal(holdings, holdingsOf(own)); !refused.isEmpty())
            return refused;
    }
    return attributedtext::layoutRefusal(document);
}

QString fontRefusal(const QLabel &label, const QFont &font)
{
    const Qt::TextFormat format = shownFormat(label, label.text());
    if (!isDocument(format))
        return {};
    InertDocument document;
    parse(label.text(), format, font, &document);
    return attributedtext::layoutRefusal(document);
}

} // namespace companion::labelcontent
