/*
 * Builds sample pages for the kit's widgets and registers them with the gallery under their
 * titles. Plain pages are functions that return a new widget without a parent; the two pages that
 * react to callbacks or events, the pane switcher and the alert, are QWidget subclasses. Icons
 * come from one shared drawing function. Where a check box drives a widget, both get the same
 * starting state by hand, and the signal carries changes from then on. The last function hands the
 * page builders over as callables and also adds the text and path bar pages.
 */
#include "gallery.h"

#include "platform/userdefaults.h"
#include "platform/value.h"
#include "platform/valuetypes.h"
#include "uikit/alert.h"
#include "uikit/bar.h"
#include "uikit/colorpopupbutton.h"
#include "uikit/emptyview.h"
#include "uikit/expandableview.h"
#include "uikit/hoverbutton.h"
#include "uikit/outlineview.h"
#include "uikit/separator.h"
#include "uikit/stackview.h"
#include "uikit/switchcontainerview.h"
#include "uikit/tabbar.h"
#include "uikit/tabbaritem.h"
#include "uikit/usedcolorlist.h"
#include "uikit/viewcontroller.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// A small template-style glyph for the tabs.
QIcon glyph(int kind)
{
    // At a pixel ratio of 2 the 32 by 32 pixmap is a 16 by 16 drawing area. The ratio has to be
    // set before the painter opens, because the coordinates below, which run from 2.5 to 13.5,
    // count in those logical units.
    QPixmap pixmap(32, 32);
    pixmap.setDevicePixelRatio(2);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor ink(70, 70, 70);
    painter.setPen(QPen(ink, 1.4));
    // The remainder makes the four drawings repeat, so kind 4 gives the same ring and dot as kind
    // 0.
    switch (kind % 4) {
    case 0:
        painter.drawEllipse(QRectF(2.5, 2.5, 11, 11));
        // The brush comes after the outer ring is drawn, so the ring stays hollow and just the dot
        // is filled.
        painter.setBrush(ink);
        painter.drawEllipse(QRectF(6.5, 6.5, 3, 3));
        break;
    case 1:
        painter.drawRect(QRectF(2.5, 3.5, 11, 9));
        painter.drawLine(QPointF(2.5, 6.5), QPointF(13.5, 6.5));
        break;
    case 2:
        painter.drawLine(QPointF(3, 4.5), QPointF(13, 4.5));
        painter.drawLine(QPointF(3, 8), QPointF(13, 8));
        painter.drawLine(QPointF(3, 11.5), QPointF(10, 11.5));
        break;
    default:
        painter.drawRoundedRect(QRectF(2.5, 2.5, 11, 11), 2, 2);
        painter.drawLine(QPointF(8, 2.5), QPointF(8, 13.5));
        break;
    }
    return QIcon(pixmap);
}

// The size is taken from the label's own font and scaled, so captions follow the application font:
// 10 points become 8.5.
QLabel *caption(const QString &text)
{
    auto *label = new QLabel(text);
    QFont font = label->font();
    font.setPointSizeF(font.pointSizeF() * 0.85);
    label->setFont(font);
    label->setStyleSheet(QStringLiteral("color: #666"));
    return label;
}

QWidget *tabBarPage()
{
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *bar = new PZTabBar;
    bar->setFixedHeight(22);
    QList<PZTabBarItem *> items;
    const QStringList tips { "Attributes", "Size", "Bindings", "Connections" };
    for (int i = 0; i < 4; ++i) {
        auto *item = new PZTabBarItem(glyph(i), 0, bar);
        item->setToolTip(tips[i]);
        // Index 0 answers to Ctrl+1 and index 3 to Ctrl+4, since the key is the index plus one.
        item->setKeyEquivalent(QString::number(i + 1));
        item->setKeyEquivalentModifierMask(Qt::ControlModifier);
        items.append(item);
    }
    bar->setItems(items);
    // The second item starts selected, which can be done only after the bar has been given its
    // items.
    bar->setSelectedItem(items[1]);
    layout->addWidget(bar);
    auto *disabled = new PZTabBar;
    disabled->setFixedHeight(22);
    QList<PZTabBarItem *> others;
    // Neither bar on this page has a delegate that reads tags, so every item can carry tag 0. In
    // Switcher the tag matters, because it is the index of the pane.
    for (int i = 0; i < 3; ++i)
        others.append(new PZTabBarItem(glyph(i), 0, disabled));
    disabled->setItems(others);
    disabled->setEnabled(false);
    layout->addWidget(disabled);
    auto *toggle = new QCheckBox(QStringLiteral("Lower bar enabled"));
    // A new check box is unchecked and emits toggled only on a change, so the bar is disabled by
    // hand above to match it. Starting the box checked would also mean dropping that call.
    QObject::connect(toggle, &QCheckBox::toggled, disabled, &PZTabBar::setEnabled);
    layout->addWidget(toggle);
    return page;
}

QWidget *expandablePage()
{
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // Makes one titled section around a small form. Both sections get the same form, so the
    // expanded flag is what tells them apart besides the title.
    const auto section = [](const QString &title, bool expanded) {
        auto *body = new QWidget;
        auto *form = new QFormLayout(body);
        form->setContentsMargins(12, 8, 12, 8);
        form->addRow(QStringLiteral("Title:"), new QLineEdit(QStringLiteral("Untitled")));
        auto *spin = new QSpinBox;
        spin->setValue(12);
        form->addRow(QStringLiteral("Size:"), spin);
        auto *view = new PZExpandableView(body);
        view->setTitle(title);
        view->setExpanded(expanded);
        return view;
    };
    layout->addWidget(section(QStringLiteral("Button"), true));
    layout->addWidget(section(QStringLiteral("Control (collapsed)"), false));
    return page;
}

QWidget *stackPage()
{
    auto *page = new QWidget;
    auto *row = new QHBoxLayout(page);
    row->setContentsMargins(0, 0, 0, 0);
    auto *stack = new PZVerticalStackView;
    stack->setEdgeInsets({ 6, 6, 6, 6 });
    stack->setSpacing(4);
    stack->setBorderColor(QColor::fromRgbF(0.651f, 0.651f, 0.651f));
    stack->setBackgroundColor(Qt::white);
    QList<QWidget *> boxes;
    const QStringList names { "First", "Middle", "Last" };
    for (const QString &name : names) {
        auto *label = new QLabel(name);
        label->setAlignment(Qt::AlignCenter);
        label->setMinimumHeight(22);
        label->setStyleSheet(QStringLiteral(
            "background: #e8eef7; border: 1px solid #b8c4d6; border-radius: 3px; color: #333"));
        // The labels join the stack through setParent alone, with no addWidget call. This happens
        // before the stack is shown, so they appear along with it; a label parented to a stack
        // already on screen would need its own show().
        label->setParent(stack);
        boxes.append(label);
    }
    row->addWidget(stack, 1);
    auto *controls = new QVBoxLayout;
    for (int i = 0; i < boxes.size(); ++i) {
        auto *check = new QCheckBox(QStringLiteral("Show %1").arg(names[i].toLower()));
        // Box 1, the middle one, starts hidden and its check box unchecked; the other two start
        // shown and checked. Both sides use the same test so that they agree before the connection
        // below is made. The labels already have a parent here, otherwise setVisible(true) would
        // open them as separate windows.
        check->setChecked(i != 1);
        boxes[i]->setVisible(i != 1);
        QObject::connect(check, &QCheckBox::toggled, boxes[i], &QWidget::setVisible);
        controls->addWidget(check);
    }
    controls->addWidget(
        caption(QStringLiteral("Hidden subviews collapse;\nthe gap before the last stays.")));
    controls->addStretch();
    row->addLayout(controls);
    return page;
}

QWidget *colourPage()
{
    using platform::Color;
    // The page neither creates nor frees this list. Building the page again passes the same four
    // colours to it once more.
    PZUsedColorList *used = PZUsedColorList::sharedUsedColorList();
    for (const Color &color : { Color::rgb(0.2, 0.4, 0.8), Color::rgb(0.9, 0.3, 0.2),
             Color::rgb(0.3, 0.7, 0.3, 0.5), Color::white(0.2) })
        used->usedColor(QVariant::fromValue(color));
    auto *page = new QWidget;
    auto *form = new QFormLayout(page);
    form->setContentsMargins(0, 0, 0, 0);
    // Takes a QVariant and not a Color, because the rows below also pass the multiple-values
    // marker, the no-selection marker and an invalid QVariant for nil.
    const auto button = [](const QVariant &color) {
        auto *popUp = new PZColorPopUpButton;
        popUp->setSelectedColor(color);
        popUp->setMinimumWidth(170);
        return popUp;
    };
    auto *def = new PZColorPopUpButton;
    // The default is asked of the button itself, so this one has to exist first and can't come
    // from the helper, which wants its colour up front.
    def->setSelectedColor(def->defaultColor());
    form->addRow(QStringLiteral("Default:"), def);
    form->addRow(QStringLiteral("List colour:"),
        button(QVariant::fromValue(
            colorlists::colorListNamed(QStringLiteral("Crayons")).entries[3].second)));
    form->addRow(QStringLiteral("Translucent:"),
        button(QVariant::fromValue(Color::rgb(0.2, 0.5, 0.9, 0.5))));
    form->addRow(QStringLiteral("Multiple:"), button(platform::multipleValuesMarker()));
    form->addRow(QStringLiteral("No selection:"), button(platform::noSelectionMarker()));
    form->addRow(QStringLiteral("Nil:"), button(QVariant()));
    return page;
}

// An outline whose rows with children open together, laid out once, as a search opens them.
QWidget *outlinePage()
{
    auto *outline = new PZOutlineView;
    // A Qt item view doesn't own its model, so the model is made a child of the outline and goes
    // away with it.
    auto *model = new QStandardItemModel(outline);
    const QStringList windows { QStringLiteral("Main Window"), QStringLiteral("Preferences") };
    for (const QString &title : windows) {
        auto *window = new QStandardItem(title);
        // Two windows with two boxes of three controls each make 2 + 4 + 12 = 18 rows once all is
        // open.
        for (int box = 1; box <= 2; ++box) {
            auto *group = new QStandardItem(QStringLiteral("Group Box %1").arg(box));
            for (const QString &control : { QStringLiteral("Push Button"),
                     QStringLiteral("Check Box"), QStringLiteral("Text Field") })
                group->appendRow(new QStandardItem(control));
            window->appendRow(group);
        }
        model->appendRow(window);
    }
    outline->setModel(model);
    outline->setHeaderHidden(true);
    outline->setUniformRowHeights(true);
    outline->setIndentation(10);
    // Collects the six rows that have children, each window ahead of its boxes. The indexes are
    // plain QModelIndex values, good only while the model stays unchanged, so they are gathered
    // after it is filled and used right away.
    QModelIndexList rows;
    for (int row = 0; row < model->rowCount(); ++row) {
        const QModelIndex window = model->index(row, 0);
        rows.append(window);
        for (int box = 0; box < model->rowCount(window); ++box)
            rows.append(model->index(box, 0, window));
    }
    outline->expandRows(rows);
    outline->layoutRows();
    return outline;
}

QWidget *barsPage()
{
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *bar = new PZBar;
    bar->setFixedHeight(22);
    auto *barLayout = new QHBoxLayout(bar);
    barLayout->setContentsMargins(6, 0, 6, 1);
    auto *hover = new PZHoverButton;
    hover->setImage(glyph(3));
    hover->setAlternateImage(glyph(0));
    hover->setToolTip(QStringLiteral("Hover button"));
    barLayout->addWidget(hover);
    barLayout->addStretch();
    barLayout->addWidget(caption(QStringLiteral("Bar with a hover button")));
    layout->addWidget(bar);
    layout->addSpacing(6);
    layout->addWidget(new PZSeparator);
    layout->addSpacing(6);
    auto *empty = new PZEmptyView;
    empty->setMinimumHeight(70);
    empty->setBackgroundColor(Qt::white);
    empty->setBorderColor(QColor::fromRgbF(0.651f, 0.651f, 0.651f));
    layout->addWidget(empty);
    return page;
}

// Three panes switched by a tab bar, as a tabbed inspector does.
class Pane : public PZViewController
{
public:
    // Keeps only the text; the view that shows it is made in loadView and handed to the base class
    // with setView.
    explicit Pane(QString text)
        : m_text(std::move(text))
    { }

protected:
    void loadView() override
    {
        auto *view = new PZEmptyView;
        view->setTitle(m_text);
        view->setMinimumHeight(70);
        setView(view);
    }

private:
    QString m_text;
};

// Links the bar to the container: selecting an item calls the delegate method, which passes the
// item's tag on as the index of the pane to show. The switcher is its own delegate and keeps no
// record of the selection.
class Switcher : public QWidget, public PZTabBarDelegate
{
public:
    Switcher()
    {
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        m_bar = new PZTabBar;
        m_bar->setFixedHeight(22);
        m_bar->setDelegate(this);
        // The delegate method uses m_container without a null check, so the container is created
        // before the bar gets items that can be selected.
        m_container = new PZSwitchContainerView;
        m_container->setBackgroundColor(Qt::white);
        QList<PZTabBarItem *> items;
        QList<PZViewController *> panes;
        for (int i = 0; i < 3; ++i) {
            // The tag must equal the pane's position in the list built alongside. Item 2 carries
            // tag 2 and so selects the pane titled "Pane 3"; reordering one list alone would break
            // the match.
            items.append(new PZTabBarItem(glyph(i), i, m_bar));
            auto *pane = new Pane(QStringLiteral("Pane %1").arg(i + 1));
            pane->setParent(this);
            panes.append(pane);
        }
        m_bar->setItems(items);
        m_container->setChildViewControllers(panes);
        layout->addWidget(m_bar);
        layout->addWidget(m_container);
    }
    void tabBarDidSelectItem(PZTabBar *, PZTabBarItem *item) override
    {
        m_container->setSelectedChildViewControllerIndex(int(item->tag()));
    }

private:
    PZTabBar *m_bar;
    PZSwitchContainerView *m_container;
};

// An alert with a message, informative text, two buttons and a suppression box, shown as a
// sheet on the gallery's window when the page shows, and again from the button. Remembered
// answers go to defaults of the page's own that end with it. Leaving the page ends the alert.
class AlertPage : public QWidget
{
public:
    AlertPage()
        : m_defaults(m_folder.filePath(QStringLiteral("defaults.plist")))
    {
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        auto *button = new QPushButton(QStringLiteral("Show alert"));
        button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        connect(button, &QPushButton::clicked, this, [this] { showAlert(); });
        layout->addWidget(button);
        m_answer = new QLabel(QStringLiteral("No answer yet"));
        layout->addWidget(m_answer);
    }

protected:
    void showEvent(QShowEvent *event) override
    {
        QWidget::showEvent(event);
        // The zero timer puts the alert off until control is back in the event loop, after the
        // show event has been handled. With the page as its context object, the call is dropped if
        // the page is destroyed first.
        QTimer::singleShot(0, this, [this] { showAlert(); });
    }
    void hideEvent(QHideEvent *event) override
    {
        QWidget::hideEvent(event);
        if (m_alert)
            m_alert->reject();
    }

private:
    void showAlert()
    {
        // Both the timer and the button lead here, so an alert that still exists blocks a second
        // one. The page may also have been hidden between the show event and the timer, and then
        // no sheet should open.
        if (m_alert || !isVisible())
            return;
        PZAlert::Options options;
        options.message = QStringLiteral("Replace the value in the running application?");
        options.informativeText = QStringLiteral(
            "The application shows the new title at once. You can undo the change from the "
            "Edit menu.");
        options.otherButtonTitles = { QStringLiteral("Replace") };
        options.cancelButtonTitle = QStringLiteral("Cancel");
        options.suppressionTitle = QStringLiteral("Do not ask again");
        options.suppressionDefaultsKey = QStringLiteral("GalleryReplaceAnswer");
        // The options carry a bare pointer to a member of the page, so the page has to outlive any
        // use the alert makes of it.
        options.defaults = &m_defaults;
        // The callbacks hold the label through a QPointer, so one that runs after the label is
        // gone does nothing. The index is displayed as it arrives, with no offset added.
        options.onDismiss = [answer = QPointer(m_answer)](int index) {
            if (answer)
                answer->setText(QStringLiteral("Answered with button %1").arg(index));
        };
        options.onCancel = [answer = QPointer(m_answer)] {
            if (answer)
                answer->setText(QStringLiteral("Cancelled"));
        };
        m_alert = PZAlert::showSheetModalForWindow(window(), options);
        // No message box comes back when a remembered answer settles the question. This text is
        // set after the call, so it replaces anything a callback wrote to the label during it.
        if (!m_alert)
            m_answer->setText(QStringLiteral("Answered from the remembered answer"));
    }

    // Members are built in the order declared and destroyed in reverse. The folder must stay ahead
    // of the defaults: its path is needed to build them, and it is removed only after they are
    // gone.
    QTemporaryDir m_folder;
    platform::UserDefaults m_defaults;
    QLabel *m_answer;
    // A QPointer turns null when the box is deleted, which is what lets showAlert open a new one.
    QPointer<QMessageBox> m_alert;
};

} // namespace

// The builders are passed uncalled. Order counts when a page is picked by part of its title, as
// the first match wins: "view" finds the expandable views before the empty view.
void addKitPages(Gallery &gallery)
{
    gallery.addPage(QStringLiteral("Tab bar"), tabBarPage);
    gallery.addPage(QStringLiteral("Colour pop-up buttons"), colourPage);
    gallery.addPage(QStringLiteral("Expandable views"), expandablePage);
    gallery.addPage(QStringLiteral("Bar, separator and empty view"), barsPage);
    gallery.addPage(QStringLiteral("Outline"), outlinePage);
    gallery.addPage(QStringLiteral("Vertical stack"), stackPage);
    gallery.addPage(QStringLiteral("Switch container"), [] { return new Switcher; });
    gallery.addPage(QStringLiteral("Alert"), [] { return new AlertPage; });
    addTextPages(gallery);
    addPathBarPages(gallery);
}
