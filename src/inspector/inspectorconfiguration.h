#pragma once

#include "inspector/descriptionelement.h"
#include "objectmodel/valuetransformer.h"
#include "platform/valuetypes.h"

#include <QDir>
#include <QList>
#include <QString>

#include <memory>
#include <optional>

// The typed, read-only view of one element of an inspector description: its name, its child
// elements, and each attribute read as one of the description's value kinds, with a default
// for an absent attribute (a present attribute is read even when its text is empty). Holds its
// element and the tree it belongs to, and nothing else; every call reads the element anew.
//
// Faults in an attribute's text throw PZDescriptionError with the element's file and line.
// Resource names resolve in one folder, the description bundle; only a plain file name there
// names a resource, so a description never reaches outside it.
class PZInspectorConfiguration
{
public:
    using Transformer = std::shared_ptr<platform::ValueTransformer>;

    // Reads the file and wraps its root element; fails with PZDescriptionError as
    // PZDescriptionElement::readFile does. The bundle is where its resource names resolve.
    static PZInspectorConfiguration fromFile(const QString &file, const QDir &bundle);

    PZInspectorConfiguration(std::shared_ptr<const PZDescriptionElement> tree,
        const PZDescriptionElement *element, const QDir &bundle);

    const PZDescriptionElement &element() const { return *m_element; }
    QString name() const { return m_element->name(); }
    QString file() const { return m_element->file(); }
    qint64 line() const { return m_element->line(); }
    const QDir &bundle() const { return m_bundle; }

    // Every child element, and those with exactly the name, in document order.
    QList<PZInspectorConfiguration> configurations() const;
    QList<PZInspectorConfiguration> configurationsNamed(const QString &name) const;

    bool hasValueNamed(const QString &name) const;
    QString stringValueNamed(const QString &name, const QString &defaultValue) const;
    // The text, or for an absent attribute the default, looked up in the application's
    // translations; a text without a translation, an empty one and a null one stay as they are.
    QString localizedStringValueNamed(const QString &name, const QString &defaultValue) const;
    bool booleanValueNamed(const QString &name, bool defaultValue) const;
    qint64 integerValueNamed(const QString &name, qint64 defaultValue) const;
    quint64 unsignedIntegerValueNamed(const QString &name, quint64 defaultValue) const;
    double doubleValueNamed(const QString &name, double defaultValue) const;
    // A method name: the text up to its first colon, so "performClick:" names performClick.
    QString selectorValueNamed(const QString &name, const QString &defaultValue) const;
    platform::Color colorForValueNamed(
        const QString &name, const platform::Color &defaultValue) const;
    // The transformer registered under the text; none registered is the failure "Missing value
    // transformer for name <text>".
    Transformer valueTransformerForAttributeNamed(
        const QString &name, const Transformer &defaultValue) const;
    // The path of the bundle resource the text names (a file name with its extension), or an
    // empty string when the bundle has none of that name, whatever the default.
    QString urlValueNamed(const QString &name, const QString &defaultValue) const;

    // Throws the message as a fault of this element.
    [[noreturn]] void fail(const QString &message) const;

    static QString localizedStringForKey(const QString &key);
    // The value kinds' readings, for any text.
    static bool booleanFromText(const QString &text);
    // Nothing when a hexadecimal text has no digits.
    static std::optional<quint64> integerBitsFromText(const QString &text);
    static double doubleFromText(const QString &text);

private:
    quint64 integerBitsNamed(const QString &name) const;

    std::shared_ptr<const PZDescriptionElement> m_tree;
    const PZDescriptionElement *m_element = nullptr;
    QDir m_bundle;
};
