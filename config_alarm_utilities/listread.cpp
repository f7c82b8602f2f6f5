#include "listread.h"

#include <QXmlStreamReader>

#include <system_error>
#include <thread>

namespace zelk {

struct ListRead::Parse
{
    XmlDocument document;
    bool ok = false;
    QString error;
    std::thread thread;
};

ListRead::ListRead() = default;

ListRead::~ListRead()
{
    clear();
}

bool ListRead::start(const QString &path, const QString &rootTag)
{
    clear();
    QByteArray bytes;
    if (!readFileBytes(path, &bytes) || !m_editor.open(bytes, rootTag))
        return false;

    // The root's attributes from the text before its first child, read as
    // the readers' parser reads them (no namespace processing).
    QXmlStreamReader head(m_editor.leadingText());
    head.setNamespaceProcessing(false);
    while (!head.atEnd() && head.readNext() != QXmlStreamReader::StartElement) {
    }
    if (!head.isStartElement() || head.qualifiedName() != rootTag) {
        m_editor = ListFileEdit();
        return false;
    }
    m_rootAttributes = head.attributes();

    // The document, from the same bytes, while the caller lists the rows.
    m_parse = std::make_unique<Parse>();
    Parse *parse = m_parse.get();
    auto work = [parse, bytes, path] {
        QString why;
        parse->ok = parse->document.setContent(bytes, &why);
        if (!parse->ok)
            parse->error = QStringLiteral("%1 is not well-formed XML: %2").arg(path, why);
    };
    try {
        parse->thread = std::thread(work);
    } catch (const std::system_error &) {
        work();   // no thread to be had: parsed here
    }
    return true;
}

bool ListRead::takeDocument(XmlDocument &doc, QString *error)
{
    if (m_parse && m_parse->thread.joinable())
        m_parse->thread.join();
    const bool ok = m_parse && m_parse->ok;
    doc = ok ? std::move(m_parse->document) : XmlDocument();
    if (!ok && error)
        *error = m_parse ? m_parse->error : QStringLiteral("No list file is being read");
    clear();
    return ok;
}

void ListRead::clear()
{
    if (m_parse && m_parse->thread.joinable())
        m_parse->thread.join();
    m_parse.reset();
    m_editor = ListFileEdit();
    m_rootAttributes.clear();
}

} // namespace zelk
