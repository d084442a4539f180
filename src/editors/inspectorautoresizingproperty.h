#pragma once

#include "editors/autoresizingexampleview.h"
#include "editors/autoresizingmask.h"
#include "editors/autoresizingselectionview.h"
#include "inspector/inspectorproperty.h"

#include <QPointer>
#include <QSequentialAnimationGroup>

// Edits the autoresizing mask of the selected views on a springs-and-struts picker, beside an
// animated example: while the mouse is over the editor a grey box grows and shrinks and the
// red box inside it resizes by the chosen mask. The picker's top is the top the user sees, so
// the flipped state of the views' superview decides which margin bit is the top. A click
// writes one bit into every selected view's own mask; the other bits of each view stay.
//
// Reads run at once inside the observation callbacks; updatingValues keeps the editor's own
// writes to the picker and to the objects from echoing back.
class PZInspectorAutoresizingProperty : public PZInspectorProperty
{
    Q_OBJECT
    Q_PROPERTY(QVariant flipped READ isFlipped WRITE setFlipped NOTIFY flippedChanged)
    Q_PROPERTY(QString flippedKeyPath READ flippedKeyPath WRITE setFlippedKeyPath NOTIFY
            flippedKeyPathChanged)
    Q_PROPERTY(bool internalEnabled READ isInternalEnabled NOTIFY internalEnabledChanged)

public:
    // One grow, back, shrink, back of the example lasts four times this.
    static constexpr int AnimationStepMilliseconds = 500;

    explicit PZInspectorAutoresizingProperty(QObject *owner);
    ~PZInspectorAutoresizingProperty() override;

    // A boolean number, a selection marker or nil (not flipped).
    QVariant isFlipped() const { return m_flipped; }
    void setFlipped(const QVariant &flipped);
    QString flippedKeyPath() const { return m_flippedKeyPath; }
    void setFlippedKeyPath(const QString &keyPath);
    // Enabled, and the selected views agree on their superviews' flipped state.
    bool isInternalEnabled() const;

    PZAutoresizingSelectionView *autoresizingSelectionView() const { return m_picker; }
    PZAutoresizingExampleView *superView() const { return m_superView; }

    void updateValues();
    void updateReflectedValueWithValue(const QVariant &value, quint64 mask);
    void updateFlipped();
    void updateExampleView();
    void startAnimation();
    void stopAnimation();
    bool isAnimationRunning() const;
    void mouseEntered();
    void mouseExited();

    QStringList keyPathsForViewUpdate() const override;
    void editorDidInstall() override;
    // What a change seen while the view was hidden left to do.
    void updateView() override;
    void editorWillUninstall() override;

signals:
    void flippedChanged();
    void flippedKeyPathChanged();
    void internalEnabledChanged();

protected:
    void loadView() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool flippedForBits() const;
    void refreshExample();
    void animationStepChanged(int step);

    QVariant m_flipped;
    QString m_flippedKeyPath;
    bool m_endLoopAtRest = false;
    QPointer<PZAutoresizingSelectionView> m_picker;
    QPointer<PZAutoresizingExampleView> m_superView;
    QPointer<QSequentialAnimationGroup> m_animation;
};
