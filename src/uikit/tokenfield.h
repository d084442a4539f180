#pragma once

#include "uikit/tokenfielddelegate.h"

#include <QBasicTimer>
#include <QWidget>

class QMenu;

// A text field whose content is a row of tokens that wraps and grows with it. A rounded token
// is one object at one position, drawn as a rounded token (with a menu arrow when its delegate
// offers a menu); plain-text tokens and typed characters are text between the tokens, one
// position per character. Copy and paste carry the tokens and the plain text together.
// Setting the tokens from code never notifies; every user edit tells the delegate.
class PZTokenField : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(QString placeholderText READ placeholderText WRITE setPlaceholderText NOTIFY
            placeholderTextChanged)
    Q_PROPERTY(bool editable READ isEditable WRITE setEditable NOTIFY editableChanged)

public:
    struct Range
    {
        qsizetype start = 0;
        qsizetype length = 0;
        bool operator==(const Range &) const = default;
    };

    explicit PZTokenField(QWidget *parent = nullptr);
    ~PZTokenField() override;

    PZTokenFieldDelegate *delegate() const { return m_delegate; }
    // Not owned. Asks the new delegate about every token again.
    void setDelegate(PZTokenFieldDelegate *delegate);

    // The content as tokens: each rounded token, and each run of text between them as one
    // token holding the run.
    PZTokenList tokens() const;
    // Replaces the content, keeping the caret and selection at the same places of the text.
    void setTokens(const PZTokenList &tokens);

    QString placeholderText() const { return m_placeholder; }
    void setPlaceholderText(const QString &text);
    // A field that is not editable can still be selected and copied from.
    bool isEditable() const { return m_editable; }
    void setEditable(bool editable);
    bool hasFrame() const { return m_frame; }
    void setFrame(bool frame);

    // Positions count one per rounded token and one per character of text.
    qsizetype positionCount() const { return m_items.size(); }
    Range selectedRange() const;
    void setSelectedRange(Range range);
    // Puts the text, as typed characters, in place of the range; no notification.
    void replaceRange(Range range, const QString &text);

    // False, and nothing removed by a cut, when the clipboard did not take the selection.
    bool copy();
    bool cut();
    void paste();
    void selectAll();

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

signals:
    void placeholderTextChanged();
    void editableChanged();
    void textEdited();
    // Focus left the field after it was edited, or Return was pressed.
    void editingFinished();
    void returnPressed();

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void timerEvent(QTimerEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    void changeEvent(QEvent *event) override;

    // The space between the widget's edges and its content.
    QRect contentRect(const QRect &bounds) const;
    // The first line's baseline, from the widget's top edge.
    int firstBaselineFromTop() const;
    // Called after the content, the frame or the font changed, whether by the user or by code.
    virtual void contentDidChange() { }

private:
    struct Item
    {
        PZToken token; // a plain item holds one character
        bool rounded = false;
        QString display;
        bool hasMenu = false;
    };
    struct Layout;

    QList<Item> itemsForTokens(const PZTokenList &tokens);
    Item plainItem(QChar character) const;
    PZTokenList tokensInRange(qsizetype from, qsizetype to) const;
    qsizetype textOffset(qsizetype position) const;
    qsizetype positionForTextOffset(qsizetype offset, bool snapToEnd) const;

    Layout layout(int width) const;
    qsizetype positionAt(const QPoint &point) const;
    qsizetype itemAt(const QPoint &point) const;
    bool isOnMenuArrow(qsizetype item, const QPoint &point) const;

    void moveCaret(qsizetype position, bool extend);
    void insertTokens(const PZTokenList &tokens);
    void insertItems(const QList<Item> &items);
    void removeSelection();
    void userDidEdit();
    void popUpMenu(qsizetype item);
    void startDrag();
    void restartBlinking();
    void contentChanged();

    PZTokenFieldDelegate *m_delegate = nullptr;
    QList<Item> m_items;
    qsizetype m_anchor = 0;
    qsizetype m_caret = 0;
    QString m_placeholder;
    bool m_editable = true;
    bool m_frame = true;
    bool m_edited = false;
    bool m_caretVisible = false;
    bool m_mayDrag = false;
    QPoint m_pressPoint;
    QBasicTimer m_blink;
    QMenu *m_menu = nullptr;
    QList<PZTokenMenuItem> m_menuItems;
};
