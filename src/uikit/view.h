#pragma once

#include "objectmodel/responder.h"

#include <QColor>
#include <QPointer>
#include <QVariantMap>
#include <QWidget>

class PZViewController;

// Base of the kit's views that observe something or belong to a controller. A view is
// installed while its window is shown: it calls viewDidInstall on entering a shown window and
// viewWillUninstall on leaving it (itself first, then its controller), so observations live
// only while the view is on screen. Its controller follows it in the responder chain.
class PZView : public QWidget, public platform::Responder
{
    Q_OBJECT
    Q_PROPERTY(QColor backgroundColor READ backgroundColor WRITE setBackgroundColor NOTIFY
            backgroundColorChanged)
    Q_PROPERTY(QColor borderColor READ borderColor WRITE setBorderColor NOTIFY borderColorChanged)
    Q_PROPERTY(bool flipped READ isFlipped WRITE setFlipped NOTIFY flippedChanged)
    Q_PROPERTY(bool opaque READ isOpaque WRITE setOpaque NOTIFY opaqueChanged)
    Q_PROPERTY(bool installed READ isInstalled NOTIFY installedChanged)

public:
    // The keys of a view's keyed coding.
    struct CoderKey
    {
        static constexpr QLatin1StringView flipped { "PZIsFlippedKey" };
        static constexpr QLatin1StringView opaque { "PZOpaqueKey" };
        static constexpr QLatin1StringView backgroundColor { "PZBackgroundColorKey" };
        static constexpr QLatin1StringView borderColor { "PZBorderColorKey" };
    };

    explicit PZView(QWidget *parent = nullptr);
    ~PZView() override;

    // An invalid colour is none.
    QColor backgroundColor() const { return m_backgroundColor; }
    void setBackgroundColor(const QColor &color);
    QColor borderColor() const { return m_borderColor; }
    void setBorderColor(const QColor &color);

    // Flags kept for the view's archive and its callers; they do not change how it draws.
    bool isFlipped() const { return m_flipped; }
    void setFlipped(bool flipped);
    bool isOpaque() const { return m_opaque; }
    void setOpaque(bool opaque);

    // Keyed coding: writes the flags, and the colours that are set, into the archive's
    // dictionary; decoding sets all four through their setters, a missing or unreadable key
    // giving false or no colour. Subclasses call the base first, then add their own keys.
    virtual void encodeWithCoder(QVariantMap *coder) const;
    virtual void decodeWithCoder(const QVariantMap &coder);

    PZViewController *viewController() const;
    void setViewController(PZViewController *controller);

    bool isInstalled() const { return m_installed; }

    // Subclasses call the base first, then start or stop their observations.
    virtual void viewDidInstall();
    virtual void viewWillUninstall();
    // Run when the view's geometry rules must be rebuilt and after its size changed; each
    // calls the controller's after its own.
    virtual void updateConstraints();
    virtual void layoutSubviews();

    platform::Responder *nextResponder() const override;

    // Brings the installed state of the view and of the kit views inside it in line with
    // whether their window is shown.
    static void updateInstalledStateOfTree(QWidget *root);

signals:
    void backgroundColorChanged();
    void borderColorChanged();
    void flippedChanged();
    void opaqueChanged();
    void installedChanged();

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void updateInstalledState();

    QColor m_backgroundColor;
    QColor m_borderColor;
    bool m_flipped = false;
    bool m_opaque = false;
    QPointer<PZViewController> m_viewController;
    bool m_installed = false;
};
