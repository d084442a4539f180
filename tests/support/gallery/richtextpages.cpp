#include "gallery.h"

#include "inspector/inspectorattributedstringproperty.h"
#include "objectmodel/object.h"
#include "platform/attributedstrings.h"
#include "uikit/segmentedcontrol.h"

#include <QFrame>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Holds one attributed string for the editor to show and change.
class RichTextOwner : public platform::Object
{
    Q_OBJECT
    Q_PROPERTY(QVariant text READ text WRITE setText)

public:
    using platform::Object::Object;
    QVariant text() const { return m_text; }
    void setText(const QVariant &text)
    {
        willChangeValue(QStringLiteral("text"));
        m_text = text;
        didChangeValue(QStringLiteral("text"));
    }

private:
    QVariant m_text;
};

platform::AttributedString sampleText()
{
    namespace strings = platform::attributedstrings;
    using platform::Color;
    const auto font = [](const char *name, double size) {
        return QVariant::fromValue(platform::Font { QString::fromLatin1(name), size });
    };
    platform::ParagraphStyle centred;
    centred.properties.insert(QStringLiteral("NSAlignment"), 2);
    platform::AttributedString text { QStringLiteral("Release notes\nThe inspector now edits "
                                                     "rich text: fonts, colours and paragraphs."),
        {} };
    text = strings::normalized(text);
    strings::setAttribute(&text, strings::FontAttribute, font("DejaVu Sans-Bold", 13), 0, 14);
    strings::setAttribute(
        &text, strings::ParagraphStyleAttribute, QVariant::fromValue(centred), 0, 14);
    strings::setAttribute(
        &text, strings::FontAttribute, font("DejaVu Serif", 11), 14, text.string.size() - 14);
    strings::setAttribute(&text, strings::ForegroundColorAttribute,
        QVariant::fromValue(Color::rgb(0.75, 0.1, 0.1)), 56, 7);
    strings::setAttribute(&text, strings::BackgroundColorAttribute,
        QVariant::fromValue(Color::rgb(1, 0.95, 0.6)), 49, 5);
    return text;
}

// A log line of 50,000 characters: more than the editor shows whole.
platform::AttributedString longLogLine()
{
    const QString record = QStringLiteral("2024-05-01 12:00:00 INFO request served in 12 ms; ");
    QString line;
    while (line.size() < 50'000)
        line += record;
    line.truncate(50'000);
    return { line,
        { { line.size(),
            { { QString(platform::attributedstrings::FontAttribute),
                QVariant::fromValue(
                    platform::Font { QStringLiteral("DejaVu Sans Mono"), 10 }) } } } } };
}

// Release notes of ten paragraphs, each 1,000,000 units apart, in 400-point type: a value whose
// layout would never finish, which the editor shows clamped.
platform::AttributedString notesTooCostlyToLayOut()
{
    platform::ParagraphStyle spaced;
    spaced.properties.insert(QStringLiteral("NSParagraphSpacing"), 1e6);
    const QString text
        = QStringLiteral("Release notes, paragraph spaced far apart.\n").repeated(10);
    return { text,
        { { text.size(),
            { { QString(platform::attributedstrings::FontAttribute),
                  QVariant::fromValue(platform::Font { QStringLiteral("DejaVu Sans"), 400 }) },
                { QString(platform::attributedstrings::ParagraphStyleAttribute),
                    QVariant::fromValue(spaced) } } } } };
}

// A note whose last letter carries marks split by zero-width non-joiners, one cluster of 4,080 as
// Qt shapes it: the editor shows every 30th joined character as a stand-in.
platform::AttributedString noteOfALongCluster()
{
    const QString marks = QString(29, QChar(0x0301)) + QChar(0x200C);
    return { QStringLiteral("A note that ends in a") + marks.repeated(136), {} };
}

// The editor over a value in a host of the inspector's width.
QWidget *editorPage(const platform::AttributedString &text)
{
    auto *host = new QWidget;
    auto *owner = new RichTextOwner(host);
    owner->setText(QVariant::fromValue(text));
    auto *editor = makeNode<PZInspectorAttributedStringProperty>(owner,
        { { QLatin1StringView("title"), QStringLiteral("Text") },
            { QLatin1StringView("keyPath"), QStringLiteral("text") } });
    editor->setParent(host);
    auto *layout = new QVBoxLayout(host);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(editor->view());
    host->setFixedWidth(260);
    return host;
}

} // namespace

void addRichTextPages(Gallery &gallery)
{
    gallery.addPage(
        QStringLiteral("Attributed string (the \u201cmore\u201d popover opens on grab)"), [] {
            QWidget *host = editorPage(sampleText());
            auto *editor = host->findChild<PZInspectorAttributedStringProperty *>();
            // Select the coloured words, then show the popover once the window is up.
            QTimer::singleShot(200, editor, [editor] {
                editor->setSelectedRange({ 49, 14 });
                editor->selectSegment(PZInspectorAttributedStringProperty::MoreSegment);
            });
            return host;
        });
    gallery.addPage(QStringLiteral("Attributed string too long to show whole"),
        [] { return editorPage(longLogLine()); });
    gallery.addPage(QStringLiteral("Attributed string too costly to lay out"),
        [] { return editorPage(notesTooCostlyToLayOut()); });
    gallery.addPage(QStringLiteral("Attributed string of a cluster too long to shape"),
        [] { return editorPage(noteOfALongCluster()); });
}

#include "richtextpages.moc"
