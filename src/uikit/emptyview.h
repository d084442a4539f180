#pragma once

#include "uikit/view.h"

#include <QColor>
#include <QFont>

// Stands in for missing content: a rounded badge with a title ("No Selection") in its middle.
class PZEmptyView : public PZView
{
    Q_OBJECT
    Q_PROPERTY(QString title READ title WRITE setTitle)
    Q_PROPERTY(bool forceShow READ forceShow WRITE setForceShow)

public:
    explicit PZEmptyView(QWidget *parent = nullptr);

    QString title() const { return m_title; }
    void setTitle(const QString &title);
    QFont titleFont() const { return m_titleFont; }
    void setTitleFont(const QFont &font);
    QColor titleColor() const { return m_titleColor; }
    void setTitleColor(const QColor &color);
    QColor titleBackgroundColor() const { return m_titleBackgroundColor; }
    void setTitleBackgroundColor(const QColor &color);
    // YES: the badge shows even over subviews.
    bool forceShow() const { return m_forceShow; }
    void setForceShow(bool force);

    // The badge's rectangle for the current size and title.
    QRect badgeRect() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void childEvent(QChildEvent *event) override;

private:
    QString m_title;
    QFont m_titleFont;
    QColor m_titleColor;
    QColor m_titleBackgroundColor;
    bool m_forceShow = true;
};
