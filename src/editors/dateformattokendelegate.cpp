/*
 * Connects token fields to the syntax of one date-format behaviour. A text change or a chosen menu
 * item in the editable field ends in updateTokens(), which joins the token values into one format
 * string and splits it again, so the tokens follow from the text alone. Styles, titles and menus
 * are worked out on request from a token's value and its symbol type. Preset fields share the
 * styles and titles, but the menu and change handlers ignore them.
 */
#include "editors/dateformattokendelegate.h"

#include "editors/dateformatter.h"
#include "editors/dateformatvariants.h"
#include "uikit/tokenfield.h"

PZDateFormatTokenDelegate::PZDateFormatTokenDelegate(PZDateFormatBehavior behavior)
    : m_syntax(PZDateFormatSyntax::forBehavior(behavior))
    , m_date(PZDateFormatter::sampleDate())
{ }

PZDateFormatTokenDelegate::~PZDateFormatTokenDelegate()
{
    // The fields are held by QPointer, so one destroyed earlier reads as null here. A field that
    // has been given another delegate in the meantime keeps it; those still pointing at this
    // object are reset, or they would be left with a dangling pointer.
    QList<QPointer<PZTokenField>> fields = m_presetFields;
    fields.append(m_tokenField);
    for (const QPointer<PZTokenField> &field : fields) {
        if (field && field->delegate() == this)
            field->setDelegate(nullptr);
    }
}

void PZDateFormatTokenDelegate::setTokenField(PZTokenField *field)
{
    m_tokenField = field;
    if (field)
        field->setDelegate(this);
}

void PZDateFormatTokenDelegate::addPresetField(PZTokenField *field)
{
    m_presetFields.append(field);
    field->setDelegate(this);
}

QString PZDateFormatTokenDelegate::displayStringForSymbol(const QString &symbol) const
{
    if (m_syntax.symbolTypeForSymbol(symbol) == PZDateSymbolType::Literal)
        return symbol;
    PZDateFormatter &formatter = PZDateFormatter::sharedDisplayFormatter(m_syntax.behavior());
    // Other tokens use the same formatter and leave their own format in it, so the format is set
    // again before each use.
    formatter.setDateFormat(symbol);
    return formatter.stringFromDate(m_date);
}

QList<PZTokenMenuItem> PZDateFormatTokenDelegate::menuItemsForSymbol(const QString &symbol) const
{
    QList<PZTokenMenuItem> items;
    const PZDateSymbolType type = m_syntax.symbolTypeForSymbol(symbol);
    if (type == PZDateSymbolType::Literal)
        return items;
    for (const PZDateFormatVariant &variant : PZDateFormatVariants(m_syntax.behavior(), type)) {
        const QString pattern = variant.pattern;
        const bool checked = !pattern.isEmpty() && pattern == symbol;
        switch (variant.kind) {
        case PZDateFormatVariant::Sample:
            items.append(
                { PZTokenMenuItem::Choice, displayStringForSymbol(pattern), pattern, checked });
            break;
        case PZDateFormatVariant::PaddedSample:
            items.append({ PZTokenMenuItem::Choice,
                displayStringForSymbol(pattern) + tr(" (Padded)"), pattern, checked });
            break;
        case PZDateFormatVariant::Titled:
            // The tables hold titles untranslated. The context given here must match the one in
            // their QT_TRANSLATE_NOOP marks, or the English text is shown.
            items.append({ PZTokenMenuItem::Choice,
                QCoreApplication::translate("PZDateFormatVariant", variant.title), pattern,
                checked });
            break;
        case PZDateFormatVariant::Header:
            items.append({ PZTokenMenuItem::Header,
                QCoreApplication::translate("PZDateFormatVariant", variant.title), QString(),
                false });
            break;
        case PZDateFormatVariant::Separator:
            items.append({ PZTokenMenuItem::Separator, QString(), QString(), false });
            break;
        }
    }
    return items;
}

void PZDateFormatTokenDelegate::updateTokens()
{
    if (!m_tokenField)
        return;
    const QString format = PZDateFormatSyntax::dateFormatFromTokens(m_tokenField->tokens());
    m_tokenField->setTokens(m_syntax.tokensForString(format));
}

PZTokenFieldDelegate::TokenStyle PZDateFormatTokenDelegate::styleForToken(
    PZTokenField *, const PZToken &token)
{
    return m_syntax.symbolTypeForSymbol(token.value()) == PZDateSymbolType::Literal
        ? TokenStyle::PlainText
        : TokenStyle::Rounded;
}

QString PZDateFormatTokenDelegate::displayStringForToken(PZTokenField *, const PZToken &token)
{
    return displayStringForSymbol(token.value());
}

bool PZDateFormatTokenDelegate::hasMenuForToken(PZTokenField *field, const PZToken &token)
{
    return field && field == m_tokenField
        && m_syntax.typeHasMenu(m_syntax.symbolTypeForSymbol(token.value()));
}

QList<PZTokenMenuItem> PZDateFormatTokenDelegate::menuForToken(
    PZTokenField *field, const PZToken &token)
{
    // Asks the same question as the field does, so a preset field or a type without menu gets an
    // empty list even when this is called directly.
    if (!hasMenuForToken(field, token))
        return {};
    return menuItemsForSymbol(token.value());
}

// Replaces the selected token by the chosen variant and keeps the new token selected.
void PZDateFormatTokenDelegate::tokenMenuItemChosen(
    PZTokenField *field, const PZTokenMenuItem &item)
{
    // Headers and separators carry an empty value, so choosing one ends here and the format stays
    // as it is.
    if (!field || field != m_tokenField || item.value.isEmpty())
        return;
    const PZTokenField::Range selection = field->selectedRange();
    if (selection.length == 0)
        return;
    field->replaceRange(selection, item.value);
    // The inserted value counts as one token, so the new range has length 1 however many tokens
    // the old selection covered.
    field->setSelectedRange({ selection.start, 1 });
    updateTokens();
}

void PZDateFormatTokenDelegate::tokenFieldTextDidChange(PZTokenField *field)
{
    if (field && field == m_tokenField)
        updateTokens();
}
