/*
 * Builds the gallery pages for the kit's text fields, token fields, bars, lists and split view.
 * addTextPages hands the gallery one function per page; each returns a new widget without a
 * parent, which its caller takes over. Small helpers make the parts that recur, such as labelled
 * rows, icons and bar items. The pages are live: a slider resizes a control, and the action bar's
 * buttons reach the list above it by action name. Apart from the static token delegate, a page's
 * objects belong to its own widget tree.
 */
#include "gallery.h"

#include "uikit/actionbar.h"
#include "uikit/actionbaritem.h"
#include "uikit/bar.h"
#include "uikit/focusedscrollview.h"
#include "uikit/growingtextfield.h"
#include "uikit/growingtextview.h"
#include "uikit/growingtokenfield.h"
#include "uikit/imageandtextfieldcell.h"
#include "uikit/linktextfield.h"
#include "uikit/pathcontrol.h"
#include "uikit/prioritysplitviewdelegate.h"
#include "uikit/prioritysplitviewitem.h"
#include "uikit/resizablesegmentedcontrolview.h"
#include "uikit/segmentedcontrol.h"
#include "uikit/splitview.h"
#include "uikit/stackview.h"
#include "uikit/titlebarbutton.h"
#include "uikit/verticalcenteredtextfieldcell.h"
#include "uikit/view.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QMenu>
#include <QPainter>
#include <QScrollArea>
#include <QSlider>
#include <QStandardItemModel>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// A row of the inspector's kind: a right-aligned label sitting on its editor's first baseline.
QWidget *row(const QString &title, QWidget *editor, bool onBaseline = true)
{
    auto *stack = new PZHorizontalStackView;
    stack->setEdgeInsets(PZEdgeInsets { 3, 0, 3, 0 });
    stack->setSpacing(8);
    auto *label = new QLabel(title, stack);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    editor->setParent(stack);
    StackLayout::ItemRule labelRule;
    // The same label length in each row lines the editors up: an editor starts 78 + 8 = 86 pixels
    // after the start of its label.
    labelRule.length = 78;
    // Pass false for an editor that has no text baseline of its own to offer, such as the scroll
    // area around the notes; the label then sits at the top instead of the vertical centre.
    if (onBaseline)
        labelRule.baselineAnchor = editor;
    else
        label->setAlignment(Qt::AlignRight | Qt::AlignTop);
    stack->setRule(label, labelRule);
    StackLayout::ItemRule editorRule;
    editorRule.huggingPriority = 1;
    stack->setRule(editor, editorRule);
    return stack;
}

QWidget *growingTextPage()
{
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    auto *name = new PZGrowingTextField;
    name->setPlainText(QStringLiteral("Main window"));
    layout->addWidget(row(QObject::tr("Title:"), name));
    auto *tip = new PZGrowingTextField;
    tip->setPlainText(QStringLiteral(
        "A longer tool tip that wraps over several lines and grows the field line by line."));
    layout->addWidget(row(QObject::tr("Tool Tip:"), tip));
    auto *scroll = new QScrollArea;
    // The text view follows the viewport's width, and with the horizontal bar off its text has to
    // wrap. The height is fixed at 64, so longer notes scroll inside the row instead of growing
    // it.
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setFixedHeight(64);
    scroll->setBackgroundRole(QPalette::Base);
    auto *notes = new PZGrowingTextView;
    // No text is set, which leaves the placeholder to show.
    notes->setPlaceholderString(QObject::tr("No Selection"));
    scroll->setWidget(notes);
    layout->addWidget(row(QObject::tr("Notes:"), scroll, false));
    auto *link = new PZLinkTextField;
    link->setHtml(QObject::tr("Read the <a href=\"https://example.org/guide\">guide</a> or "
                              "<a href=\"mailto:team@example.org\">write to us</a>."));
    layout->addWidget(row(QObject::tr("Help:"), link));
    return page;
}

QIcon squareIcon(const QColor &color)
{
    // 32 device pixels at a ratio of 2 give a 16 by 16 drawing area, and the coordinates below are
    // in those units. The ratio has to be set before the painter starts on the pixmap.
    QPixmap pixmap(32, 32);
    pixmap.setDevicePixelRatio(2);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(color.darker(140));
    painter.setBrush(color);
    // The half-unit edges make the one-unit outline cover whole units: the left edge at 1.5 is
    // painted from 1 to 2.
    painter.drawRoundedRect(QRectF(1.5, 2.5, 13, 11), 2, 2);
    return QIcon(pixmap);
}

QWidget *segmentsAndCellsPage()
{
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *bar = new PZBar;
    auto *barLayout = new QHBoxLayout(bar);
    barLayout->setContentsMargins(4, 0, 4, 1);
    auto *path = new PZPathControl;
    // Builds a menu from names and ticks the one at index checked; an index outside the list ticks
    // none.
    const auto level = [](const QStringList &names, int checked) {
        QList<PZPathMenuEntry> entries;
        for (int i = 0; i < names.size(); ++i)
            entries.append({ names[i], squareIcon(QColor(120, 150, 200)), i == checked, names[i] });
        return entries;
    };
    // The callables are kept by the control after this function returns, hence the capture of
    // level by value.
    path->setComponents({ { QStringLiteral("Sample"), squareIcon(QColor(90, 140, 220)),
                              [level] { return level({ QStringLiteral("Sample") }, 0); } },
        { QStringLiteral("Main Window"), squareIcon(QColor(120, 180, 110)),
            [level] {
                return level({ QStringLiteral("Main Window"), QStringLiteral("Preferences") }, 0);
            } },
        { QStringLiteral("Content View"), squareIcon(QColor(220, 160, 80)),
            [level] {
                // The tick belongs on the entry named like its component: index 1 is Content View
                // here, while Main Window above stands at index 0.
                return level({ QStringLiteral("Toolbar"), QStringLiteral("Content View") }, 1);
            } },
        { QStringLiteral("Status Label"), squareIcon(QColor(200, 100, 120)), {} } });
    barLayout->addWidget(path);
    bar->setFixedHeight(24);
    layout->addWidget(bar);
    auto *control = new PZSegmentedControl;
    // The count comes first, because the labels and the selection address segments 0 to 2.
    control->setSegmentCount(3);
    control->setLabel(QObject::tr("Left"), 0);
    control->setLabel(QObject::tr("Center"), 1);
    control->setLabel(QObject::tr("Right"), 2);
    control->setSelectedSegment(1);
    auto *resizable = new PZResizableSegmentedControlView(control);
    layout->addWidget(resizable);
    auto *width = new QSlider(Qt::Horizontal);
    // The range is set before the value, since a slider starts with a range of 0 to 99 and would
    // cut 300 down to 99.
    width->setRange(150, 380);
    width->setValue(300);
    // The slider's first value was set before the connection below exists, so the matching width
    // has to be given by hand. Change both numbers together.
    resizable->setFixedWidth(300);
    QObject::connect(width, &QSlider::valueChanged, resizable,
        [resizable](int value) { resizable->setFixedWidth(value); });
    layout->addWidget(width);

    // The page owns the model, as a view does not take ownership of the model it is given.
    auto *model = new QStandardItemModel(page);
    const QList<QPair<QString, QColor>> rows { { QStringLiteral("Main Window"),
                                                   QColor(90, 140, 220) },
        { QStringLiteral("Content View"), QColor(120, 180, 110) },
        { QStringLiteral("Toolbar"), QColor(220, 160, 80) },
        { QStringLiteral("Status Label"), QColor(200, 100, 120) } };
    for (const auto &entry : rows) {
        auto *item = new QStandardItem(entry.first);
        item->setData(squareIcon(entry.second), Qt::DecorationRole);
        model->appendRow(item);
    }
    auto *list = new QListView;
    list->setModel(model);
    // A view does not own its delegate either, so the list is made its parent.
    list->setItemDelegate(new PZImageAndTextFieldCell(list));
    list->setFixedHeight(82);
    // Selects Content View, the second row. This must follow setModel, which gives the view a
    // fresh selection.
    list->setCurrentIndex(model->index(1, 0));
    layout->addWidget(list);
    return page;
}

// Tokens of a search-like field: the words are rounded, the separators typed text.
class KeywordTokens : public PZTokenFieldDelegate
{
public:
    TokenStyle styleForToken(PZTokenField *, const PZToken &token) override
    {
        // Blank tokens and the exact separator ", " are drawn as plain text; a word such as
        // "Window" is rounded.
        return token.value().trimmed().isEmpty() || token.value() == QStringLiteral(", ")
            ? TokenStyle::PlainText
            : TokenStyle::Rounded;
    }
    bool hasMenuForToken(PZTokenField *, const PZToken &token) override
    {
        // The comparison is exact and case-sensitive, so of the sample words the first alone
        // offers a menu.
        return token.value() == QStringLiteral("Window");
    }
};

QWidget *tokensAndListsPage()
{
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    // The field gets a plain pointer, so the delegate must outlive it. Being static it does, and
    // since it holds no state, several copies of the page can share it.
    static KeywordTokens keywords;
    auto *tokens = new PZGrowingTokenField;
    tokens->setDelegate(&keywords);
    PZTokenList list;
    for (const char *word : { "Window", "Toolbar", "Split View", "Outline", "Table Column",
             "Text Field", "Button", "Menu Item" }) {
        // A separator goes before each word but the first, so none trails: eight words make 8 + 7
        // = 15 tokens.
        if (!list.isEmpty())
            list.append(PZToken(QStringLiteral(", ")));
        list.append(PZToken(QString::fromLatin1(word)));
    }
    tokens->setTokens(list);
    layout->addWidget(row(QObject::tr("Classes:"), tokens));
    // Left without tokens to show the placeholder.
    auto *empty = new PZGrowingTokenField;
    empty->setPlaceholderText(QObject::tr("Multiple Values"));
    layout->addWidget(row(QObject::tr("Keywords:"), empty));

    auto *rows = new QListWidget;
    for (const char *name : { "Main Window", "Content View", "Status Label", "Toolbar" })
        rows->addItem(QString::fromLatin1(name));
    for (int i = 0; i < rows->count(); ++i) {
        // The hint sets the row height of 30. Editing has to be switched on for each item, because
        // list widget items are not editable by default; the OR keeps their other flags.
        rows->item(i)->setSizeHint(QSize(0, 30));
        rows->item(i)->setFlags(rows->item(i)->flags() | Qt::ItemIsEditable);
    }
    rows->setItemDelegate(new PZVerticalCenteredTextFieldCell(rows));
    rows->setCurrentRow(1);
    rows->setFrameShape(QFrame::NoFrame);
    auto *focused = new PZFocusedScrollView;
    focused->setWidgetResizable(true);
    // Four rows of 30 need 120 pixels, so they do not all fit into 96 and the list has to scroll.
    focused->setFixedHeight(96);
    focused->setWidget(rows);
    focused->setShowFocusRing(true);
    layout->addWidget(new QLabel(QObject::tr(
        "Rows of 30 px whose text and editor stay centred, in a scroll view drawing its focus ring "
        "(double-click a row to edit it):")));
    layout->addWidget(focused);
    return page;
}

// A pane of the split view showing its own limits.
QWidget *splitPane(const QString &text, const QColor &background)
{
    auto *pane = new QLabel(text);
    pane->setAlignment(Qt::AlignCenter);
    // A label does not fill its own background by default, so without this the palette colour set
    // below would not appear.
    pane->setAutoFillBackground(true);
    QPalette palette = pane->palette();
    palette.setColor(QPalette::Window, background);
    pane->setPalette(palette);
    return pane;
}

QWidget *splitPage()
{
    auto *split = new PZSplitView(Qt::Horizontal);
    split->addWidget(splitPane(QObject::tr("Outline\nmin 80"), QColor(246, 246, 246)));
    split->addWidget(splitPane(QObject::tr("Content\ngrows first"), QColor(255, 255, 255)));
    split->addWidget(splitPane(QObject::tr("Inspector\nmin 90"), QColor(240, 240, 240)));
    auto *delegate = new PZPrioritySplitViewDelegate(split, split);
    // Items are listed in the order of the panes, and their numbers back the captions: 80 and 90
    // are the minimums named in the outer panes, and the middle one, which "grows first", has the
    // highest third argument. The split view is the parent of the items and of the delegate.
    delegate->setItems({ new PZPrioritySplitViewItem(80, 200, 1, false, split),
        new PZPrioritySplitViewItem(60, 1000, 2, false, split),
        new PZPrioritySplitViewItem(90, 220, 0, false, split) });
    split->setDelegate(delegate);
    split->setFixedHeight(90);
    // Each starting size lies between the first two numbers of its item: 90 in 80 to 200, 160 in
    // 60 to 1000, 100 in 90 to 220.
    split->setSizes({ 90, 160, 100 });
    return split;
}

// A glyph drawn in the kit's grey: "+", "-", a gear-like dot ring or a pin.
QIcon barGlyph(char kind)
{
    // Drawn in a 16 by 16 area, as in squareIcon, so the glyphs centre on 8.
    QPixmap pixmap(32, 32);
    pixmap.setDevicePixelRatio(2);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor ink(70, 70, 70);
    painter.setPen(QPen(ink, 1.6, Qt::SolidLine, Qt::RoundCap));
    switch (kind) {
    case '+':
        // Draws the upright stroke only; the fall-through adds the level stroke of the minus,
        // which makes the plus.
        painter.drawLine(QPointF(8, 3.5), QPointF(8, 12.5));
        Q_FALLTHROUGH();
    case '-':
        painter.drawLine(QPointF(3.5, 8), QPointF(12.5, 8));
        break;
    case 'p':
        painter.drawEllipse(QRectF(5, 2.5, 6, 6));
        // The stem starts at 8.5, the lower edge of the circle (2.5 + 6).
        painter.drawLine(QPointF(8, 8.5), QPointF(8, 13.5));
        break;
    default:
        // Any other character ends here, including the 'o' used by the callers. The brush is set
        // after the ring is drawn, so the ring stays hollow and the dot alone is filled.
        painter.drawEllipse(QRectF(3.5, 3.5, 9, 9));
        painter.setBrush(ink);
        painter.drawEllipse(QRectF(6.5, 6.5, 3, 3));
        break;
    }
    return QIcon(pixmap);
}

// A list standing in for a responder: it handles "add:" and "remove:" while it has the focus.
class ResponderList : public PZView
{
public:
    ResponderList()
    {
        // A plain widget refuses focus. This lets a click or the Tab key give it, which the list
        // needs before it can answer the bar.
        setFocusPolicy(Qt::StrongFocus);
        setBackgroundColor(Qt::white);
        setBorderColor(QColor(0, 0, 0, 60));
        auto *layout = new QVBoxLayout(this);
        m_label = new QLabel;
        m_label->setAlignment(Qt::AlignCenter);
        layout->addWidget(m_label);
        // The names must match, colon included, the action strings that actionBarPage gives its
        // buttons.
        setAction(QStringLiteral("add:"), [this](QObject *) {
            ++m_count;
            show();
        });
        setAction(QStringLiteral("remove:"), [this](QObject *) {
            // Stops at zero: from 1, two removals give 0 and 0, not -1.
            m_count = std::max(0, m_count - 1);
            show();
        });
        show();
        setFixedHeight(54);
    }

private:
    // Refreshes the label from m_count. It hides QWidget::show inside this class, so a call to
    // show() here does not make the widget visible. It needs m_label, which the constructor
    // therefore creates before its first call.
    void show()
    {
        m_label->setText(QObject::tr("%n row(s); click here, then use the bar", nullptr, m_count));
    }
    QLabel *m_label;
    int m_count = 2;
};

// The owner is the item's QObject parent and controls its lifetime; the item takes its place in a
// bar through setItems.
PZActionBarItem *barButton(QObject *owner, char glyph, const QString &action, const QString &tip)
{
    auto *item = new PZActionBarItem(owner);
    item->setImage(barGlyph(glyph));
    item->setAction(action);
    item->setToolTip(tip);
    item->setMinSize(QSizeF(22, 18));
    return item;
}

PZActionBarItem *barSeparator(QObject *owner)
{
    auto *item = new PZActionBarItem(owner);
    item->setType(PZActionBarItem::Separator);
    // Half the height of nothing else: 18 matches the buttons' minimum height, with a width of 9
    // against their 22.
    item->setMinSize(QSizeF(9, 18));
    return item;
}

QLabel *caption(const QString &text)
{
    auto *label = new QLabel(text);
    label->setContentsMargins(6, 8, 6, 2);
    return label;
}

// A bar with push buttons, a pull-down, a checkbox and separators under a list that handles the
// buttons' actions; a pressed button; and a transparent bar on the kit's grey bar.
QWidget *actionBarPage()
{
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    // With no spacing the bar touches the list above it; the caption brings its own margins
    // instead.
    layout->setSpacing(0);
    auto *list = new ResponderList;
    auto *bar = new PZActionBar;
    bar->setFixedHeight(23);
    bar->setEdgeInsets({ 0, 4, 0, 4 });
    auto *more = new PZActionBarItem(bar);
    more->setImage(barGlyph('o'));
    more->setToolTip(QObject::tr("More commands"));
    more->setMinSize(QSizeF(22, 18));
    auto *menu = new QMenu(bar);
    menu->addAction(QObject::tr("Sort Ascending"));
    menu->addAction(QObject::tr("Sort Descending"));
    // This item has a menu and no action string, unlike the buttons made by barButton.
    more->setMenu(menu);
    auto *check = new PZActionBarItem(bar);
    check->setType(PZActionBarItem::Checkbox);
    check->setLabel(QObject::tr("Show hidden"));
    check->setState(PZActionBarItem::OnState);
    check->setMinSize(QSizeF(0, 18));
    // The list order is the order in the bar. The bar is not given a pointer to the list; the
    // action strings alone link the two.
    bar->setItems(
        { barButton(bar, '+', QStringLiteral("add:"), QObject::tr("Add a row")), barSeparator(bar),
            barButton(bar, '-', QStringLiteral("remove:"), QObject::tr("Remove the row")),
            barSeparator(bar), more, barSeparator(bar), check });
    layout->addWidget(list);
    layout->addWidget(bar);
    layout->addWidget(caption(QObject::tr(
        "The + and - buttons are enabled while the list has the focus. Below: a pressed "
        "button, then a transparent bar on a grey bar.")));

    auto *pressedBar = new PZActionBar;
    pressedBar->setFixedHeight(23);
    pressedBar->setEdgeInsets({ 0, 4, 0, 4 });
    auto *pressed = barButton(pressedBar, '+', QString(), QObject::tr("Pressed"));
    pressedBar->setItems({ pressed, barSeparator(pressedBar),
        barButton(pressedBar, 'o', QString(), QObject::tr("Released")) });
    layout->addWidget(pressedBar);
    // Held down once the bar has built its buttons.
    QObject::connect(pressedBar, &PZView::installedChanged, pressedBar, [pressedBar, pressed] {
        // The zero timer waits until control is back in the event loop. The bar is the context
        // object and also the item's parent, so if the bar goes first the call is dropped and the
        // item pointer is not used. The cast gives null when the item has no button yet. setDown
        // changes the look without emitting a click.
        QTimer::singleShot(0, pressedBar, [pressedBar, pressed] {
            if (auto *button = qobject_cast<QAbstractButton *>(pressedBar->viewForItem(pressed)))
                button->setDown(true);
        });
    });

    layout->addSpacing(8);
    auto *grey = new PZBar;
    grey->setFixedHeight(23);
    auto *transparent = new PZActionBar(grey);
    transparent->setTransparent(true);
    transparent->setEdgeInsets({ 0, 4, 0, 4 });
    auto *toggle = barButton(transparent, 'p', QString(), QObject::tr("A toggle"));
    // The toggle has two images, a pin and, as its alternate, a plus.
    toggle->setAlternateImage(barGlyph('+'));
    toggle->setMinSize(QSizeF(17, 0));
    toggle->setAutovalidates(false);
    auto *field = new QLineEdit;
    field->setPlaceholderText(QObject::tr("Custom view item"));
    // Wraps an ordinary line edit as a bar item, with a maximum width of 220.
    auto *fieldItem = new PZActionBarItem(transparent);
    fieldItem->setView(field);
    fieldItem->setEdgeInsets({ 1, 3, 1, 6 });
    fieldItem->setMaxSize(QSizeF(220, 0));
    transparent->setItems({ toggle, barSeparator(transparent), fieldItem });
    auto *greyLayout = new QVBoxLayout(grey);
    // The bottom margin leaves the grey bar's lowest pixel row uncovered by the transparent bar.
    greyLayout->setContentsMargins(0, 0, 0, 1);
    greyLayout->addWidget(transparent);
    layout->addWidget(grey);
    layout->addStretch();
    return page;
}

} // namespace

void addTextPages(Gallery &gallery)
{
    gallery.addPage(QStringLiteral("Growing text and links"), growingTextPage);
    gallery.addPage(QStringLiteral("Path bar, segmented control and cells"), segmentsAndCellsPage);
    gallery.addPage(
        QStringLiteral("Token field, centred cells, focused scroll view"), tokensAndListsPage);
    gallery.addPage(QStringLiteral("Priority split view"), splitPage);
    gallery.addPage(QStringLiteral("Action bar"), actionBarPage);
    // The button is a child of the gallery window and not of a page, so it does not depend on
    // which page is shown. The gallery deletes it as its parent.
    auto *pin = new PZTitleBarButton(&gallery);
    pin->setIcon(barGlyph('p'));
    pin->setToolTip(QObject::tr("Keep the window above others"));
}
