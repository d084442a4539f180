#include "companion/core/keys/keytables.h"

#include "companion/core/admission/labelcontent.h"

#include "wire/names.h"

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTextDocument>

namespace companion::properties {

namespace {

constexpr Getter lineBreakMode = reader([](QLabel *label) { return label->wordWrap() ? 0 : 2; });

// The platform's modes, from word wrapping 0 to truncating the middle 5: the two wrapping modes
// wrap the label, the others keep it on one line.
constexpr Setter setLineBreakMode = writer([](QLabel *label, int mode) {
    if (mode < 0 || mode > 5)
        return false;
    label->setWordWrap(mode == 0 || mode == 1);
    return true;
});

constexpr Getter widgetEnabled = reader([](QWidget *widget) { return widget->isEnabled(); });

constexpr Setter setWidgetEnabled
    = writer([](QWidget *widget, bool flag) { widget->setEnabled(flag); });

constexpr Getter continuous = reader([](QAbstractSlider *slider) { return slider->hasTracking(); },
    [](QAbstractSpinBox *spin) { return spin->keyboardTracking(); });

constexpr Setter setContinuous
    = writer([](QAbstractSlider *slider, bool flag) { slider->setTracking(flag); },
        [](QAbstractSpinBox *spin, bool flag) { spin->setKeyboardTracking(flag); });

constexpr Getter refusesFirstResponder
    = reader([](QWidget *widget) { return widget->focusPolicy() == Qt::NoFocus; });

constexpr Setter setRefusesFirstResponder = writer([](QWidget *widget, bool flag) {
    widget->setFocusPolicy(flag ? Qt::NoFocus : Qt::StrongFocus);
});

// The text of a line edit as a peer may see it: what a password field hides stays hidden.
QString visibleText(const QLineEdit *edit)
{
    switch (edit->echoMode()) {
    case QLineEdit::Normal:
        return edit->text();
    case QLineEdit::NoEcho:
        return {};
    case QLineEdit::Password:
    case QLineEdit::PasswordEchoOnEdit:
        break;
    }
    return QString(edit->text().size(), QChar(0x2022));
}

// A label's text as QLabel draws it: rich text (by its text format, or Qt's guess for
// automatic text) and Markdown as their plain text, and a mnemonic only when it has a buddy.
QString shownLabelText(const QLabel *label)
{
    QString text = label->text();
    Qt::TextFormat format = label->textFormat();
    if (format == Qt::AutoText)
        format = Qt::mightBeRichText(text) ? Qt::RichText : Qt::PlainText;
    if (format == Qt::RichText || format == Qt::MarkdownText) {
        QTextDocument document;
        if (format == Qt::RichText)
            document.setHtml(text);
        else
            document.setMarkdown(text);
        text = document.toPlainText();
    }
    return label->buddy() ? withoutMnemonics(text) : text;
}

// A label's title as it is drawn where that differs from its text (a buddy label's mnemonic,
// rich text, Markdown), and nothing otherwise: a plain label costs the tree nothing more.
QVariant shownTitle(const ComponentRef &ref)
{
    const auto *label = as<QLabel>(ref);
    if (!label)
        return {};
    const QString shown = shownLabelText(label);
    return shown == label->text() ? QVariant() : QVariant(shown);
}

} // namespace

// Keys that several types share.

const Getter layoutDirection
    = reader([](QWidget *widget) { return widget->layoutDirection() == Qt::RightToLeft ? 1 : 0; });

// Natural -1 (the application's direction), left to right 0, right to left 1.
const Setter setLayoutDirection = writer([](QWidget *widget, int direction) {
    if (direction < -1 || direction > 1)
        return false;
    if (direction < 0)
        widget->unsetLayoutDirection();
    else
        widget->setLayoutDirection(direction == 1 ? Qt::RightToLeft : Qt::LeftToRight);
    return true;
});

const Getter widgetFont = reader([](QWidget *widget) { return fontValue(widget->font()); });

const Setter setWidgetFont = writer([](QWidget *widget, const Given &given) {
    QFont font;
    if (!toFont(given.value, widget->font(), given.whose, &font))
        return false;
    widget->setFont(font);
    return true;
});

// A font goes to the widget and to the labels within it that have none of their own: the rich
// text or Markdown each shows is priced at it, as a title written to the label is.
QString widgetFontRefusal(const ComponentRef &ref, const QVariant &value)
{
    QWidget *widget = ref.widget();
    QFont font;
    if (!widget || !toFont(value, widget->font(), Whose::Peer, &font))
        return {};
    if (const auto *label = qobject_cast<const QLabel *>(widget))
        return labelcontent::fontRefusal(*label, font);
    for (const QLabel *label : widget->findChildren<QLabel *>()) {
        if (label->testAttribute(Qt::WA_SetFont))
            continue;
        if (QString refused = labelcontent::fontRefusal(*label, font); !refused.isEmpty())
            return refused;
    }
    return {};
}

const Getter titleOfControl = reader([](QAbstractButton *button) { return button->text(); },
    [](QLabel *label) { return label->text(); }, [](QLineEdit *edit) { return visibleText(edit); },
    [](QComboBox *combo) {
        return combo->lineEdit() ? visibleText(combo->lineEdit()) : combo->currentText();
    });

const Setter setTitleOfControl
    = writer([](QAbstractButton *button, const QString &title) { button->setText(title); },
        [](QLabel *label, const QString &title) { label->setText(title); },
        [](QLineEdit *edit, const QString &title) { edit->setText(title); },
        [](QComboBox *combo, const QString &title) { combo->setCurrentText(title); });

QList<Accessor> controlKeys()
{
    return {
        // Every control, and every cell through its control.
        { "NSControl", "enabled", widgetEnabled, setWidgetEnabled },
        { "NSControl", "continuous", continuous, setContinuous },
        { "NSControl", "refusesFirstResponder", refusesFirstResponder, setRefusesFirstResponder },
        { "NSControl", "baseWritingDirection", layoutDirection, setLayoutDirection },
        { "NSControl", "font", widgetFont, setWidgetFont, false, widgetFontRefusal },
        { "NSControl", "pzLineBreakMode", lineBreakMode, setLineBreakMode },
        { "NSControl", "pzUserInterfaceLayoutDirection", layoutDirection, setLayoutDirection },
        { "NSCell", "lineBreakMode", lineBreakMode, setLineBreakMode },
        { "NSCell", "enabled", widgetEnabled, setWidgetEnabled },
        { "NSCell", "continuous", continuous, setContinuous },
        { "NSCell", "refusesFirstResponder", refusesFirstResponder, setRefusesFirstResponder },
        { "NSCell", "baseWritingDirection", layoutDirection, setLayoutDirection },
        { "NSCell", "userInterfaceLayoutDirection", layoutDirection, setLayoutDirection },
        { "NSCell", "font", widgetFont, setWidgetFont, false, widgetFontRefusal },
        { "NSCell", "title", titleOfControl, setTitleOfControl },
        { "NSCell", wire::property::shownTitle.data(), shownTitle, nullptr, true },
    };
}

} // namespace companion::properties
