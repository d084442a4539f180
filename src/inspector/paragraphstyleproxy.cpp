/*
 * Moves a paragraph style between an attributed string and a map of numbers reached by key. A
 * caller sets the text and the range, fills the map with updateValues(), changes numbers through
 * setValue() or writeKey(), and calls setValues() to build a style from the map and put it in the
 * text. Names in the paragraphstylevalues table go to the map; other keys go to the base class.
 */
#include "inspector/paragraphstyleproxy.h"

#include "inspector/paragraphstylevalues.h"
#include "platform/attributedstrings.h"

#include <algorithm>

namespace {

bool isValueName(const QString &key)
{
    const QList<paragraphstylevalues::Value> &values = paragraphstylevalues::all();
    return std::any_of(values.cbegin(), values.cend(),
        [&](const paragraphstylevalues::Value &value) { return key == QLatin1String(value.name); });
}

} // namespace

PZParagraphStyleProxy::PZParagraphStyleProxy(QObject *parent)
    : platform::Object(parent)
{ }

void PZParagraphStyleProxy::setAttributedString(const platform::AttributedString &string)
{
    willChangeValue(Key::attributedString);
    m_attributedString = string;
    didChangeValue(Key::attributedString);
}

void PZParagraphStyleProxy::setRange(const platform::Range &range)
{
    willChangeValue(Key::range);
    m_range = range;
    didChangeValue(Key::range);
}

void PZParagraphStyleProxy::setValue(const QString &name, const QVariant &number)
{
    // Announces the change itself; writeKey() stores in the same way but makes no such calls.
    willChangeValue(name);
    // Nil removes the entry, so setValues() leaves that number out of the style it builds.
    if (number.isValid())
        m_values.insert(name, number);
    else
        m_values.remove(name);
    didChangeValue(name);
}

QVariant PZParagraphStyleProxy::paragraphStyleForRange() const
{
    using namespace platform::attributedstrings;
    // Compared unsigned, before the cast to qsizetype, so a huge location cannot turn negative and
    // pass. A location equal to the size, as in an empty text, has no character to read.
    if (m_range.location >= quint64(m_attributedString.string.size()))
        return {};
    const QVariant style = attributesAt(m_attributedString, qsizetype(m_range.location))
                               .value(ParagraphStyleAttribute);
    return style.metaType() == QMetaType::fromType<platform::ParagraphStyle>() ? style : QVariant();
}

void PZParagraphStyleProxy::setParagraphStyleForRange(const platform::ParagraphStyle &style)
{
    using namespace platform::attributedstrings;
    const qsizetype size = m_attributedString.string.size();
    // Location is clamped first, so that size - location cannot go below zero. In a text of 10,
    // location 8 with length 5 becomes 8 and 2; location 20 becomes 10 with length 0.
    const qsizetype location = qsizetype(std::min<quint64>(m_range.location, quint64(size)));
    const qsizetype length = qsizetype(std::min<quint64>(m_range.length, quint64(size - location)));
    const TextRange paragraphs = paragraphRange(m_attributedString.string, location, length);
    // Works on a copy, so that the member still holds the old text when setAttributedString()
    // announces the coming change.
    platform::AttributedString text = m_attributedString;
    setAttribute(&text, ParagraphStyleAttribute, QVariant::fromValue(style), paragraphs.location,
        paragraphs.length);
    setAttributedString(text);
}

void PZParagraphStyleProxy::updateValues()
{
    const QVariant found = paragraphStyleForRange();
    const auto style = found.value<platform::ParagraphStyle>();
    for (const paragraphstylevalues::Value &value : paragraphstylevalues::all()) {
        // Without the validity test a missing style would show initial values instead of nil,
        // because read() falls back to them.
        setValue(QLatin1String(value.name),
            found.isValid() ? paragraphstylevalues::read(style, value) : QVariant());
    }
}

void PZParagraphStyleProxy::setValues()
{
    // Starts from a new style, so properties of the text's present style that the table does not
    // list are not carried over.
    platform::ParagraphStyle style;
    for (const paragraphstylevalues::Value &value : paragraphstylevalues::all()) {
        const QVariant number = m_values.value(QLatin1String(value.name));
        if (number.isValid())
            paragraphstylevalues::write(&style, value, number);
    }
    setParagraphStyleForRange(style);
}

bool PZParagraphStyleProxy::readKey(const QString &key, QVariant &value) const
{
    if (!isValueName(key))
        return platform::Object::readKey(key, value);
    // An unset name is still an answered key: the result is true with a nil value.
    value = m_values.value(key);
    return true;
}

bool PZParagraphStyleProxy::writeKey(const QString &key, const QVariant &value)
{
    if (!isValueName(key))
        return platform::Object::writeKey(key, value);
    if (value.isValid())
        m_values.insert(key, value);
    else
        m_values.remove(key);
    return true;
}

bool PZParagraphStyleProxy::answersKey(const QString &key) const
{
    return isValueName(key) || platform::Object::answersKey(key);
}

bool PZParagraphStyleProxy::automaticallyNotifiesObserversForKey(const QString &key) const
{
    // The setters of the text and the range announce themselves.
    if (key == QLatin1String("attributedString") || key == QLatin1String("range"))
        return false;
    return platform::Object::automaticallyNotifiesObserversForKey(key);
}

QVariant PZParagraphStyleProxy::attributedStringValue() const
{
    return QVariant::fromValue(m_attributedString);
}

void PZParagraphStyleProxy::setAttributedStringValue(const QVariant &value)
{
    setAttributedString(value.value<platform::AttributedString>());
}

QVariant PZParagraphStyleProxy::rangeValue() const
{
    return QVariant::fromValue(m_range);
}

void PZParagraphStyleProxy::setRangeValue(const QVariant &value)
{
    setRange(value.value<platform::Range>());
}
