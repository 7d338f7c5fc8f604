#include "Classes/state/XmlDocument.h"

#include "Classes/state/LeadingInt.h"
#include "platform/XmlParse.h"

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xpath.h>

namespace state {

namespace {

struct XPathContextDeleter {
    void operator()(xmlXPathContext* context) const { xmlXPathFreeContext(context); }
};
struct XPathObjectDeleter {
    void operator()(xmlXPathObject* object) const { xmlXPathFreeObject(object); }
};

} // namespace

std::unique_ptr<XmlDocument> XmlDocument::parseUtf8(const QByteArray& bytes, QString* error)
{
    if (!bytes.isEmpty() && !bytes.isValidUtf8()) {
        if (error)
            *error = QStringLiteral("not UTF-8");
        return nullptr;
    }
    // CDATA merged into text, blank text dropped, and no error output of
    // libxml2's own.
    const int options = XML_PARSE_NOCDATA | XML_PARSE_NOBLANKS | XML_PARSE_NOERROR | XML_PARSE_NOWARNING;
    platform::xml::Document doc = platform::xml::parse(bytes, options, "UTF-8", error);
    if (!doc)
        return nullptr;
    return std::unique_ptr<XmlDocument>(new XmlDocument(doc.release()));
}

XmlDocument::~XmlDocument()
{
    xmlFreeDoc(doc_);
}

XmlNode XmlDocument::rootElement() const
{
    return XmlNode(xmlDocGetRootElement(doc_));
}

QList<XmlNode> XmlNode::nodesForXPath(const char* xpath) const
{
    QList<XmlNode> nodes;
    if (!node_)
        return nodes;
    std::unique_ptr<xmlXPathContext, XPathContextDeleter> context(xmlXPathNewContext(node_->doc));
    if (!context)
        return nodes;
    context->node = node_;
    std::unique_ptr<xmlXPathObject, XPathObjectDeleter> result(
        xmlXPathEvalExpression(reinterpret_cast<const xmlChar*>(xpath), context.get()));
    if (!result || result->type != XPATH_NODESET || !result->nodesetval)
        return nodes;
    const xmlNodeSet* set = result->nodesetval;
    for (int i = 0; i < set->nodeNr; ++i) {
        if (set->nodeTab[i]->type == XML_ELEMENT_NODE)
            nodes.append(XmlNode(set->nodeTab[i]));
    }
    return nodes;
}

XmlNode XmlNode::firstNodeForXPath(const char* xpath) const
{
    const QList<XmlNode> nodes = nodesForXPath(xpath);
    return nodes.isEmpty() ? XmlNode(nullptr) : nodes.first();
}

QString XmlNode::GetAttributeStringValue(const char* name) const
{
    if (!node_)
        return QStringLiteral("");
    xmlChar* value = xmlGetNoNsProp(node_, reinterpret_cast<const xmlChar*>(name));
    if (!value)
        return QStringLiteral("");
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(value));
    xmlFree(value);
    return text;
}

int XmlNode::GetAttrbuteIntValue(const char* name) const
{
    return leadingInt(GetAttributeStringValue(name));
}

bool XmlNode::GetAttrbuteBoolValue(const char* name) const
{
    const QString text = GetAttributeStringValue(name);
    return text.toUpper() == QLatin1String("YES") || text == QLatin1String("1");
}

} // namespace state
