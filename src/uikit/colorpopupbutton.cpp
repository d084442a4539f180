/*
 * Draws a two-part button for a colour value and keeps its face, its menu and the shared colour
 * panel in step with m_selectedColor. Colours picked in the menu go through choose(), colours from
 * the panel through colorPanelDidChange(); both call setSelectedColor(), which marks the matching
 * item, recomputes the title and emits selectedColorChanged, and then they emit colorActivated.
 * setSelectedColor() by itself does not emit colorActivated, so code can set a colour without it
 * counting as a user's choice. updateMenu() creates the fixed actions on its first run, so it must
 * come before anything that touches them.
 */
#include "uikit/colorpopupbutton.h"

#include "platform/assertion.h"
#include "platform/connectentry.h"
#include "platform/guardedcall.h"
#include "platform/value.h"
#include "platform/valuetypes.h"
#include "uikit/colormenuitemview.h"
#include "uikit/colornametransformer.h"
#include "uikit/colorpanel.h"
#include "uikit/colorpanelsession.h"
#include "uikit/colorswatch.h"
#include "uikit/usedcolorlist.h"

#include <QApplication>
#include <QColorDialog>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QProxyStyle>
#include <QStyleOptionButton>
#include <QStylePainter>
#include <QWidgetAction>

namespace {

// The menu's look: swatches at their own size beside each colour's name, and one column that
// scrolls when the list is taller than the screen instead of a second column.
class ColorMenuStyle : public QProxyStyle
{
public:
    // The owner becomes the parent because QWidget::setStyle() does not take ownership of a style.
    explicit ColorMenuStyle(QObject *owner) { setParent(owner); }
    void setSwatchSize(const QSize &size) { m_swatchSize = size; }

    int styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
        QStyleHintReturn *returned) const override
    {
        if (hint == SH_Menu_Scrollable)
            return 1;
        return QProxyStyle::styleHint(hint, option, widget, returned);
    }
    int pixelMetric(
        PixelMetric metric, const QStyleOption *option, const QWidget *widget) const override
    {
        // One number serves as both width and height of the icon's box, so the swatch's width is
        // given. The box is then 30 by 30, while a regular swatch in it stays 30 by 10.
        if (metric == PM_SmallIconSize)
            return m_swatchSize.width();
        return QProxyStyle::pixelMetric(metric, option, widget);
    }
    QSize sizeFromContents(ContentsType type, const QStyleOption *option, const QSize &size,
        const QWidget *widget) const override
    {
        const QSize made = QProxyStyle::sizeFromContents(type, option, size, widget);
        const auto *item = qstyleoption_cast<const QStyleOptionMenuItem *>(option);
        if (type != CT_MenuItem || !item || item->menuItemType == QStyleOptionMenuItem::Separator)
            return made;
        // The wide swatch icon must not make the row as tall as it is wide.
        QStyleOptionMenuItem textOnly = *item;
        textOnly.icon = QIcon();
        const QSize text = QProxyStyle::sizeFromContents(type, &textOnly, size, widget);
        // The width still counts the icon. The height is that of the text row, but at least the
        // swatch's height plus 6, so 16 for a swatch 10 high.
        return QSize(made.width(), std::max(text.height(), m_swatchSize.height() + 6));
    }

private:
    QSize m_swatchSize { 30, 10 };
};

// Tells a real colour from nil, the null object and selection markers. It does not check that the
// value holds a platform::Color.
bool isColor(const QVariant &color)
{
    return color.isValid() && !platform::isMarker(color) && !platform::isNilOrNull(color);
}

} // namespace

PZColorPopUpButton::PZColorPopUpButton(QWidget *parent)
    : QPushButton(parent)
    , m_colorList(colorlists::colorListNamed(QStringLiteral("Crayons")))
    , m_defaultColor(QVariant::fromValue(platform::Color::white(0, 0)))
    , m_colorPanel(
          this, [this] { colorPanelDidChange(); }, [this] { colorPanelDidEnd(); })
    , m_menu(new QMenu(this))
{
    // Must be in place before updateMenu(), which casts the menu's style to ColorMenuStyle without
    // checking it.
    auto *menuStyle = new ColorMenuStyle(m_menu);
    m_menu->setStyle(menuStyle);
    // updateMenu() asserts that this transformer exists and names the list's items with it, so it
    // is registered first.
    PZColorNameTransformer::registerTransformer();
    updateMenu();
    updateTitle();
}

PZColorPopUpButton::~PZColorPopUpButton()
{
    // Ends the hold while the button's members are still alive, so that colorPanelDidEnd() can
    // record the last colour. The session's own destructor would let go without calling back.
    platform::isolatedCall("PZColorPopUpButton", [this] { deactivateColorPanel(); });
}

void PZColorPopUpButton::setColorList(const PZColorList &list)
{
    if (list == m_colorList)
        return;
    m_colorList = list;
    updateMenu();
    emit colorListChanged();
}

void PZColorPopUpButton::setControlSize(ControlSize size)
{
    if (size == m_controlSize)
        return;
    m_controlSize = size;
    QFont font = QPushButton::font();
    const qreal base = QApplication::font(this).pointSizeF();
    // Scales from the application's font and not from the current one, so repeated size changes do
    // not compound. A base of 13 points gives 11 for small and 9 for mini.
    font.setPointSizeF(size == RegularControlSize ? base
            : size == SmallControlSize            ? base * 11 / 13
                                                  : base * 9 / 13);
    setFont(font);
    updateMenu();
    updateGeometry();
    update();
    emit controlSizeChanged();
}

QSize PZColorPopUpButton::menuSwatchSize() const
{
    switch (m_controlSize) {
    case RegularControlSize:
        return QSize(30, 10);
    case MiniControlSize:
        return QSize(30, 6);
    case SmallControlSize:
        break;
    }
    return QSize(30, 8);
}

QPainterPath PZColorPopUpButton::activeOverlayPath(const QRectF &active)
{
    constexpr qreal radius = 3;
    QPainterPath path;
    // The outline runs counter-clockwise from the top right. Qt counts arc angles
    // counter-clockwise from three o'clock, so 90 plus 90 leads from the top of the upper corner's
    // circle to its left side, and 180 plus 90 from the left side of the lower one to its bottom.
    path.moveTo(active.topRight());
    path.lineTo(active.left() + radius, active.top());
    path.arcTo(QRectF(active.left(), active.top(), 2 * radius, 2 * radius), 90, 90);
    path.lineTo(active.left(), active.bottom() - radius);
    path.arcTo(
        QRectF(active.left(), active.bottom() - 2 * radius, 2 * radius, 2 * radius), 180, 90);
    path.lineTo(active.bottomRight());
    path.closeSubpath();
    return path;
}

void PZColorPopUpButton::setDefaultColor(const QVariant &color)
{
    if (color == m_defaultColor)
        return;
    m_defaultColor = color;
    m_defaultItem->setIcon(colorswatch::swatchIcon(color, menuSwatchSize()));
    // The title says "Default" only while the selected colour is the default one.
    updateTitle();
    emit defaultColorChanged();
}

void PZColorPopUpButton::setSelectedColor(const QVariant &color)
{
    // Validity is compared as well, so that nil stays distinct from a valid value that might
    // compare equal to it.
    if (color == m_selectedColor && color.isValid() == m_selectedColor.isValid())
        return;
    // Stored before the steps below, because updateTitle() and the repaint read the member and
    // listeners may query it.
    m_selectedColor = color;
    selectMenuItem(menuItemForColor(color));
    updateTitle();
    update();
    emit selectedColorChanged();
}

void PZColorPopUpButton::updateTitle()
{
    QString title;
    // Tested first, so a default that is nil or a marker also reads "Default". A nil colour that
    // is not the default leaves the title empty, which moves the separator towards the right end.
    if (m_defaultColor == m_selectedColor)
        title = tr("Default");
    else if (platform::isMarker(m_selectedColor, platform::MarkerKind::NoSelection))
        title = tr("No Selection");
    else if (platform::isMarker(m_selectedColor, platform::MarkerKind::MultipleValues))
        title = tr("Multiple Values");
    else if (isColor(m_selectedColor))
        title = platform::ValueTransformer::valueTransformer(PZColorNameTransformerName)
                    ->transformedValue(m_selectedColor)
                    .toString();
    // The size hint depends on the title's width, so a new title needs a new layout as well as a
    // repaint.
    if (title != m_title) {
        m_title = title;
        updateGeometry();
        update();
    }
}

void PZColorPopUpButton::updateMenu()
{
    static_cast<ColorMenuStyle *>(m_menu->style())->setSwatchSize(menuSwatchSize());
    // Deletes the actions the menu owns: separators, colour items and the recent colours. The
    // default, current and other items belong to the button and survive, so they are created and
    // connected just once.
    m_menu->clear();
    if (!m_defaultItem) {
        m_defaultItem = new QAction(tr("Default"), this);
        m_defaultItem->setData(DefaultTag);
        platform::connectEntry("PZColorPopUpButton", m_defaultItem, &QAction::triggered, this,
            [this] { choose(m_defaultColor, m_defaultItem); });
        m_currentItem = new QAction(tr("Current Color"), this);
        m_currentItem->setData(CurrentTag);
        platform::connectEntry(
            "PZColorPopUpButton", m_currentItem, &QAction::triggered, this, [this] {
                // The colour stays as it is, yet the pick counts as a choice: colorActivated goes
                // out without selectedColorChanged.
                selectMenuItem(m_currentItem);
                emit colorActivated();
            });
        m_otherItem = new QAction(tr("Other..."), this);
        platform::connectEntry("PZColorPopUpButton", m_otherItem, &QAction::triggered, this,
            &PZColorPopUpButton::activateColorPanel);
    }
    m_defaultItem->setIcon(colorswatch::swatchIcon(m_defaultColor, menuSwatchSize()));
    m_menu->addAction(m_defaultItem);
    m_menu->addSeparator();
    m_currentItem->setIcon(colorswatch::swatchIcon(m_selectedColor, menuSwatchSize()));
    m_menu->addAction(m_currentItem);
    m_menu->addSeparator();
    auto *recent = new QWidgetAction(m_menu);
    m_recentView = new PZColorMenuItemView;
    // The action takes ownership of the view, so both go at the next clear() and a new view is
    // made on each rebuild.
    recent->setDefaultWidget(m_recentView);
    platform::connectEntry("PZColorPopUpButton", m_recentView, &PZColorMenuItemView::colorChosen,
        this, [this, view = m_recentView] {
            // Closed by hand because the choice arrives as the view's signal and not as a
            // triggered action. The null item makes choose() look up the match by colour.
            m_menu->close();
            choose(view->selectedColor(), nullptr);
        });
    m_menu->addAction(recent);
    m_menu->addSeparator();
    const auto transformer
        = platform::ValueTransformer::valueTransformer(PZColorNameTransformerName);
    PZAssert(transformer, QStringLiteral("Missing transformer"));
    for (int k = 0; k < m_colorList.entries.size(); ++k) {
        const QVariant color = QVariant::fromValue(m_colorList.entries[k].second);
        QAction *item = m_menu->addAction(colorswatch::swatchIcon(color, menuSwatchSize()),
            transformer->transformedValue(color).toString());
        // Ties the item to its place in the list for menuItemForColor(): the entry at index 2
        // carries 3462766.
        item->setData(FirstColorTag + k);
        platform::connectEntry("PZColorPopUpButton", item, &QAction::triggered, this,
            [this, color, item] { choose(color, item); });
    }
    m_menu->addSeparator();
    m_menu->addAction(m_otherItem);
    // The marked item may have been deleted with the old contents, so the mark is derived again
    // from the colour.
    selectMenuItem(menuItemForColor(m_selectedColor));
}

QAction *PZColorPopUpButton::menuItemForColor(const QVariant &color)
{
    // The default item wins over a list entry of the same colour, and among equal entries the
    // first wins.
    if (color == m_defaultColor && color.isValid() == m_defaultColor.isValid())
        return m_defaultItem;
    const auto actions = m_menu->actions();
    for (int k = 0; k < m_colorList.entries.size(); ++k) {
        if (QVariant::fromValue(m_colorList.entries[k].second) != color)
            continue;
        for (QAction *action : actions) {
            if (action->data().toInt() == FirstColorTag + k)
                return action;
        }
    }
    // A colour found nowhere else, including nil or a marker, falls to the Current Color item. Its
    // icon is changed here, so the lookup has a side effect.
    m_currentItem->setIcon(colorswatch::swatchIcon(color, menuSwatchSize()));
    return m_currentItem;
}

void PZColorPopUpButton::selectMenuItem(QAction *item)
{
    // An item deleted by a menu rebuild reads as null through the QPointer, so only a living one
    // is unmarked.
    if (m_selectedItem)
        m_selectedItem->setCheckable(false);
    m_selectedItem = item;
    if (item) {
        item->setCheckable(true);
        item->setChecked(true);
    }
}

void PZColorPopUpButton::choose(const QVariant &color, QAction *item)
{
    if (color == m_selectedColor && color.isValid() == m_selectedColor.isValid())
        return;
    setSelectedColor(color);
    if (isColor(color))
        PZUsedColorList::sharedUsedColorList()->usedColor(color);
    // setSelectedColor() has marked an item by colour alone. The item actually clicked takes
    // precedence, which matters when two items hold the same colour.
    selectMenuItem(item ? item : menuItemForColor(color));
    emit colorActivated();
}

void PZColorPopUpButton::activateColorPanel()
{
    if (m_colorPanel.isActive())
        return;
    m_colorPanel.begin(m_selectedColor);
    // The overlay on the face follows the session's active state, so taking the panel needs a
    // repaint even though the colour is unchanged.
    update();
}

void PZColorPopUpButton::deactivateColorPanel()
{
    m_colorPanel.end();
}

// The colour chosen while the panel was this button's is the one it records.
void PZColorPopUpButton::colorPanelDidEnd()
{
    // Recording here and not in colorPanelDidChange() keeps the passing colours of a drag in the
    // panel out of the recent colours.
    if (isColor(m_selectedColor))
        PZUsedColorList::sharedUsedColorList()->usedColor(m_selectedColor);
    update();
}

void PZColorPopUpButton::colorPanelDidChange()
{
    PZColorPanel *panel = PZColorPanel::sharedColorPanel();
    const QVariant color = QVariant::fromValue(platform::Color::fromQColor(panel->color()));
    setSelectedColor(color);
    selectMenuItem(menuItemForColor(color));
    emit colorActivated();
}

int PZColorPopUpButton::separatorPosition() const
{
    // Without a title the swatch part takes all but the last 20 pixels, which are left for the
    // arrow: a button 100 wide has its separator at 80. With a title the separator stays at 39 and
    // the text follows it.
    return m_title.isEmpty() ? width() - 20 : 39;
}

QRect PZColorPopUpButton::activeRect() const
{
    // Each control size insets the swatch part a little differently.
    const int x = m_controlSize == SmallControlSize ? 5 : m_controlSize == MiniControlSize ? 3 : 4;
    const int y = m_controlSize == MiniControlSize ? 2 : 3;
    // The width is chosen so that the rectangle's last column is the separator's. A regular,
    // titled button 24 high gives x 4, y 3, width 36 and height 18, which covers columns 4 to 39.
    return QRect(x, y, separatorPosition() + 1 - x, height() - 2 * y);
}

QSize PZColorPopUpButton::sizeHint() const
{
    const int text = fontMetrics().horizontalAdvance(m_title);
    const int height = QPushButton::sizeHint().height();
    const int trimmed = m_controlSize == RegularControlSize ? height
        : m_controlSize == SmallControlSize                 ? height - 3
                                                            : height - 6;
    // Adds the swatch part (39), a gap of 8, the text and 24 for the arrow's end. A title 50 wide
    // asks for 121; one 10 wide would give 81 and gets the minimum of 90.
    return QSize(std::max(90, 39 + 8 + text + 24), trimmed);
}

void PZColorPopUpButton::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        QPushButton::mousePressEvent(event);
        return;
    }
    // A left press is not passed on to QPushButton, so it neither sinks the button nor leads to
    // clicked().
    platform::isolatedCall("PZColorPopUpButton", [this, event] {
        if (activeRect().contains(event->position().toPoint())) {
            if (m_colorPanel.isActive())
                deactivateColorPanel();
            else
                activateColorPanel();
            return;
        }
        // Refreshed before opening, because selecting the default or a listed colour leaves this
        // icon showing an earlier colour.
        m_currentItem->setIcon(colorswatch::swatchIcon(m_selectedColor, menuSwatchSize()));
        // Given the marked item, QMenu places itself so that this item lies at the button's lower
        // left corner.
        m_menu->popup(mapToGlobal(QPoint(0, height())), m_selectedItem);
    });
}

void PZColorPopUpButton::paintEvent(QPaintEvent *)
{
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    // Only the bevel comes from the style; the swatch, title and arrow are painted by hand below.
    option.text.clear();
    option.icon = QIcon();
    painter.drawControl(QStyle::CE_PushButtonBevel, option);

    const QRect active = activeRect();
    if (m_colorPanel.isActive()) {
        painter.setRenderHint(QPainter::Antialiasing);
        painter.fillPath(activeOverlayPath(active), QColor::fromRgbF(0.45f, 0.45f, 0.45f, 0.2f));
        painter.setRenderHint(QPainter::Antialiasing, false);
    }
    colorswatch::drawSwatch(&painter, m_selectedColor, QRectF(active).adjusted(5, 4, -5, -4));
    const int x = separatorPosition();
    // The separator is a one pixel column that fades: a quarter opaque at the top, solid in the
    // middle, clear at the bottom.
    QLinearGradient line(0, active.top(), 0, active.bottom());
    line.setColorAt(0, QColor::fromRgbF(0.5f, 0.5f, 0.5f, 0.25f));
    line.setColorAt(0.5, QColor::fromRgbF(0.5f, 0.5f, 0.5f, 1.0f));
    line.setColorAt(1, QColor::fromRgbF(0.5f, 0.5f, 0.5f, 0.0f));
    painter.fillRect(QRect(x, active.top(), 1, active.height()), line);
    // Starts 6 pixels after the separator and stops 18 before the right edge, clear of the arrow,
    // which begins at 16. With a title and a width of 120 the text gets 57 pixels, from 45 to 102,
    // and the arrow starts at 104.
    const QRect titleRect(x + 6, 0, width() - x - 6 - 18, height());
    painter.setPen(
        palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText));
    painter.drawText(titleRect, Qt::AlignVCenter | Qt::AlignLeft,
        fontMetrics().elidedText(m_title, Qt::ElideRight, titleRect.width()));
    // The pop-up arrows at the right end.
    QStyleOption arrow;
    arrow.initFrom(this);
    arrow.rect = QRect(width() - 16, (height() - 8) / 2, 8, 8);
    painter.drawPrimitive(QStyle::PE_IndicatorArrowDown, arrow);
}
