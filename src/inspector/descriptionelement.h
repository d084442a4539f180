#pragma once

#include <QList>
#include <QPair>
#include <QString>

#include <memory>
#include <vector>

class QIODevice;

// One element of an inspector description as read from its file: the name and attributes as
// written, the child elements in document order, and where it starts (file and line). Text,
// white space, comments and processing instructions are not kept. A tree is read whole and not
// changed afterwards; the configurations that wrap its elements share it.
class PZDescriptionElement
{
public:
    // Bounds that keep a hostile or broken file from exhausting the machine.
    static constexpr qint64 MaximumFileSize = 4 * 1024 * 1024;
    static constexpr int MaximumDepth = 128;
    static constexpr int MaximumElementCount = 50000;
    static constexpr int MaximumAttributeCount = 256;

    PZDescriptionElement(QString name, QString file, qint64 line);

    const QString &name() const { return m_name; }
    const QString &file() const { return m_file; }
    qint64 line() const { return m_line; }

    bool hasAttribute(const QString &name) const;
    // The attribute's text; a null string when the element has no such attribute.
    QString attribute(const QString &name) const;
    void addAttribute(const QString &name, const QString &value);

    const std::vector<std::unique_ptr<PZDescriptionElement>> &children() const
    {
        return m_children;
    }
    PZDescriptionElement *addChild(std::unique_ptr<PZDescriptionElement> child);

    // Reads the file whole and answers its root element. Fails with PZDescriptionError ("Unable
    // to read file from URL <file>: <reason>", with the line of the fault) when the file cannot
    // be opened or is not a regular file (it never waits on a pipe or a device), is too large,
    // has an element with too many attributes, is not well-formed XML, carries a document type,
    // or exceeds the nesting or element bounds.
    static std::shared_ptr<const PZDescriptionElement> readFile(const QString &file);
    // The same for data already open; the file name is only used in messages.
    static std::shared_ptr<const PZDescriptionElement> read(QIODevice &device, const QString &file);

private:
    QString m_name;
    QString m_file;
    qint64 m_line = 0;
    QList<QPair<QString, QString>> m_attributes;
    std::vector<std::unique_ptr<PZDescriptionElement>> m_children;
};
