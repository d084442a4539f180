#pragma once

#include "editors/autoresizingmask.h"
#include "uikit/view.h"

#include <QVariant>

#include <optional>

// The springs-and-struts control of the autoresizing editor: a 71 x 71 square showing four
// margin struts and two size springs, one part toggled per click. It knows nothing of masks or
// edited objects; its owner observes the six flags and sets them. Each flag is a boolean
// number, a selection marker (drawn as absent) or nil (drawn as NO). Geometry is given with the
// origin at the bottom left, y upward, and converted to the widget's coordinates where drawn.
class PZAutoresizingSelectionView : public PZView
{
    Q_OBJECT
    Q_PROPERTY(QVariant flexibleMarginLeft READ flexibleMarginLeft WRITE setFlexibleMarginLeft
            NOTIFY flexibleMarginLeftChanged)
    Q_PROPERTY(QVariant flexibleMarginRight READ flexibleMarginRight WRITE setFlexibleMarginRight
            NOTIFY flexibleMarginRightChanged)
    Q_PROPERTY(QVariant flexibleMarginBottom READ flexibleMarginBottom WRITE setFlexibleMarginBottom
            NOTIFY flexibleMarginBottomChanged)
    Q_PROPERTY(QVariant flexibleMarginTop READ flexibleMarginTop WRITE setFlexibleMarginTop NOTIFY
            flexibleMarginTopChanged)
    Q_PROPERTY(QVariant flexibleWidth READ flexibleWidth WRITE setFlexibleWidth NOTIFY
            flexibleWidthChanged)
    Q_PROPERTY(QVariant flexibleHeight READ flexibleHeight WRITE setFlexibleHeight NOTIFY
            flexibleHeightChanged)

public:
    using Part = PZAutoresizing::Part;
    static constexpr int Side = 71;

    explicit PZAutoresizingSelectionView(QWidget *parent = nullptr);

    QVariant flexibleMarginLeft() const { return flag(Part::MarginLeft); }
    void setFlexibleMarginLeft(const QVariant &value) { setFlag(Part::MarginLeft, value); }
    QVariant flexibleMarginRight() const { return flag(Part::MarginRight); }
    void setFlexibleMarginRight(const QVariant &value) { setFlag(Part::MarginRight, value); }
    QVariant flexibleMarginBottom() const { return flag(Part::MarginBottom); }
    void setFlexibleMarginBottom(const QVariant &value) { setFlag(Part::MarginBottom, value); }
    QVariant flexibleMarginTop() const { return flag(Part::MarginTop); }
    void setFlexibleMarginTop(const QVariant &value) { setFlag(Part::MarginTop, value); }
    QVariant flexibleWidth() const { return flag(Part::Width); }
    void setFlexibleWidth(const QVariant &value) { setFlag(Part::Width, value); }
    QVariant flexibleHeight() const { return flag(Part::Height); }
    void setFlexibleHeight(const QVariant &value) { setFlag(Part::Height, value); }

    QVariant flag(Part part) const;
    void setFlag(Part part, const QVariant &value);
    // The key under which a part's flag is observed ("flexibleWidth" …).
    static QString keyForPart(Part part);

    // The part whose zone holds the point (bottom-left origin); the zones are tested in the
    // order width, height, left, right, bottom, top, so the width spring wins the centre.
    static std::optional<Part> partAt(const QPointF &point);
    // A click's new flag: springs turn YES unless YES; struts turn NO unless NO or nil, so a
    // mixed part becomes the state drawn as "on" (spring flexible, strut fixed).
    static QVariant toggledValue(Part part, const QVariant &value);
    // The layers drawn for the current flags, bottom first ("PZAutoresizingBackground" …); a
    // flag holding a selection marker draws neither of its layers.
    QStringList layerNames() const;

    QSize sizeHint() const override;

signals:
    void flexibleMarginLeftChanged();
    void flexibleMarginRightChanged();
    void flexibleMarginBottomChanged();
    void flexibleMarginTopChanged();
    void flexibleWidthChanged();
    void flexibleHeightChanged();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void emitChanged(Part part);

    QVariant m_flags[6];
};
