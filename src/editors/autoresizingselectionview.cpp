/*
 * Shows six flags as struts and springs and turns clicks into flag changes. A press goes through
 * partAt and toggledValue to setFlag, which stores the value, asks for a repaint and emits that
 * part's signal; a value set by the owner takes the same path. When painting, layerNames picks
 * picture names from the flags and layer supplies each picture from a cache shared by all
 * instances. Hit zones count y upward while the widget counts it downward, so a click is flipped
 * before the lookup.
 */
#include "editors/autoresizingselectionview.h"

#include "platform/guardedcall.h"
#include "platform/value.h"

#include <QEvent>
#include <QHash>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace {

using Part = PZAutoresizing::Part;
constexpr int side = PZAutoresizingSelectionView::Side;

// The enum values 0 to 5 index m_flags directly, so the enum and the array have to change
// together.
int indexOf(Part part)
{
    return int(part);
}

// Half-open: the left and top edges belong to the rectangle, the right and bottom ones do not. In
// a zone from x 0 to 19, 0 is inside and 19 is outside.
bool contains(const QRectF &rect, const QPointF &point)
{
    return point.x() >= rect.left() && point.x() < rect.right() && point.y() >= rect.top()
        && point.y() < rect.bottom();
}

// A rectangle given with the origin at the bottom left, in the widget's top-left coordinates.
QRectF toWidget(double x, double y, double width, double height)
{
    // For the inner view at y 19 with height 33, the top is 71 - 19 - 33 = 19.
    return QRectF(x, side - y - height, width, height);
}

const QColor strutColor(200, 30, 30);
const QColor springColor(200, 30, 30);
const QColor inactiveColor(170, 170, 170);

void drawBackground(QPainter &painter)
{
    painter.fillRect(QRectF(0, 0, side, side), QColor(236, 236, 236));
    painter.setPen(QPen(QColor(120, 120, 120), 1));
    // The half-unit inset centres the 1-wide pen inside the outermost unit, so no part of the
    // frame is cut off at the edge.
    painter.drawRect(QRectF(0.5, 0.5, side - 1, side - 1));
    // The edited view inside its superview.
    const QRectF inner = toWidget(19, 19, 33, 33);
    painter.fillRect(inner, Qt::white);
    painter.setPen(QPen(QColor(90, 90, 90), 1));
    painter.drawRect(inner.adjusted(0.5, 0.5, -0.5, -0.5));
}

// A strut between the outer edge and the view: an I-beam when fixed, a faint dashed line when
// flexible.
void drawStrut(QPainter &painter, const QLineF &line, bool fixed)
{
    if (fixed) {
        painter.setPen(QPen(strutColor, 2, Qt::SolidLine, Qt::FlatCap));
        painter.drawLine(line);
        // The line's direction turned by a quarter and scaled to 3. From (3, 35.5) to (17, 35.5)
        // this is (0, 14) / 14 * 3 = (0, 3), so each end bar is 6 long. The line must not have
        // zero length.
        const QPointF normal = QPointF(-line.dy(), line.dx()) / line.length() * 3;
        painter.drawLine(QLineF(line.p1() - normal, line.p1() + normal));
        painter.drawLine(QLineF(line.p2() - normal, line.p2() + normal));
    } else {
        painter.setPen(QPen(inactiveColor, 1, Qt::DashLine, Qt::FlatCap));
        painter.drawLine(line);
    }
}

// A spring across the view: a double-headed arrow when flexible, a faint line when fixed.
void drawSpring(QPainter &painter, const QLineF &line, bool flexible)
{
    if (!flexible) {
        painter.setPen(QPen(inactiveColor, 1, Qt::SolidLine, Qt::FlatCap));
        painter.drawLine(line);
        return;
    }
    painter.setPen(QPen(springColor, 1.5, Qt::SolidLine, Qt::FlatCap));
    painter.drawLine(line);
    const QPointF unit = (line.p2() - line.p1()) / line.length();
    const QPointF normal(-unit.y(), unit.x());
    painter.setBrush(springColor);
    // Each direction points outward, so the base of a head lies 5 back toward the middle: for the
    // width spring from 23 to 48, at x 28 and 43.
    for (const auto &[tip, direction] :
        { std::pair(line.p1(), -unit), std::pair(line.p2(), unit) }) {
        QPainterPath head;
        head.moveTo(tip);
        head.lineTo(tip - direction * 5 + normal * 3);
        head.lineTo(tip - direction * 5 - normal * 3);
        head.closeSubpath();
        painter.drawPath(head);
    }
}

// The name's prefix selects the part and the suffix "On" its state, where on means a fixed strut
// or a flexible spring. A name that fits no branch gives a fully transparent picture.
QPixmap drawLayer(const QString &name)
{
    // 142 device pixels stand for 71 logical ones, which keeps lines sharp on dense screens. The
    // ratio is set before the painter is made, so the drawing code can use coordinates from 0 to
    // 71.
    QPixmap pixmap(side * 2, side * 2);
    pixmap.setDevicePixelRatio(2);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool on = name.endsWith(QLatin1String("On"));
    const double middle = side / 2.0;
    if (name == QLatin1String("PZAutoresizingBackground"))
        drawBackground(painter);
    else if (name.startsWith(QLatin1String("PZAutoresizingWidth")))
        drawSpring(painter, QLineF(23, middle, side - 23, middle), on);
    else if (name.startsWith(QLatin1String("PZAutoresizingHeight")))
        drawSpring(painter, QLineF(middle, 23, middle, side - 23), on);
    else if (name.startsWith(QLatin1String("PZAutoresizingMarginLeft")))
        drawStrut(painter, QLineF(3, middle, 17, middle), on);
    else if (name.startsWith(QLatin1String("PZAutoresizingMarginRight")))
        drawStrut(painter, QLineF(side - 17, middle, side - 3, middle), on);
    else if (name.startsWith(QLatin1String("PZAutoresizingMarginTop")))
        drawStrut(painter, QLineF(middle, 3, middle, 17), on);
    else if (name.startsWith(QLatin1String("PZAutoresizingMarginBottom")))
        drawStrut(painter, QLineF(middle, side - 17, middle, side - 3), on);
    return pixmap;
}

// The layers, each a picture of the whole square, made on first use and kept.
const QPixmap &layer(const QString &name)
{
    static QHash<QString, QPixmap> layers;
    auto found = layers.find(name);
    if (found == layers.end())
        found = layers.insert(name, drawLayer(name));
    // The reference points into the hash and a later insertion may invalidate it, so it should be
    // used before the next picture is requested, as paintEvent does.
    return *found;
}

// The two layers of a part, the one for a YES flag first.
std::pair<QString, QString> layersOfPart(Part part)
{
    switch (part) {
    case Part::Width:
        return { QStringLiteral("PZAutoresizingWidthOn"),
            QStringLiteral("PZAutoresizingWidthOff") };
    case Part::Height:
        return { QStringLiteral("PZAutoresizingHeightOn"),
            QStringLiteral("PZAutoresizingHeightOff") };
    // From here the pair is swapped: YES means a flexible margin, and a flexible strut is drawn as
    // off.
    case Part::MarginLeft:
        return { QStringLiteral("PZAutoresizingMarginLeftOff"),
            QStringLiteral("PZAutoresizingMarginLeftOn") };
    case Part::MarginRight:
        return { QStringLiteral("PZAutoresizingMarginRightOff"),
            QStringLiteral("PZAutoresizingMarginRightOn") };
    case Part::MarginTop:
        return { QStringLiteral("PZAutoresizingMarginTopOff"),
            QStringLiteral("PZAutoresizingMarginTopOn") };
    case Part::MarginBottom:
        return { QStringLiteral("PZAutoresizingMarginBottomOff"),
            QStringLiteral("PZAutoresizingMarginBottomOn") };
    }
    return {};
}

} // namespace

PZAutoresizingSelectionView::PZAutoresizingSelectionView(QWidget *parent)
    : PZView(parent)
{
    // Pictures and hit zones use fixed coordinates, so the widget must not be stretched.
    setFixedSize(side, side);
}

QVariant PZAutoresizingSelectionView::flag(Part part) const
{
    return m_flags[indexOf(part)];
}

void PZAutoresizingSelectionView::setFlag(Part part, const QVariant &value)
{
    QVariant &held = m_flags[indexOf(part)];
    // An equal value stops here without a signal, so an owner that writes the same flag back in
    // reply to a signal does not start a loop.
    if (platform::isEqual(held, value))
        return;
    // Stored before the signal goes out, so a slot that reads the flag gets the new value.
    held = value;
    update();
    emitChanged(part);
}

void PZAutoresizingSelectionView::emitChanged(Part part)
{
    switch (part) {
    case Part::MarginLeft:
        emit flexibleMarginLeftChanged();
        break;
    case Part::MarginRight:
        emit flexibleMarginRightChanged();
        break;
    case Part::MarginBottom:
        emit flexibleMarginBottomChanged();
        break;
    case Part::MarginTop:
        emit flexibleMarginTopChanged();
        break;
    case Part::Width:
        emit flexibleWidthChanged();
        break;
    case Part::Height:
        emit flexibleHeightChanged();
        break;
    }
}

// The strings equal the property names declared in the header, so a rename has to change both.
QString PZAutoresizingSelectionView::keyForPart(Part part)
{
    switch (part) {
    case Part::MarginLeft:
        return QStringLiteral("flexibleMarginLeft");
    case Part::MarginRight:
        return QStringLiteral("flexibleMarginRight");
    case Part::MarginBottom:
        return QStringLiteral("flexibleMarginBottom");
    case Part::MarginTop:
        return QStringLiteral("flexibleMarginTop");
    case Part::Width:
        return QStringLiteral("flexibleWidth");
    case Part::Height:
        return QStringLiteral("flexibleHeight");
    }
    return {};
}

std::optional<PZAutoresizing::Part> PZAutoresizingSelectionView::partAt(const QPointF &point)
{
    // The two springs overlap where x and y both run from 31 to 40. (35, 45) lies above the width
    // zone and gives Height, (35, 60) gives MarginTop, and the corner (5, 5) gives nothing.
    static const std::pair<QRectF, Part> zones[] = {
        { QRectF(20, 31, 31, 9), Part::Width },
        { QRectF(31, 20, 9, 31), Part::Height },
        { QRectF(0, 26, 19, 19), Part::MarginLeft },
        { QRectF(52, 26, 19, 19), Part::MarginRight },
        { QRectF(26, 0, 19, 19), Part::MarginBottom },
        { QRectF(26, 52, 19, 19), Part::MarginTop },
    };
    for (const auto &[zone, part] : zones) {
        if (contains(zone, point))
            return part;
    }
    return std::nullopt;
}

QVariant PZAutoresizingSelectionView::toggledValue(Part part, const QVariant &value)
{
    const bool spring = part == Part::Width || part == Part::Height;
    // The marker test comes first, so boolValue is not asked about a marker.
    const bool yes = !platform::isMarker(value) && platform::boolValue(value);
    if (spring)
        return QVariant(!yes);
    // A marker counts as neither yes nor no, so a mixed strut gets NO here, while a mixed spring
    // has already got YES above.
    const bool no = !platform::isMarker(value) && !yes;
    return QVariant(no);
}

QStringList PZAutoresizingSelectionView::layerNames() const
{
    QStringList names { QStringLiteral("PZAutoresizingBackground") };
    for (Part part : { Part::Width, Part::Height, Part::MarginLeft, Part::MarginRight,
             Part::MarginTop, Part::MarginBottom }) {
        const QVariant value = flag(part);
        if (platform::isMarker(value))
            continue;
        const auto [yes, no] = layersOfPart(part);
        names.append(platform::boolValue(value) ? yes : no);
    }
    return names;
}

QSize PZAutoresizingSelectionView::sizeHint() const
{
    return QSize(side, side);
}

void PZAutoresizingSelectionView::paintEvent(QPaintEvent *)
{
    platform::isolatedCall("PZAutoresizingSelectionView paint", [this] {
        QPainter painter(this);
        // Each picture covers the whole square and is transparent where it draws nothing, so all
        // are placed at the origin and stacked.
        for (const QString &name : layerNames())
            painter.drawPixmap(QPointF(0, 0), layer(name));
        // Comes last, so that the translucent grey dims every layer of a disabled control.
        if (!isEnabled())
            painter.fillRect(QRectF(0, 0, side, side), QColor::fromRgbF(0.9f, 0.9f, 0.9f, 0.6f));
    });
}

void PZAutoresizingSelectionView::mousePressEvent(QMouseEvent *event)
{
    platform::isolatedCall("PZAutoresizingSelectionView click", [this, event] {
        if (!isEnabled()) {
            PZView::mousePressEvent(event);
            return;
        }
        const QPointF position = event->position();
        // A press at widget y 61 becomes 71 - 61 = 10, which is in the bottom margin's zone when x
        // is from 26 up to 45.
        const std::optional<Part> part = partAt(QPointF(position.x(), height() - position.y()));
        if (part)
            setFlag(*part, toggledValue(*part, flag(*part)));
    });
}

void PZAutoresizingSelectionView::changeEvent(QEvent *event)
{
    // The grey wash in paintEvent depends on the enabled state, so a change of that state needs a
    // repaint.
    if (event->type() == QEvent::EnabledChange)
        update();
    PZView::changeEvent(event);
}
