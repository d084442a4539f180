#include "companion/core/propertymapping.h"

#include "companion/core/qtmapping.h"
#include "companion/core/typescatalog.h"
#include "platform/value.h"
#include "platform/valuetypes.h"

#include <QAbstractItemView>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QDial>
#include <QDialog>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QSlider>
#include <QSpinBox>
#include <QSplitter>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTextBlock>
#include <QTextEdit>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>
#include <QTreeWidget>

#include <cmath>

namespace companion::properties {

namespace {

using Getter = QVariant (*)(const ComponentRef &);
using Setter = bool (*)(const ComponentRef &, const QVariant &);

struct Accessor
{
    const char *type;
    const char *key;
    Getter get;
    Setter set; // nullptr for a key that can only be read
};

template <typename T> T *as(const ComponentRef &ref)
{
    return qobject_cast<T *>(ref.object.data());
}

// Platform values from Qt ones.

QVariant rectValue(const QRect &rect)
{
    return QVariant::fromValue(platform::Rect {
        { double(rect.x()), double(rect.y()) }, { double(rect.width()), double(rect.height()) } });
}

QVariant sizeValue(const QSize &size)
{
    return QVariant::fromValue(platform::Size { double(size.width()), double(size.height()) });
}

QVariant colorValue(const QColor &color)
{
    return QVariant::fromValue(platform::Color::fromQColor(color));
}

QVariant fontValue(const QFont &font)
{
    const double size = font.pointSizeF() > 0 ? font.pointSizeF() : double(font.pixelSize());
    return QVariant::fromValue(platform::Font { font.family(), size });
}

QVariant dateValue(const QDateTime &dateTime)
{
    return QVariant::fromValue(platform::Date::fromDateTime(dateTime));
}

QVariant stringList(const QStringList &strings)
{
    QVariantList list;
    for (const QString &string : strings)
        list.append(string);
    return list;
}

QVariant indexList(int count)
{
    QVariantList list;
    for (int i = 0; i < count; ++i)
        list.append(i);
    return list;
}

// Qt values from platform ones; each fails on a value of another kind.

bool toNumber(const QVariant &value, double *number)
{
    if (!platform::isNumber(value))
        return false;
    *number = platform::doubleValue(value);
    return std::isfinite(*number);
}

bool toInt(const QVariant &value, int *number)
{
    double d = 0;
    if (!toNumber(value, &d) || d < INT_MIN || d > INT_MAX)
        return false;
    *number = int(std::lround(d));
    return true;
}

bool toBool(const QVariant &value, bool *flag)
{
    if (!platform::isNumber(value))
        return false;
    *flag = platform::boolValue(value);
    return true;
}

bool toString(const QVariant &value, QString *string)
{
    if (platform::isNullObject(value)) {
        string->clear();
        return true;
    }
    if (value.typeId() != QMetaType::QString)
        return false;
    *string = value.toString();
    return true;
}

bool toStringList(const QVariant &value, QStringList *strings)
{
    if (value.typeId() != QMetaType::QVariantList)
        return false;
    for (const QVariant &item : value.toList()) {
        if (item.typeId() != QMetaType::QString)
            return false;
        strings->append(item.toString());
    }
    return true;
}

bool toRect(const QVariant &value, QRect *rect)
{
    if (value.typeId() != qMetaTypeId<platform::Rect>())
        return false;
    const auto r = value.value<platform::Rect>();
    if (!std::isfinite(r.origin.x) || !std::isfinite(r.origin.y) || r.size.width < 0
        || r.size.height < 0 || r.size.width > QWIDGETSIZE_MAX || r.size.height > QWIDGETSIZE_MAX)
        return false;
    *rect = QRectF(r.origin.x, r.origin.y, r.size.width, r.size.height).toRect();
    return true;
}

bool toSize(const QVariant &value, QSize *size)
{
    if (value.typeId() != qMetaTypeId<platform::Size>())
        return false;
    const auto s = value.value<platform::Size>();
    if (!(s.width >= 0 && s.height >= 0 && s.width <= QWIDGETSIZE_MAX
            && s.height <= QWIDGETSIZE_MAX))
        return false;
    *size = QSizeF(s.width, s.height).toSize();
    return true;
}

bool toColor(const QVariant &value, QColor *color)
{
    if (value.typeId() != qMetaTypeId<platform::Color>())
        return false;
    *color = value.value<platform::Color>().toQColor();
    return color->isValid();
}

bool toFont(const QVariant &value, const QFont &base, QFont *font)
{
    if (value.typeId() != qMetaTypeId<platform::Font>())
        return false;
    const auto f = value.value<platform::Font>();
    *font = base;
    if (!f.name.isEmpty())
        font->setFamily(f.name);
    if (f.size > 0 && f.size < 10000)
        font->setPointSizeF(f.size);
    return true;
}

bool toDate(const QVariant &value, QDateTime *dateTime)
{
    if (value.typeId() != qMetaTypeId<platform::Date>())
        return false;
    *dateTime = value.value<platform::Date>().toDateTime();
    return dateTime->isValid();
}

QIcon iconNamed(const QString &name)
{
    if (name.isEmpty())
        return {};
    if (name.startsWith(u':') || name.startsWith(u'/'))
        return QIcon(name);
    return QIcon::fromTheme(name);
}

QVariant colorRole(QWidget *widget, QPalette::ColorRole role)
{
    return widget ? colorValue(widget->palette().color(role)) : QVariant();
}

bool setColorRole(QWidget *widget, QPalette::ColorRole role, const QVariant &value)
{
    QColor color;
    if (!widget || !toColor(value, &color))
        return false;
    QPalette palette = widget->palette();
    palette.setColor(role, color);
    widget->setPalette(palette);
    return true;
}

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
    if (!toInt(value, &number) || number < 0 || number > 4)
        return false;
    static const Qt::Alignment horizontal[]
        = { Qt::AlignLeft, Qt::AlignRight, Qt::AlignHCenter, Qt::AlignJustify, Qt::AlignLeading };
    *alignment = horizontal[number] | vertical;
    return true;
}

// Image position of tool buttons as the platform numbers it.
int imagePosition(Qt::ToolButtonStyle style)
{
    switch (style) {
    case Qt::ToolButtonIconOnly:
        return 1;
    case Qt::ToolButtonTextOnly:
        return 0;
    case Qt::ToolButtonTextUnderIcon:
        return 5;
    default:
        return 2;
    }
}

QHeaderView *horizontalHeader(QAbstractItemView *view)
{
    if (auto *table = qobject_cast<QTableView *>(view))
        return table->horizontalHeader();
    if (auto *tree = qobject_cast<QTreeView *>(view))
        return tree->header();
    return nullptr;
}

QStringList columnTitles(QAbstractItemView *view)
{
    QStringList titles;
    const int count = view->model() ? view->model()->columnCount(view->rootIndex()) : 0;
    for (int i = 0; i < count; ++i)
        titles.append(view->model()->headerData(i, Qt::Horizontal).toString());
    return titles;
}

QString controlTitle(QObject *object)
{
    if (auto *button = qobject_cast<QAbstractButton *>(object))
        return button->text();
    if (auto *label = qobject_cast<QLabel *>(object))
        return label->text();
    if (auto *edit = qobject_cast<QLineEdit *>(object))
        return edit->text();
    if (auto *combo = qobject_cast<QComboBox *>(object))
        return combo->currentText();
    return {};
}

bool setControlTitle(QObject *object, const QString &title)
{
    if (auto *button = qobject_cast<QAbstractButton *>(object))
        button->setText(title);
    else if (auto *label = qobject_cast<QLabel *>(object))
        label->setText(title);
    else if (auto *edit = qobject_cast<QLineEdit *>(object))
        edit->setText(title);
    else if (auto *combo = qobject_cast<QComboBox *>(object))
        combo->setCurrentText(title);
    else
        return false;
    return true;
}

bool isTitled(QObject *object)
{
    return qobject_cast<QAbstractButton *>(object) || qobject_cast<QLabel *>(object)
        || qobject_cast<QLineEdit *>(object) || qobject_cast<QComboBox *>(object);
}

double rangeValue(QObject *object, int which)
{
    // which: 0 minimum, 1 maximum, 2 value, 3 step
    if (auto *slider = qobject_cast<QAbstractSlider *>(object)) {
        const int values[]
            = { slider->minimum(), slider->maximum(), slider->value(), slider->singleStep() };
        return values[which];
    }
    if (auto *spin = qobject_cast<QSpinBox *>(object)) {
        const int values[]
            = { spin->minimum(), spin->maximum(), spin->value(), spin->singleStep() };
        return values[which];
    }
    if (auto *spin = qobject_cast<QDoubleSpinBox *>(object)) {
        const double values[]
            = { spin->minimum(), spin->maximum(), spin->value(), spin->singleStep() };
        return values[which];
    }
    if (auto *bar = qobject_cast<QProgressBar *>(object)) {
        const int values[] = { bar->minimum(), bar->maximum(), bar->value(), 1 };
        return values[which];
    }
    return NAN;
}

bool setRangeValue(QObject *object, int which, const QVariant &value)
{
    double number = 0;
    if (!toNumber(value, &number) || std::abs(number) > INT_MAX)
        return false;
    const int whole = int(std::lround(number));
    if (auto *slider = qobject_cast<QAbstractSlider *>(object)) {
        void (QAbstractSlider::*setters[])(int)
            = { &QAbstractSlider::setMinimum, &QAbstractSlider::setMaximum,
                  &QAbstractSlider::setValue, &QAbstractSlider::setSingleStep };
        (slider->*setters[which])(whole);
    } else if (auto *spin = qobject_cast<QSpinBox *>(object)) {
        void (QSpinBox::*setters[])(int) = { &QSpinBox::setMinimum, &QSpinBox::setMaximum,
            &QSpinBox::setValue, &QSpinBox::setSingleStep };
        (spin->*setters[which])(whole);
    } else if (auto *spin = qobject_cast<QDoubleSpinBox *>(object)) {
        void (QDoubleSpinBox::*setters[])(double)
            = { &QDoubleSpinBox::setMinimum, &QDoubleSpinBox::setMaximum, &QDoubleSpinBox::setValue,
                  &QDoubleSpinBox::setSingleStep };
        (spin->*setters[which])(number);
    } else if (auto *bar = qobject_cast<QProgressBar *>(object)) {
        void (QProgressBar::*setters[])(int) = { &QProgressBar::setMinimum,
            &QProgressBar::setMaximum, &QProgressBar::setValue, nullptr };
        if (!setters[which])
            return false;
        (bar->*setters[which])(whole);
    } else {
        return false;
    }
    return true;
}

template <int Which> QVariant getRange(const ComponentRef &ref)
{
    const double value = rangeValue(ref.object, Which);
    return std::isnan(value) ? QVariant() : QVariant(value);
}

template <int Which> bool setRange(const ComponentRef &ref, const QVariant &value)
{
    return setRangeValue(ref.object, Which, value);
}

QVariant layoutDirection(const ComponentRef &ref)
{
    QWidget *widget = ref.widget();
    return widget ? QVariant(widget->layoutDirection() == Qt::RightToLeft ? 1 : 0) : QVariant();
}

bool setLayoutDirection(const ComponentRef &ref, const QVariant &value)
{
    int direction = 0;
    if (!ref.widget() || !toInt(value, &direction))
        return false;
    if (direction < 0)
        ref.widget()->unsetLayoutDirection();
    else
        ref.widget()->setLayoutDirection(direction == 1 ? Qt::RightToLeft : Qt::LeftToRight);
    return true;
}

QVariant lineBreakMode(const ComponentRef &ref)
{
    auto *label = as<QLabel>(ref);
    return label ? QVariant(label->wordWrap() ? 0 : 2) : QVariant();
}

bool setLineBreakMode(const ComponentRef &ref, const QVariant &value)
{
    int mode = 0;
    if (!as<QLabel>(ref) || !toInt(value, &mode))
        return false;
    as<QLabel>(ref)->setWordWrap(mode == 0 || mode == 1);
    return true;
}

QVariant widgetEnabled(const ComponentRef &ref)
{
    return ref.widget() ? QVariant(ref.widget()->isEnabled()) : QVariant();
}

bool setWidgetEnabled(const ComponentRef &ref, const QVariant &value)
{
    bool flag = false;
    if (!ref.widget() || !toBool(value, &flag))
        return false;
    ref.widget()->setEnabled(flag);
    return true;
}

QVariant widgetFont(const ComponentRef &ref)
{
    return ref.widget() ? fontValue(ref.widget()->font()) : QVariant();
}

bool setWidgetFont(const ComponentRef &ref, const QVariant &value)
{
    QFont font;
    if (!ref.widget() || !toFont(value, ref.widget()->font(), &font))
        return false;
    ref.widget()->setFont(font);
    return true;
}

QVariant continuous(const ComponentRef &ref)
{
    if (auto *slider = as<QAbstractSlider>(ref))
        return slider->hasTracking();
    if (auto *spin = as<QAbstractSpinBox>(ref))
        return spin->keyboardTracking();
    return {};
}

bool setContinuous(const ComponentRef &ref, const QVariant &value)
{
    bool flag = false;
    if (!toBool(value, &flag))
        return false;
    if (auto *slider = as<QAbstractSlider>(ref))
        slider->setTracking(flag);
    else if (auto *spin = as<QAbstractSpinBox>(ref))
        spin->setKeyboardTracking(flag);
    return true;
}

QVariant refusesFirstResponder(const ComponentRef &ref)
{
    return ref.widget() ? QVariant(ref.widget()->focusPolicy() == Qt::NoFocus) : QVariant();
}

bool setRefusesFirstResponder(const ComponentRef &ref, const QVariant &value)
{
    bool flag = false;
    if (!ref.widget() || !toBool(value, &flag))
        return false;
    ref.widget()->setFocusPolicy(flag ? Qt::NoFocus : Qt::StrongFocus);
    return true;
}

QVariant titleOfControl(const ComponentRef &ref)
{
    return isTitled(ref.object) ? QVariant(controlTitle(ref.object)) : QVariant();
}

bool setTitleOfControl(const ComponentRef &ref, const QVariant &value)
{
    QString title;
    return toString(value, &title) && setControlTitle(ref.object, title);
}

QVariant actionImageName(const ComponentRef &ref)
{
    auto *action = as<QAction>(ref);
    return action ? QVariant(action->icon().name()) : QVariant();
}

bool setActionImageName(const ComponentRef &ref, const QVariant &value)
{
    QString name;
    if (!as<QAction>(ref) || !toString(value, &name))
        return false;
    as<QAction>(ref)->setIcon(iconNamed(name));
    return true;
}

// NSWindow's style mask: titled 1, closable 2, miniaturizable 4, resizable 8.
QVariant windowStyleMask(const ComponentRef &ref)
{
    QWidget *window = ref.widget();
    if (!window)
        return {};
    const Qt::WindowFlags flags = window->windowFlags();
    int mask = 0;
    if (!(flags & Qt::FramelessWindowHint))
        mask |= 1;
    if (flags & Qt::WindowCloseButtonHint || !(flags & Qt::CustomizeWindowHint))
        mask |= 2;
    if (flags & Qt::WindowMinimizeButtonHint || !(flags & Qt::CustomizeWindowHint))
        mask |= 4;
    if (window->minimumSize() != window->maximumSize())
        mask |= 8;
    return mask;
}

QVariant columnHeaderTitle(const ComponentRef &ref)
{
    auto *view = as<QAbstractItemView>(ref);
    if (!view || !view->model())
        return {};
    return view->model()->headerData(ref.part, Qt::Horizontal).toString();
}

bool setColumnHeaderTitle(const ComponentRef &ref, const QVariant &value)
{
    QString title;
    auto *view = as<QAbstractItemView>(ref);
    if (!view || !view->model() || !toString(value, &title))
        return false;
    // The convenience views keep their titles in header items, which may not exist yet.
    if (auto *table = qobject_cast<QTableWidget *>(view)) {
        if (!table->horizontalHeaderItem(ref.part))
            table->setHorizontalHeaderItem(ref.part, new QTableWidgetItem);
        table->horizontalHeaderItem(ref.part)->setText(title);
    } else if (auto *tree = qobject_cast<QTreeWidget *>(view)) {
        tree->headerItem()->setText(ref.part, title);
    } else {
        view->model()->setHeaderData(ref.part, Qt::Horizontal, title);
    }
    return true;
}

QVariant columnHidden(const ComponentRef &ref)
{
    if (auto *table = as<QTableView>(ref))
        return table->isColumnHidden(ref.part);
    if (auto *tree = as<QTreeView>(ref))
        return tree->isColumnHidden(ref.part);
    return as<QAbstractItemView>(ref) ? QVariant(false) : QVariant();
}

bool setColumnHidden(const ComponentRef &ref, const QVariant &value)
{
    bool flag = false;
    if (!toBool(value, &flag))
        return false;
    if (auto *table = as<QTableView>(ref))
        table->setColumnHidden(ref.part, flag);
    else if (auto *tree = as<QTreeView>(ref))
        tree->setColumnHidden(ref.part, flag);
    return true;
}

QVariant columnWidth(const ComponentRef &ref)
{
    if (auto *table = as<QTableView>(ref))
        return table->columnWidth(ref.part);
    if (auto *tree = as<QTreeView>(ref))
        return tree->columnWidth(ref.part);
    if (auto *view = as<QAbstractItemView>(ref))
        return view->viewport()->width();
    return {};
}

bool setColumnWidth(const ComponentRef &ref, const QVariant &value)
{
    int width = 0;
    if (!toInt(value, &width) || width < 0)
        return false;
    if (auto *table = as<QTableView>(ref))
        table->setColumnWidth(ref.part, width);
    else if (auto *tree = as<QTreeView>(ref))
        tree->setColumnWidth(ref.part, width);
    return true;
}

// Attributed text of a text view: one run per text fragment with its font and colour.
QVariant attributedText(const ComponentRef &ref)
{
    QTextDocument *document = nullptr;
    if (auto *edit = as<QTextEdit>(ref))
        document = edit->document();
    else if (auto *plain = as<QPlainTextEdit>(ref))
        document = plain->document();
    if (!document)
        return {};
    platform::AttributedString text;
    text.string = document->toPlainText();
    qsizetype covered = 0;
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const QTextCharFormat format = fragment.charFormat();
            QVariantMap attributes { { QStringLiteral("NSFont"), fontValue(format.font()) } };
            if (format.hasProperty(QTextFormat::ForegroundBrush))
                attributes.insert(
                    QStringLiteral("NSColor"), colorValue(format.foreground().color()));
            text.runs.append(platform::AttributedString::Run { fragment.length(), attributes });
            covered += fragment.length();
        }
        if (block.next().isValid() && covered < text.string.size()) {
            // The paragraph separator belongs to the run before it.
            if (!text.runs.isEmpty())
                ++text.runs.last().length;
            ++covered;
        }
    }
    if (covered < text.string.size())
        text.runs.append(platform::AttributedString::Run { text.string.size() - covered, {} });
    return QVariant::fromValue(text);
}

bool setAttributedText(const ComponentRef &ref, const QVariant &value)
{
    QString string;
    if (value.typeId() == qMetaTypeId<platform::AttributedString>())
        string = value.value<platform::AttributedString>().string;
    else if (!toString(value, &string))
        return false;
    if (auto *edit = as<QTextEdit>(ref))
        edit->setPlainText(string);
    else if (auto *plain = as<QPlainTextEdit>(ref))
        plain->setPlainText(string);
    return true;
}

QVariant textReadOnly(const ComponentRef &ref)
{
    if (auto *edit = as<QTextEdit>(ref))
        return !edit->isReadOnly();
    if (auto *plain = as<QPlainTextEdit>(ref))
        return !plain->isReadOnly();
    return {};
}

bool setTextEditable(const ComponentRef &ref, const QVariant &value)
{
    bool flag = false;
    if (!toBool(value, &flag))
        return false;
    if (auto *edit = as<QTextEdit>(ref))
        edit->setReadOnly(!flag);
    else if (auto *plain = as<QPlainTextEdit>(ref))
        plain->setReadOnly(!flag);
    return true;
}

QVariant textUndo(const ComponentRef &ref)
{
    if (auto *edit = as<QTextEdit>(ref))
        return edit->isUndoRedoEnabled();
    if (auto *plain = as<QPlainTextEdit>(ref))
        return plain->isUndoRedoEnabled();
    return {};
}

bool setTextUndo(const ComponentRef &ref, const QVariant &value)
{
    bool flag = false;
    if (!toBool(value, &flag))
        return false;
    if (auto *edit = as<QTextEdit>(ref))
        edit->setUndoRedoEnabled(flag);
    else if (auto *plain = as<QPlainTextEdit>(ref))
        plain->setUndoRedoEnabled(flag);
    return true;
}

// A bar is indeterminate while its range is 0 to 0; leaving that state gives it 0 to 100.
bool setIndeterminate(const ComponentRef &ref, const QVariant &value)
{
    bool flag = false;
    auto *bar = as<QProgressBar>(ref);
    if (!bar || !toBool(value, &flag))
        return false;
    if (flag)
        bar->setRange(0, 0);
    else if (bar->maximum() == 0)
        bar->setRange(0, 100);
    return true;
}

// NSDatePicker element flags: hour-minute 0x0c, with seconds 0x0e, year-month 0xc0,
// year-month-day 0xe0.
int datePickerElements(QDateTimeEdit::Sections sections)
{
    int elements = 0;
    if (sections & QDateTimeEdit::HourSection)
        elements |= 0x0c;
    if (sections & QDateTimeEdit::SecondSection)
        elements |= 0x0e;
    if (sections & QDateTimeEdit::MonthSection)
        elements |= 0xc0;
    if (sections & QDateTimeEdit::DaySection)
        elements |= 0xe0;
    return elements;
}

#define FLAG_SETTER(Type, call)                                                                    \
    [](const ComponentRef &ref, const QVariant &value) -> bool {                                   \
        bool flag = false;                                                                         \
        auto *object = as<Type>(ref);                                                              \
        if (!object || !toBool(value, &flag))                                                      \
            return false;                                                                          \
        call;                                                                                      \
        return true;                                                                               \
    }

#define STRING_SETTER(Type, call)                                                                  \
    [](const ComponentRef &ref, const QVariant &value) -> bool {                                   \
        QString string;                                                                            \
        auto *object = as<Type>(ref);                                                              \
        if (!object || !toString(value, &string))                                                  \
            return false;                                                                          \
        call;                                                                                      \
        return true;                                                                               \
    }

#define INT_SETTER(Type, call)                                                                     \
    [](const ComponentRef &ref, const QVariant &value) -> bool {                                   \
        int number = 0;                                                                            \
        auto *object = as<Type>(ref);                                                              \
        if (!object || !toInt(value, &number))                                                     \
            return false;                                                                          \
        call;                                                                                      \
        return true;                                                                               \
    }

#define GETTER(Type, expression)                                                                   \
    [](const ComponentRef &ref) -> QVariant {                                                      \
        auto *object = as<Type>(ref);                                                              \
        return object ? QVariant(expression) : QVariant();                                         \
    }

const QList<Accessor> &accessors()
{
    static const QList<Accessor> table = {
        // Menus and menu items.
        { "NSMenu", "title", GETTER(QMenu, object->title()),
            STRING_SETTER(QMenu, object->setTitle(string)) },
        { "NSMenuItem", "title", GETTER(QAction, object->text()),
            STRING_SETTER(QAction, object->setText(string)) },
        { "NSMenuItem", "state", GETTER(QAction, object->isChecked() ? 1 : 0),
            INT_SETTER(QAction, object->setChecked(number != 0)) },
        { "NSMenuItem", "enabled", GETTER(QAction, object->isEnabled()),
            FLAG_SETTER(QAction, object->setEnabled(flag)) },
        { "NSMenuItem", "hidden", GETTER(QAction, !object->isVisible()),
            FLAG_SETTER(QAction, object->setVisible(!flag)) },
        { "NSMenuItem", "pzImageNamed", actionImageName, setActionImageName },

        // Windows and panels.
        { "NSWindow", "pzVisible", GETTER(QWidget, object->isVisible() ? 1 : 0),
            FLAG_SETTER(QWidget, object->setVisible(flag)) },
        { "NSWindow", "title", GETTER(QWidget, object->windowTitle()),
            STRING_SETTER(QWidget, object->setWindowTitle(string)) },
        { "NSWindow", "frame", GETTER(QWidget, rectValue(object->frameGeometry())),
            [](const ComponentRef &ref, const QVariant &value) -> bool {
                QRect frame;
                QWidget *window = ref.widget();
                if (!window || !toRect(value, &frame))
                    return false;
                const QSize decoration = window->frameGeometry().size() - window->size();
                window->move(frame.topLeft());
                window->resize(frame.size() - decoration);
                return true;
            } },
        { "NSWindow", "styleMask", windowStyleMask, nullptr },
        { "NSWindow", "releasedWhenClosed",
            GETTER(QWidget, object->testAttribute(Qt::WA_DeleteOnClose)),
            FLAG_SETTER(QWidget, object->setAttribute(Qt::WA_DeleteOnClose, flag)) },
        { "NSWindow", "pzContentSize", GETTER(QWidget, sizeValue(object->size())),
            [](const ComponentRef &ref, const QVariant &value) -> bool {
                QSize size;
                if (!ref.widget() || !toSize(value, &size))
                    return false;
                ref.widget()->resize(size);
                return true;
            } },
        { "NSWindow", "pzContentMinSize", GETTER(QWidget, sizeValue(object->minimumSize())),
            [](const ComponentRef &ref, const QVariant &value) -> bool {
                QSize size;
                if (!ref.widget() || !toSize(value, &size))
                    return false;
                ref.widget()->setMinimumSize(size);
                return true;
            } },
        { "NSWindow", "pzContentMaxSize", GETTER(QWidget, sizeValue(object->maximumSize())),
            [](const ComponentRef &ref, const QVariant &value) -> bool {
                QSize size;
                if (!ref.widget() || !toSize(value, &size))
                    return false;
                ref.widget()->setMaximumSize(size);
                return true;
            } },
        { "NSPanel", "styleMask", windowStyleMask, nullptr },

        // Tool bars and their items.
        { "NSToolbar", "identifier", GETTER(QToolBar, object->objectName()),
            STRING_SETTER(QToolBar, object->setObjectName(string)) },
        { "NSToolbar", "displayMode",
            GETTER(QToolBar,
                object->toolButtonStyle() == Qt::ToolButtonFollowStyle    ? 0
                    : object->toolButtonStyle() == Qt::ToolButtonIconOnly ? 2
                    : object->toolButtonStyle() == Qt::ToolButtonTextOnly ? 3
                                                                          : 1),
            [](const ComponentRef &ref, const QVariant &value) -> bool {
                int mode = 0;
                auto *toolBar = as<QToolBar>(ref);
                if (!toolBar || !toInt(value, &mode) || mode < 0 || mode > 3)
                    return false;
                static const Qt::ToolButtonStyle styles[] = { Qt::ToolButtonFollowStyle,
                    Qt::ToolButtonTextUnderIcon, Qt::ToolButtonIconOnly, Qt::ToolButtonTextOnly };
                toolBar->setToolButtonStyle(styles[mode]);
                return true;
            } },
        { "NSToolbar", "visible", GETTER(QToolBar, object->isVisible()),
            FLAG_SETTER(QToolBar, object->setVisible(flag)) },
        { "NSToolbarItem", "label", GETTER(QAction, object->iconText()),
            STRING_SETTER(QAction, object->setIconText(string)) },
        { "NSToolbarItem", "paletteLabel", GETTER(QAction, object->text()),
            STRING_SETTER(QAction, object->setText(string)) },
        { "NSToolbarItem", "itemIdentifier", GETTER(QAction, object->objectName()), nullptr },
        { "NSToolbarItem", "pzImageNamed", actionImageName, setActionImageName },

        // Every control, and every cell through its control.
        { "NSControl", "enabled", widgetEnabled, setWidgetEnabled },
        { "NSControl", "continuous", continuous, setContinuous },
        { "NSControl", "refusesFirstResponder", refusesFirstResponder, setRefusesFirstResponder },
        { "NSControl", "baseWritingDirection", layoutDirection, setLayoutDirection },
        { "NSControl", "font", widgetFont, setWidgetFont },
        { "NSControl", "pzLineBreakMode", lineBreakMode, setLineBreakMode },
        { "NSControl", "pzUserInterfaceLayoutDirection", layoutDirection, setLayoutDirection },
        { "NSCell", "lineBreakMode", lineBreakMode, setLineBreakMode },
        { "NSCell", "enabled", widgetEnabled, setWidgetEnabled },
        { "NSCell", "continuous", continuous, setContinuous },
        { "NSCell", "refusesFirstResponder", refusesFirstResponder, setRefusesFirstResponder },
        { "NSCell", "baseWritingDirection", layoutDirection, setLayoutDirection },
        { "NSCell", "userInterfaceLayoutDirection", layoutDirection, setLayoutDirection },
        { "NSCell", "font", widgetFont, setWidgetFont },
        { "NSCell", "title", titleOfControl, setTitleOfControl },

        // Every view.
        { "NSView", "identifier", GETTER(QWidget, object->objectName()),
            STRING_SETTER(QWidget, object->setObjectName(string)) },
        { "NSView", "frame", GETTER(QWidget, rectValue(object->geometry())),
            [](const ComponentRef &ref, const QVariant &value) -> bool {
                QRect frame;
                if (!ref.widget() || !toRect(value, &frame))
                    return false;
                ref.widget()->setGeometry(frame);
                return true;
            } },
        { "NSView", "bounds", GETTER(QWidget, rectValue(object->rect())), nullptr },
        { "NSView", "pzInFlippedView", GETTER(QWidget, true), nullptr },
        { "NSView", "hidden", GETTER(QWidget, object->isHidden()),
            FLAG_SETTER(QWidget, object->setHidden(flag)) },

        // Buttons, and pop-up buttons through their button part.
        { "NSButton", "title", titleOfControl, setTitleOfControl },
        { "NSButton", "state",
            [](const ComponentRef &ref) -> QVariant {
                if (auto *box = as<QCheckBox>(ref))
                    return box->checkState() == Qt::PartiallyChecked ? -1
                        : box->checkState() == Qt::Checked           ? 1
                                                                     : 0;
                auto *button = as<QAbstractButton>(ref);
                return button ? QVariant(button->isChecked() ? 1 : 0) : QVariant();
            },
            [](const ComponentRef &ref, const QVariant &value) -> bool {
                int state = 0;
                if (!toInt(value, &state))
                    return false;
                if (auto *box = as<QCheckBox>(ref))
                    box->setCheckState(state < 0 ? Qt::PartiallyChecked
                            : state              ? Qt::Checked
                                                 : Qt::Unchecked);
                else if (auto *button = as<QAbstractButton>(ref))
                    button->setChecked(state != 0);
                return true;
            } },
        { "NSButton", "allowsMixedState",
            [](const ComponentRef &ref) -> QVariant {
                if (auto *box = as<QCheckBox>(ref))
                    return box->isTristate();
                return as<QAbstractButton>(ref) ? QVariant(false) : QVariant();
            },
            FLAG_SETTER(QCheckBox, object->setTristate(flag)) },
        { "NSButton", "bordered",
            [](const ComponentRef &ref) -> QVariant {
                if (auto *push = as<QPushButton>(ref))
                    return !push->isFlat();
                if (auto *tool = as<QToolButton>(ref))
                    return !tool->autoRaise();
                return {};
            },
            [](const ComponentRef &ref, const QVariant &value) -> bool {
                bool flag = false;
                if (!toBool(value, &flag))
                    return false;
                if (auto *push = as<QPushButton>(ref))
                    push->setFlat(!flag);
                else if (auto *tool = as<QToolButton>(ref))
                    tool->setAutoRaise(!flag);
                return true;
            } },
        { "NSButton", "imagePosition",
            [](const ComponentRef &ref) -> QVariant {
                if (auto *tool = as<QToolButton>(ref))
                    return imagePosition(tool->toolButtonStyle());
                auto *button = as<QAbstractButton>(ref);
                return button ? QVariant(button->icon().isNull() ? 0 : 2) : QVariant();
            },
            INT_SETTER(QToolButton,
                object->setToolButtonStyle(number == 1 ? Qt::ToolButtonIconOnly
                        : number == 0                  ? Qt::ToolButtonTextOnly
                        : number == 5                  ? Qt::ToolButtonTextUnderIcon
                                                       : Qt::ToolButtonTextBesideIcon)) },
        { "NSButton", "pzImageNamed", GETTER(QAbstractButton, object->icon().name()),
            STRING_SETTER(QAbstractButton, object->setIcon(iconNamed(string))) },
        { "NSPopUpButton", "pullsDown", GETTER(QComboBox, false), nullptr },

        // Combo boxes.
        { "NSComboBox", "pzObjectValues",
            [](const ComponentRef &ref) -> QVariant {
                auto *combo = as<QComboBox>(ref);
                if (!combo)
                    return {};
                QStringList items;
                for (int i = 0; i < combo->count(); ++i)
                    items.append(combo->itemText(i));
                return stringList(items);
            },
            [](const ComponentRef &ref, const QVariant &value) -> bool {
                QStringList items;
                auto *combo = as<QComboBox>(ref);
                if (!combo || !toStringList(value, &items))
                    return false;
                const QString text = combo->currentText();
                combo->clear();
                combo->addItems(items);
                combo->setCurrentText(text);
                return true;
            } },
        { "NSComboBox", "pzEnableAddingObjectValues", GETTER(QComboBox, object->isEditable()),
            nullptr },
        { "NSComboBox", "numberOfVisibleItems", GETTER(QComboBox, object->maxVisibleItems()),
            INT_SETTER(QComboBox, object->setMaxVisibleItems(qMax(0, number))) },
        { "NSComboBox", "completes", GETTER(QComboBox, object->completer() != nullptr), nullptr },
        { "NSComboBox", "font", widgetFont, setWidgetFont },

        // Text fields: labels, line edits and the text part of editable combo boxes.
        { "NSTextField", "alignment",
            [](const ComponentRef &ref) -> QVariant {
                if (auto *label = as<QLabel>(ref))
                    return textAlignment(label->alignment());
                if (auto *edit = as<QLineEdit>(ref))
                    return textAlignment(edit->alignment());
                return {};
            },
            [](const ComponentRef &ref, const QVariant &value) -> bool {
                Qt::Alignment alignment;
                if (auto *label = as<QLabel>(ref)) {
                    if (!qtAlignment(
                            value, label->alignment() & Qt::AlignVertical_Mask, &alignment))
                        return false;
                    label->setAlignment(alignment);
                } else if (auto *edit = as<QLineEdit>(ref)) {
                    if (!qtAlignment(value, edit->alignment() & Qt::AlignVertical_Mask, &alignment))
                        return false;
                    edit->setAlignment(alignment);
                }
                return true;
            } },
        { "NSTextField", "drawsBackground",
            [](const ComponentRef &ref) -> QVariant {
                if (auto *label = as<QLabel>(ref))
                    return label->autoFillBackground();
                return as<QLineEdit>(ref) ? QVariant(true) : QVariant();
            },
            FLAG_SETTER(QLabel, object->setAutoFillBackground(flag)) },
        { "NSTextField", "textColor",
            [](const ComponentRef &ref) -> QVariant {
                return colorRole(
                    ref.widget(), as<QLabel>(ref) ? QPalette::WindowText : QPalette::Text);
            },
            [](const ComponentRef &ref, const QVariant &value) -> bool {
                return setColorRole(
                    ref.widget(), as<QLabel>(ref) ? QPalette::WindowText : QPalette::Text, value);
            } },
        { "NSTextField", "backgroundColor",
            [](const ComponentRef &ref) -> QVariant {
                return colorRole(ref.widget(), as<QLabel>(ref) ? QPalette::Window : QPalette::Base);
            },
            [](const ComponentRef &ref, const QVariant &value) -> bool {
                return setColorRole(
                    ref.widget(), as<QLabel>(ref) ? QPalette::Window : QPalette::Base, value);
            } },
        { "NSTextField", "pzTitle", titleOfControl, setTitleOfControl },
        { "NSTextField", "pzPlaceholderString",
            [](const ComponentRef &ref) -> QVariant {
                if (auto *edit = as<QLineEdit>(ref))
                    return edit->placeholderText();
                if (auto *combo = as<QComboBox>(ref))
                    return combo->placeholderText();
                return {};
            },
            [](const ComponentRef &ref, const QVariant &value) -> bool {
                QString text;
                if (!toString(value, &text))
                    return false;
                if (auto *edit = as<QLineEdit>(ref))
                    edit->setPlaceholderText(text);
                else if (auto *combo = as<QComboBox>(ref))
                    combo->setPlaceholderText(text);
                return true;
            } },
        { "NSTextField", "pzUsesSingleLineMode",
            [](const ComponentRef &ref) -> QVariant {
                if (auto *label = as<QLabel>(ref))
                    return !label->wordWrap();
                return as<QLineEdit>(ref) || as<QComboBox>(ref) ? QVariant(true) : QVariant();
            },
            FLAG_SETTER(QLabel, object->setWordWrap(!flag)) },
        { "NSTextField", "pzAllowsUndo", GETTER(QLineEdit, true), nullptr },
        { "NSSecureTextField", "pzEchosBullets",
            GETTER(QLineEdit, object->echoMode() == QLineEdit::Password),
            FLAG_SETTER(
                QLineEdit, object->setEchoMode(flag ? QLineEdit::Password : QLineEdit::NoEcho)) },

        // Sliders, steppers and progress bars.
        { "NSSlider", "pzSliderType", GETTER(QAbstractSlider, as<QDial>(ref) ? 1 : 0), nullptr },
        { "NSSlider", "minValue", getRange<0>, setRange<0> },
        { "NSSlider", "maxValue", getRange<1>, setRange<1> },
        { "NSSlider", "doubleValue", getRange<2>, setRange<2> },
        { "NSSlider", "numberOfTickMarks",
            [](const ComponentRef &ref) -> QVariant {
                auto *slider = as<QSlider>(ref);
                if (!slider)
                    return as<QAbstractSlider>(ref) ? QVariant(0) : QVariant();
                if (slider->tickPosition() == QSlider::NoTicks)
                    return 0;
                const int interval = slider->tickInterval() > 0 ? slider->tickInterval()
                                                                : qMax(1, slider->pageStep());
                return (slider->maximum() - slider->minimum()) / interval + 1;
            },
            [](const ComponentRef &ref, const QVariant &value) -> bool {
                int count = 0;
                auto *slider = as<QSlider>(ref);
                if (!slider || !toInt(value, &count) || count < 0)
                    return false;
                if (count == 0) {
                    slider->setTickPosition(QSlider::NoTicks);
                    return true;
                }
                if (slider->tickPosition() == QSlider::NoTicks)
                    slider->setTickPosition(QSlider::TicksBelow);
                const int span = slider->maximum() - slider->minimum();
                slider->setTickInterval(count > 1 ? qMax(1, span / (count - 1)) : qMax(1, span));
                return true;
            } },
        { "NSSlider", "tickMarkPosition",
            GETTER(QSlider, object->tickPosition() == QSlider::TicksAbove ? 1 : 0),
            [](const ComponentRef &ref, const QVariant &value) -> bool {
                int position = 0;
                auto *slider = as<QSlider>(ref);
                if (!slider || !toInt(value, &position))
                    return false;
                if (slider->tickPosition() != QSlider::NoTicks)
                    slider->setTickPosition(
                        position == 1 ? QSlider::TicksAbove : QSlider::TicksBelow);
                return true;
            } },
        { "NSStepper", "minValue", getRange<0>, setRange<0> },
        { "NSStepper", "maxValue", getRange<1>, setRange<1> },
        { "NSStepper", "increment", getRange<3>, setRange<3> },
        { "NSStepper", "doubleValue", getRange<2>, setRange<2> },
        { "NSStepper", "valueWraps", GETTER(QAbstractSpinBox, object->wrapping()),
            FLAG_SETTER(QAbstractSpinBox, object->setWrapping(flag)) },
        { "NSStepper", "autorepeat", GETTER(QAbstractSpinBox, true), nullptr },
        { "NSProgressIndicator", "style", GETTER(QProgressBar, 0), nullptr },
        { "NSProgressIndicator", "indeterminate",
            GETTER(QProgressBar, object->minimum() == 0 && object->maximum() == 0),
            setIndeterminate },
        { "NSProgressIndicator", "minValue", getRange<0>, setRange<0> },
        { "NSProgressIndicator", "maxValue", getRange<1>, setRange<1> },
        { "NSProgressIndicator", "doubleValue", getRange<2>, setRange<2> },

        // Tab widgets and their pages.
        { "NSTabView", "pzNumberOfTabViewItems", GETTER(QTabWidget, object->count()), nullptr },
        { "NSTabView", "pzCurrentTabViewItemIndex", GETTER(QTabWidget, object->currentIndex()),
            INT_SETTER(QTabWidget, object->setCurrentIndex(number)) },
        { "NSTabView", "pzTabViewItemIndexes", GETTER(QTabWidget, indexList(object->count())),
            nullptr },
        { "NSTabView", "pzTabViewItemTitles",
            [](const ComponentRef &ref) -> QVariant {
                auto *tabs = as<QTabWidget>(ref);
                if (!tabs)
                    return {};
                QStringList titles;
                for (int i = 0; i < tabs->count(); ++i)
                    titles.append(tabs->tabText(i));
                return stringList(titles);
            },
            nullptr },
        { "NSTabView", "tabViewType", GETTER(QTabWidget, int(object->tabPosition())),
            [](const ComponentRef &ref, const QVariant &value) -> bool {
                int type = 0;
                auto *tabs = as<QTabWidget>(ref);
                if (!tabs || !toInt(value, &type) || type < 0 || type > 3)
                    return false;
                // Top, left, bottom, right in the platform's order are North, West, South, East.
                tabs->setTabPosition(QTabWidget::TabPosition(type));
                return true;
            } },
        { "NSTabView", "allowsTruncatedLabels",
            GETTER(QTabWidget, object->elideMode() != Qt::ElideNone),
            FLAG_SETTER(QTabWidget, object->setElideMode(flag ? Qt::ElideRight : Qt::ElideNone)) },
        { "NSTabView", "font", widgetFont, setWidgetFont },
        { "NSTabViewItem", "label", GETTER(QTabWidget, object->tabText(ref.part)),
            STRING_SETTER(QTabWidget, object->setTabText(ref.part, string)) },
        { "NSTabViewItem", "identifier",
            [](const ComponentRef &ref) -> QVariant {
                auto *tabs = as<QTabWidget>(ref);
                QWidget *page = tabs ? tabs->widget(ref.part) : nullptr;
                return page ? QVariant(page->objectName()) : QVariant();
            },
            nullptr },

        // Split views and scroll areas.
        { "NSSplitView", "pzVertical",
            GETTER(QSplitter, object->orientation() == Qt::Horizontal ? 1 : 0),
            FLAG_SETTER(QSplitter, object->setOrientation(flag ? Qt::Horizontal : Qt::Vertical)) },
        { "NSScrollView", "hasHorizontalScroller",
            GETTER(QScrollArea, object->horizontalScrollBarPolicy() != Qt::ScrollBarAlwaysOff),
            FLAG_SETTER(QScrollArea,
                object->setHorizontalScrollBarPolicy(
                    flag ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff)) },
        { "NSScrollView", "hasVerticalScroller",
            GETTER(QScrollArea, object->verticalScrollBarPolicy() != Qt::ScrollBarAlwaysOff),
            FLAG_SETTER(QScrollArea,
                object->setVerticalScrollBarPolicy(
                    flag ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff)) },
        { "NSScrollView", "borderType",
            GETTER(QScrollArea,
                object->frameShape() == QFrame::NoFrame   ? 0
                    : object->frameShape() == QFrame::Box ? 1
                                                          : 2),
            INT_SETTER(QScrollArea,
                object->setFrameShape(number == 0 ? QFrame::NoFrame
                        : number == 1             ? QFrame::Box
                                                  : QFrame::StyledPanel)) },
        { "NSScrollView", "drawsBackground",
            GETTER(QScrollArea, object->viewport()->autoFillBackground()),
            FLAG_SETTER(QScrollArea, object->viewport()->setAutoFillBackground(flag)) },
        { "NSScrollView", "backgroundColor",
            [](const ComponentRef &ref) -> QVariant {
                return as<QScrollArea>(ref)
                    ? colorRole(as<QScrollArea>(ref)->viewport(), QPalette::Window)
                    : QVariant();
            },
            [](const ComponentRef &ref, const QVariant &value) -> bool {
                return as<QScrollArea>(ref)
                    && setColorRole(as<QScrollArea>(ref)->viewport(), QPalette::Window, value);
            } },

        // Item views and their columns.
        { "NSTableView", "pzNumberOfTableColumns",
            GETTER(QAbstractItemView,
                object->model() ? object->model()->columnCount(object->rootIndex()) : 0),
            nullptr },
        { "NSTableView", "pzHasHeaderView",
            [](const ComponentRef &ref) -> QVariant {
                auto *view = as<QAbstractItemView>(ref);
                if (!view)
                    return {};
                QHeaderView *header = horizontalHeader(view);
                return header && !header->isHidden();
            },
            [](const ComponentRef &ref, const QVariant &value) -> bool {
                bool flag = false;
                auto *view = as<QAbstractItemView>(ref);
                QHeaderView *header = view ? horizontalHeader(view) : nullptr;
                if (!header || !toBool(value, &flag))
                    return false;
                header->setHidden(!flag);
                return true;
            } },
        { "NSTableView", "allowsColumnReordering",
            [](const ComponentRef &ref) -> QVariant {
                auto *view = as<QAbstractItemView>(ref);
                QHeaderView *header = view ? horizontalHeader(view) : nullptr;
                return header ? QVariant(header->sectionsMovable())
                    : view    ? QVariant(false)
                              : QVariant();
            },
            [](const ComponentRef &ref, const QVariant &value) -> bool {
                bool flag = false;
                auto *view = as<QAbstractItemView>(ref);
                QHeaderView *header = view ? horizontalHeader(view) : nullptr;
                if (!header || !toBool(value, &flag))
                    return false;
                header->setSectionsMovable(flag);
                return true;
            } },
        { "NSTableView", "usesAlternatingRowBackgroundColors",
            GETTER(QAbstractItemView, object->alternatingRowColors()),
            FLAG_SETTER(QAbstractItemView, object->setAlternatingRowColors(flag)) },
        { "NSTableView", "gridStyleMask",
            [](const ComponentRef &ref) -> QVariant {
                if (auto *table = as<QTableView>(ref))
                    return table->showGrid() ? 3 : 0;
                return as<QAbstractItemView>(ref) ? QVariant(0) : QVariant();
            },
            INT_SETTER(QTableView, object->setShowGrid(number != 0)) },
        { "NSTableView", "backgroundColor",
            [](const ComponentRef &ref) -> QVariant {
                return colorRole(ref.widget(), QPalette::Base);
            },
            [](const ComponentRef &ref, const QVariant &value) -> bool {
                return setColorRole(ref.widget(), QPalette::Base, value);
            } },
        { "NSTableView", "allowsMultipleSelection",
            GETTER(QAbstractItemView,
                object->selectionMode() == QAbstractItemView::ExtendedSelection
                    || object->selectionMode() == QAbstractItemView::MultiSelection),
            FLAG_SETTER(QAbstractItemView,
                object->setSelectionMode(flag ? QAbstractItemView::ExtendedSelection
                                              : QAbstractItemView::SingleSelection)) },
        { "NSTableView", "rowHeight",
            GETTER(QTableView, object->verticalHeader()->defaultSectionSize()),
            INT_SETTER(
                QTableView, object->verticalHeader()->setDefaultSectionSize(qMax(1, number))) },
        { "NSOutlineView", "pzOutlineTableColumnIndex",
            GETTER(QTreeView, qMax(0, object->treePosition())),
            INT_SETTER(QTreeView, object->setTreePosition(number)) },
        { "NSOutlineView", "pzTableColumnIndexes",
            GETTER(QTreeView,
                indexList(object->model() ? object->model()->columnCount(object->rootIndex()) : 0)),
            nullptr },
        { "NSOutlineView", "pzTableColumnTitles",
            GETTER(QTreeView, stringList(columnTitles(object))), nullptr },
        { "NSOutlineView", "indentationPerLevel", GETTER(QTreeView, object->indentation()),
            INT_SETTER(QTreeView, object->setIndentation(qMax(0, number))) },
        { "NSTableColumn", "pzHeaderCellTitle", columnHeaderTitle, setColumnHeaderTitle },
        { "NSTableColumn", "editable",
            GETTER(QAbstractItemView, object->editTriggers() != QAbstractItemView::NoEditTriggers),
            nullptr },
        { "NSTableColumn", "hidden", columnHidden, setColumnHidden },
        { "NSTableColumn", "width", columnWidth, setColumnWidth },
        { "NSTableColumn", "minWidth",
            [](const ComponentRef &ref) -> QVariant {
                auto *view = as<QAbstractItemView>(ref);
                QHeaderView *header = view ? horizontalHeader(view) : nullptr;
                return header ? QVariant(header->minimumSectionSize()) : QVariant();
            },
            nullptr },
        { "NSTableColumn", "maxWidth",
            [](const ComponentRef &ref) -> QVariant {
                auto *view = as<QAbstractItemView>(ref);
                QHeaderView *header = view ? horizontalHeader(view) : nullptr;
                return header ? QVariant(header->maximumSectionSize()) : QVariant();
            },
            nullptr },
        { "NSTableColumn", "resizingMask",
            [](const ComponentRef &ref) -> QVariant {
                auto *view = as<QAbstractItemView>(ref);
                QHeaderView *header = view ? horizontalHeader(view) : nullptr;
                if (!header)
                    return {};
                switch (header->sectionResizeMode(ref.part)) {
                case QHeaderView::Interactive:
                    return 2;
                case QHeaderView::Fixed:
                    return 0;
                default:
                    return 1;
                }
            },
            nullptr },

        // Text views.
        { "NSTextView", "pzAttributedString", attributedText, setAttributedText },
        { "NSTextView", "editable", textReadOnly, setTextEditable },
        { "NSTextView", "selectable",
            [](const ComponentRef &ref) -> QVariant {
                if (auto *edit = as<QTextEdit>(ref))
                    return bool(edit->textInteractionFlags() & Qt::TextSelectableByMouse);
                if (auto *plain = as<QPlainTextEdit>(ref))
                    return bool(plain->textInteractionFlags() & Qt::TextSelectableByMouse);
                return {};
            },
            nullptr },
        { "NSTextView", "richText",
            [](const ComponentRef &ref) -> QVariant {
                if (auto *edit = as<QTextEdit>(ref))
                    return edit->acceptRichText();
                return as<QPlainTextEdit>(ref) ? QVariant(false) : QVariant();
            },
            FLAG_SETTER(QTextEdit, object->setAcceptRichText(flag)) },
        { "NSTextView", "allowsUndo", textUndo, setTextUndo },
        { "NSTextView", "fieldEditor",
            [](const ComponentRef &ref) -> QVariant {
                return ref.widget() ? QVariant(false) : QVariant();
            },
            nullptr },
        { "NSTextView", "textColor",
            [](const ComponentRef &ref) -> QVariant {
                return colorRole(ref.widget(), QPalette::Text);
            },
            [](const ComponentRef &ref, const QVariant &value) -> bool {
                return setColorRole(ref.widget(), QPalette::Text, value);
            } },
        { "NSTextView", "backgroundColor",
            [](const ComponentRef &ref) -> QVariant {
                return colorRole(ref.widget(), QPalette::Base);
            },
            [](const ComponentRef &ref, const QVariant &value) -> bool {
                return setColorRole(ref.widget(), QPalette::Base, value);
            } },

        // Date and time edits.
        { "NSDatePicker", "objectValue", GETTER(QDateTimeEdit, dateValue(object->dateTime())),
            [](const ComponentRef &ref, const QVariant &value) -> bool {
                QDateTime dateTime;
                auto *edit = as<QDateTimeEdit>(ref);
                if (!edit || !toDate(value, &dateTime))
                    return false;
                edit->setDateTime(dateTime.toTimeSpec(edit->timeSpec()));
                return true;
            } },
        { "NSDatePicker", "pzHasMinDate", GETTER(QDateTimeEdit, true), nullptr },
        { "NSDatePicker", "pzMinDate", GETTER(QDateTimeEdit, dateValue(object->minimumDateTime())),
            [](const ComponentRef &ref, const QVariant &value) -> bool {
                QDateTime dateTime;
                auto *edit = as<QDateTimeEdit>(ref);
                if (!edit || !toDate(value, &dateTime))
                    return false;
                edit->setMinimumDateTime(dateTime.toTimeSpec(edit->timeSpec()));
                return true;
            } },
        { "NSDatePicker", "pzHasMaxDate", GETTER(QDateTimeEdit, true), nullptr },
        { "NSDatePicker", "pzMaxDate", GETTER(QDateTimeEdit, dateValue(object->maximumDateTime())),
            [](const ComponentRef &ref, const QVariant &value) -> bool {
                QDateTime dateTime;
                auto *edit = as<QDateTimeEdit>(ref);
                if (!edit || !toDate(value, &dateTime))
                    return false;
                edit->setMaximumDateTime(dateTime.toTimeSpec(edit->timeSpec()));
                return true;
            } },
        { "NSDatePicker", "datePickerElements",
            GETTER(QDateTimeEdit, datePickerElements(object->displayedSections())), nullptr },
        { "NSDatePicker", "datePickerStyle",
            GETTER(QDateTimeEdit, object->buttonSymbols() == QAbstractSpinBox::NoButtons ? 2 : 0),
            INT_SETTER(QDateTimeEdit,
                object->setButtonSymbols(
                    number == 2 ? QAbstractSpinBox::NoButtons : QAbstractSpinBox::UpDownArrows)) },
        { "NSDatePicker", "bezeled", GETTER(QDateTimeEdit, object->hasFrame()),
            FLAG_SETTER(QDateTimeEdit, object->setFrame(flag)) },
        { "NSDatePicker", "textColor",
            [](const ComponentRef &ref) -> QVariant {
                return colorRole(ref.widget(), QPalette::Text);
            },
            [](const ComponentRef &ref, const QVariant &value) -> bool {
                return setColorRole(ref.widget(), QPalette::Text, value);
            } },
        { "NSDatePicker", "backgroundColor",
            [](const ComponentRef &ref) -> QVariant {
                return colorRole(ref.widget(), QPalette::Base);
            },
            [](const ComponentRef &ref, const QVariant &value) -> bool {
                return setColorRole(ref.widget(), QPalette::Base, value);
            } },
        { "NSDatePicker", "font", widgetFont, setWidgetFont },

        // Group boxes.
        { "NSBox", "title", GETTER(QGroupBox, object->title()),
            STRING_SETTER(QGroupBox, object->setTitle(string)) },
        { "NSBox", "titlePosition", GETTER(QGroupBox, object->title().isEmpty() ? 0 : 2), nullptr },
        { "NSBox", "titleFont", widgetFont, setWidgetFont },
    };
    return table;
}

#undef FLAG_SETTER
#undef STRING_SETTER
#undef INT_SETTER
#undef GETTER

const QHash<QString, const Accessor *> &accessorIndex()
{
    static const QHash<QString, const Accessor *> index = [] {
        QHash<QString, const Accessor *> map;
        for (const Accessor &accessor : accessors())
            map.insert(
                QString::fromLatin1(accessor.type) + u'.' + QString::fromLatin1(accessor.key),
                &accessor);
        return map;
    }();
    return index;
}

// A cell answers its control type's keys: "NSButtonCell" reads like "NSButton".
QString accessorType(const QString &type)
{
    if (type != u"NSCell" && type.endsWith(u"Cell"))
        return type.chopped(4);
    return type;
}

const Accessor *find(const QString &type, const QString &key)
{
    return accessorIndex().value(accessorType(type) + u'.' + key);
}

} // namespace

QVariantMap read(const ComponentRef &ref, const TypesCatalog &catalog)
{
    QVariantMap values;
    if (!ref.isValid())
        return values;
    for (const QString &type : catalog.knownTypes(mapping::typeChain(ref))) {
        for (const QString &key : catalog.propertyKeys(type)) {
            if (values.contains(key))
                continue;
            if (const Accessor *accessor = find(type, key)) {
                const QVariant value = accessor->get(ref);
                if (value.isValid())
                    values.insert(key, value);
            }
        }
    }
    return values;
}

WriteResult write(
    const ComponentRef &ref, const QString &key, const QVariant &value, const TypesCatalog &catalog)
{
    if (!ref.isValid())
        return WriteResult::NotListed;
    for (const QString &type : catalog.knownTypes(mapping::typeChain(ref))) {
        if (!catalog.propertyKeys(type).contains(key))
            continue;
        const Accessor *accessor = find(type, key);
        if (!accessor || !accessor->get(ref).isValid())
            continue;
        if (!accessor->set)
            return WriteResult::ReadOnly;
        return accessor->set(ref, value) ? WriteResult::Applied : WriteResult::BadValue;
    }
    return WriteResult::NotListed;
}

QStringList readableKeys(const QString &typeName)
{
    QStringList keys;
    for (const Accessor &accessor : accessors()) {
        if (accessorType(typeName) == QLatin1String(accessor.type))
            keys.append(QString::fromLatin1(accessor.key));
    }
    return keys;
}

QStringList writableKeys(const QString &typeName)
{
    QStringList keys;
    for (const Accessor &accessor : accessors()) {
        if (accessorType(typeName) == QLatin1String(accessor.type) && accessor.set)
            keys.append(QString::fromLatin1(accessor.key));
    }
    return keys;
}

} // namespace companion::properties
