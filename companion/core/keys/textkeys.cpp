#include "companion/core/keys/keytables.h"

#include "companion/core/admission/attributedtext.h"
#include "companion/core/admission/labelcontent.h"
#include "companion/core/base/peerlimits.h"
#include "platform/attributedstrings.h"
#include "platform/value.h"
#include "platform/valuetypes.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextDocument>
#include <QTextEdit>

#include <iterator>
#include <optional>

namespace companion::properties {

namespace {

// Text alignment as the platform numbers it: left 0, right 1, centre 2, justified 3,
// natural 4.
int textAlignment(Qt::Alignment alignment)
{
    if (alignment & Qt::AlignJustify)
        return 3;
    if (alignment & Qt::AlignHCenter)
        return 2;
    if (alignment & Qt::AlignRight)
        return 1;
    if (alignment & Qt::AlignLeft)
        return 0;
    return 4;
}

bool qtAlignment(const QVariant &value, Qt::Alignment vertical, Qt::Alignment *alignment)
{
    int number = 0;
    if (!toQt(value, &number) || number < 0 || number > 4)
        return false;
    static const Qt::Alignment horizontal[]
        = { Qt::AlignLeft, Qt::AlignRight, Qt::AlignHCenter, Qt::AlignJustify, Qt::AlignLeading };
    *alignment = horizontal[number] | vertical;
    return true;
}

template <typename Widget> bool setAlignment(Widget *widget, const QVariant &value)
{
    Qt::Alignment alignment;
    if (!qtAlignment(value, widget->alignment() & Qt::AlignVertical_Mask, &alignment))
        return false;
    widget->setAlignment(alignment);
    return true;
}

// A label shows a title that looks like rich text (or that its format makes rich text or
// Markdown) as a document: judged by what it holds and what it would cost before it is set, as a
// text view's document is.
QString titleRefusal(const ComponentRef &ref, const QVariant &value)
{
    const auto *label = as<QLabel>(ref);
    if (!label || value.typeId() != qMetaTypeId<QString>())
        return {};
    return labelcontent::titleRefusal(*label, value.toString());
}

// An editable combo box shows its line edit's placeholder; its own shows only in a pop-up
// that has no current item.
QString comboPlaceholder(const QComboBox *combo)
{
    return combo->lineEdit() ? combo->lineEdit()->placeholderText() : combo->placeholderText();
}

void setComboPlaceholder(QComboBox *combo, const QString &text)
{
    if (combo->lineEdit())
        combo->lineEdit()->setPlaceholderText(text);
    else
        combo->setPlaceholderText(text);
}

// The document of a text view; none for another component.
QTextDocument *textDocument(const ComponentRef &ref)
{
    if (auto *edit = as<QTextEdit>(ref))
        return edit->document();
    if (auto *plain = as<QPlainTextEdit>(ref))
        return plain->document();
    return nullptr;
}

QVariant attributedText(const ComponentRef &ref)
{
    const QTextDocument *document = textDocument(ref);
    return document ? QVariant::fromValue(attributedtext::read(*document)) : QVariant();
}

// A document a text view may be given: within its bound, and no line longer than a text's.
bool documentWithinBounds(const QString &string, Whose whose)
{
    if (string.size() > peerBound(limits::maxDocumentLength, whose))
        return false;
    qsizetype lineStart = 0;
    for (qsizetype i = 0; i <= string.size(); ++i) {
        const bool lineEnd = i == string.size() || string.at(i) == u'\n' || string.at(i) == u'\r'
            || string.at(i) == QChar::ParagraphSeparator || string.at(i) == QChar::LineSeparator;
        if (!lineEnd)
            continue;
        if (i - lineStart > peerBound(limits::maxTextLength, whose))
            return false;
        lineStart = i + 1;
    }
    return true;
}

// An attributed string as it is, or a text (the null object an empty one) as a string without
// runs; none for a value of another kind or a text past a peer's bounds.
std::optional<platform::AttributedString> attributedTextOf(const QVariant &value, Whose whose)
{
    platform::AttributedString string;
    if (value.typeId() == qMetaTypeId<platform::AttributedString>())
        string = value.value<platform::AttributedString>();
    else if (!toText(value, limits::maxDocumentLength, whose, &string.string))
        return std::nullopt;
    return string;
}

// An attributed string, a text or the null object (the empty text), of any length: a text
// view's document is read as an attributed string, and the application's own, however long,
// is written back.
bool isTextKind(const QVariant &value)
{
    return value.typeId() == qMetaTypeId<platform::AttributedString>()
        || value.typeId() == QMetaType::QString || platform::isNullObject(value);
}

// A text goes as it is, the document's formats staying; an attributed string takes its runs'
// attributes too. The text view's attributes were checked before (attributedTextRefusal).
bool setAttributedText(const ComponentRef &ref, const QVariant &value, const Writing &writing)
{
    const Whose whose = writing.whose;
    const std::optional<platform::AttributedString> string = attributedTextOf(value, whose);
    if (!string)
        return false;
    QTextDocument *document = textDocument(ref);
    if (!document || !documentWithinBounds(string->string, whose)
        || !platform::attributedstrings::runsCoverText(*string))
        return false;
    attributedtext::write(*string, whose, document);
    return true;
}

// A text the document cannot take in place, or whose layout in the view's document would cost
// too much. A text is judged as a string without runs: its characters alone can cross a table's
// edge.
QString attributedTextRefusal(const ComponentRef &ref, const QVariant &value)
{
    const QTextDocument *document = textDocument(ref);
    if (!document)
        return {};
    const std::optional<platform::AttributedString> string = attributedTextOf(value, Whose::Peer);
    if (!string)
        return {};
    if (QString refused = attributedtext::refusal(*string, *document); !refused.isEmpty())
        return refused;
    return attributedtext::costRefusal(*string, *document);
}

// A label's frame as a text field's border: none 0, a plain box a line 1, any other a bezel 2.
int labelBorderType(const QLabel *label)
{
    if (label->frameShape() == QFrame::NoFrame)
        return 0;
    return label->frameShape() == QFrame::Box && label->frameShadow() == QFrame::Plain ? 1 : 2;
}

bool setLabelBorderType(QLabel *label, int type)
{
    static const int styles[]
        = { QFrame::NoFrame, QFrame::Box | QFrame::Plain, QFrame::StyledPanel | QFrame::Sunken };
    if (type < 0 || type >= int(std::size(styles)))
        return false;
    label->setFrameStyle(styles[type]);
    return true;
}

} // namespace

QList<Accessor> textFieldKeys()
{
    return {
        // Text fields: labels, line edits and the text part of editable combo boxes.
        { "NSTextField", "alignment",
            reader([](QLabel *label) { return textAlignment(label->alignment()); },
                [](QLineEdit *edit) { return textAlignment(edit->alignment()); }),
            writer([](QLabel *label, const QVariant &value) { return setAlignment(label, value); },
                [](QLineEdit *edit, const QVariant &value) { return setAlignment(edit, value); }) },
        { "NSTextField", "drawsBackground",
            reader([](QLabel *label) { return label->autoFillBackground(); },
                [](QLineEdit *) { return true; }),
            writer([](QLabel *label, bool flag) { label->setAutoFillBackground(flag); }) },
        // A line edit has its bezel or none; a label draws any of its frames.
        { "NSTextField", "pzTextBorderType",
            reader([](QLabel *label) { return labelBorderType(label); },
                [](QLineEdit *edit) { return edit->hasFrame() ? 2 : 0; }),
            writer([](QLabel *label, int type) { return setLabelBorderType(label, type); },
                [](QLineEdit *edit, int type) {
                    if (type != 0 && type != 2)
                        return false;
                    edit->setFrame(type == 2);
                    return true;
                }) },
        { "NSTextField", "textColor", paletteColor<QPalette::Text, QPalette::WindowText>,
            setPaletteColor<QPalette::Text, QPalette::WindowText> },
        { "NSTextField", "backgroundColor", paletteColor<QPalette::Base, QPalette::Window>,
            setPaletteColor<QPalette::Base, QPalette::Window> },
        { "NSTextField", "pzTitle", titleOfControl, setTitleOfControl, false, titleRefusal },
        { "NSTextField", "pzPlaceholderString",
            reader([](QLineEdit *edit) { return edit->placeholderText(); },
                [](QComboBox *combo) { return comboPlaceholder(combo); }),
            writer([](QLineEdit *edit, const QString &text) { edit->setPlaceholderText(text); },
                [](QComboBox *combo, const QString &text) { setComboPlaceholder(combo, text); }) },
        { "NSTextField", "pzUsesSingleLineMode",
            reader([](QLabel *label) { return !label->wordWrap(); },
                [](QLineEdit *) { return true; }, [](QComboBox *) { return true; }),
            writer([](QLabel *label, bool flag) { label->setWordWrap(!flag); }) },
        { "NSTextField", "pzAllowsUndo", reader([](QLineEdit *) { return true; }), nullptr },
        { "NSSecureTextField", "pzEchosBullets",
            reader([](QLineEdit *object) { return object->echoMode() == QLineEdit::Password; }),
            writer([](QLineEdit *object, bool flag) {
                object->setEchoMode(flag ? QLineEdit::Password : QLineEdit::NoEcho);
            }) },
    };
}

QList<Accessor> textViewKeys()
{
    return {
        // Text views.
        { "NSTextView", "pzAttributedString", attributedText, setAttributedText, false,
            attributedTextRefusal, isTextKind },
        { "NSTextView", "editable",
            reader([](QTextEdit *edit) { return !edit->isReadOnly(); },
                [](QPlainTextEdit *plain) { return !plain->isReadOnly(); }),
            writer([](QTextEdit *edit, bool flag) { edit->setReadOnly(!flag); },
                [](QPlainTextEdit *plain, bool flag) { plain->setReadOnly(!flag); }) },
        { "NSTextView", "selectable",
            reader(
                [](QTextEdit *edit) {
                    return bool(edit->textInteractionFlags() & Qt::TextSelectableByMouse);
                },
                [](QPlainTextEdit *plain) {
                    return bool(plain->textInteractionFlags() & Qt::TextSelectableByMouse);
                }),
            nullptr },
        { "NSTextView", "richText",
            reader([](QTextEdit *edit) { return edit->acceptRichText(); },
                [](QPlainTextEdit *) { return false; }),
            writer([](QTextEdit *object, bool flag) { object->setAcceptRichText(flag); }) },
        { "NSTextView", "allowsUndo",
            reader([](QTextEdit *edit) { return edit->isUndoRedoEnabled(); },
                [](QPlainTextEdit *plain) { return plain->isUndoRedoEnabled(); }),
            writer([](QTextEdit *edit, bool flag) { edit->setUndoRedoEnabled(flag); },
                [](QPlainTextEdit *plain, bool flag) { plain->setUndoRedoEnabled(flag); }) },
        { "NSTextView", "fieldEditor", reader([](QWidget *) { return false; }), nullptr },
        { "NSTextView", "textColor", paletteColor<QPalette::Text>,
            setPaletteColor<QPalette::Text> },
        { "NSTextView", "backgroundColor", paletteColor<QPalette::Base>,
            setPaletteColor<QPalette::Base> },
    };
}

} // namespace companion::properties
