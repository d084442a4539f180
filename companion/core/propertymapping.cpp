#include "companion/core/propertymapping.h"

#include "companion/core/attributedtext.h"
#include "companion/core/comboitems.h"
#include "companion/core/companionlog.h"
#include "companion/core/iconlookups.h"
#include "companion/core/layoutplacement.h"
#include "companion/core/peerlimits.h"
#include "companion/core/plainproperties.h"
#include "companion/core/qtmapping.h"
#include "companion/core/qtvalues.h"
#include "companion/core/themeiconfiles.h"
#include "companion/core/typescatalog.h"
#include "companion/core/windowgrowth.h"
#include "platform/attributedstrings.h"
#include "platform/log.h"
#include "platform/value.h"
#include "platform/valuetypes.h"
#include "wire/names.h"

#include <QAbstractItemView>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QDial>
#include <QDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QHeaderView>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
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
#include <QTextDocument>
#include <QTextEdit>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>
#include <QTreeWidget>

#include <algorithm>
#include <cmath>
#include <optional>
#include <type_traits>
#include <utility>

namespace companion::properties {

namespace {

using Getter = ValueReader;
using Setter = bool (*)(const ComponentRef &, const QVariant &);

struct Accessor
{
    const char *type;
    const char *key;
    Getter get;
    Setter set; // nullptr for a key that can only be read
    // A key Ocellan reads for its titles, which the types table does not list: it is reported
    // wherever its type is known.
    bool besideTheTable = false;
    // Why the setter cannot take a value, where it can tell more than that it is none for the
    // key; empty when it may try.
    QString (*refusal)(const ComponentRef &, const QVariant &) = nullptr;
};

template <typename T> T *as(const ComponentRef &ref)
{
    return qobject_cast<T *>(ref.object.data());
}

// Platform values from Qt ones.

using qtvalues::colorValue;
using qtvalues::fontValue;

QVariant rectValue(const QRect &rect)
{
    return QVariant::fromValue(platform::Rect {
        { double(rect.x()), double(rect.y()) }, { double(rect.width()), double(rect.height()) } });
}

QVariant sizeValue(const QSize &size)
{
    return QVariant::fromValue(platform::Size { double(size.width()), double(size.height()) });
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

using qtvalues::peerBound;
using qtvalues::toFont;
using qtvalues::toQt;

bool toQt(const QVariant &value, double *number)
{
    if (!platform::isNumber(value))
        return false;
    *number = platform::doubleValue(value);
    return std::isfinite(*number);
}

// A whole number only: a fraction is no value for an int, whatever it would round to.
bool toQt(const QVariant &value, int *number)
{
    double d = 0;
    if (!toQt(value, &d) || d < INT_MIN || d > INT_MAX || d != std::trunc(d))
        return false;
    *number = int(d);
    return true;
}

bool toQt(const QVariant &value, bool *flag)
{
    if (!platform::isNumber(value))
        return false;
    *flag = platform::boolValue(value);
    return true;
}

// A text of at most `maximum` characters; the null object is the empty text.
bool toText(const QVariant &value, qsizetype maximum, QString *string)
{
    if (platform::isNullObject(value)) {
        string->clear();
        return true;
    }
    if (value.typeId() != QMetaType::QString || value.toString().size() > peerBound(maximum))
        return false;
    *string = value.toString();
    return true;
}

bool toQt(const QVariant &value, QString *string)
{
    return toText(value, limits::maxTextLength, string);
}

bool toQt(const QVariant &value, QStringList *strings)
{
    if (value.typeId() != QMetaType::QVariantList)
        return false;
    for (const QVariant &item : value.toList()) {
        if (item.typeId() != QMetaType::QString
            || item.toString().size() > peerBound(limits::maxTextLength))
            return false;
        strings->append(item.toString());
    }
    return true;
}

bool withinBounds(double number, double low, double high)
{
    return number >= low && number <= high; // false for NaN too
}

// Geometry from a peer stays within what a window system can show; anything else is
// refused before Qt sees it.
bool toQt(const QVariant &value, QRect *rect)
{
    if (value.typeId() != qMetaTypeId<platform::Rect>())
        return false;
    const auto r = value.value<platform::Rect>();
    const int coordinate = peerBound(limits::maxCoordinate);
    const int extent = peerBound(limits::maxExtent);
    if (!withinBounds(r.origin.x, -coordinate, coordinate)
        || !withinBounds(r.origin.y, -coordinate, coordinate)
        || !withinBounds(r.size.width, 0, extent) || !withinBounds(r.size.height, 0, extent))
        return false;
    *rect = QRectF(r.origin.x, r.origin.y, r.size.width, r.size.height).toRect();
    return true;
}

bool toSize(const QVariant &value, int maximum, QSize *size)
{
    if (value.typeId() != qMetaTypeId<platform::Size>())
        return false;
    const auto s = value.value<platform::Size>();
    if (!withinBounds(s.width, 0, peerBound(maximum))
        || !withinBounds(s.height, 0, peerBound(maximum)))
        return false;
    *size = QSizeF(s.width, s.height).toSize();
    return true;
}

bool toQt(const QVariant &value, QSize *size)
{
    return toSize(value, limits::maxExtent, size);
}

bool toQt(const QVariant &value, QDateTime *dateTime)
{
    if (value.typeId() != qMetaTypeId<platform::Date>())
        return false;
    *dateTime = value.value<platform::Date>().toDateTime();
    return dateTime->isValid();
}

// The table is written with lambdas that each know one Qt class. A reader takes the object,
// and the page or column number after it where the component is one; a writer takes the
// same and then the value already in its Qt type (a QVariant when it converts the value
// itself), and returns nothing or whether the value was acceptable. Captureless lambdas
// can be default-constructed, so each set of them makes one plain function.
template <typename F> struct Lambda : Lambda<decltype(&F::operator())>
{
};

template <typename L, typename R, typename T, typename... Arguments>
struct Lambda<R (L::*)(T *, Arguments...) const>
{
    using Object = T;
    static constexpr std::size_t extra = sizeof...(Arguments);
    using Value = std::remove_cvref_t<decltype((std::declval<Arguments>(), ...))>;
};

template <typename Read> bool readOne(const ComponentRef &ref, QVariant *result)
{
    auto *object = as<typename Lambda<Read>::Object>(ref);
    if (!object)
        return false;
    if constexpr (Lambda<Read>::extra == 0)
        *result = QVariant(Read {}(object));
    else
        *result = QVariant(Read {}(object, ref.part));
    return true;
}

template <typename... Reads> QVariant readFirst(const ComponentRef &ref)
{
    QVariant result;
    (void)(readOne<Reads>(ref, &result) || ...);
    return result;
}

// A getter from readers of several classes: the first that fits the object answers.
template <typename... Reads> constexpr Getter reader(Reads...)
{
    return &readFirst<Reads...>;
}

enum class Outcome { OtherClass, Applied, BadValue };

template <typename Write, typename T, typename V>
bool applyWrite(T *object, int part, const V &value)
{
    const auto invoke = [&] {
        if constexpr (Lambda<Write>::extra == 1)
            return Write {}(object, value);
        else
            return Write {}(object, part, value);
    };
    if constexpr (std::is_void_v<decltype(invoke())>) {
        invoke();
        return true;
    } else {
        return invoke();
    }
}

template <typename Write> Outcome writeOne(const ComponentRef &ref, const QVariant &value)
{
    using Value = typename Lambda<Write>::Value;
    auto *object = as<typename Lambda<Write>::Object>(ref);
    if (!object)
        return Outcome::OtherClass;
    Value converted {};
    if constexpr (std::is_same_v<Value, QVariant>)
        converted = value;
    else if (!toQt(value, &converted))
        return Outcome::BadValue;
    return applyWrite<Write>(object, ref.part, converted) ? Outcome::Applied : Outcome::BadValue;
}

template <typename... Writes> bool writeFirst(const ComponentRef &ref, const QVariant &value)
{
    Outcome outcome = Outcome::OtherClass;
    (void)(((outcome = writeOne<Writes>(ref, value)) != Outcome::OtherClass) || ...);
    return outcome == Outcome::Applied;
}

// A setter from writers of several classes: the first that fits the object takes the value.
template <typename... Writes> constexpr Setter writer(Writes...)
{
    return &writeFirst<Writes...>;
}

// Whether the image's header tells a size within the bounds (an SVG by the size it declares).
// A file that is not a plain file (a FIFO would block the reader) or whose size cannot be read
// is not.
bool imageWithinBounds(const QString &path)
{
    if (!QFileInfo(path).isFile())
        return false;
    QImageReader reader(path);
    const QSize size = reader.size();
    return size.isValid() && qint64(size.width()) * size.height() <= limits::maxImagePixels;
}

// An icon by theme name or compiled-in resource (":/…"). A peer never names a file: opening
// one on the GUI thread could block it (a FIFO) or read what it should not. An icon is taken
// only when every picture the host may load for it is within the bounds, so that no name makes
// the host decode a huge picture when it paints the control.
bool iconNamed(const QString &name, QIcon *icon)
{
    if (name.isEmpty()) {
        *icon = QIcon();
        return true;
    }
    // A control character (a NUL among them) is in no file's name: looking such a name up
    // makes Qt warn of a broken file name for each folder it looks in.
    if (name.size() > limits::maxResourceNameLength
        || std::any_of(name.cbegin(), name.cend(),
            [](QChar c) { return c.category() == QChar::Other_Control; }))
        return false;
    if (name.startsWith(u":/")) {
        if (!imageWithinBounds(name))
            return false;
        *icon = QIcon(name);
        return true;
    }
    if (name.contains(u'/') || name.contains(u'\\') || name.startsWith(u'.')
        || name.startsWith(u'~') || name.startsWith(u':')
        || name.count(u'-') > limits::maxIconNameDashes)
        return false;
    if (themeicons::rememberedMissing(name, icon))
        return true;
    const QStringList files = themeicons::candidateFiles(name);
    if (!std::all_of(files.begin(), files.end(), imageWithinBounds))
        return false;
    *icon = QIcon::fromTheme(name);
    // Searched for in vain, it is not searched for again.
    if (files.isEmpty())
        themeicons::rememberMissing(name, *icon);
    return true;
}

QVariant colorRole(QWidget *widget, QPalette::ColorRole role)
{
    return widget ? colorValue(widget->palette().color(role)) : QVariant();
}

bool setColorRole(QWidget *widget, QPalette::ColorRole role, const QVariant &value)
{
    QColor color;
    if (!widget || !toQt(value, &color))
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

// Whether the widget takes the size as it is: Qt holds a widget's size to its minimum and
// maximum sizes.
bool takesSize(const QWidget *widget, const QSize &size)
{
    return size.expandedTo(widget->minimumSize()).boundedTo(widget->maximumSize()) == size;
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

// Sets one part of a range (0 minimum, 1 maximum, 2 value, 3 step); false for a part the
// widget does not have.
template <typename Widget, typename Value> bool setRangePart(Widget *widget, int which, Value value)
{
    switch (which) {
    case 0:
        widget->setMinimum(value);
        return true;
    case 1:
        widget->setMaximum(value);
        return true;
    case 2:
        widget->setValue(value);
        return true;
    case 3:
        if constexpr (requires { widget->setSingleStep(value); }) {
            widget->setSingleStep(value);
            return true;
        }
        return false;
    default:
        return false;
    }
}

// Slider arithmetic is done in 64 bits: a range of ±2147483647 spans more than an int holds.
qint64 sliderSpan(const QAbstractSlider *slider)
{
    return qint64(slider->maximum()) - qint64(slider->minimum());
}

int tickMarkCount(const QSlider *slider)
{
    const qint64 interval
        = slider->tickInterval() > 0 ? slider->tickInterval() : qMax(1, slider->pageStep());
    return int(std::min<qint64>(sliderSpan(slider) / interval + 1, INT_MAX));
}

// The interval that gives about that many tick marks, never more than the style can paint in
// reasonable time.
void setTickMarkCount(QSlider *slider, qint64 count)
{
    const qint64 span = sliderSpan(slider);
    const qint64 marks = std::clamp<qint64>(count, 1, limits::maxTickMarks);
    qint64 interval = marks > 1 ? span / (marks - 1) : span;
    // A division that rounds down can leave one mark too many.
    if (marks > 1 && span / std::max<qint64>(interval, 1) + 1 > limits::maxTickMarks)
        ++interval;
    slider->setTickInterval(int(std::clamp<qint64>(interval, 1, INT_MAX)));
}

// A new range keeps the slider's tick marks within what can be painted.
void boundTickMarks(QAbstractSlider *object)
{
    auto *slider = qobject_cast<QSlider *>(object);
    if (slider && slider->tickPosition() != QSlider::NoTicks
        && tickMarkCount(slider) > limits::maxTickMarks)
        setTickMarkCount(slider, limits::maxTickMarks);
}

// Whether two numbers differ by no more than a few units in the last place: arithmetic in
// binary fractions leaves such errors (0.14 + 1 is 1.1400000000000001), and no one types them.
bool nearlyEqual(double a, double b)
{
    constexpr double unitsInTheLastPlace = 4;
    const double larger = std::max(std::abs(a), std::abs(b));
    return std::abs(a - b)
        <= unitsInTheLastPlace * (std::nextafter(larger, double(INFINITY)) - larger);
}

// The number as the widget holds it, where it holds it: a double spin box to its decimals
// (rounded as Qt rounds them), every other range widget in whole numbers; a number that is one
// of those but for the last place's error is that one. Nothing for a number it would round.
std::optional<double> heldNumber(QObject *object, double number)
{
    if (std::abs(number) > INT_MAX)
        return std::nullopt;
    const auto *spin = qobject_cast<QDoubleSpinBox *>(object);
    const double held
        = spin ? QString::number(number, 'f', spin->decimals()).toDouble() : std::round(number);
    if (held != number && !nearlyEqual(held, number))
        return std::nullopt;
    return held;
}

// Whether the widget takes the number as that part of its range as it is: one it would round
// is not, a value lies within the range, a step is not negative (Qt would hold the value to the
// range and ignore the step). A new end of the range is taken, and moves the other end as Qt
// does.
bool rangeTakes(QObject *object, int which, double number)
{
    if (which == 2)
        return number >= rangeValue(object, 0) && number <= rangeValue(object, 1);
    if (which == 3)
        return number >= 0;
    return true;
}

bool setRangeValue(QObject *object, int which, const QVariant &value)
{
    double asked = 0;
    if (!toQt(value, &asked))
        return false;
    const std::optional<double> held = heldNumber(object, asked);
    if (!held || !rangeTakes(object, which, *held))
        return false;
    const double number = *held;
    const int whole = int(number);
    if (auto *slider = qobject_cast<QAbstractSlider *>(object)) {
        if (!setRangePart(slider, which, whole))
            return false;
        boundTickMarks(slider);
        return true;
    }
    if (auto *spin = qobject_cast<QSpinBox *>(object))
        return setRangePart(spin, which, whole);
    if (auto *doubleSpin = qobject_cast<QDoubleSpinBox *>(object))
        return setRangePart(doubleSpin, which, number);
    if (auto *bar = qobject_cast<QProgressBar *>(object))
        return setRangePart(bar, which, whole);
    return false;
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

// Keys that several types share.

constexpr Getter layoutDirection
    = reader([](QWidget *widget) { return widget->layoutDirection() == Qt::RightToLeft ? 1 : 0; });

// Natural -1 (the application's direction), left to right 0, right to left 1.
constexpr Setter setLayoutDirection = writer([](QWidget *widget, int direction) {
    if (direction < -1 || direction > 1)
        return false;
    if (direction < 0)
        widget->unsetLayoutDirection();
    else
        widget->setLayoutDirection(direction == 1 ? Qt::RightToLeft : Qt::LeftToRight);
    return true;
});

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

constexpr Getter widgetFont = reader([](QWidget *widget) { return fontValue(widget->font()); });

constexpr Setter setWidgetFont = writer([](QWidget *widget, const QVariant &value) {
    QFont font;
    if (!toFont(value, widget->font(), &font))
        return false;
    widget->setFont(font);
    return true;
});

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

constexpr Getter titleOfControl = reader([](QAbstractButton *button) { return button->text(); },
    [](QLabel *label) { return label->text(); }, [](QLineEdit *edit) { return visibleText(edit); },
    [](QComboBox *combo) {
        return combo->lineEdit() ? visibleText(combo->lineEdit()) : combo->currentText();
    });

constexpr Setter setTitleOfControl
    = writer([](QAbstractButton *button, const QString &title) { button->setText(title); },
        [](QLabel *label, const QString &title) { label->setText(title); },
        [](QLineEdit *edit, const QString &title) { edit->setText(title); },
        [](QComboBox *combo, const QString &title) { combo->setCurrentText(title); });

// A label shows a title that looks like rich text (or that its format makes rich text or
// Markdown) as a document with the sizes and spacing it names: judged before it is set, as a
// text view's document is.
QString titleRefusal(const ComponentRef &ref, const QVariant &value)
{
    const auto *label = as<QLabel>(ref);
    if (!label || value.typeId() != qMetaTypeId<QString>())
        return {};
    const QString title = value.toString();
    Qt::TextFormat format = label->textFormat();
    if (format == Qt::AutoText)
        format = Qt::mightBeRichText(title) ? Qt::RichText : Qt::PlainText;
    if (format != Qt::RichText && format != Qt::MarkdownText)
        return {};
    return attributedtext::richTextRefusal(title, format, label->font());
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

// The text without the "&" that marks a mnemonic, "&&" showing one "&", as Qt draws it.
QString withoutMnemonics(const QString &text)
{
    QString shown;
    shown.reserve(text.size());
    for (qsizetype index = 0; index < text.size(); ++index) {
        if (text.at(index) == u'&' && ++index == text.size())
            break;
        shown += text.at(index);
    }
    return shown;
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

// A menu draws what follows a tab in an action's text as its shortcut ("New\tCtrl+N"), as
// applications write shortcuts that no key sequence holds; the title is the text before it. A
// written title keeps that shortcut.
qsizetype shortcutStart(const QAction *action)
{
    const qsizetype tab = action->text().indexOf(u'\t');
    return tab < 0 ? action->text().size() : tab;
}

QString menuItemTitle(const QAction *action)
{
    return action->text().left(shortcutStart(action));
}

QString shortcutText(const QAction *action)
{
    return action->text().mid(shortcutStart(action));
}

// A tab in a menu's or an action's title would not be shown as written: a menu takes what
// follows it as the shortcut (the title reads back as the text before it), and a menu bar
// draws each tab as a wide gap. No other character reads back as a tab, so the title is
// refused rather than changed.
QString titleTabRefusal(const ComponentRef &, const QVariant &value)
{
    if (value.typeId() != QMetaType::QString || !value.toString().contains(u'\t'))
        return {};
    return QStringLiteral("a tab in a title (a menu shows the text after a tab as a shortcut)");
}

// A pop-up combo box's row as an item of its menu: the row's model index, invalid when the
// row has gone.
QModelIndex popUpRow(const QComboBox *combo, int row)
{
    return combo->model()->index(row, combo->modelColumn(), combo->rootModelIndex());
}

bool isPopUpRow(const QComboBox *combo, int row)
{
    return !combo->isEditable() && row >= 0 && row < combo->count();
}

// The row each pop-up had chosen before a write turned another row on, so that turning that
// row off again (the write's undo) gives the pop-up back its choice. Only the pop-ups written
// to are kept, and those that have gone are dropped as the next is noted.
class PopUpChoicesBefore
{
public:
    void note(QComboBox *combo, int before)
    {
        std::erase_if(
            m_before, [&](const auto &entry) { return !entry.first || entry.first == combo; });
        m_before.emplace_back(combo, before);
    }
    std::optional<int> before(const QComboBox *combo) const
    {
        for (const auto &[known, row] : m_before) {
            if (known == combo)
                return row;
        }
        return std::nullopt;
    }

private:
    std::vector<std::pair<QPointer<QComboBox>, int>> m_before;
};

PopUpChoicesBefore &popUpChoicesBefore()
{
    static PopUpChoicesBefore choices;
    return choices;
}

// Turning a pop-up's row on chooses it; turning the chosen row off chooses again the row
// chosen before a write turned it on, and is refused where no write did.
bool setPopUpRowState(QComboBox *combo, int row, int number)
{
    if (!isPopUpRow(combo, row) || (number != 1 && number != 0))
        return false;
    if (number == 1) {
        if (combo->currentIndex() != row)
            popUpChoicesBefore().note(combo, combo->currentIndex());
        combo->setCurrentIndex(row);
        return true;
    }
    if (combo->currentIndex() != row)
        return true;
    const std::optional<int> before = popUpChoicesBefore().before(combo);
    if (!before || *before == row || *before >= combo->count())
        return false;
    combo->setCurrentIndex(*before);
    return true;
}

constexpr Getter actionImageName = reader([](QAction *action) { return action->icon().name(); });

constexpr Setter setActionImageName = writer([](QAction *action, const QString &name) {
    QIcon icon;
    if (!iconNamed(name, &icon))
        return false;
    action->setIcon(icon);
    return true;
});

// A date of a date edit, taken into the edit's time spec.
template <void (QDateTimeEdit::*Set)(const QDateTime &)>
constexpr Setter setDate = writer([](QDateTimeEdit *edit, const QDateTime &dateTime) {
    (edit->*Set)(dateTime.toTimeSpec(edit->timeSpec()));
});

// The shown date, which the edit would hold to its range: one outside it is refused.
constexpr Setter setShownDate = writer([](QDateTimeEdit *edit, const QDateTime &dateTime) {
    const QDateTime date = dateTime.toTimeSpec(edit->timeSpec());
    if (date < edit->minimumDateTime() || date > edit->maximumDateTime())
        return false;
    edit->setDateTime(date);
    return true;
});

// A colour of the widget's palette; labels keep the same colour under another role.
template <QPalette::ColorRole Role, QPalette::ColorRole LabelRole = Role>
QVariant paletteColor(const ComponentRef &ref)
{
    return colorRole(ref.widget(), as<QLabel>(ref) ? LabelRole : Role);
}

template <QPalette::ColorRole Role, QPalette::ColorRole LabelRole = Role>
bool setPaletteColor(const ComponentRef &ref, const QVariant &value)
{
    return setColorRole(ref.widget(), as<QLabel>(ref) ? LabelRole : Role, value);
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
    if (!view || !view->model() || !toQt(value, &title))
        return false;
    // The convenience views keep their titles in header items, which may not exist yet.
    if (auto *table = qobject_cast<QTableWidget *>(view)) {
        if (!table->horizontalHeaderItem(ref.part))
            table->setHorizontalHeaderItem(ref.part, new QTableWidgetItem);
        table->horizontalHeaderItem(ref.part)->setText(title);
        return true;
    }
    if (auto *tree = qobject_cast<QTreeWidget *>(view)) {
        tree->headerItem()->setText(ref.part, title);
        return true;
    }
    // A model may keep titles of its own, and say so or not: the writer reads the title back.
    view->model()->setHeaderData(ref.part, Qt::Horizontal, title);
    return true;
}

constexpr Getter columnHidden
    = reader([](QTableView *table, int part) { return table->isColumnHidden(part); },
        [](QTreeView *tree, int part) { return tree->isColumnHidden(part); },
        [](QAbstractItemView *) { return false; });

// Other views show their one column always, at the viewport's width, and keep it so.
constexpr Setter setColumnHidden
    = writer([](QTableView *table, int part, bool flag) { table->setColumnHidden(part, flag); },
        [](QTreeView *tree, int part, bool flag) { tree->setColumnHidden(part, flag); },
        [](QAbstractItemView *, bool) {});

constexpr Getter columnWidth
    = reader([](QTableView *table, int part) { return table->columnWidth(part); },
        [](QTreeView *tree, int part) { return tree->columnWidth(part); },
        [](QAbstractItemView *view) { return view->viewport()->width(); });

constexpr Setter setColumnWidth = writer(
    [](QTableView *table, int part, int width) {
        if (width < 0 || width > limits::maxExtent)
            return false;
        table->setColumnWidth(part, width);
        return true;
    },
    [](QTreeView *tree, int part, int width) {
        if (width < 0 || width > limits::maxExtent)
            return false;
        tree->setColumnWidth(part, width);
        return true;
    },
    [](QAbstractItemView *, int width) { return width >= 0 && width <= limits::maxExtent; });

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
bool documentWithinBounds(const QString &string)
{
    if (string.size() > peerBound(limits::maxDocumentLength))
        return false;
    qsizetype lineStart = 0;
    for (qsizetype i = 0; i <= string.size(); ++i) {
        const bool lineEnd = i == string.size() || string.at(i) == u'\n' || string.at(i) == u'\r'
            || string.at(i) == QChar::ParagraphSeparator || string.at(i) == QChar::LineSeparator;
        if (!lineEnd)
            continue;
        if (i - lineStart > peerBound(limits::maxTextLength))
            return false;
        lineStart = i + 1;
    }
    return true;
}

// An attributed string as it is, or a text (the null object an empty one) as a string without
// runs; none for a value of another kind or a text past a peer's bounds.
std::optional<platform::AttributedString> attributedTextOf(const QVariant &value)
{
    platform::AttributedString string;
    if (value.typeId() == qMetaTypeId<platform::AttributedString>())
        string = value.value<platform::AttributedString>();
    else if (!toText(value, limits::maxDocumentLength, &string.string))
        return std::nullopt;
    return string;
}

// A text goes as it is, the document's formats staying; an attributed string takes its runs'
// attributes too. The text view's attributes were checked before (attributedTextRefusal).
bool setAttributedText(const ComponentRef &ref, const QVariant &value)
{
    const std::optional<platform::AttributedString> string = attributedTextOf(value);
    if (!string)
        return false;
    QTextDocument *document = textDocument(ref);
    if (!document || !documentWithinBounds(string->string)
        || !platform::attributedstrings::runsCoverText(*string))
        return false;
    attributedtext::write(*string, document);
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
    const std::optional<platform::AttributedString> string = attributedTextOf(value);
    if (!string)
        return {};
    if (QString refused = attributedtext::refusal(*string, *document); !refused.isEmpty())
        return refused;
    return attributedtext::costRefusal(*string, *document);
}

// Tab positions in the platform's order of tab view types: top, left, bottom, right. Qt numbers
// them North, South, West, East.
constexpr QTabWidget::TabPosition tabPositions[]
    = { QTabWidget::North, QTabWidget::West, QTabWidget::South, QTabWidget::East };

int tabViewType(QTabWidget::TabPosition position)
{
    const auto *found = std::find(std::begin(tabPositions), std::end(tabPositions), position);
    return found == std::end(tabPositions) ? 0 : int(found - std::begin(tabPositions));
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

const QList<Accessor> &accessors()
{
    static const QList<Accessor> table = {
        // Menus and menu items.
        { "NSMenu", "title", reader([](QMenu *object) { return object->title(); }),
            writer([](QMenu *object, const QString &string) { object->setTitle(string); }), false,
            titleTabRefusal },
        // A menu item is an action, or a row of a pop-up combo box (its part is the row).
        { "NSMenuItem", "title",
            reader([](QAction *object) { return menuItemTitle(object); },
                [](QComboBox *combo, int row) {
                    return isPopUpRow(combo, row) ? QVariant(combo->itemText(row)) : QVariant();
                }),
            writer([](QAction *object,
                       const QString &string) { object->setText(string + shortcutText(object)); },
                [](QComboBox *combo, int row, const QString &string) {
                    if (!isPopUpRow(combo, row))
                        return false;
                    combo->setItemText(row, string);
                    return true;
                }),
            false, titleTabRefusal },
        { "NSMenuItem", "state",
            reader([](QAction *object) { return object->isChecked() ? 1 : 0; },
                [](QComboBox *combo, int row) {
                    return isPopUpRow(combo, row) ? QVariant(combo->currentIndex() == row ? 1 : 0)
                                                  : QVariant();
                }),
            // An action that cannot be checked stays unchecked; none has a mixed state.
            writer(
                [](QAction *object, int number) {
                    if (number != 0 && (number != 1 || !object->isCheckable()))
                        return false;
                    object->setChecked(number != 0);
                    return true;
                },
                [](QComboBox *combo, int row, int number) {
                    return setPopUpRowState(combo, row, number);
                }) },
        { "NSMenuItem", "enabled",
            reader([](QAction *object) { return object->isEnabled(); },
                [](QComboBox *combo, int row) {
                    return isPopUpRow(combo, row)
                        ? QVariant(popUpRow(combo, row).flags().testFlag(Qt::ItemIsEnabled))
                        : QVariant();
                }),
            writer([](QAction *object, bool flag) { object->setEnabled(flag); }) },
        { "NSMenuItem", "hidden", reader([](QAction *object) { return !object->isVisible(); }),
            writer([](QAction *object, bool flag) { object->setVisible(!flag); }) },
        { "NSMenuItem", wire::property::imageNamed.data(), actionImageName, setActionImageName },

        // Windows and panels.
        { "NSWindow", "pzVisible",
            reader([](QWidget *object) { return object->isVisible() ? 1 : 0; }),
            writer([](QWidget *object, bool flag) { object->setVisible(flag); }) },
        { "NSWindow", "title", reader([](QWidget *object) { return object->windowTitle(); }),
            writer(
                [](QWidget *object, const QString &string) { object->setWindowTitle(string); }) },
        { "NSWindow", "frame",
            reader([](QWidget *object) { return rectValue(object->frameGeometry()); }),
            writer([](QWidget *window, const QRect &frame) {
                const QSize decoration = window->frameGeometry().size() - window->size();
                if (!takesSize(window, frame.size() - decoration))
                    return false;
                window->move(frame.topLeft());
                window->resize(frame.size() - decoration);
                return true;
            }) },
        { "NSWindow", "styleMask", windowStyleMask, nullptr },
        { "NSWindow", "releasedWhenClosed",
            reader([](QWidget *object) { return object->testAttribute(Qt::WA_DeleteOnClose); }),
            writer([](QWidget *object, bool flag) {
                object->setAttribute(Qt::WA_DeleteOnClose, flag);
            }) },
        { "NSWindow", "pzContentSize",
            reader([](QWidget *object) { return sizeValue(object->size()); }),
            writer([](QWidget *window, const QSize &size) {
                if (!takesSize(window, size))
                    return false;
                window->resize(size);
                return true;
            }) },
        { "NSWindow", "pzContentMinSize",
            reader([](QWidget *object) { return sizeValue(object->minimumSize()); }),
            writer([](QWidget *window, const QSize &size) { window->setMinimumSize(size); }) },
        { "NSWindow", "pzContentMaxSize",
            reader([](QWidget *object) { return sizeValue(object->maximumSize()); }),
            // A maximum costs nothing to hold, and Qt's "no maximum" must be able to come back.
            writer([](QWidget *window, const QVariant &value) {
                QSize size;
                if (!toSize(value, QWIDGETSIZE_MAX, &size))
                    return false;
                window->setMaximumSize(size);
                return true;
            }) },
        { "NSPanel", "styleMask", windowStyleMask, nullptr },
        { "NSWindow", wire::property::documentEdited.data(),
            reader([](QWidget *object) { return object->isWindowModified(); }), nullptr, true },

        // Tool bars and their items.
        { "NSToolbar", "identifier", reader([](QToolBar *object) { return object->objectName(); }),
            writer(
                [](QToolBar *object, const QString &string) { object->setObjectName(string); }) },
        { "NSToolbar", "displayMode", reader([](QToolBar *object) {
             return object->toolButtonStyle() == Qt::ToolButtonFollowStyle ? 0
                 : object->toolButtonStyle() == Qt::ToolButtonIconOnly     ? 2
                 : object->toolButtonStyle() == Qt::ToolButtonTextOnly     ? 3
                                                                           : 1;
         }),
            writer([](QToolBar *toolBar, int mode) {
                if (mode < 0 || mode > 3)
                    return false;
                static const Qt::ToolButtonStyle styles[] = { Qt::ToolButtonFollowStyle,
                    Qt::ToolButtonTextUnderIcon, Qt::ToolButtonIconOnly, Qt::ToolButtonTextOnly };
                toolBar->setToolButtonStyle(styles[mode]);
                return true;
            }) },
        { "NSToolbar", "visible", reader([](QToolBar *object) { return object->isVisible(); }),
            writer([](QToolBar *object, bool flag) { object->setVisible(flag); }) },
        { "NSToolbarItem", "label", reader([](QAction *object) { return object->iconText(); }),
            writer([](QAction *object, const QString &string) { object->setIconText(string); }) },
        { "NSToolbarItem", "paletteLabel", reader([](QAction *object) { return object->text(); }),
            writer([](QAction *object, const QString &string) { object->setText(string); }), false,
            titleTabRefusal },
        { "NSToolbarItem", "itemIdentifier",
            reader([](QAction *object) { return object->objectName(); }), nullptr },
        { "NSToolbarItem", wire::property::imageNamed.data(), actionImageName, setActionImageName },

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
        { "NSCell", wire::property::shownTitle.data(), shownTitle, nullptr, true },

        // Every view.
        { "NSView", "identifier", reader([](QWidget *object) { return object->objectName(); }),
            writer([](QWidget *object, const QString &string) { object->setObjectName(string); }) },
        { "NSView", "frame", reader([](QWidget *object) { return rectValue(object->geometry()); }),
            writer([](QWidget *view, const QRect &frame) {
                // A frame written to a scroll area's content may change its size, not its place,
                // which the scroll area would undo at its next layout.
                if (!takesSize(view, frame.size())
                    || (placement::scrollAreaShowing(view) && frame.topLeft() != view->pos()))
                    return false;
                view->setGeometry(frame);
                return true;
            }) },
        { "NSView", "bounds", reader([](QWidget *object) { return rectValue(object->rect()); }),
            nullptr },
        { "NSView", "pzInFlippedView", reader([](QWidget *) { return true; }), nullptr },
        { "NSView", "hidden", reader([](QWidget *object) { return object->isHidden(); }),
            writer([](QWidget *object, bool flag) { object->setHidden(flag); }) },

        // Buttons, and pop-up buttons through their button part.
        { "NSButton", "title", titleOfControl, setTitleOfControl },
        { "NSButton", "state",
            reader(
                [](QCheckBox *box) {
                    return box->checkState() == Qt::PartiallyChecked ? -1
                        : box->checkState() == Qt::Checked           ? 1
                                                                     : 0;
                },
                [](QAbstractButton *button) { return button->isChecked() ? 1 : 0; }),
            // Off 0, on 1, mixed -1: a box takes mixed only when it has three states, a button
            // on only when it can be checked.
            writer(
                [](QCheckBox *box, int state) {
                    if (state < -1 || state > 1 || (state == -1 && !box->isTristate()))
                        return false;
                    box->setCheckState(state < 0 ? Qt::PartiallyChecked
                            : state              ? Qt::Checked
                                                 : Qt::Unchecked);
                    return true;
                },
                [](QAbstractButton *button, int state) {
                    if (state != 0 && (state != 1 || !button->isCheckable()))
                        return false;
                    button->setChecked(state != 0);
                    return true;
                }) },
        { "NSButton", "allowsMixedState",
            reader([](QCheckBox *box) { return box->isTristate(); },
                [](QAbstractButton *) { return false; }),
            writer([](QCheckBox *box, bool flag) { box->setTristate(flag); }) },
        { "NSButton", "bordered",
            reader([](QPushButton *push) { return !push->isFlat(); },
                [](QToolButton *tool) { return !tool->autoRaise(); }),
            writer([](QPushButton *push, bool flag) { push->setFlat(!flag); },
                [](QToolButton *tool, bool flag) { tool->setAutoRaise(!flag); }) },
        { "NSButton", "imagePosition",
            reader([](QToolButton *tool) { return imagePosition(tool->toolButtonStyle()); },
                [](QAbstractButton *button) { return button->icon().isNull() ? 0 : 2; }),
            // No image 0, image only 1, image left of the text 2, above it 5: the positions a
            // tool button can show.
            writer([](QToolButton *object, int number) {
                if (number != 0 && number != 1 && number != 2 && number != 5)
                    return false;
                object->setToolButtonStyle(number == 1 ? Qt::ToolButtonIconOnly
                        : number == 0                  ? Qt::ToolButtonTextOnly
                        : number == 5                  ? Qt::ToolButtonTextUnderIcon
                                                       : Qt::ToolButtonTextBesideIcon);
                return true;
            }) },
        { "NSButton", wire::property::imageNamed.data(),
            reader([](QAbstractButton *object) { return object->icon().name(); }),
            writer([](QAbstractButton *object, const QString &string) {
                QIcon icon;
                if (!iconNamed(string, &icon))
                    return false;
                object->setIcon(icon);
                return true;
            }) },
        { "NSPopUpButton", "pullsDown", reader([](QComboBox *) { return false; }), nullptr },

        // Combo boxes.
        { "NSComboBox", "pzObjectValues", reader([](QComboBox *combo) {
             QStringList items;
             for (int i = 0; i < combo->count(); ++i)
                 items.append(combo->itemText(i));
             return stringList(items);
         }),
            writer([](QComboBox *combo, const QStringList &items) {
                comboitems::setItems(combo, items);
            }) },
        { "NSComboBox", "pzEnableAddingObjectValues",
            reader([](QComboBox *object) { return object->isEditable(); }), nullptr },
        { "NSComboBox", "numberOfVisibleItems",
            reader([](QComboBox *object) { return object->maxVisibleItems(); }),
            writer([](QComboBox *object, int number) {
                if (number < 0)
                    return false;
                object->setMaxVisibleItems(number);
                return true;
            }) },
        { "NSComboBox", "completes",
            reader([](QComboBox *object) { return object->completer() != nullptr; }), nullptr },
        { "NSComboBox", "font", widgetFont, setWidgetFont },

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

        // Sliders, steppers and progress bars.
        { "NSSlider", "pzSliderType",
            reader([](QAbstractSlider *object) { return qobject_cast<QDial *>(object) ? 1 : 0; }),
            nullptr },
        { "NSSlider", "minValue", getRange<0>, setRange<0> },
        { "NSSlider", "maxValue", getRange<1>, setRange<1> },
        { "NSSlider", "doubleValue", getRange<2>, setRange<2> },
        { "NSSlider", "numberOfTickMarks",
            reader(
                [](QSlider *slider) {
                    if (slider->tickPosition() == QSlider::NoTicks)
                        return 0;
                    return tickMarkCount(slider);
                },
                [](QAbstractSlider *) { return 0; }),
            writer([](QSlider *slider, int count) {
                if (count < 0)
                    return false;
                if (count == 0) {
                    slider->setTickPosition(QSlider::NoTicks);
                    return true;
                }
                if (slider->tickPosition() == QSlider::NoTicks)
                    slider->setTickPosition(QSlider::TicksBelow);
                setTickMarkCount(slider, count);
                return true;
            }) },
        { "NSSlider", "tickMarkPosition", reader([](QSlider *slider) {
             return slider->tickPosition() == QSlider::TicksAbove ? 1 : 0;
         }),
            // Below 0, above 1; a slider without tick marks has nowhere to put them.
            writer([](QSlider *slider, int position) {
                if ((position != 0 && position != 1) || slider->tickPosition() == QSlider::NoTicks)
                    return false;
                slider->setTickPosition(position == 1 ? QSlider::TicksAbove : QSlider::TicksBelow);
                return true;
            }) },
        { "NSStepper", "minValue", getRange<0>, setRange<0> },
        { "NSStepper", "maxValue", getRange<1>, setRange<1> },
        { "NSStepper", "increment", getRange<3>, setRange<3> },
        { "NSStepper", "doubleValue", getRange<2>, setRange<2> },
        { "NSStepper", "valueWraps",
            reader([](QAbstractSpinBox *object) { return object->wrapping(); }),
            writer([](QAbstractSpinBox *object, bool flag) { object->setWrapping(flag); }) },
        { "NSStepper", "autorepeat", reader([](QAbstractSpinBox *) { return true; }), nullptr },
        { "NSProgressIndicator", "style", reader([](QProgressBar *) { return 0; }), nullptr },
        { "NSProgressIndicator", "indeterminate", reader([](QProgressBar *object) {
             return object->minimum() == 0 && object->maximum() == 0;
         }),
            // A bar is indeterminate while its range is 0 to 0; leaving that state gives it
            // 0 to 100.
            writer([](QProgressBar *bar, bool flag) {
                if (flag)
                    bar->setRange(0, 0);
                else if (bar->maximum() == 0)
                    bar->setRange(0, 100);
            }) },
        { "NSProgressIndicator", "minValue", getRange<0>, setRange<0> },
        { "NSProgressIndicator", "maxValue", getRange<1>, setRange<1> },
        { "NSProgressIndicator", "doubleValue", getRange<2>, setRange<2> },

        // Tab widgets and their pages.
        { "NSTabView", "pzNumberOfTabViewItems",
            reader([](QTabWidget *object) { return object->count(); }), nullptr },
        { "NSTabView", "pzCurrentTabViewItemIndex",
            reader([](QTabWidget *object) { return object->currentIndex(); }),
            writer([](QTabWidget *object, int number) {
                if (number < 0 || number >= object->count())
                    return false;
                object->setCurrentIndex(number);
                return true;
            }) },
        { "NSTabView", "pzTabViewItemIndexes",
            reader([](QTabWidget *object) { return indexList(object->count()); }), nullptr },
        { "NSTabView", "pzTabViewItemTitles", reader([](QTabWidget *tabs) {
             QStringList titles;
             for (int i = 0; i < tabs->count(); ++i)
                 titles.append(tabs->tabText(i));
             return stringList(titles);
         }),
            nullptr },
        { "NSTabView", "tabViewType",
            reader([](QTabWidget *object) { return tabViewType(object->tabPosition()); }),
            writer([](QTabWidget *tabs, int type) {
                if (type < 0 || type >= int(std::size(tabPositions)))
                    return false;
                tabs->setTabPosition(tabPositions[type]);
                return true;
            }) },
        { "NSTabView", "allowsTruncatedLabels",
            reader([](QTabWidget *object) { return object->elideMode() != Qt::ElideNone; }),
            writer([](QTabWidget *object, bool flag) {
                object->setElideMode(flag ? Qt::ElideRight : Qt::ElideNone);
            }) },
        { "NSTabView", "font", widgetFont, setWidgetFont },
        { "NSTabViewItem", "label",
            reader([](QTabWidget *object, int part) { return object->tabText(part); }),
            writer([](QTabWidget *object, int part, const QString &string) {
                object->setTabText(part, string);
            }) },
        { "NSTabViewItem", "identifier", reader([](QTabWidget *tabs, int part) {
             QWidget *page = tabs->widget(part);
             return page ? QVariant(page->objectName()) : QVariant();
         }),
            nullptr },

        // Split views and scroll areas.
        { "NSSplitView", "pzVertical", reader([](QSplitter *object) {
             return object->orientation() == Qt::Horizontal ? 1 : 0;
         }),
            writer([](QSplitter *object, bool flag) {
                object->setOrientation(flag ? Qt::Horizontal : Qt::Vertical);
            }) },
        { "NSScrollView", "hasHorizontalScroller", reader([](QScrollArea *object) {
             return object->horizontalScrollBarPolicy() != Qt::ScrollBarAlwaysOff;
         }),
            writer([](QScrollArea *object, bool flag) {
                object->setHorizontalScrollBarPolicy(
                    flag ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
            }) },
        { "NSScrollView", "hasVerticalScroller", reader([](QScrollArea *object) {
             return object->verticalScrollBarPolicy() != Qt::ScrollBarAlwaysOff;
         }),
            writer([](QScrollArea *object, bool flag) {
                object->setVerticalScrollBarPolicy(
                    flag ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
            }) },
        { "NSScrollView", "borderType", reader([](QScrollArea *object) {
             return object->frameShape() == QFrame::NoFrame ? 0
                 : object->frameShape() == QFrame::Box      ? 1
                                                            : 2;
         }),
            // No border 0, a line 1, a bezel 2; a groove (3) has no frame shape of its own.
            writer([](QScrollArea *object, int number) {
                if (number < 0 || number > 2)
                    return false;
                object->setFrameShape(number == 0 ? QFrame::NoFrame
                        : number == 1             ? QFrame::Box
                                                  : QFrame::StyledPanel);
                return true;
            }) },
        { "NSScrollView", "drawsBackground",
            reader([](QScrollArea *object) { return object->viewport()->autoFillBackground(); }),
            writer([](QScrollArea *object, bool flag) {
                object->viewport()->setAutoFillBackground(flag);
            }) },
        { "NSScrollView", "backgroundColor",
            reader([](QScrollArea *area) { return colorRole(area->viewport(), QPalette::Window); }),
            writer([](QScrollArea *area, const QVariant &value) {
                return setColorRole(area->viewport(), QPalette::Window, value);
            }) },

        // Item views and their columns.
        { "NSTableView", "pzNumberOfTableColumns", reader([](QAbstractItemView *object) {
             return object->model() ? object->model()->columnCount(object->rootIndex()) : 0;
         }),
            nullptr },
        { "NSTableView", "pzHasHeaderView", reader([](QAbstractItemView *view) {
             QHeaderView *header = horizontalHeader(view);
             return header && !header->isHidden();
         }),
            writer([](QAbstractItemView *view, bool flag) {
                QHeaderView *header = horizontalHeader(view);
                if (header)
                    header->setHidden(!flag);
                return header != nullptr;
            }) },
        { "NSTableView", "allowsColumnReordering", reader([](QAbstractItemView *view) {
             QHeaderView *header = horizontalHeader(view);
             return header && header->sectionsMovable();
         }),
            writer([](QAbstractItemView *view, bool flag) {
                QHeaderView *header = horizontalHeader(view);
                if (header)
                    header->setSectionsMovable(flag);
                return header != nullptr;
            }) },
        { "NSTableView", "usesAlternatingRowBackgroundColors",
            reader([](QAbstractItemView *object) { return object->alternatingRowColors(); }),
            writer([](QAbstractItemView *object, bool flag) {
                object->setAlternatingRowColors(flag);
            }) },
        { "NSTableView", "gridStyleMask",
            reader([](QTableView *view) { return view->showGrid() ? 3 : 0; },
                [](QAbstractItemView *) { return 0; }),
            writer([](QTableView *object, int number) { object->setShowGrid(number != 0); }) },
        { "NSTableView", "backgroundColor", paletteColor<QPalette::Base>,
            setPaletteColor<QPalette::Base> },
        { "NSTableView", "allowsMultipleSelection", reader([](QAbstractItemView *object) {
             return object->selectionMode() == QAbstractItemView::ExtendedSelection
                 || object->selectionMode() == QAbstractItemView::MultiSelection;
         }),
            writer([](QAbstractItemView *object, bool flag) {
                object->setSelectionMode(flag ? QAbstractItemView::ExtendedSelection
                                              : QAbstractItemView::SingleSelection);
            }) },
        { "NSTableView", "rowHeight", reader([](QTableView *object) {
             return object->verticalHeader()->defaultSectionSize();
         }),
            writer([](QTableView *object, int number) {
                QHeaderView *header = object->verticalHeader();
                if (number < 1 || number > limits::maxExtent
                    || number > header->maximumSectionSize())
                    return false;
                header->setDefaultSectionSize(number);
                return true;
            }) },
        { "NSOutlineView", "pzOutlineTableColumnIndex",
            reader([](QTreeView *object) { return qMax(0, object->treePosition()); }),
            writer([](QTreeView *object, int number) {
                const int columns
                    = object->model() ? object->model()->columnCount(object->rootIndex()) : 0;
                if (number < 0 || number >= std::max(columns, 1))
                    return false;
                object->setTreePosition(number);
                return true;
            }) },
        { "NSOutlineView", "pzTableColumnIndexes", reader([](QTreeView *object) {
             return indexList(
                 object->model() ? object->model()->columnCount(object->rootIndex()) : 0);
         }),
            nullptr },
        { "NSOutlineView", "pzTableColumnTitles",
            reader([](QTreeView *object) { return stringList(columnTitles(object)); }), nullptr },
        { "NSOutlineView", "indentationPerLevel",
            reader([](QTreeView *object) { return object->indentation(); }),
            writer([](QTreeView *object, int number) {
                if (number < 0 || number > limits::maxExtent)
                    return false;
                object->setIndentation(number);
                return true;
            }) },
        { "NSTableColumn", "pzHeaderCellTitle", columnHeaderTitle, setColumnHeaderTitle },
        { "NSTableColumn", "editable", reader([](QAbstractItemView *object) {
             return object->editTriggers() != QAbstractItemView::NoEditTriggers;
         }),
            nullptr },
        { "NSTableColumn", "hidden", columnHidden, setColumnHidden },
        { "NSTableColumn", "width", columnWidth, setColumnWidth },
        { "NSTableColumn", "minWidth", reader([](QAbstractItemView *view) {
             QHeaderView *header = horizontalHeader(view);
             return header ? QVariant(header->minimumSectionSize()) : QVariant();
         }),
            nullptr },
        { "NSTableColumn", "maxWidth", reader([](QAbstractItemView *view) {
             QHeaderView *header = horizontalHeader(view);
             return header ? QVariant(header->maximumSectionSize()) : QVariant();
         }),
            nullptr },
        { "NSTableColumn", "resizingMask",
            reader([](QAbstractItemView *view, int part) -> QVariant {
                QHeaderView *header = horizontalHeader(view);
                if (!header)
                    return {};
                switch (header->sectionResizeMode(part)) {
                case QHeaderView::Interactive:
                    return 2;
                case QHeaderView::Fixed:
                    return 0;
                default:
                    return 1;
                }
            }),
            nullptr },

        // Text views.
        { "NSTextView", "pzAttributedString", attributedText, setAttributedText, false,
            attributedTextRefusal },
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

        // Date and time edits.
        { "NSDatePicker", "objectValue",
            reader([](QDateTimeEdit *object) { return dateValue(object->dateTime()); }),
            setShownDate },
        { "NSDatePicker", "pzHasMinDate", reader([](QDateTimeEdit *) { return true; }), nullptr },
        { "NSDatePicker", "pzMinDate",
            reader([](QDateTimeEdit *object) { return dateValue(object->minimumDateTime()); }),
            setDate<&QDateTimeEdit::setMinimumDateTime> },
        { "NSDatePicker", "pzHasMaxDate", reader([](QDateTimeEdit *) { return true; }), nullptr },
        { "NSDatePicker", "pzMaxDate",
            reader([](QDateTimeEdit *object) { return dateValue(object->maximumDateTime()); }),
            setDate<&QDateTimeEdit::setMaximumDateTime> },
        { "NSDatePicker", "datePickerElements", reader([](QDateTimeEdit *object) {
             return datePickerElements(object->displayedSections());
         }),
            nullptr },
        { "NSDatePicker", "datePickerStyle", reader([](QDateTimeEdit *object) {
             return object->buttonSymbols() == QAbstractSpinBox::NoButtons ? 2 : 0;
         }),
            // With arrows 0, without 2; there is no clock and calendar (1) to show.
            writer([](QDateTimeEdit *object, int number) {
                if (number != 0 && number != 2)
                    return false;
                object->setButtonSymbols(
                    number == 2 ? QAbstractSpinBox::NoButtons : QAbstractSpinBox::UpDownArrows);
                return true;
            }) },
        { "NSDatePicker", "bezeled",
            reader([](QDateTimeEdit *object) { return object->hasFrame(); }),
            writer([](QDateTimeEdit *object, bool flag) { object->setFrame(flag); }) },
        { "NSDatePicker", "textColor", paletteColor<QPalette::Text>,
            setPaletteColor<QPalette::Text> },
        { "NSDatePicker", "backgroundColor", paletteColor<QPalette::Base>,
            setPaletteColor<QPalette::Base> },
        { "NSDatePicker", "font", widgetFont, setWidgetFont },

        // Group boxes.
        { "NSBox", "title", reader([](QGroupBox *object) { return object->title(); }),
            writer([](QGroupBox *object, const QString &string) { object->setTitle(string); }) },
        { "NSBox", "titlePosition",
            reader([](QGroupBox *object) { return object->title().isEmpty() ? 0 : 2; }), nullptr },
        { "NSBox", "titleFont", widgetFont, setWidgetFont },
    };
    return table;
}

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

// Whether a value read is the value written: equal, or, for a text written plain to a key that
// reads as an attributed string, of the same characters.
bool holdsAsWritten(const QVariant &read, const QVariant &written)
{
    if (platform::isEqual(read, written))
        return true;
    return written.typeId() == QMetaType::QString
        && read.metaType() == QMetaType::fromType<platform::AttributedString>()
        && read.value<platform::AttributedString>().string == written.toString();
}

// Whether the object holds the value written (another than it held before), as far as reading
// it back tells: a setter that left the key as it was did not take it (a model that
// keeps its own column titles, a control its parent keeps disabled, a pop-up without the item).
// Some keys read back as something else than what was written, and are not judged by it: the
// natural writing direction as the direction it gives, a password field's title as its bullets,
// and an image name the themes lack as none, though the icon keeps it to look up again when
// the theme changes.
bool tookValue(const Accessor &accessor, const ComponentRef &ref, const QVariant &before,
    const QVariant &value)
{
    const auto *edit = as<QLineEdit>(ref);
    if (accessor.set == setLayoutDirection
        || (accessor.set == setTitleOfControl && edit && edit->echoMode() != QLineEdit::Normal)
        || wire::property::imageNamed == QLatin1StringView(accessor.key))
        return true;
    const QVariant after = accessor.get(ref);
    return holdsAsWritten(after, value) || !platform::isEqual(after, before);
}

} // namespace

QList<KeyReader> readers(const QStringList &knownTypes, const TypesCatalog &catalog)
{
    QList<KeyReader> plan;
    QHash<QString, qsizetype> positions;
    const auto add = [&](const Accessor *accessor, const QString &key) {
        auto position = positions.constFind(key);
        if (position == positions.cend()) {
            position = positions.insert(key, plan.size());
            plan.append(KeyReader { key, {} });
        }
        plan[*position].getters.append(accessor->get);
    };
    for (const QString &type : knownTypes) {
        for (const QString &key : catalog.propertyKeys(type)) {
            if (const Accessor *accessor = find(type, key))
                add(accessor, key);
        }
        for (const Accessor &accessor : accessors()) {
            if (accessor.besideTheTable && accessorType(type) == QLatin1String(accessor.type))
                add(&accessor, QString::fromLatin1(accessor.key));
        }
    }
    std::sort(plan.begin(), plan.end(),
        [](const KeyReader &a, const KeyReader &b) { return a.key < b.key; });
    return plan;
}

namespace {

// An attributed string whose runs do not cover its text exactly cannot be read back: its text
// goes alone. Ocellan would refuse the whole message that carried it.
void keepReadable(QVariant *value, const QString &key)
{
    if (value->typeId() != qMetaTypeId<platform::AttributedString>())
        return;
    const auto *string = static_cast<const platform::AttributedString *>(value->constData());
    if (platform::attributedstrings::runsCoverText(*string))
        return;
    PZLog(companionLog,
        QStringLiteral("The runs of \"%1\" do not cover its text; sent as plain text").arg(key));
    *value = string->string;
}

} // namespace

QList<QVariant> readValues(const ComponentRef &ref, const QList<KeyReader> &plan)
{
    QList<QVariant> values;
    if (!ref.isValid())
        return values;
    values.reserve(plan.size());
    for (const KeyReader &reader : plan) {
        // Most keys have one getter: its value goes in as it is.
        auto get = reader.getters.cbegin();
        const auto end = reader.getters.cend();
        QVariant &value = values.emplaceBack(get != end ? (*get)(ref) : QVariant());
        while (!value.isValid() && get != end && ++get != end)
            value = (*get)(ref);
        keepReadable(&value, reader.key);
    }
    return values;
}

QStringList keys(const QList<KeyReader> &plan)
{
    QStringList keys;
    keys.reserve(plan.size());
    for (const KeyReader &reader : plan)
        keys.append(reader.key);
    return keys;
}

QVariantMap dictionary(const QStringList &keys, const QList<QVariant> &values)
{
    QVariantMap map;
    // The keys come in order: each goes at the end.
    for (qsizetype i = 0; i < values.size() && i < keys.size(); ++i) {
        if (values.at(i).isValid())
            map.insert(map.cend(), keys.at(i), values.at(i));
    }
    return map;
}

QVariantMap read(const ComponentRef &ref, const QList<KeyReader> &plan)
{
    return dictionary(keys(plan), readValues(ref, plan));
}

QVariantMap read(const ComponentRef &ref, const TypesCatalog &catalog)
{
    if (!ref.isValid())
        return {};
    return read(ref, readers(catalog.knownTypes(mapping::typeChain(ref)), catalog));
}

Written write(
    const ComponentRef &ref, const QString &key, const QVariant &value, const TypesCatalog &catalog)
{
    if (!ref.isValid())
        return { WriteResult::NotListed };
    for (const QString &type : catalog.knownTypes(mapping::typeChain(ref))) {
        if (!catalog.propertyKeys(type).contains(key))
            continue;
        const Accessor *accessor = find(type, key);
        const QVariant current = accessor ? accessor->get(ref) : QVariant();
        if (!current.isValid())
            continue;
        if (!accessor->set)
            return { WriteResult::ReadOnly };
        // The value the object holds is taken as it is: what the mapping read is always
        // writable back, and writing it again would only stir the object (its signals, a
        // palette's other states, a pixmap icon read as no name).
        if (holdsAsWritten(current, value))
            return { WriteResult::Applied };
        if (accessor->refusal) {
            if (QString reason = accessor->refusal(ref, value); !reason.isEmpty())
                return { WriteResult::BadValue, std::move(reason) };
        }
        const WindowGrowth growth(ref.object);
        const PlainProperties before(ref.object);
        if (!accessor->set(ref, value))
            return { WriteResult::BadValue };
        // Read back once the layouts the write asked for have run: a tool bar lays out its
        // buttons as their actions say.
        if (!growth.outgrown()) {
            if (tookValue(*accessor, ref, current, value))
                return { WriteResult::Applied };
            before.restore(ref.object);
            return { WriteResult::NotTaken };
        }
        const bool givenBack = [&] {
            const qtvalues::OwnValueGivenBack givingBack;
            const bool keyGivenBack = accessor->set(ref, current);
            before.restore(ref.object);
            return keyGivenBack;
        }();
        growth.restore();
        if (givenBack)
            return { WriteResult::OutgrowsWindow };
        // The peer's value stands: telling it refused would leave Ocellan showing another.
        PZLog(companionLog,
            QStringLiteral("\"%1\" of %2 did not take back its own value after a write that grew "
                           "its window")
                .arg(key, mapping::className(ref)));
        return { WriteResult::Applied };
    }
    return { WriteResult::NotListed };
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
