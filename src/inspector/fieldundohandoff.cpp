#include "inspector/fieldundohandoff.h"

#include "platform/connectentry.h"

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSignalBlocker>
#include <QTextDocument>
#include <QTextEdit>

namespace {

// The filter's name among the field's children, so that a field gets one.
constexpr QLatin1StringView handoffName("PZFieldUndoHandoff");

// The document a text view edits; null for other fields.
const QTextDocument *documentOf(const QWidget *field)
{
    if (const auto *text = qobject_cast<const QTextEdit *>(field))
        return text->document();
    if (const auto *plain = qobject_cast<const QPlainTextEdit *>(field))
        return plain->document();
    return nullptr;
}

// The line edit that takes the field's typing; null for fields without one.
const QLineEdit *lineEditOf(const QWidget *field)
{
    if (const auto *line = qobject_cast<const QLineEdit *>(field))
        return line;
    if (const auto *box = qobject_cast<const QComboBox *>(field))
        return box->lineEdit();
    if (qobject_cast<const QAbstractSpinBox *>(field))
        return field->findChild<const QLineEdit *>(QString(), Qt::FindDirectChildrenOnly);
    return nullptr;
}

// Whether the field has typing of its own that the key takes back (Undo) or makes again (Redo).
bool fieldTakesKey(const QWidget *field, bool undo)
{
    if (const QTextDocument *document = documentOf(field))
        return undo ? document->isUndoAvailable() : document->isRedoAvailable();
    if (const QLineEdit *line = lineEditOf(field))
        return undo ? line->isUndoAvailable() : line->isRedoAvailable();
    return false;
}

// The line edit forgets the typing that made its text, keeping the text, the cursor and the
// selection (its owner hears nothing: the text stays as it was).
void forgetTyping(QLineEdit *line)
{
    if (!line->isUndoAvailable() && !line->isRedoAvailable())
        return;
    const QSignalBlocker blocker(line);
    const int start = line->selectionStart();
    const int length = int(line->selectedText().size());
    const int cursor = line->cursorPosition();
    line->setText(line->text());
    if (length == 0)
        line->setCursorPosition(cursor);
    else if (cursor == start)
        line->setSelection(start + length, -length);
    else
        line->setSelection(start, length);
}

class Handoff : public QObject
{
public:
    explicit Handoff(QWidget *field)
        : QObject(field)
        , m_field(field)
    {
        setObjectName(QString(handoffName));
        field->installEventFilter(this);
        // A spin box (a date picker) takes typing into its value at Return or when the field is
        // left, yet its line edit would keep the typing to take back: Undo would then show the
        // old text while the value stays, and leaving the field would commit that text anew.
        // Once committed, the typing is the window's to undo.
        auto *spin = qobject_cast<QAbstractSpinBox *>(field);
        auto *line
            = spin ? spin->findChild<QLineEdit *>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
        if (line)
            platform::connectEntry("forget typing", spin, &QAbstractSpinBox::editingFinished, line,
                [line] { forgetTyping(line); });
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched != m_field || event->type() != QEvent::ShortcutOverride)
            return false;
        const auto *key = static_cast<const QKeyEvent *>(event);
        const bool undo = key->matches(QKeySequence::Undo);
        if (!undo && !key->matches(QKeySequence::Redo))
            return false;
        // Left unaccepted, the override lets the window's shortcut have the key.
        return !fieldTakesKey(m_field, undo);
    }

private:
    QWidget *m_field;
};

} // namespace

namespace PZFieldUndoHandoff {

void install(QWidget *field)
{
    if (field && !field->findChild<QObject *>(QString(handoffName), Qt::FindDirectChildrenOnly))
        new Handoff(field);
}

} // namespace PZFieldUndoHandoff
