/*
 * Reads and writes what a live widget shows under a string name: names with a meaning of their own
 * are tried first, each by casting to the widget class that holds the value, and other names go to
 * Qt's property system. A read that meets a widget of another class gives an empty or invalid
 * value instead of failing. The text names flow through runMarks and documentRuns, which turn a
 * document into comparable strings.
 */
#include "livevalues.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QColor>
#include <QComboBox>
#include <QLabel>
#include <QTextBlock>
#include <QTextEdit>
#include <QTreeView>

namespace livevalues {

namespace {

// Reading and writing "textColor" both ask here, so they agree on the role.
QPalette::ColorRole textRole(const QWidget *widget)
{
    return qobject_cast<const QLabel *>(widget) ? QPalette::WindowText : QPalette::Text;
}

// What sets a run of text apart from plain text, as documentRuns tells it.
QString runMarks(const QTextCharFormat &format)
{
    // The marks are added in a fixed order, so equal formats give equal strings, which
    // documentRuns relies on. Bold red text gives " bold #ffff0000".
    QString marks;
    if (format.fontWeight() >= QFont::Bold)
        marks += QStringLiteral(" bold");
    if (format.fontItalic())
        marks += QStringLiteral(" italic");
    // An unset brush still has a colour, black, so the property is tested first; otherwise plain
    // text would read as coloured.
    if (format.hasProperty(QTextFormat::ForegroundBrush))
        marks += u' ' + format.foreground().color().name(QColor::HexArgb);
    if (format.hasProperty(QTextFormat::BackgroundBrush))
        marks += QStringLiteral(" on ") + format.background().color().name(QColor::HexArgb);
    return marks;
}

// Gathers text while the marks stay the same and closes a run when they change: plain "a" before
// bold "b" gives "a" and "b bold".
QStringList documentRuns(const QTextDocument *document)
{
    QStringList runs;
    QString text;
    QString marks;
    const auto flush = [&] {
        // Nothing is gathered yet when the document starts with marked text, and that must not add
        // an empty run.
        if (!text.isEmpty())
            runs.append(text + marks);
        text.clear();
    };
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        // The line break joins the text gathered so far, before the next marks are compared: a
        // plain "One" above a bold "Two" gives "One\n" and "Two bold".
        if (block != document->begin())
            text += u'\n';
        for (auto fragment = block.begin(); !fragment.atEnd(); ++fragment) {
            const QString fragmentMarks = runMarks(fragment.fragment().charFormat());
            if (fragmentMarks != marks) {
                flush();
                marks = fragmentMarks;
            }
            text += fragment.fragment().text();
        }
    }
    // No change of marks follows the last run, so it is closed here.
    flush();
    return runs;
}

} // namespace

QVariant value(const QWidget *widget, const QString &name)
{
    if (name == u"textColor")
        return widget->palette().color(textRole(widget));
    if (name == u"items") {
        const auto *combo = qobject_cast<const QComboBox *>(widget);
        QStringList items;
        for (int i = 0; combo && i < combo->count(); ++i)
            items.append(combo->itemText(i));
        return items;
    }
    if (name == u"columnTitles") {
        const auto *view = qobject_cast<const QTreeView *>(widget);
        QStringList titles;
        for (int column = 0; view && view->model() && column < view->model()->columnCount();
             ++column)
            titles.append(view->model()->headerData(column, Qt::Horizontal).toString());
        return titles;
    }
    if (name == u"iconName") {
        const auto *button = qobject_cast<const QAbstractButton *>(widget);
        return button ? button->icon().name() : QString();
    }
    if (name == u"checkState") {
        const auto *box = qobject_cast<const QCheckBox *>(widget);
        // An invalid value tells a widget that is no check box from an unchecked box, which gives
        // 0.
        return box ? int(box->checkState()) : QVariant();
    }
    const auto *edit = qobject_cast<const QTextEdit *>(widget);
    if (name == u"document")
        return edit ? edit->toPlainText() : QString();
    if (name == u"documentHtml")
        return edit ? edit->toHtml() : QString();
    if (name == u"documentRuns")
        return edit ? documentRuns(edit->document()) : QStringList();
    if (name == u"documentAlignment")
        return edit ? int(edit->document()->begin().blockFormat().alignment()) : QVariant();
    return widget->property(qPrintable(name));
}

void setValue(QWidget *widget, const QString &name, const QVariant &value)
{
    if (name == u"textColor") {
        QPalette palette = widget->palette();
        palette.setColor(textRole(widget), value.value<QColor>());
        widget->setPalette(palette);
    } else if (name == u"items") {
        if (auto *combo = qobject_cast<QComboBox *>(widget)) {
            // addItems appends, so the old items must go first.
            combo->clear();
            combo->addItems(value.toStringList());
        }
    } else if (name == u"iconName") {
        if (auto *button = qobject_cast<QAbstractButton *>(widget))
            button->setIcon(QIcon::fromTheme(value.toString()));
    } else if (name == u"checkState") {
        if (auto *box = qobject_cast<QCheckBox *>(widget))
            box->setCheckState(Qt::CheckState(value.toInt()));
    } else if (name == u"document") {
        if (auto *edit = qobject_cast<QTextEdit *>(widget))
            edit->setHtml(value.toString());
    } else {
        widget->setProperty(qPrintable(name), value);
    }
}

QVariant restorableValue(const QWidget *widget, const QString &name)
{
    const auto *edit = qobject_cast<const QTextEdit *>(widget);
    // Plain text, as value() reads a document, would lose its formats when set again.
    if (name == u"document" && edit)
        return edit->toHtml();
    return value(widget, name);
}

} // namespace livevalues
