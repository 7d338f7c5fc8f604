#pragma once

#include <QByteArray>
#include <QString>
#include <memory>

struct _xmlDoc;

namespace platform::xml {

struct DocumentFree {
    void operator()(_xmlDoc* doc) const;
};
using Document = std::unique_ptr<_xmlDoc, DocumentFree>;

// Parses bytes with libxml2 (options are libxml2's XML_PARSE_ flags) and never
// reaches the network nor loads a DTD. A document whose DTD declares an entity
// is refused as a malformed one is: its references would be expanded when an
// attribute is read, so one small file could grow into any size. A DOCTYPE
// without declarations, such as the standard property-list one, is accepted.
// encoding, when given, overrides the document's own declaration. Returns
// nothing and sets *error on refusal.
Document parse(const QByteArray& bytes, int options, const char* encoding = nullptr, QString* error = nullptr);

} // namespace platform::xml
