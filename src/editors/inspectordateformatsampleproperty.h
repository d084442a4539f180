#pragma once

#include "editors/dateformatbehavior.h"
#include "inspector/inspectorproperty.h"

#include <QLabel>
#include <QPointer>

#include <memory>

class PZDateFormatSample;
class QFrame;

// Shows, in a box, the sample date formatted with the date format found at the key path, by a
// formatter of its own; it never writes. The selection markers show as an empty box with the
// marker's text. The formatter behaviour is read when the view is built.
class PZInspectorDateFormatSampleProperty : public PZInspectorProperty
{
    Q_OBJECT
    Q_PROPERTY(QString placeholder READ placeholder WRITE setPlaceholder NOTIFY placeholderChanged)
    Q_PROPERTY(bool preTenFourFormat READ isPreTenFourFormat WRITE setPreTenFourFormat NOTIFY
            preTenFourFormatChanged)

public:
    explicit PZInspectorDateFormatSampleProperty(QObject *owner);
    ~PZInspectorDateFormatSampleProperty() override;

    QString placeholder() const { return m_placeholder; }
    void setPlaceholder(const QString &placeholder);
    // Percent formats rather than Unicode patterns.
    bool isPreTenFourFormat() const { return m_preTenFourFormat; }
    void setPreTenFourFormat(bool preTenFourFormat);

    QLabel *textField() const { return m_textField; }
    QLabel *label() const { return m_label; }
    // What the field shows while it holds no text.
    QString shownPlaceholder() const { return m_shownPlaceholder; }

    QWidget *viewForBaselineAlignment() override;
    void updateView() override;
    QWidget *captionView() const override;
    QList<QWidget *> enabledControls() const override;

signals:
    void placeholderChanged();
    void preTenFourFormatChanged();

protected:
    void loadView() override;

private:
    void showText(const QString &text, const QString &placeholder);

    QString m_placeholder;
    bool m_preTenFourFormat = false;
    std::unique_ptr<PZDateFormatSample> m_sample;
    QPointer<QFrame> m_box;
    QPointer<QLabel> m_textField;
    QPointer<QLabel> m_label;
    QString m_shownPlaceholder;
};
