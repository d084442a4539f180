#pragma once

#include "inspector/inspectorproperty.h"
#include "inspector/inspectortextview.h"
#include "platform/error.h"
#include "platform/guard.h"
#include "platform/valuetypes.h"

#include "inspector/inspectorslice.h"
#include "uikit/colorpanelsession.h"
#include "uikit/popover.h"
#include "uikit/resizablesegmentedcontrolview.h"
#include "uikit/segmentedcontrol.h"

#include <QLabel>
#include <QPointer>
#include <QScrollArea>

#include <functional>

class PZInspectorFontProperty;

// The rich-text editor: a segmented control (five alignments, text colour, background colour,
// "..." for the paragraph values), a font editor and a text view. Toward its owner it edits
// one attributed string: it shows the value at keyPath and, after every change, writes the
// whole string back. The string itself is kept here as the value it came as, with every
// attribute: the text view only shows it, and each edit (typing, an alignment, a colour, a
// font, a paragraph value) changes the kept string, so attributes nobody touched go back to
// the target as they came. Toward its font editor and the editors of its paragraph popover it
// is the owner: they read and write its editing values (the attributes of the selection,
// folded, or a selection marker), and it carries their changes into the selected text. A
// text too long to lay out within a turn of the event loop is shown in part, with a note that
// says so, and cannot be edited: an edit would write the part back in place of the whole.
class PZInspectorAttributedStringProperty : public PZInspectorProperty,
                                            public PZInspectorTextViewDelegate
{
    Q_OBJECT
    Q_PROPERTY(QString placeholder READ placeholder WRITE setPlaceholder)
    Q_PROPERTY(bool allowsNilValues READ allowsNilValues WRITE setAllowsNilValues)
    Q_PROPERTY(QVariant textColor MEMBER m_textColor NOTIFY textColorChanged)
    Q_PROPERTY(QVariant backgroundColor MEMBER m_backgroundColor NOTIFY backgroundColorChanged)
    Q_PROPERTY(QVariant font MEMBER m_font NOTIFY fontChanged)
    Q_PROPERTY(QVariant alignment MEMBER m_alignment NOTIFY alignmentChanged)
    Q_PROPERTY(
        QVariant firstLineHeadIndent MEMBER m_firstLineHeadIndent NOTIFY firstLineHeadIndentChanged)
    Q_PROPERTY(QVariant headIndent MEMBER m_headIndent NOTIFY headIndentChanged)
    Q_PROPERTY(QVariant tailIndent MEMBER m_tailIndent NOTIFY tailIndentChanged)
    Q_PROPERTY(
        QVariant defaultTabInterval MEMBER m_defaultTabInterval NOTIFY defaultTabIntervalChanged)
    Q_PROPERTY(
        QVariant lineHeightMultiple MEMBER m_lineHeightMultiple NOTIFY lineHeightMultipleChanged)
    Q_PROPERTY(
        QVariant maximumLineHeight MEMBER m_maximumLineHeight NOTIFY maximumLineHeightChanged)
    Q_PROPERTY(
        QVariant minimumLineHeight MEMBER m_minimumLineHeight NOTIFY minimumLineHeightChanged)
    Q_PROPERTY(QVariant lineSpacing MEMBER m_lineSpacing NOTIFY lineSpacingChanged)
    Q_PROPERTY(QVariant paragraphSpacing MEMBER m_paragraphSpacing NOTIFY paragraphSpacingChanged)
    Q_PROPERTY(QVariant paragraphSpacingBefore MEMBER m_paragraphSpacingBefore NOTIFY
            paragraphSpacingBeforeChanged)
    Q_PROPERTY(QVariant lineBreakMode MEMBER m_lineBreakMode NOTIFY lineBreakModeChanged)
    Q_PROPERTY(
        QVariant hyphenationFactor MEMBER m_hyphenationFactor NOTIFY hyphenationFactorChanged)
    Q_PROPERTY(QVariant tighteningFactorForTruncation MEMBER m_tighteningFactorForTruncation NOTIFY
            tighteningFactorForTruncationChanged)
    Q_PROPERTY(QVariant headerLevel MEMBER m_headerLevel NOTIFY headerLevelChanged)
    Q_PROPERTY(QVariant baseWritingDirection MEMBER m_baseWritingDirection NOTIFY
            baseWritingDirectionChanged)

public:
    struct Key : PZInspectorProperty::Key
    {
        static constexpr QLatin1StringView font { "font" };
    };

    // The segments by index.
    enum Segment {
        AlignLeftSegment,
        AlignCenterSegment,
        AlignRightSegment,
        AlignJustifiedSegment,
        AlignNaturalSegment,
        TextColorSegment,
        BackgroundColorSegment,
        MoreSegment,
        SegmentCount
    };
    // The platform's alignment numbers: right is 1 and centre 2.
    static quint64 alignmentForSegment(int segment);

    using AttributesBlock = std::function<void(const platform::AttributedString &text,
        qsizetype location, qsizetype length, const QVariantMap &attributes)>;
    // Reads the paragraph-style description into a slice owned by the owner given.
    using DescriptionLoader
        = std::function<PZInspectorSlice *(QObject *owner, platform::Error *error)>;

    explicit PZInspectorAttributedStringProperty(QObject *owner);
    ~PZInspectorAttributedStringProperty() override;

    bool allowsNilValues() const { return m_allowsNilValues; }
    void setAllowsNilValues(bool allows) { m_allowsNilValues = allows; }
    QString placeholder() const { return m_placeholder; }
    void setPlaceholder(const QString &placeholder) { m_placeholder = placeholder; }

    PZSegmentedControl *segmentedControl() const { return m_segmentedControl; }
    PZInspectorFontProperty *fontProperty() const { return m_fontProperty; }
    PZInspectorTextView *textView() const { return m_textView; }
    QScrollArea *scrollView() const { return m_scrollView; }
    QLabel *label() const { return m_label; }
    // The note under the text that tells it shows only a part of the value; hidden otherwise.
    QLabel *partNote() const { return m_partNote; }
    // Whether the value is too long to show whole, so that only its beginning shows, too costly
    // to lay out as it is, so that it shows with its numbers brought down, or holds characters
    // the text view keeps for its frames, which show as stand-ins; either way it is read-only
    // and never written back.
    bool showsPart() const { return m_showsPart; }
    PZPopover *popover() const { return m_popover; }
    PZInspectorSlice *paragraphStyleInspector() const { return m_paragraphStyleInspector; }
    bool isColorPanelActive() const { return m_colorPanel.isActive(); }
    bool isTextColorActive() const { return m_textColorActive; }

    // The text as it stands, with every attribute; what a write-back sends. While only a part
    // shows, that part, which is never written.
    platform::AttributedString text() const { return m_text; }
    // The selection of the text view: one range (a caret has length 0).
    platform::Range selectedRange() const;
    void setSelectedRange(const platform::Range &range);

    void updateView() override;
    void userDidChangeValue(QObject *sender) override;
    void selectSegment(int segment);
    void setAlignmentForSelection(quint64 alignment);
    // Sets the attribute over the selection; nil removes it. A caret changes nothing.
    void setAttribute(const QString &name, const QVariant &value);
    Q_INVOKABLE void fontDidChange();
    // The font editor's size step over several fonts: each font of the selection is given its
    // own size moved by the points, keeping its family and face; none goes below 1 point.
    Q_INVOKABLE void fontSizesDidStep(double points);
    void updateSegmentedControl();
    // Fails the assertion "block" without a block.
    void enumerateAttributesForSelection(const AttributesBlock &block) const;

    // The colour segments and the shared colour panel.
    static QIcon textColorImageForColor(const QVariant &color);
    static QIcon backgroundColorImageForColor(const QVariant &color);
    void activateTextColorPanel();
    void activateBackgroundColorPanel();
    void activateColorPanel();
    void deactivateColorPanel();
    void changeTextColor(QObject *sender);
    void changeBackgroundColor(QObject *sender);
    void applyPanelColor(QObject *sender, Segment segment);

    // The paragraph popover.
    void showParagraphStyleInspector();
    // The text of the error the popover shows when its description cannot be read.
    QString paragraphStyleError() const { return m_paragraphStyleError; }
    Q_INVOKABLE void valuesDidFinishChanging();
    // How the popover's slice is read; by default the description "PZParagraphStyle".
    static void setDescriptionLoader(const DescriptionLoader &loader);

    QWidget *viewForBaselineAlignment() override;
    QWidget *captionView() const override;
    void editorWillUninstall() override;

signals:
    void textColorChanged();
    void backgroundColorChanged();
    void fontChanged();
    void alignmentChanged();
    void firstLineHeadIndentChanged();
    void headIndentChanged();
    void tailIndentChanged();
    void defaultTabIntervalChanged();
    void lineHeightMultipleChanged();
    void maximumLineHeightChanged();
    void minimumLineHeightChanged();
    void lineSpacingChanged();
    void paragraphSpacingChanged();
    void paragraphSpacingBeforeChanged();
    void lineBreakModeChanged();
    void hyphenationFactorChanged();
    void tighteningFactorForTruncationChanged();
    void headerLevelChanged();
    void baseWritingDirectionChanged();

protected:
    void loadView() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void showText();
    // Takes the value to show: whole, or its beginning when it is too long.
    void takeValue(const platform::AttributedString &value);
    // The note for a value cut at the whole length given (none below 0), clamped, or shown with
    // stand-ins for characters the text view would make frames or paragraphs of.
    void updatePartNote(qsizetype wholeLength, bool clamped, bool standIns);
    void textDidChange(int position, int removed, int added);
    void updateScrollViewHeight();
    void invalidateTextSize();
    // Shows the text after an edit of its attributes, with the given range selected again.
    void showEditedText(const platform::Range &range);
    // Calls the block with each paragraph the selection touches, its range and its style (a
    // copy of the style of its first character, or a new one).
    void changeParagraphStylesOfSelection(
        const std::function<void(platform::ParagraphStyle *style)> &change);
    void updateColorSegments();
    void updateColorPanel();
    void colorPanelDidEnd();
    void loadParagraphStyleInspector();

    bool m_allowsNilValues = false;
    QString m_placeholder;
    QPointer<PZSegmentedControl> m_segmentedControl;
    QPointer<PZResizableSegmentedControlView> m_resizableSegmentedControlView;
    PZInspectorFontProperty *m_fontProperty = nullptr;
    QPointer<PZInspectorTextView> m_textView;
    QPointer<QScrollArea> m_scrollView;
    QPointer<QLabel> m_label;
    QPointer<QLabel> m_partNote;
    QPointer<PZPopover> m_popover;
    QPointer<PZInspectorSlice> m_paragraphStyleInspector;
    QString m_paragraphStyleError;

    platform::AttributedString m_text;
    platform::Guard m_showingText;
    bool m_showsPart = false;
    PZColorPanelSession m_colorPanel;
    bool m_textColorActive = false;

    QVariant m_textColor;
    QVariant m_backgroundColor;
    QVariant m_font;
    QVariant m_alignment;
    QVariant m_firstLineHeadIndent;
    QVariant m_headIndent;
    QVariant m_tailIndent;
    QVariant m_defaultTabInterval;
    QVariant m_lineHeightMultiple;
    QVariant m_maximumLineHeight;
    QVariant m_minimumLineHeight;
    QVariant m_lineSpacing;
    QVariant m_paragraphSpacing;
    QVariant m_paragraphSpacingBefore;
    QVariant m_lineBreakMode;
    QVariant m_hyphenationFactor;
    QVariant m_tighteningFactorForTruncation;
    QVariant m_headerLevel;
    QVariant m_baseWritingDirection;
};
