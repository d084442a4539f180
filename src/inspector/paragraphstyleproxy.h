#pragma once

#include "objectmodel/object.h"
#include "platform/valuetypes.h"

#include <QVariantMap>

// The paragraph style of one range of an attributed string as sixteen numbers that editors
// bind to by key ("alignment", "headIndent", "lineSpacing" …, see paragraphstylevalues.h).
// updateValues() reads the style of the range's first character into them (all nil when it
// has none); setValues() writes one new style, made from the platform's initial values and
// the numbers that are not nil, over every paragraph the range touches. Between the two the
// numbers are the only state: the proxy does not watch the text. The text is a value; callers
// read the changed text back with attributedString().
class PZParagraphStyleProxy : public platform::Object
{
    Q_OBJECT
    Q_PROPERTY(QVariant attributedString READ attributedStringValue WRITE setAttributedStringValue)
    Q_PROPERTY(QVariant range READ rangeValue WRITE setRangeValue)

public:
    struct Key
    {
        static constexpr QLatin1StringView attributedString { "attributedString" };
        static constexpr QLatin1StringView range { "range" };
    };

    explicit PZParagraphStyleProxy(QObject *parent = nullptr);

    platform::AttributedString attributedString() const { return m_attributedString; }
    void setAttributedString(const platform::AttributedString &string);
    platform::Range range() const { return m_range; }
    void setRange(const platform::Range &range);

    // One of the sixteen numbers by name; nil when unset.
    QVariant value(const QString &name) const { return m_values.value(name); }
    // Stores the number and tells the key's observers, also when it is unchanged.
    void setValue(const QString &name, const QVariant &number);

    // The style under the paragraph style attribute of the character at the range's location;
    // nil past the end of the text.
    QVariant paragraphStyleForRange() const;
    // Gives every paragraph the range touches exactly this style.
    void setParagraphStyleForRange(const platform::ParagraphStyle &style);

    void updateValues();
    void setValues();

    bool readKey(const QString &key, QVariant &value) const override;
    bool writeKey(const QString &key, const QVariant &value) override;
    bool answersKey(const QString &key) const override;
    bool automaticallyNotifiesObserversForKey(const QString &key) const override;

private:
    QVariant attributedStringValue() const;
    void setAttributedStringValue(const QVariant &value);
    QVariant rangeValue() const;
    void setRangeValue(const QVariant &value);

    platform::AttributedString m_attributedString;
    platform::Range m_range;
    QVariantMap m_values;
};
