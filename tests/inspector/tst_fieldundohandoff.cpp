#include "editorfixture.h"

#include "inspector/inspectordateproperty.h"
#include "inspector/inspectorfontproperty.h"
#include "inspector/inspectornumberproperty.h"
#include "inspector/inspectorresourceproperty.h"
#include "inspector/inspectorstringproperty.h"
#include "platform/valuetypes.h"
#include "uikit/growingtextfield.h"
#include "uikit/popover.h"

#include <QAction>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QLineEdit>
#include <QTest>

#include <functional>
#include <memory>

namespace {

using MakeEditor = std::function<std::unique_ptr<PZInspectorProperty>(EditedOwner *)>;
// The editor's field, ready for typing; null when it could not be shown.
using FieldOf = std::function<QWidget *(PZInspectorProperty *)>;

struct FieldKind
{
    MakeEditor make;
    FieldOf field;
    QVariant before;
    // Typed in the field to make the value after.
    QString typed;
    QVariant after;
    // Whether the typing replaces all the text, or (a date picker's year) the part of it that
    // the field selects when it takes the focus.
    bool replacesAll = true;
    // Typed once the value is written: the field keeps it as its own to take back. None for a
    // date picker, which has moved on from the year to the month, where a digit rewrites the
    // section whole and leaves the picker nothing of its own to undo.
    QString ownTyping = QStringLiteral("9");
};

// A date as the wire carries it, which is what the date editor shows.
QVariant wireDate(const QDateTime &dateTime)
{
    return QVariant::fromValue(platform::Date::fromDateTime(dateTime));
}

FieldKind fieldKind(const QString &kind)
{
    if (kind == QLatin1String("number")) {
        return { [](EditedOwner *owner) {
                    return std::make_unique<PZInspectorNumberProperty>(owner);
                },
            [](PZInspectorProperty *editor) -> QWidget * {
                return qobject_cast<PZInspectorNumberProperty *>(editor)->textField();
            },
            qint64(194), QStringLiteral("150"), qint64(150) };
    }
    if (kind == QLatin1String("font size")) {
        return { [](EditedOwner *owner) {
                    return std::make_unique<PZInspectorFontProperty>(owner);
                },
            [](PZInspectorProperty *editor) -> QWidget * {
                auto *font = qobject_cast<PZInspectorFontProperty *>(editor);
                font->selectPopover();
                if (!QTest::qWaitForWindowExposed(font->popover()))
                    return nullptr;
                return font->fontSizeTextField();
            },
            QVariant::fromValue(platform::Font { QStringLiteral("Helvetica"), 12 }),
            QStringLiteral("20"),
            QVariant::fromValue(platform::Font { QStringLiteral("Helvetica"), 20 }) };
    }
    if (kind == QLatin1String("resource")) {
        return { [](EditedOwner *owner) {
                    return std::make_unique<PZInspectorResourceProperty>(owner);
                },
            [](PZInspectorProperty *editor) -> QWidget * {
                return qobject_cast<PZInspectorResourceProperty *>(editor)->comboBox();
            },
            QStringLiteral("open"), QStringLiteral("close"), QStringLiteral("close") };
    }
    if (kind == QLatin1String("date")) {
        return { [](EditedOwner *owner) {
                    return std::make_unique<PZInspectorDateProperty>(owner);
                },
            [](PZInspectorProperty *editor) -> QWidget * {
                return qobject_cast<PZInspectorDateProperty *>(editor)->datePicker();
            },
            wireDate(QDateTime(QDate(2020, 6, 15), QTime(12, 0))), QStringLiteral("2021"),
            wireDate(QDateTime(QDate(2021, 6, 15), QTime(12, 0))), false, QString() };
    }
    return { [](EditedOwner *owner) { return std::make_unique<PZInspectorStringProperty>(owner); },
        [](PZInspectorProperty *editor) -> QWidget * {
            return qobject_cast<PZInspectorStringProperty *>(editor)->textField();
        },
        QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("B") };
}

// The window's Undo or Redo command, played on the host's undo manager and counted.
QAction *addCommand(EditorHost *host, QKeySequence::StandardKey keys, bool undo, int *count)
{
    auto *command = new QAction(host);
    command->setShortcuts(keys);
    // The font's size field is in a popover, a window of its own over the host.
    command->setShortcutContext(Qt::ApplicationShortcut);
    host->addAction(command);
    QObject::connect(command, &QAction::triggered, host, [host, undo, count] {
        ++*count;
        if (undo)
            host->undo()->undo();
        else
            host->undo()->redo();
    });
    return command;
}

// Once a field's value is written, Undo and Redo pressed in the still focused field are the
// window's, which take the value back and forth; typing not yet written is undone in the field.
// Every kind of editor field does so through one mechanism.
class FieldUndoHandoffTest : public QObject
{
    Q_OBJECT

private slots:
    void undoAndRedoAfterAWriteAreTheWindows_data()
    {
        QTest::addColumn<QString>("kind");
        for (const char *kind : { "string", "number", "font size", "resource", "date" })
            QTest::newRow(kind) << QString::fromLatin1(kind);
    }
    void undoAndRedoAfterAWriteAreTheWindows()
    {
        QFETCH(QString, kind);
        const FieldKind made = fieldKind(kind);
        EditedOwner owner;
        std::unique_ptr<PZInspectorProperty> editor = made.make(&owner);
        editor->setKeyPath(selectedValue());
        EditorHost host(editor.get());
        const QList<EditedItem *> items = owner.setValues({ made.before }, { 0 }, host.undo());
        int undos = 0;
        int redos = 0;
        addCommand(&host, QKeySequence::Undo, true, &undos);
        addCommand(&host, QKeySequence::Redo, false, &redos);
        QTRY_VERIFY(editor->isViewInstalled());
        EditorHost::settle();
        host.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&host));
        QWidget *field = made.field(editor.get());
        QVERIFY(field);
        field->activateWindow();
        field->setFocus();
        QTRY_VERIFY(field->hasFocus());

        if (made.replacesAll)
            QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(field, made.typed);
        QTest::keyClick(field, Qt::Key_Return);
        EditorHost::settle();
        const QVariant after = made.after;
        QCOMPARE(items[0]->value(), after);

        QTest::keySequence(field, QKeySequence::Undo);
        EditorHost::settle();
        QCOMPARE(undos, 1);
        QCOMPARE(items[0]->value(), made.before);
        QTest::keySequence(field, QKeySequence::Redo);
        EditorHost::settle();
        QCOMPARE(redos, 1);
        QCOMPARE(items[0]->value(), after);

        // Typing of the field's own is the field's to take back.
        if (made.ownTyping.isEmpty())
            return;
        QTest::keyClicks(field, made.ownTyping);
        QTest::keySequence(field, QKeySequence::Undo);
        QCOMPARE(undos, 1);
        QCOMPARE(items[0]->value(), after);
    }
};

} // namespace

QTEST_MAIN(FieldUndoHandoffTest)
#include "tst_fieldundohandoff.moc"
