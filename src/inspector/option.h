#pragma once

#include <QIcon>
#include <QString>
#include <QVariant>

// One fixed entry of an enumeration editor: the value it stands for, shown by its title (a
// menu item's text, a segment's tool tip) or its image, hidden from the pop-up's open menu or
// not, and pickable or not. A plain value: groups and editors keep copies.
class PZOption
{
public:
    PZOption() = default;
    PZOption(const QString &title, const QVariant &value)
        : m_title(title)
        , m_value(value)
    { }

    bool isHidden() const { return m_hidden; }
    void setHidden(bool hidden) { m_hidden = hidden; }
    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool enabled) { m_enabled = enabled; }
    QIcon image() const { return m_image; }
    void setImage(const QIcon &image) { m_image = image; }
    QString title() const { return m_title; }
    void setTitle(const QString &title) { m_title = title; }
    QVariant value() const { return m_value; }
    void setValue(const QVariant &value) { m_value = value; }

private:
    bool m_hidden = false;
    bool m_enabled = true;
    QIcon m_image;
    QString m_title;
    QVariant m_value;
};
