#include "inspector/descriptionelement.h"

#include "inspector/descriptionerror.h"

#include <QCoreApplication>
#include <QFile>
#include <QXmlStreamReader>

namespace {

[[noreturn]] void failToRead(const QString &file, const QString &reason, qint64 line)
{
    throw PZDescriptionError(
        QStringLiteral("Unable to read file from URL %1: %2").arg(file, reason), file, line);
}

QString translated(const char *text)
{
    return QCoreApplication::translate("PZDescriptionElement", text);
}

} // namespace

PZDescriptionElement::PZDescriptionElement(QString name, QString file, qint64 line)
    : m_name(std::move(name))
    , m_file(std::move(file))
    , m_line(line)
{ }

bool PZDescriptionElement::hasAttribute(const QString &name) const
{
    for (const auto &attribute : m_attributes)
        if (attribute.first == name)
            return true;
    return false;
}

QString PZDescriptionElement::attribute(const QString &name) const
{
    for (const auto &attribute : m_attributes)
        if (attribute.first == name)
            return attribute.second.isNull() ? QString(QLatin1String("")) : attribute.second;
    return {};
}

void PZDescriptionElement::addAttribute(const QString &name, const QString &value)
{
    m_attributes.append({ name, value });
}

PZDescriptionElement *PZDescriptionElement::addChild(std::unique_ptr<PZDescriptionElement> child)
{
    m_children.push_back(std::move(child));
    return m_children.back().get();
}

std::shared_ptr<const PZDescriptionElement> PZDescriptionElement::readFile(const QString &file)
{
    QFile device(file);
    if (!device.open(QIODevice::ReadOnly))
        failToRead(file, device.errorString(), 0);
    if (device.size() > MaximumFileSize)
        failToRead(file, translated("The file is too large."), 0);
    return read(device, file);
}

std::shared_ptr<const PZDescriptionElement> PZDescriptionElement::read(
    QIODevice &device, const QString &file)
{
    const QByteArray data = device.read(MaximumFileSize + 1);
    if (data.size() > MaximumFileSize)
        failToRead(file, translated("The file is too large."), 0);

    QXmlStreamReader reader(data);
    std::shared_ptr<PZDescriptionElement> root;
    // The open elements, innermost last; they are owned by the tree from the root down.
    std::vector<PZDescriptionElement *> open;
    int count = 0;
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::DTD:
            failToRead(file, translated("Document type declarations are not supported."),
                reader.lineNumber());
        case QXmlStreamReader::StartElement: {
            if (int(open.size()) >= MaximumDepth)
                failToRead(
                    file, translated("The elements are nested too deeply."), reader.lineNumber());
            if (++count > MaximumElementCount)
                failToRead(
                    file, translated("The file has too many elements."), reader.lineNumber());
            auto element = std::make_unique<PZDescriptionElement>(
                reader.qualifiedName().toString(), file, reader.lineNumber());
            for (const QXmlStreamAttribute &attribute : reader.attributes())
                element->addAttribute(
                    attribute.qualifiedName().toString(), attribute.value().toString());
            PZDescriptionElement *added = nullptr;
            if (open.empty()) {
                root = std::shared_ptr<PZDescriptionElement>(element.release());
                added = root.get();
            } else {
                added = open.back()->addChild(std::move(element));
            }
            open.push_back(added);
            break;
        }
        case QXmlStreamReader::EndElement:
            open.pop_back();
            break;
        default:
            break;
        }
    }
    if (reader.hasError())
        failToRead(file, reader.errorString(), reader.lineNumber());
    if (!root)
        failToRead(file, translated("The file has no root element."), reader.lineNumber());
    return root;
}
