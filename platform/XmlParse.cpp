#include "platform/XmlParse.h"

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xmlerror.h>

#include <climits>

namespace platform::xml {

namespace {

struct ContextFree {
    void operator()(xmlParserCtxt* context) const { xmlFreeParserCtxt(context); }
};

// What the parse saw beyond libxml2's own errors.
struct Watch {
    bool entityDeclared = false;
};

void stopAt(void* context)
{
    auto* parser = static_cast<xmlParserCtxt*>(context);
    static_cast<Watch*>(parser->_private)->entityDeclared = true;
    xmlStopParser(parser);
}

// Any entity declaration, general or parameter, internal or external, stops
// the parse before the entity is registered or its text is ever read.
void onEntity(void* context, const xmlChar*, int, const xmlChar*, const xmlChar*, xmlChar*) { stopAt(context); }
void onUnparsedEntity(void* context, const xmlChar*, const xmlChar*, const xmlChar*, const xmlChar*)
{
    stopAt(context);
}

} // namespace

void DocumentFree::operator()(_xmlDoc* doc) const { xmlFreeDoc(doc); }

Document parse(const QByteArray& bytes, int options, const char* encoding, QString* error)
{
    auto refuse = [error](const QString& what) {
        if (error)
            *error = what;
        return Document();
    };
    if (bytes.isEmpty())
        return refuse(QStringLiteral("empty"));
    if (bytes.size() > INT_MAX)
        return refuse(QStringLiteral("too large"));
    xmlInitParser();
    std::unique_ptr<xmlParserCtxt, ContextFree> context(xmlNewParserCtxt());
    if (!context || !context->sax)
        return refuse(QStringLiteral("out of memory"));
    Watch watch;
    context->_private = &watch;
    context->sax->entityDecl = onEntity;
    context->sax->unparsedEntityDecl = onUnparsedEntity;
    // Never the network, never a DTD; the caller's options cannot undo that.
    options = (options | XML_PARSE_NONET) & ~(XML_PARSE_DTDLOAD | XML_PARSE_DTDATTR | XML_PARSE_NOENT);
    Document doc(xmlCtxtReadMemory(context.get(), bytes.constData(), int(bytes.size()), nullptr, encoding, options));
    if (watch.entityDeclared)
        return refuse(QStringLiteral("its document type declares entities, which are not accepted"));
    if (!doc) {
        const xmlError* e = xmlCtxtGetLastError(context.get());
        if (e && e->message)
            return refuse(QStringLiteral("not well-formed XML, line %1: %2")
                              .arg(e->line)
                              .arg(QString::fromUtf8(e->message).trimmed()));
        return refuse(QStringLiteral("not well-formed XML"));
    }
    return doc;
}

} // namespace platform::xml
