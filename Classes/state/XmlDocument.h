#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <memory>

struct _xmlDoc;
struct _xmlNode;

namespace state {

class XmlNode;

// A parsed XML document (libxml2). Parsing never reaches the network and
// never loads a DTD; a document whose DTD declares entities is refused.
class XmlDocument {
public:
    // Nothing, with the reason in *error, when the bytes are not UTF-8, not
    // well-formed XML or declare entities.
    static std::unique_ptr<XmlDocument> parseUtf8(const QByteArray& bytes, QString* error = nullptr);
    ~XmlDocument();

    XmlNode rootElement() const;

private:
    explicit XmlDocument(_xmlDoc* doc) : doc_(doc) {}
    _xmlDoc* doc_;
};

// One node of a parsed document; valid while its document lives.
class XmlNode {
public:
    explicit XmlNode(_xmlNode* node) : node_(node) {}

    bool isNull() const { return node_ == nullptr; }

    // The element nodes an XPath query relative to this node finds, in
    // document order; a failed query finds none.
    QList<XmlNode> nodesForXPath(const char* xpath) const;
    // The first of them, or a null node.
    XmlNode firstNodeForXPath(const char* xpath) const;

    // The attribute's text, "" when absent.
    QString GetAttributeStringValue(const char* name) const;
    // The attribute's leading decimal integer, 0 when there is none.
    int GetAttrbuteIntValue(const char* name) const;
    // YES for "YES" in any case and for "1"; NO otherwise or when absent.
    bool GetAttrbuteBoolValue(const char* name) const;

private:
    _xmlNode* node_;
};

} // namespace state
