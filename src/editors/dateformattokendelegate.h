#pragma once

#include "editors/dateformatsyntax.h"
#include "uikit/tokenfield.h"
#include "uikit/tokenfielddelegate.h"

#include "platform/valuetypes.h"

#include <QCoreApplication>
#include <QPointer>

// The token behaviour of the basic date-format editors for one formatter behaviour: literal
// text is plain, every date symbol a rounded token showing the sample date formatted by it,
// with a menu of variants in the editable field (never in a preset field). Every change of
// the field is split again at once, so typed pattern letters become tokens keystroke by
// keystroke while the format itself never changes by the split.
class PZDateFormatTokenDelegate : public PZTokenFieldDelegate
{
    Q_DECLARE_TR_FUNCTIONS(PZDateFormatTokenDelegate)

public:
    explicit PZDateFormatTokenDelegate(PZDateFormatBehavior behavior);
    ~PZDateFormatTokenDelegate() override;
    PZDateFormatTokenDelegate(const PZDateFormatTokenDelegate &) = delete;
    PZDateFormatTokenDelegate &operator=(const PZDateFormatTokenDelegate &) = delete;

    const PZDateFormatSyntax &syntax() const { return m_syntax; }
    platform::Date date() const { return m_date; }
    void setDate(const platform::Date &date) { m_date = date; }

    // The editable field: the only one whose tokens have menus. Becomes its delegate.
    PZTokenField *tokenField() const { return m_tokenField; }
    void setTokenField(PZTokenField *field);
    // A read-only field of preset tokens sharing this delegate.
    void addPresetField(PZTokenField *field);

    // The sample date formatted with the symbol alone, through the behaviour's shared
    // display formatter; a literal shows its own text.
    QString displayStringForSymbol(const QString &symbol) const;
    // The variants offered for a token of that value, the one equal to it checked.
    QList<PZTokenMenuItem> menuItemsForSymbol(const QString &symbol) const;

    // Joins the field's tokens and splits the format again.
    void updateTokens();

    TokenStyle styleForToken(PZTokenField *field, const PZToken &token) override;
    QString displayStringForToken(PZTokenField *field, const PZToken &token) override;
    bool hasMenuForToken(PZTokenField *field, const PZToken &token) override;
    QList<PZTokenMenuItem> menuForToken(PZTokenField *field, const PZToken &token) override;
    void tokenMenuItemChosen(PZTokenField *field, const PZTokenMenuItem &item) override;
    void tokenFieldTextDidChange(PZTokenField *field) override;

private:
    const PZDateFormatSyntax &m_syntax;
    platform::Date m_date;
    QPointer<PZTokenField> m_tokenField;
    QList<QPointer<PZTokenField>> m_presetFields;
};
