#pragma once

#include "uikit/growingtextfield.h"

#include <QList>
#include <QRectF>
#include <QString>
#include <QUrl>

// One clickable area of a link run: a run wrapped over several lines has one per line.
struct PZLinkInfo
{
    int location = 0; // character range of the whole run
    int length = 0;
    QString url; // the run's link, unchanged
    QRectF rect; // in the field's coordinates

    bool operator==(const PZLinkInfo &) const = default;
};

// A read-only growing field whose link runs (anchors of its rich text) are clickable: the
// pointer becomes a hand over them and a click opens every link under it. Only http, https
// and mailto links are opened; any other link is shown but does nothing, so text that came
// from the inspected application cannot start programs or open local files.
class PZLinkTextField : public PZGrowingTextField
{
    Q_OBJECT

public:
    explicit PZLinkTextField(QWidget *parent = nullptr);

    // Computed on each request; empty when the text has no link run.
    QList<PZLinkInfo> linkInfos() const;
    static bool isOpenable(const QUrl &url);

signals:
    // A link under a click that was handed to the desktop to open.
    void linkOpened(const QUrl &url);

protected:
    void mouseMoveEvent(QMouseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QPointF fieldPosition(const QMouseEvent *event) const;
};
