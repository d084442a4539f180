/*
 * Edits an attributed string: its characters in a text view, its attributes through segments, a
 * font editor, the colour panel and a popover. m_text holds the value and the document is its
 * picture. updateView takes the owner's value into m_text and fills the document; typing comes
 * back through textDidChange, while attribute changes alter m_text first and then fill the
 * document again. userDidChangeValue writes m_text to the owner. The selection's attributes are
 * folded into properties such as font and textColor. m_showingText tells filling from typing, and
 * m_showsPart bars writing a value that is not shown as it came.
 */
#include "inspector/inspectorattributedstringproperty.h"

#include "inspector/declarativeinspectorgenerator.h"
#include "inspector/editorconventions.h"
#include "inspector/fieldundohandoff.h"
#include "inspector/fontdescription.h"
#include "inspector/imagenamed.h"
#include "inspector/inspectorfontproperty.h"
#include "inspector/inspectorlog.h"
#include "inspector/inspectorslice.h"
#include "inspector/paragraphstylevalues.h"
#include "objectmodel/keyvaluecoding.h"
#include "platform/assertion.h"
#include "platform/attributedstrings.h"
#include "platform/connectentry.h"
#include "platform/guardedcall.h"
#include "platform/layoutcost.h"
#include "platform/log.h"
#include "platform/peertext.h"
#include "platform/value.h"
#include "uikit/colorpanel.h"
#include "uikit/colorpanelsession.h"
#include "uikit/colorswatch.h"
#include "uikit/resizablesegmentedcontrolview.h"
#include "uikit/segmentedcontrol.h"
#include "uikit/stacklayout.h"

#include <QApplication>
#include <QEvent>
#include <QFontMetricsF>
#include <QFrame>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>
#include <cmath>

namespace {

namespace strings = platform::attributedstrings;
using platform::AttributedString;

// Bounds of the scroll view's height, its frame included; a text taller than the upper one
// scrolls.
constexpr qreal minimumTextHeight = 19;
constexpr qreal maximumTextHeight = 500;
constexpr QSize popoverSize(280, 430);
// The most runs the text view shows: each is laid out and shaped on its own, and a few thousand
// would hold the main thread for hundreds of milliseconds at every update.
constexpr qsizetype shownRunLimit = 1024;

// How much of the text's beginning the text view shows: at most so many characters, in at most
// so many runs; the whole text when it is within both.
qsizetype shownLength(const AttributedString &text)
{
    qsizetype length = 0;
    qsizetype runs = 0;
    for (const AttributedString::Run &run : text.runs) {
        if (length >= platform::ShownFieldLimit || runs == shownRunLimit)
            break;
        // An empty run shows nothing, so it does not count towards the run limit.
        if (run.length <= 0)
            continue;
        length += run.length;
        ++runs;
    }
    // Below the run limit the summed length is not used: a plain string comes with no runs at all
    // and would count as empty. Its own size is taken instead, still bound by ShownFieldLimit.
    const qsizetype shown = runs == shownRunLimit ? length : text.string.size();
    return std::min({ shown, platform::ShownFieldLimit, text.string.size() });
}

QString paragraphStyleDescriptionName()
{
    return QStringLiteral("PZParagraphStyle");
}

PZInspectorSlice *missingDescription(QObject *, platform::Error *error)
{
    if (error)
        *error = platform::Error(QStringLiteral("OcellanInspector"), 1,
            PZInspectorAttributedStringProperty::tr(
                "The inspector description \u201c%1\u201d could not be found.")
                .arg(paragraphStyleDescriptionName()));
    return nullptr;
}

// The paragraph values' slice, read from the description of that name in the application's
// descriptions; a missing or faulty description is an error to show, not a failure of the editor.
PZInspectorSlice *readParagraphStyleDescription(QObject *owner, platform::Error *error)
{
    const QString path = PZDeclarativeInspectorGenerator::resourcePath(
        paragraphStyleDescriptionName(), QStringLiteral("xml"));
    if (path.isEmpty())
        return missingDescription(owner, error);
    PZDeclarativeInspectorGenerator generator;
    generator.setUrl(path);
    generator.setOwner(owner);
    PZDescriptionError failure;
    std::unique_ptr<PZInspectorSlice> slice = generator.createSlice(&failure);
    if (!slice && error)
        *error = platform::Error(QStringLiteral("OcellanInspector"), 2, failure.text());
    // The caller takes over the slice; loadParagraphStyleInspector gives it a parent if it has
    // none.
    return slice.release();
}

// One loader shared by all the editors. It is returned by reference, so setDescriptionLoader
// replaces it by assignment, and as a local static it is ready at first use whatever the order of
// static initialisation.
PZInspectorAttributedStringProperty::DescriptionLoader &descriptionLoader()
{
    static PZInspectorAttributedStringProperty::DescriptionLoader loader
        = readParagraphStyleDescription;
    return loader;
}

// The text the document holds, its paragraph separators as line feeds.
QString documentText(const QTextDocument *document)
{
    QString text = document->toRawText();
    // One character replaces one, so the length stays and a position in the document is the same
    // offset in m_text.
    text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    return text;
}

QTextCharFormat charFormat(const QVariantMap &attributes, const QFont &defaultFont)
{
    QTextCharFormat format;
    const QVariant font = attributes.value(strings::FontAttribute);
    // A value counts as a font only if it has exactly that type; anything else is drawn in the
    // default font. FontPropertiesAll sets all the font's properties, not just those set
    // explicitly, so a run does not take some of them from its surroundings.
    format.setFont(font.metaType() == QMetaType::fromType<platform::Font>()
            ? FontDescription::fromFont(font.value<platform::Font>()).toQFont()
            : defaultFont,
        QTextCharFormat::FontPropertiesAll);
    const QVariant foreground = attributes.value(strings::ForegroundColorAttribute);
    if (foreground.metaType() == QMetaType::fromType<platform::Color>())
        format.setForeground(foreground.value<platform::Color>().toQColor());
    const QVariant background = attributes.value(strings::BackgroundColorAttribute);
    if (background.metaType() == QMetaType::fromType<platform::Color>())
        format.setBackground(background.value<platform::Color>().toQColor());
    return format;
}

QTextBlockFormat blockFormat(const QVariantMap &attributes)
{
    QTextBlockFormat format;
    const QVariant found = attributes.value(strings::ParagraphStyleAttribute);
    // Without a paragraph style this yields a default one, so such text is laid out by the default
    // values.
    const auto style = found.value<platform::ParagraphStyle>();
    const auto number = [&](const char *name) {
        // The name must be an entry of paragraphstylevalues::all(), because the entry found is
        // used without a test. A name added below therefore needs its entry in that table.
        const QList<paragraphstylevalues::Value> &values = paragraphstylevalues::all();
        const auto value = std::find_if(values.cbegin(), values.cend(),
            [&](const paragraphstylevalues::Value &v) { return qstrcmp(v.name, name) == 0; });
        return platform::doubleValue(paragraphstylevalues::read(style, *value));
    };
    format.setAlignment(strings::qtAlignment(qint64(number("alignment"))));
    format.setLeftMargin(number("headIndent"));
    // Qt counts the text indent from the left margin, while the style counts both indents from the
    // same edge. A head indent of 20 with a first line at 35 gives 15; a first line at 0 gives
    // -20, a hanging indent.
    format.setTextIndent(number("firstLineHeadIndent") - number("headIndent"));
    format.setTopMargin(number("paragraphSpacingBefore"));
    format.setBottomMargin(number("paragraphSpacing"));
    return format;
}

QIcon segmentImage(const QString &name)
{
    return imageNamed(name);
}

} // namespace

// The table maps segment order to alignment values, which differ in the middle: the centre
// segment, 1, is value 2 and the right segment, 2, is value 1. A segment outside the range gives
// 4, the natural alignment.
quint64 PZInspectorAttributedStringProperty::alignmentForSegment(int segment)
{
    static const quint64 alignments[] = { 0, 2, 1, 3, 4 };
    return segment >= 0 && segment <= AlignNaturalSegment ? alignments[segment] : 4;
}

PZInspectorAttributedStringProperty::PZInspectorAttributedStringProperty(QObject *owner)
    : PZInspectorProperty(owner)
    , m_fontProperty(new PZInspectorFontProperty(this))
    , m_colorPanel(this, {}, [this] { colorPanelDidEnd(); })
{
    // The constructor's argument makes this editor the owner whose "font" property the font editor
    // reads and writes; the parent set here ties its lifetime to this editor. Its two selectors
    // lead back to fontDidChange and fontSizesDidStep.
    m_fontProperty->setParent(this);
    m_fontProperty->setKeyPath(Key::font);
    m_fontProperty->setActionSelector(QStringLiteral("fontDidChange"));
    m_fontProperty->setSizeStepSelector(QStringLiteral("fontSizesDidStep"));
    // The colour panel sends its colours as these actions.
    setAction(
        QStringLiteral("changeTextColor"), [this](QObject *sender) { changeTextColor(sender); });
    setAction(QStringLiteral("changeBackgroundColor"),
        [this](QObject *sender) { changeBackgroundColor(sender); });
    setAction(QStringLiteral("userDidChangeValue"),
        [this](QObject *sender) { userDidChangeValue(sender); });
}

PZInspectorAttributedStringProperty::~PZInspectorAttributedStringProperty()
{
    // Ending the session lets go of the shared panel, which would otherwise still work for an
    // editor that is being destroyed.
    deactivateColorPanel();
    // The popover was made without a parent, so it is deleted here. If it was never made or is
    // already gone, the pointer is null and the delete does nothing.
    delete m_popover.data();
}

void PZInspectorAttributedStringProperty::setDescriptionLoader(const DescriptionLoader &loader)
{
    // An empty loader brings back the built-in one, so the stored function can be called without a
    // test.
    descriptionLoader() = loader ? loader : DescriptionLoader(readParagraphStyleDescription);
}

void PZInspectorAttributedStringProperty::loadView()
{
    auto *root = new PZView;
    root->setObjectName(QStringLiteral("attributedStringProperty"));

    auto *control = new PZSegmentedControl;
    // Segments are selected independently of one another, since a colour segment may be on beside
    // an alignment. That one alignment at most is on is kept by selectSegment and
    // updateSegmentedControl.
    control->setTrackingMode(PZSegmentedControl::SelectAny);
    control->setFont(PZEditorConventions::smallControlFont());
    control->setSegmentCount(SegmentCount);
    const QString images[] = { QStringLiteral("PZAttributedStringAlignLeft"),
        QStringLiteral("PZAttributedStringAlignCenter"),
        QStringLiteral("PZAttributedStringAlignRight"),
        QStringLiteral("PZAttributedStringAlignJustified"),
        QStringLiteral("PZAttributedStringAlignNatural") };
    const QString tips[]
        = { tr("Align Left"), tr("Align Center"), tr("Align Right"), tr("Align Justified"),
              tr("Align Natural"), tr("Text Color"), tr("Background Color"), tr("More...") };
    for (int segment = 0; segment < SegmentCount; ++segment) {
        // The images cover the alignment segments alone. The colour segments get swatches drawn
        // from their current colours below, and the last one a text label.
        if (segment <= AlignNaturalSegment)
            control->setIcon(segmentImage(images[segment]), segment);
        control->setToolTip(tips[segment], segment);
    }
    control->setIcon(textColorImageForColor(m_textColor), TextColorSegment);
    control->setIcon(backgroundColorImageForColor(m_backgroundColor), BackgroundColorSegment);
    control->setLabel(QStringLiteral("..."), MoreSegment);
    // The control emits its activation within its own guarded entry.
    platform::connectEntry("attributed string segment", control, &PZSegmentedControl::activated,
        this, &PZInspectorAttributedStringProperty::selectSegment);
    m_segmentedControl = control;
    auto *host = new PZResizableSegmentedControlView(control);
    m_resizableSegmentedControlView = host;

    auto *scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("textScrollView"));
    scroll->setFrameShape(QFrame::StyledPanel);
    scroll->setFrameShadow(QFrame::Sunken);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setBackgroundRole(QPalette::Base);
    m_scrollView = scroll;

    auto *textView = new PZInspectorTextView;
    textView->setAcceptRichText(false);
    textView->setAlignment(Qt::AlignLeft);
    textView->setFont(PZEditorConventions::smallControlFont());
    QPalette palette = textView->palette();
    palette.setColor(QPalette::Base, Qt::white);
    palette.setColor(QPalette::Text, QApplication::palette().color(QPalette::Text));
    textView->setPalette(palette);
    textView->document()->setDocumentMargin(2);
    textView->setTarget(this);
    PZFieldUndoHandoff::install(textView);
    // This is the name under which the constructor registered the action, and the target set above
    // is this editor, so the two have to stay in step.
    textView->setAction(QStringLiteral("userDidChangeValue"));
    textView->setDelegate(this);
    scroll->setWidget(textView);
    // The text wraps at the viewport's width, so a new width can change the height it needs;
    // eventFilter picks up the resize.
    filterEventsOf(scroll->viewport(), scroll);
    m_textView = textView;
    // The signal comes for typing and for filling by showText alike; textDidChange tells them
    // apart by m_showingText.
    platform::connectEntry("attributed string edit", textView->document(),
        &QTextDocument::contentsChange, this, &PZInspectorAttributedStringProperty::textDidChange);
    platform::connectEntry(
        "attributed string selection", textView, &QTextEdit::cursorPositionChanged, this, [this] {
            // While showText refills the document the cursor moves through half-filled text, so
            // nothing is folded then.
            if (!m_showingText.isLocked())
                updateSegmentedControl();
        });

    // The segments and the font editor across the whole width, then 2 points lower the text
    // and its caption, 2 points from the sides.
    auto *layout = new StackLayout(Qt::Vertical, root);
    layout->setMargins(QMarginsF(0, 0, 0, 2));
    layout->addWidget(host);
    layout->addWidget(m_fontProperty->view());
    StackLayout::ItemRule rule;
    rule.spacingAfter = 2;
    layout->setRule(m_fontProperty->view(), rule);
    StackLayout::ItemRule inset;
    inset.crossStart = 2;
    inset.crossEnd = 2;
    layout->addWidget(scroll);
    layout->setRule(scroll, inset);
    auto *note = new QLabel;
    note->setObjectName(QStringLiteral("partNote"));
    note->setFont(PZEditorConventions::smallControlFont());
    note->setWordWrap(true);
    // 2 points below the text, as the text is below the font editor.
    note->setContentsMargins(0, 2, 0, 0);
    note->setForegroundRole(QPalette::PlaceholderText);
    note->setVisible(false);
    layout->addWidget(note);
    layout->setRule(note, inset);
    m_partNote = note;
    m_label = PZEditorConventions::captionLabel(title());
    // There may be no caption label; captionView then returns null.
    if (m_label) {
        layout->addWidget(m_label);
        layout->setRule(m_label, inset);
    }
    setView(root);
    updateScrollViewHeight();
}

bool PZInspectorAttributedStringProperty::eventFilter(QObject *watched, QEvent *event)
{
    // The filter only watches: the height is brought up to date and the event still goes on to the
    // base.
    if (m_scrollView && watched == m_scrollView->viewport() && event->type() == QEvent::Resize)
        platform::isolatedCall("attributed string resize", [this] { updateScrollViewHeight(); });
    return PZInspectorProperty::eventFilter(watched, event);
}

void PZInspectorAttributedStringProperty::updateScrollViewHeight()
{
    if (!m_scrollView || !m_textView)
        return;
    const qreal text = m_textView->sizeHint().height();
    const int frame = 2 * m_scrollView->frameWidth();
    // With a frame 1 wide, a text 16 high needs 18 and is raised to 19, while one 600 high is held
    // at 500 and scrolls.
    const int height = int(std::clamp(text + frame, minimumTextHeight, maximumTextHeight));
    // The height is set only when it differs. A new height resizes the viewport, which leads back
    // here through eventFilter, and the test ends that round.
    if (m_scrollView->height() != height || m_scrollView->minimumHeight() != height)
        m_scrollView->setFixedHeight(height);
}

// To be called after a change of the text or its formats: the view's size and baseline are dropped
// first, so that the height is worked out from the new text.
void PZInspectorAttributedStringProperty::invalidateTextSize()
{
    if (!m_textView)
        return;
    m_textView->updateGeometry();
    m_textView->invalidateBaselineOffsetFromBottom();
    updateScrollViewHeight();
}

platform::Range PZInspectorAttributedStringProperty::selectedRange() const
{
    if (!m_textView)
        return {};
    const QTextCursor cursor = m_textView->textCursor();
    // The document holds one position for each UTF-16 unit of m_text, so these positions serve
    // directly as offsets into it. Without a text view the range is empty.
    return { quint64(cursor.selectionStart()),
        quint64(cursor.selectionEnd() - cursor.selectionStart()) };
}

void PZInspectorAttributedStringProperty::setSelectedRange(const platform::Range &range)
{
    if (!m_textView)
        return;
    const qsizetype size = m_text.string.size();
    // Both ends are held within the text. In a text of 10, location 8 with length 5 selects 8 to
    // 10, and location 12 puts the caret at 10.
    const qsizetype location = qsizetype(std::min<quint64>(range.location, quint64(size)));
    const qsizetype end
        = qsizetype(std::min<quint64>(quint64(location) + range.length, quint64(size)));
    QTextCursor cursor(m_textView->document());
    cursor.setPosition(int(location));
    // The first position becomes the anchor and this one the caret, so the caret ends up at the
    // end of the range whichever way the user selected it.
    cursor.setPosition(int(end), QTextCursor::KeepAnchor);
    m_textView->setTextCursor(cursor);
}

// Fills the document from the kept text: one block per paragraph, whose format comes from the
// paragraph style of its first character, and one fragment per run.
void PZInspectorAttributedStringProperty::showText()
{
    if (!m_textView)
        return;
    // Held until the function returns, as contentsChange can come as late as endEditBlock. Without
    // it textDidChange would compare a half-filled document with m_text and cut the kept text down
    // to it.
    const platform::GuardLocker showing(m_showingText);
    QTextDocument *document = m_textView->document();
    const QFont defaultFont = m_textView->font();
    document->clear();
    QTextCursor cursor(document);
    // Groups the insertions and formats into one change, so the document is not laid out again for
    // each run.
    cursor.beginEditBlock();
    const AttributedString text = strings::normalized(m_text);
    qsizetype start = 0;
    for (const AttributedString::Run &run : text.runs) {
        cursor.insertText(
            text.string.mid(start, run.length), charFormat(run.attributes, defaultFont));
        start += run.length;
    }
    // The blocks exist only once the text is in, so their formats are set in a second pass. A
    // block's position is also the offset of its first character in the text.
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        QTextCursor blockCursor(block);
        blockCursor.setBlockFormat(blockFormat(strings::attributesAt(text, block.position())));
    }
    cursor.endEditBlock();
}

// Carries an edit of the document into the kept text: the part between what stayed the same
// at both ends is replaced, taking the attributes of the character before it.
void PZInspectorAttributedStringProperty::textDidChange(int, int, int)
{
    if (m_showingText.isLocked() || !m_textView)
        return;
    // The signal's own numbers are not used; the two texts are compared instead. From "abcd" to
    // "abXd" the prefix is 2 and the suffix 1, so one character is removed and "X" goes in at 2
    // with the attributes of "b".
    const QString now = documentText(m_textView->document());
    const QString &before = m_text.string;
    const auto [prefix, suffix] = strings::sharedEnds(before, now, &strings::sameCharacter);
    const qsizetype removed = before.size() - prefix - suffix;
    const QString inserted = now.mid(prefix, now.size() - prefix - suffix);
    // A change of formats alone is reported as well and leaves the characters as they were.
    if (removed == 0 && inserted.isEmpty())
        return;
    // At the very beginning there is no character before the edit, so the attributes at 0 are
    // taken.
    const QVariantMap attributes = strings::attributesAt(m_text, prefix > 0 ? prefix - 1 : 0);
    strings::replaceCharacters(&m_text, prefix, removed, inserted, attributes);
    // The document already shows the edit, so it is not filled again, which would also move the
    // caret. The owner's value is not touched here; that is left to userDidChangeValue.
    invalidateTextSize();
}

void PZInspectorAttributedStringProperty::updateView()
{
    if (!isViewLoaded() || !m_textView)
        return;
    // Read before showText, which clears the document and the selection with it.
    const platform::Range remembered = selectedRange();
    const QVariant value = reflectedValue();
    if (platform::isMarker(value)) {
        m_textView->setPlaceholderString(
            platform::isMarker(value, platform::MarkerKind::MultipleValues) ? tr("Multiple Values")
                                                                            : tr("No Selection"));
        // With a marker there is no single text to show: the document is emptied so that the
        // placeholder appears, and typing is closed.
        takeValue({});
        showText();
        m_textView->setReadOnly(true);
    } else {
        m_textView->setPlaceholderString(m_placeholder);
        // A plain string is taken without runs and so without attributes; a value of another type
        // shows as empty text.
        if (value.metaType() == QMetaType::fromType<AttributedString>())
            takeValue(value.value<AttributedString>());
        else if (value.metaType() == QMetaType::fromType<QString>())
            takeValue({ value.toString(), {} });
        else
            takeValue({});
        showText();
        // m_showsPart was set by takeValue just above, so this has to come after it.
        m_textView->setReadOnly(m_showsPart);
        // The selection stays where it still fits: cut at the new end, and a caret at the end
        // of the text stays at the end.
        const quint64 length = quint64(m_text.string.size());
        platform::Range fitted = remembered;
        // In a text of 10, a remembered 8 with length 5 becomes 8 with length 2, a caret at 10
        // stays, and a location of 12 falls back to the empty range.
        if (fitted.location > length)
            fitted = {};
        else if (fitted.location + fitted.length > length)
            fitted.length = length - fitted.location;
        setSelectedRange(fitted);
    }
    updateSegmentedControl();
    invalidateTextSize();
}

// Sets m_text to what can be shown of the value, in steps that each work on the result of the one
// before: cut to length, frame markers replaced, long clusters broken, costly layout brought down.
// Had any of them to act, m_showsPart is set and the value cannot be edited. The text view must
// exist, as its font gives the default size.
void PZInspectorAttributedStringProperty::takeValue(const AttributedString &value)
{
    const qsizetype length = value.string.size();
    const qsizetype shown = shownLength(value);
    const bool cut = shown < length;
    // Runs past the shown beginning are cut off; the ellipsis takes no attributes.
    AttributedString text = strings::normalized(
        cut ? AttributedString { platform::boundedText(value.string, shown), value.runs } : value);
    // The text view's cursor would make a paragraph of each frame marker, which no target reads
    // as its text: each shows as a stand-in, character for character.
    const bool markers
        = std::any_of(text.string.cbegin(), text.string.cend(), &strings::isFrameMarker);
    if (markers)
        std::replace_if(text.string.begin(), text.string.end(), &strings::isFrameMarker,
            QChar(QChar::ReplacementCharacter));
    // A cluster of more marks than the companion takes from a peer would hold the view for
    // seconds as Qt shapes it: the marks past the bound show as stand-ins too.
    const bool standIns = strings::breakLongClusters(&text.string) || markers;
    // What would cost too much to lay out shows with its sizes, spacing and heights brought
    // down, by the rule the companion holds a peer's writes to.
    const double defaultPointSize = m_textView->font().pointSizeF();
    const strings::LayoutCost cost = strings::layoutCost(text, defaultPointSize);
    // An empty refusal means the layout is within bounds. The cost is measured on the text as
    // already cut and replaced, so what was dropped does not count.
    const bool costly = !strings::layoutRefusal(cost).isEmpty();
    m_text = costly ? strings::clampedToLayoutBounds(text, cost) : text;
    // Each of the three means that m_text differs from the owner's value, and writing it back
    // would lose the difference.
    m_showsPart = cut || costly || standIns;
    updatePartNote(cut ? length : -1, costly, standIns);
}

// A wholeLength of -1 means the text was not cut. The reasons can hold together, and their
// sentences are then joined in one note.
void PZInspectorAttributedStringProperty::updatePartNote(
    qsizetype wholeLength, bool clamped, bool standIns)
{
    if (m_partNote) {
        QStringList notes;
        // The shown beginning without its ellipsis.
        if (wholeLength >= 0)
            notes.append(tr("Showing the first %L1 of %L2 characters; too long to edit here.")
                             .arg(m_text.string.size() - 1)
                             .arg(wholeLength));
        if (clamped)
            notes.append(tr("Shown with smaller sizes, fewer fonts, spacing and line heights; too "
                            "costly to lay out to edit here."));
        if (standIns)
            notes.append(tr("Shown with \uFFFD for characters a text view keeps for its frames "
                            "and for marks past %1 on one character; not editable here.")
                             .arg(strings::MaxCombiningRun));
        m_partNote->setText(notes.join(u' '));
        m_partNote->setVisible(m_showsPart);
    }
    // Every way of changing the text is closed while a part shows.
    if (m_resizableSegmentedControlView)
        m_resizableSegmentedControlView->setEnabled(!m_showsPart);
    // Whether the view is loaded is asked first, so that view() is not called for a font editor
    // that has none yet.
    if (QWidget *font = m_fontProperty->isViewLoaded() ? m_fontProperty->view() : nullptr)
        font->setEnabled(!m_showsPart);
}

void PZInspectorAttributedStringProperty::userDidChangeValue(QObject *sender)
{
    // A part of the value would be written in place of the whole: the part shows again as it
    // came.
    if (m_showsPart) {
        updateView();
        return;
    }
    // Left invalid, this stands for nil, which an empty text becomes when nil values are allowed;
    // otherwise an empty text is written as an empty attributed string.
    QVariant written;
    if (!(m_allowsNilValues && m_text.string.isEmpty()))
        written = QVariant::fromValue(strings::normalized(m_text));
    const QVariant current = reflectedValue();
    // Behind a marker there is no single value, and the text shown is empty; writing it would put
    // that in place of what the owner has.
    if (platform::isMarker(current))
        return;
    // Content is compared only where both sides are attributed strings. Nil, or an owner's value
    // of another type such as a plain string, goes through the general comparison.
    const bool same
        = written.isValid() && current.metaType() == QMetaType::fromType<AttributedString>()
        ? strings::sameContent(m_text, current.value<AttributedString>())
        : platform::isEqual(written, current);
    // Leaving the editor without a change neither writes nor reaches the base, so no action is
    // sent.
    if (same)
        return;
    if (written.isValid())
        setReflectedValue(written);
    else
        PZEditorConventions::writeNilValue(this);
    // The base comes after the write, so whatever it sets off finds the new value.
    PZInspectorProperty::userDidChangeValue(sender);
}

void PZInspectorAttributedStringProperty::enumerateAttributesForSelection(
    const AttributesBlock &block) const
{
    PZParameterAssertText(block, "block");
    if (!m_textView || m_text.string.isEmpty())
        return;
    const platform::Range range = selectedRange();
    const qsizetype size = m_text.string.size();
    const qsizetype location = qsizetype(std::min<quint64>(range.location, quint64(size)));
    // A selection calls the block for its runs. A caret calls it once with length 0 and the
    // attributes of the character after it, or of the last one when it stands at the end: in a
    // text of 5, a caret at 5 reads index 4. An empty text makes no call.
    if (range.length > 0) {
        strings::enumerateRuns(m_text, location, qsizetype(range.length),
            [&](qsizetype at, qsizetype length, const QVariantMap &attributes) {
                block(m_text, at, length, attributes);
            });
        return;
    }
    const qsizetype index = location == size ? size - 1 : location;
    block(m_text, location, 0, strings::attributesAt(m_text, index));
}

void PZInspectorAttributedStringProperty::updateSegmentedControl()
{
    const QList<paragraphstylevalues::Value> &paragraphValues = paragraphstylevalues::all();
    // Each fold starts as "no selection" and takes in one run after another. Where the block is
    // never called, as for an empty text, the marker stays and the editors show that there is
    // nothing to edit.
    QVariant textColor = platform::noSelectionMarker();
    QVariant backgroundColor = platform::noSelectionMarker();
    QVariant font = platform::noSelectionMarker();
    QList<QVariant> folded(paragraphValues.size(), platform::noSelectionMarker());
    enumerateAttributesForSelection(
        [&](const AttributedString &, qsizetype, qsizetype, const QVariantMap &attributes) {
            textColor = combinedValueWithValue(
                attributes.value(strings::ForegroundColorAttribute), textColor);
            backgroundColor = combinedValueWithValue(
                attributes.value(strings::BackgroundColorAttribute), backgroundColor);
            font = combinedValueWithValue(attributes.value(strings::FontAttribute), font);
            // Text without a paragraph style is laid out with the default one.
            const QVariant style = attributes.value(strings::ParagraphStyleAttribute);
            const auto paragraphStyle
                = style.metaType() == QMetaType::fromType<platform::ParagraphStyle>()
                ? style.value<platform::ParagraphStyle>()
                : platform::ParagraphStyle();
            for (qsizetype i = 0; i < paragraphValues.size(); ++i)
                folded[i] = combinedValueWithValue(
                    paragraphstylevalues::read(paragraphStyle, paragraphValues[i]), folded[i]);
        });
    // The folded values are set under the names the other editors use: the font editor works on
    // "font", and the paragraph values go by the names in their table.
    setProperty("textColor", textColor);
    setProperty("backgroundColor", backgroundColor);
    setProperty("font", font);
    for (qsizetype i = 0; i < paragraphValues.size(); ++i)
        setProperty(paragraphValues[i].name, folded[i]);

    if (m_segmentedControl) {
        // A marker is not a number, so a selection without one common alignment leaves the
        // alignment segments off. For the value 2 only segment 1, the centre one, is on.
        const bool known = platform::isNumber(m_alignment);
        for (int segment = AlignLeftSegment; segment <= AlignNaturalSegment; ++segment)
            m_segmentedControl->setSelected(known
                    && platform::unsignedLongLongValue(m_alignment) == alignmentForSegment(segment),
                segment);
    }
    updateColorSegments();
    updateColorPanel();
}

void PZInspectorAttributedStringProperty::updateColorSegments()
{
    if (!m_segmentedControl)
        return;
    m_segmentedControl->setIcon(textColorImageForColor(m_textColor), TextColorSegment);
    m_segmentedControl->setIcon(
        backgroundColorImageForColor(m_backgroundColor), BackgroundColorSegment);
}

void PZInspectorAttributedStringProperty::setAttribute(const QString &name, const QVariant &value)
{
    // The range is read before the document is filled again, and it stays valid because attributes
    // do not change the length. A caret covers no characters, so nothing changes.
    const platform::Range range = selectedRange();
    if (range.length == 0)
        return;
    strings::setAttribute(&m_text, name, value, qsizetype(range.location), qsizetype(range.length));
    showEditedText(range);
}

void PZInspectorAttributedStringProperty::showEditedText(const platform::Range &range)
{
    // The order matters: filling the document loses the selection, which is therefore set again
    // from the caller's range, and the height follows from the new formats.
    showText();
    setSelectedRange(range);
    invalidateTextSize();
}

void PZInspectorAttributedStringProperty::changeParagraphStylesOfSelection(
    const std::function<void(platform::ParagraphStyle *style)> &change)
{
    const platform::Range range = selectedRange();
    // A paragraph style belongs to whole paragraphs, so the selection is widened to them. Unlike
    // setAttribute this works for a caret too, changing the paragraph it stands in.
    const strings::TextRange widened = strings::paragraphRange(
        m_text.string, qsizetype(range.location), qsizetype(range.length));
    // Each paragraph keeps its own other values: its style is that of its own first character.
    qsizetype start = widened.location;
    const qsizetype end = widened.location + widened.length;
    while (start < end) {
        const strings::TextRange paragraph = strings::paragraphRange(m_text.string, start, 0);
        // At least one character is taken, so that the loop moves on even where the paragraph
        // found is empty.
        const qsizetype length = std::max<qsizetype>(paragraph.length, 1);
        const QVariant found
            = strings::attributesAt(m_text, start).value(strings::ParagraphStyleAttribute);
        auto style = found.value<platform::ParagraphStyle>();
        change(&style);
        strings::setAttribute(
            &m_text, strings::ParagraphStyleAttribute, QVariant::fromValue(style), start, length);
        start += length;
    }
    // The selection goes back to what the user had, not to the widened range.
    showEditedText(range);
}

void PZInspectorAttributedStringProperty::setAlignmentForSelection(quint64 alignment)
{
    // Relies on the alignment being the first entry of the table; reordering the table would make
    // this write another value.
    const paragraphstylevalues::Value &value = paragraphstylevalues::all().first();
    changeParagraphStylesOfSelection([&](platform::ParagraphStyle *style) {
        paragraphstylevalues::write(style, value, QVariant::fromValue(alignment));
    });
}

void PZInspectorAttributedStringProperty::selectSegment(int segment)
{
    if (!m_segmentedControl)
        return;
    if (segment >= AlignLeftSegment && segment <= AlignNaturalSegment) {
        // The control does not turn the other alignments off by itself, so exactly one is set on
        // here before the text is changed and written.
        for (int other = AlignLeftSegment; other <= AlignNaturalSegment; ++other)
            m_segmentedControl->setSelected(other == segment, other);
        setAlignmentForSelection(alignmentForSegment(segment));
        userDidChangeValue(m_segmentedControl);
    } else if (segment == TextColorSegment) {
        // The two colour segments exclude each other because there is one panel. They stay on
        // while it works for this editor, until colorPanelDidEnd turns them off.
        m_segmentedControl->setSelected(true, TextColorSegment);
        m_segmentedControl->setSelected(false, BackgroundColorSegment);
        activateTextColorPanel();
    } else if (segment == BackgroundColorSegment) {
        m_segmentedControl->setSelected(false, TextColorSegment);
        m_segmentedControl->setSelected(true, BackgroundColorSegment);
        activateBackgroundColorPanel();
    } else if (segment == MoreSegment) {
        // This segment works as a plain button and does not stay selected.
        m_segmentedControl->setSelected(false, MoreSegment);
        showParagraphStyleInspector();
    }
}

void PZInspectorAttributedStringProperty::fontDidChange()
{
    // Over several fonts only a size step changes the text, and has done so already; the
    // write-back then finds whether anything changed.
    if (m_font.isValid() && !platform::isMarker(m_font))
        setAttribute(strings::FontAttribute, m_font);
    // Called in either case: after a size step the text has changed but has not been written yet.
    userDidChangeValue(nullptr);
}

void PZInspectorAttributedStringProperty::fontSizesDidStep(double points)
{
    const platform::Range range = selectedRange();
    struct SteppedRun
    {
        qsizetype at;
        qsizetype length;
        platform::Font font;
    };
    // The stepped fonts are gathered first, because setting an attribute changes the very runs
    // being walked.
    QList<SteppedRun> runs;
    enumerateAttributesForSelection([&](const AttributedString &, qsizetype at, qsizetype length,
                                        const QVariantMap &attributes) {
        const QVariant font = attributes.value(strings::FontAttribute);
        // A caret reports length 0, and runs without a font have no size of their own to step;
        // both are left alone.
        if (length == 0 || font.metaType() != QMetaType::fromType<platform::Font>())
            return;
        auto moved = font.value<platform::Font>();
        // Each run moves from its own size, so the differences remain: 12 and 18 stepped by 1
        // become 13 and 19. A size does not fall below 1, so 1.5 stepped by -1 gives 1.
        moved.size = std::max(1.0, moved.size + points);
        runs.append({ at, length, moved });
    });
    if (runs.isEmpty())
        return;
    for (const SteppedRun &run : std::as_const(runs))
        strings::setAttribute(
            &m_text, strings::FontAttribute, QVariant::fromValue(run.font), run.at, run.length);
    showEditedText(range);
}

QIcon PZInspectorAttributedStringProperty::textColorImageForColor(const QVariant &color)
{
    // The pixmap has 26 by 24 pixels at a ratio of 2, so the drawing below is in 13 by 12 points
    // and stays sharp on dense screens.
    QPixmap pixmap(QSize(13, 12) * 2);
    pixmap.setDevicePixelRatio(2);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    colorswatch::drawSwatch(&painter, color, QRectF(0, 0, 13, 12));
    return QIcon(pixmap);
}

QIcon PZInspectorAttributedStringProperty::backgroundColorImageForColor(const QVariant &color)
{
    QPixmap pixmap(QSize(13, 12) * 2);
    pixmap.setDevicePixelRatio(2);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    const QRectF bounds(0, 0, 13, 12);
    colorswatch::drawSwatch(&painter, color, bounds);
    painter.setFont(PZEditorConventions::smallControlFont());
    const QString letter = QStringLiteral("a");
    const QSizeF size = QFontMetricsF(painter.font()).size(Qt::TextSingleLine, letter);
    // The letter is centred on whole points and then moved up by one. A letter 6 wide starts at 3,
    // from 3.5; one 14 high starts at -2, from -1 less the 1.
    const QRectF area(std::floor((bounds.width() - size.width()) / 2),
        std::floor((bounds.height() - size.height()) / 2) - 1, size.width(), size.height());
    painter.setPen(Qt::black);
    painter.drawText(area, Qt::AlignCenter, letter);
    return QIcon(pixmap);
}

void PZInspectorAttributedStringProperty::updateColorPanel()
{
    // Without this test a mere move of the cursor would set the shared panel's colour while
    // another editor holds it.
    if (m_colorPanel.isActive())
        PZColorPanelSession::showColor(m_textColorActive ? m_textColor : m_backgroundColor);
}

// The panel is pointed at this editor once it is taken over: taking it over makes the editor
// that held it before let go, target included.
void PZInspectorAttributedStringProperty::activateTextColorPanel()
{
    // Set before the panel is taken over, because activateColorPanel chooses the colour it begins
    // with by this flag.
    m_textColorActive = true;
    activateColorPanel();
    PZColorPanel::sharedColorPanel()->setTarget(this, QStringLiteral("changeTextColor"));
    PZColorPanelSession::showColor(m_textColor);
}

void PZInspectorAttributedStringProperty::activateBackgroundColorPanel()
{
    m_textColorActive = false;
    activateColorPanel();
    PZColorPanel::sharedColorPanel()->setTarget(this, QStringLiteral("changeBackgroundColor"));
    PZColorPanelSession::showColor(m_backgroundColor);
}

void PZInspectorAttributedStringProperty::activateColorPanel()
{
    m_colorPanel.begin(m_textColorActive ? m_textColor : m_backgroundColor);
}

void PZInspectorAttributedStringProperty::deactivateColorPanel()
{
    m_colorPanel.end();
}

// Runs when the session ends, whichever way it ended, and turns both segments off without asking
// which was on.
void PZInspectorAttributedStringProperty::colorPanelDidEnd()
{
    if (!m_segmentedControl)
        return;
    m_segmentedControl->setSelected(false, TextColorSegment);
    m_segmentedControl->setSelected(false, BackgroundColorSegment);
}

void PZInspectorAttributedStringProperty::changeTextColor(QObject *sender)
{
    applyPanelColor(sender, TextColorSegment);
}

void PZInspectorAttributedStringProperty::changeBackgroundColor(QObject *sender)
{
    applyPanelColor(sender, BackgroundColorSegment);
}

// The panel's colour to the selected text as its foreground or background, when the panel still
// works for this editor; a panel another editor took over lets this one go.
void PZInspectorAttributedStringProperty::applyPanelColor(QObject *sender, Segment segment)
{
    auto *panel = qobject_cast<PZColorPanel *>(sender);
    // The panel's delegate tells whom it works for. A sender that is no panel ends the session
    // too.
    if (!panel || panel->delegate() != this) {
        deactivateColorPanel();
        return;
    }
    // While the panel reports that its colour is being updated nothing is applied, so that showing
    // the selection's colour is not taken for a choice of it.
    if (panel->isUpdatingColor())
        return;
    const bool foreground = segment == TextColorSegment;
    const QVariant color = QVariant::fromValue(platform::Color::fromQColor(panel->color()));
    // The property and the swatch take the colour even at a caret, where setAttribute leaves the
    // text as it is.
    setProperty(foreground ? "textColor" : "backgroundColor", color);
    if (m_segmentedControl)
        m_segmentedControl->setIcon(
            foreground ? textColorImageForColor(color) : backgroundColorImageForColor(color),
            segment);
    setAttribute(
        foreground ? strings::ForegroundColorAttribute : strings::BackgroundColorAttribute, color);
    userDidChangeValue(panel);
}

void PZInspectorAttributedStringProperty::loadParagraphStyleInspector()
{
    platform::Error error;
    PZInspectorSlice *slice = descriptionLoader()(this, &error);
    // On failure the slice stays unset, so the next opening tries to load it again; the message is
    // kept for the popover.
    if (!slice) {
        m_paragraphStyleError
            = error ? error.localizedDescription() : tr("The paragraph values could not be shown.");
        PZLog(inspectorLog, m_paragraphStyleError);
        return;
    }
    m_paragraphStyleError.clear();
    // A loader may return a slice that already has a parent, which is then left in charge of it.
    if (!slice->parent())
        slice->setParent(this);
    slice->setUsesAlternatingBackgroundColors(false);
    m_paragraphStyleInspector = slice;
}

void PZInspectorAttributedStringProperty::showParagraphStyleInspector()
{
    if (m_segmentedControl)
        m_segmentedControl->setSelected(false, MoreSegment);
    if (!m_paragraphStyleInspector)
        loadParagraphStyleInspector();
    // The popover is made at the first opening and kept for later ones; its content is chosen anew
    // each time.
    if (!m_popover) {
        m_popover = new PZPopover;
        m_popover->setObjectName(QStringLiteral("paragraphStylePopover"));
        m_popover->setContentInsets(QMarginsF(1, 1, 1, 1));
        m_popover->resize(popoverSize);
    }
    // The slice once it could be read; until then the reason it could not.
    QWidget *content = m_paragraphStyleInspector
        ? static_cast<QWidget *>(m_paragraphStyleInspector->view())
        : nullptr;
    if (!content) {
        // The message label is used again if the popover already shows one; a content view of
        // another kind gives null here and a new label is made.
        auto *message = qobject_cast<QLabel *>(m_popover->contentView());
        if (!message) {
            message = new QLabel;
            message->setObjectName(QStringLiteral("paragraphStyleError"));
            message->setWordWrap(true);
            message->setAlignment(Qt::AlignCenter);
            m_popover->setContentView(message);
        }
        message->setText(m_paragraphStyleError);
    } else {
        m_popover->setContentView(content);
    }
    if (!m_segmentedControl)
        return;
    // Below the last 10 points of the segmented control.
    const QRect bounds = m_segmentedControl->rect();
    // QRect::right() is one less than the edge, hence the 1 added: in a control 200 wide the strip
    // begins at 190 and is 10 wide.
    m_popover->showRelativeToRect(QRect(bounds.right() + 1 - 10, bounds.top(), 10, bounds.height()),
        m_segmentedControl, Qt::BottomEdge);
}

void PZInspectorAttributedStringProperty::valuesDidFinishChanging()
{
    // The values are read from the properties once and then applied to each paragraph of the
    // selection.
    const QList<paragraphstylevalues::Value> values = paragraphstylevalues::paragraphValues();
    QList<QVariant> numbers;
    for (const paragraphstylevalues::Value &value : values)
        numbers.append(property(value.name));
    changeParagraphStylesOfSelection([&](platform::ParagraphStyle *style) {
        for (qsizetype i = 0; i < values.size(); ++i) {
            // Where the paragraphs differ in a value, its property holds a marker instead of a
            // number; it is skipped, and each paragraph keeps its own.
            if (platform::isNumber(numbers[i]))
                paragraphstylevalues::write(style, values[i], numbers[i]);
        }
    });
    userDidChangeValue(nullptr);
}

QWidget *PZInspectorAttributedStringProperty::viewForBaselineAlignment()
{
    return m_segmentedControl ? static_cast<QWidget *>(m_segmentedControl)
                              : static_cast<QWidget *>(view());
}

QWidget *PZInspectorAttributedStringProperty::captionView() const
{
    return m_label;
}

void PZInspectorAttributedStringProperty::editorWillUninstall()
{
    // The panel is shared and stays open without this editor, so it is let go before the view
    // leaves; otherwise its colours would still come here.
    deactivateColorPanel();
}
