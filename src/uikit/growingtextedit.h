#pragma once

#include <QFont>
#include <QMarginsF>
#include <QTextEdit>
#include <QTextOption>

#include <memory>
#include <optional>

// Base of the growing text controls: a wrapping text control whose preferred height follows
// its text at the width it is given, line by line, and which publishes the distance of its
// first baseline from its bottom edge so that a label beside it can sit on that baseline. It
// never scrolls: when the text gains or loses a line it asks its container for the new height
// at once, before the next paint, so the text does not move.
class PZGrowingTextEdit : public QTextEdit
{
    Q_OBJECT
    Q_PROPERTY(qreal baselineOffsetFromBottom READ baselineOffsetFromBottom NOTIFY
            baselineOffsetFromBottomChanged)

public:
    explicit PZGrowingTextEdit(QWidget *parent = nullptr);

    // The width for which the preferred size was last computed; 0 before the first time.
    qreal widthForIntrinsicSize() const { return m_widthForIntrinsicSize; }
    // Space between the widget's edges and its text (frame and document margin).
    QMarginsF drawingEdgeInsets() const;
    qreal baselineOffsetFromBottom() const;
    // Tells observers of the baseline that it may have moved; editors call it after setting
    // the text in code.
    void invalidateBaselineOffsetFromBottom();

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void baselineOffsetFromBottomChanged();

protected:
    // A copy of the text laid out at the width the widget's current size gives it, whether
    // or not the widget has been shown.
    std::unique_ptr<QTextDocument> laidOutText() const;
    // The height of the text laid out at the current width (never less than one line).
    qreal textHeight() const;
    // The first baseline, from the top of the laid-out text.
    qreal firstBaseline() const;
    virtual qreal heightForText(qreal height) const;
    void resizeEvent(QResizeEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    // The text's height and first baseline at one width, with what they were measured under.
    struct Measures
    {
        qreal textWidth = 0;
        QFont font;
        QFont documentFont;
        qreal documentMargin = 0;
        QTextOption::WrapMode wrapMode = QTextOption::WordWrap;
        qreal height = 0;
        qreal firstBaseline = 0;
    };

    qreal textWidth() const;
    // Laying the text out at another width than the widget's takes a copy of the document: the
    // measures are kept until the text changes or they are asked for under another width, font,
    // margin or wrap mode.
    const Measures &measures() const;
    void textChanged();

    mutable std::optional<Measures> m_measures;
    mutable qreal m_widthForIntrinsicSize = 0;
    int m_lastHeight = -1;
};
