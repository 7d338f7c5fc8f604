/*
 * Converts between QVariant trees and XML property-list text. Writing walks the variant
 * recursively with Writer, appending tab-indented lines to a byte array that starts with a fixed
 * declaration, doctype and plist root; the first value with no plist form stops the walk and
 * leaves its reason in the error. Reading parses the bytes into a libxml2 tree through xml::parse.
 * Reader then walks the element nodes, rejecting stray text, unknown elements and malformed
 * numbers, data or dates, and records the first failure with its source line.
 */
#include "platform/PropertyList.h"

#include "platform/Logging.h"
#include "platform/XmlParse.h"

#include <QDateTime>
#include <QVariantHash>
#include <QVariantList>
#include <QVariantMap>

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <charconv>
#include <cmath>
#include <cstring>
#include <vector>

namespace platform::plist {

namespace {

// ---- writing ----

class Writer {
public:
    // write() seeds this with the header and appends the closing tag only after a successful walk.
    QByteArray out;
    // Holds the reason for the first failed value. Every caller stops on false, so it is set once.
    QString error;

    // depth is both the nesting level and the number of leading tabs on every line written for
    // this value.
    bool value(const QVariant& v, int depth)
    {
        switch (v.typeId()) {
        case QMetaType::QVariantMap:
            return dict(v.toMap(), depth);
        case QMetaType::QVariantHash: {
            const QVariantHash hash = v.toHash();
            // QVariantMap keeps its keys sorted, so copying the hash into one gives a stable key
            // order.
            QVariantMap sorted;
            for (auto it = hash.begin(); it != hash.end(); ++it)
                sorted.insert(it.key(), it.value());
            return dict(sorted, depth);
        }
        case QMetaType::QVariantList:
            return array(v.toList(), depth);
        case QMetaType::QStringList: {
            // A string list is written as an array of strings and reads back as a QVariantList.
            QVariantList list;
            for (const QString& s : v.toStringList())
                list.append(s);
            return array(list, depth);
        }
        case QMetaType::QString:
            element(depth, "string", escaped(v.toString()));
            return true;
        case QMetaType::QByteArray:
            element(depth, "data", v.toByteArray().toBase64());
            return true;
        case QMetaType::Bool:
            line(depth, v.toBool() ? "<true/>" : "<false/>");
            return true;
        case QMetaType::Char:
        case QMetaType::SChar:
        case QMetaType::Short:
        case QMetaType::Int:
        case QMetaType::Long:
        case QMetaType::LongLong:
            // Signed widths, plain char included, widen to 64 bits.
            element(depth, "integer", QByteArray::number(v.toLongLong()));
            return true;
        case QMetaType::UChar:
        case QMetaType::UShort:
        case QMetaType::UInt:
        case QMetaType::ULong:
        case QMetaType::ULongLong:
            // Unsigned widths go through toULongLong, so values above INT64_MAX keep their
            // magnitude.
            element(depth, "integer", QByteArray::number(v.toULongLong()));
            return true;
        case QMetaType::Float:
        case QMetaType::Double:
            // A float is widened to double first, so 0.1f prints as 0.10000000149011612.
            element(depth, "real", real(v.toDouble()));
            return true;
        case QMetaType::QDateTime: {
            const QDateTime when = v.toDateTime();
            // An invalid QDateTime falls through to the no-form error instead of writing an empty
            // date.
            if (!when.isValid())
                break;
            // The UTC conversion makes the ISO text end in Z, so it reads back as the same
            // instant.
            element(depth, "date", when.toUTC().toString(Qt::ISODate).toLatin1());
            return true;
        }
        default:
            break;
        }
        error = QStringLiteral("a value of type %1 has no property-list form")
                    .arg(QString::fromLatin1(v.typeName() ? v.typeName() : "invalid"));
        return false;
    }

private:
    bool dict(const QVariantMap& map, int depth)
    {
        if (map.isEmpty()) {
            // Empty containers use the self-closing form. The reader finds no children there and
            // returns an empty map or list.
            line(depth, "<dict/>");
            return true;
        }
        line(depth, "<dict>");
        for (auto it = map.begin(); it != map.end(); ++it) {
            element(depth + 1, "key", escaped(it.key()));
            // A failure deep inside leaves partial text in out. write() throws it away.
            if (!value(it.value(), depth + 1))
                return false;
        }
        line(depth, "</dict>");
        return true;
    }

    bool array(const QVariantList& list, int depth)
    {
        if (list.isEmpty()) {
            line(depth, "<array/>");
            return true;
        }
        line(depth, "<array>");
        for (const QVariant& item : list) {
            if (!value(item, depth + 1))
                return false;
        }
        line(depth, "</array>");
        return true;
    }

    void line(int depth, const char* text)
    {
        out.append(depth, '\t').append(text).append('\n');
    }

    void element(int depth, const char* name, const QByteArray& content)
    {
        // Content is appended as given. Callers pass text that is already escaped, Base64 or
        // numeric.
        out.append(depth, '\t').append('<').append(name).append('>');
        out.append(content);
        out.append("</").append(name).append(">\n");
    }

    static QByteArray escaped(const QString& text)
    {
        // Forbidden characters are dropped before encoding. Quotes need no escaping in element
        // content.
        const QByteArray utf8 = xmlCharactersOnly(text).toUtf8();
        QByteArray result;
        result.reserve(utf8.size());
        for (char c : utf8) {
            switch (c) {
            case '&': result.append("&amp;"); break;
            case '<': result.append("&lt;"); break;
            case '>': result.append("&gt;"); break;
            // A parser turns a raw carriage return into a line feed.
            case '\r': result.append("&#13;"); break;
            default: result.append(c);
            }
        }
        return result;
    }

    static QByteArray real(double d)
    {
        // These spellings read back through Reader::real, which skips a leading plus; from_chars
        // accepts "nan" and "infinity" with an optional minus.
        if (std::isnan(d))
            return "nan";
        if (std::isinf(d))
            return d > 0 ? "+infinity" : "-infinity";
        char buffer[64];
        // Shortest text that reads back to the same double, locale-independent.
        const auto result = std::to_chars(buffer, buffer + sizeof buffer, d);
        return QByteArray(buffer, int(result.ptr - buffer));
    }
};

// ---- reading ----

bool isName(const xmlNode* node, const char* name)
{
    // The match is exact and case-sensitive on libxml2's UTF-8 name.
    return std::strcmp(reinterpret_cast<const char*>(node->name), name) == 0;
}

bool isBlank(const xmlChar* text)
{
    // A null text counts as blank, and so does an empty one.
    for (; text && *text; ++text) {
        if (*text != ' ' && *text != '\t' && *text != '\n' && *text != '\r')
            return false;
    }
    return true;
}

class Reader {
public:
    QString error;

    // Dispatches on the element name. Each branch either returns a value or sets error and returns
    // nothing.
    std::optional<QVariant> value(const xmlNode* node)
    {
        if (isName(node, "dict"))
            return dict(node);
        if (isName(node, "array"))
            return array(node);
        if (isName(node, "true") || isName(node, "false")) {
            std::vector<const xmlNode*> children;
            if (!elementsOf(node, &children))
                return std::nullopt;
            // Booleans must hold no elements. Blank text and comments inside them are still
            // tolerated.
            if (!children.empty())
                return fail(node, QStringLiteral("<%1> must be empty").arg(nameOf(node)));
            return QVariant(isName(node, "true"));
        }
        QByteArray text;
        if (!textOf(node, &text))
            return std::nullopt;
        if (isName(node, "string"))
            return QVariant(QString::fromUtf8(text));
        if (isName(node, "integer"))
            return integer(node, text.trimmed());
        if (isName(node, "real"))
            return real(node, text.trimmed());
        if (isName(node, "data")) {
            QByteArray compact;
            // Base64 may be wrapped and indented, so every whitespace character is removed before
            // the strict decode.
            for (char c : text) {
                if (c != ' ' && c != '\t' && c != '\n' && c != '\r')
                    compact.append(c);
            }
            auto decoded = QByteArray::fromBase64Encoding(compact, QByteArray::AbortOnBase64DecodingErrors);
            if (!decoded)
                return fail(node, QStringLiteral("<data> is not valid Base64"));
            return QVariant(*decoded);
        }
        if (isName(node, "date")) {
            QDateTime when = QDateTime::fromString(QString::fromUtf8(text.trimmed()), Qt::ISODate);
            if (!when.isValid())
                return fail(node, QStringLiteral("<date> is not an ISO 8601 date"));
            // The parsed date may carry any offset. It is normalised to UTC, matching what write()
            // produces.
            return QVariant(when.toUTC());
        }
        return fail(node, QStringLiteral("unknown element <%1>").arg(nameOf(node)));
    }

    // The element children of node; text between them must be blank.
    bool elementsOf(const xmlNode* node, std::vector<const xmlNode*>* children)
    {
        for (const xmlNode* child = node->children; child; child = child->next) {
            switch (child->type) {
            case XML_ELEMENT_NODE:
                children->push_back(child);
                break;
            case XML_TEXT_NODE:
                if (!isBlank(child->content))
                    return failed(node, QStringLiteral("unexpected text inside <%1>").arg(nameOf(node)));
                break;
            case XML_COMMENT_NODE:
            // Comments and processing instructions are ignored between children.
            case XML_PI_NODE:
                break;
            default:
                return failed(node, QStringLiteral("unexpected content inside <%1>").arg(nameOf(node)));
            }
        }
        return true;
    }

    std::optional<QVariant> fail(const xmlNode* node, const QString& what)
    {
        failed(node, what);
        return std::nullopt;
    }

    bool failed(const xmlNode* node, const QString& what)
    {
        // xmlGetLineNo gives the source line libxml2 recorded for the node.
        error = QStringLiteral("line %1: %2").arg(xmlGetLineNo(node)).arg(what);
        return false;
    }

    static QString nameOf(const xmlNode* node)
    {
        return QString::fromUtf8(reinterpret_cast<const char*>(node->name));
    }

private:
    std::optional<QVariant> dict(const xmlNode* node)
    {
        std::vector<const xmlNode*> children;
        if (!elementsOf(node, &children))
            return std::nullopt;
        // Children must alternate key and value. An odd count means the last key has no value.
        if (children.size() % 2 != 0)
            return fail(node, QStringLiteral("<dict> has a key without a value"));
        QVariantMap map;
        for (size_t i = 0; i < children.size(); i += 2) {
            if (!isName(children[i], "key"))
                return fail(children[i], QStringLiteral("<dict> expects <key>, found <%1>").arg(nameOf(children[i])));
            QByteArray key;
            if (!textOf(children[i], &key))
                return std::nullopt;
            auto item = value(children[i + 1]);
            if (!item)
                return std::nullopt;
            // A repeated key overwrites the earlier entry, so the last value for that key wins.
            map.insert(QString::fromUtf8(key), *item);
        }
        return QVariant(map);
    }

    std::optional<QVariant> array(const xmlNode* node)
    {
        std::vector<const xmlNode*> children;
        if (!elementsOf(node, &children))
            return std::nullopt;
        QVariantList list;
        list.reserve(qsizetype(children.size()));
        for (const xmlNode* child : children) {
            auto item = value(child);
            if (!item)
                return std::nullopt;
            list.append(*item);
        }
        return QVariant(list);
    }

    // Text and CDATA only: entity references are never expanded.
    bool textOf(const xmlNode* node, QByteArray* text)
    {
        // Pieces split by comments are joined, so "a<!--x-->b" reads as "ab".
        for (const xmlNode* child = node->children; child; child = child->next) {
            switch (child->type) {
            case XML_TEXT_NODE:
            case XML_CDATA_SECTION_NODE:
                text->append(reinterpret_cast<const char*>(child->content));
                break;
            case XML_COMMENT_NODE:
            case XML_PI_NODE:
                break;
            default:
                return failed(node, QStringLiteral("<%1> must hold text only").arg(nameOf(node)));
            }
        }
        return true;
    }

    std::optional<QVariant> integer(const xmlNode* node, const QByteArray& text)
    {
        const char* begin = text.constData();
        const char* end = begin + text.size();
        // from_chars takes no sign for unsigned types, so the sign is read here and only the
        // magnitude is parsed.
        const bool negative = begin != end && *begin == '-';
        if (begin != end && (*begin == '-' || *begin == '+'))
            ++begin;
        uint64_t magnitude = 0;
        const auto result = std::from_chars(begin, end, magnitude);
        // Rejects empty text, a bare sign, values over 64 bits, a second sign and trailing
        // characters.
        if (begin == end || result.ec != std::errc() || result.ptr != end)
            return fail(node, QStringLiteral("<integer> \"%1\" is not a 64-bit integer").arg(QString::fromUtf8(text)));
        if (!negative) {
            // Values up to INT64_MAX become qint64 and larger ones quint64. For example,
            // 18446744073709551615 stays unsigned.
            if (magnitude <= uint64_t(INT64_MAX))
                return QVariant(qint64(magnitude));
            return QVariant(quint64(magnitude));
        }
        // The negative range reaches one further. -9223372036854775808 has magnitude INT64_MAX + 1
        // and is accepted.
        if (magnitude > uint64_t(INT64_MAX) + 1)
            return fail(node, QStringLiteral("<integer> \"%1\" is below the 64-bit range").arg(QString::fromUtf8(text)));
        // 0 - magnitude wraps modulo 2^64, so the conversion yields -magnitude, INT64_MIN
        // included.
        return QVariant(qint64(0 - magnitude));
    }

    std::optional<QVariant> real(const xmlNode* node, const QByteArray& text)
    {
        const char* begin = text.constData();
        const char* end = begin + text.size();
        // from_chars rejects a leading plus, so it is skipped here. A minus is left for from_chars
        // to read.
        if (begin != end && *begin == '+')
            ++begin;
        double d = 0;
        const auto result = std::from_chars(begin, end, d);
        if (begin == end || result.ec != std::errc() || result.ptr != end)
            return fail(node, QStringLiteral("<real> \"%1\" is not a number").arg(QString::fromUtf8(text)));
        return QVariant(d);
    }
};

bool isXmlCharacter(char32_t c)
{
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD)
        || (c >= 0x10000 && c <= 0x10FFFF);
}

} // namespace

QString xmlCharactersOnly(const QString& text)
{
    QString result;
    result.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // A high surrogate followed by a low one encodes a character above U+FFFF, which is always
        // allowed, so the pair is copied whole.
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            result.append(c).append(text.at(i + 1));
            ++i;
        } else if (!c.isSurrogate() && isXmlCharacter(c.unicode())) {
            result.append(c);
        }
    }
    return result;
}

QByteArray write(const QVariant& root, QString* error)
{
    Writer writer;
    // The doctype names the standard property-list DTD. Writing never checks the output against
    // it.
    writer.out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                 "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
                 "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
                 "<plist version=\"1.0\">\n";
    // The root value sits at depth 0, unindented under plist.
    if (!writer.value(root, 0)) {
        qCWarning(lcPlatform) << "property list not written:" << writer.error;
        if (error)
            *error = writer.error;
        // The partial text is discarded, and only the reason survives.
        return {};
    }
    writer.out.append("</plist>\n");
    return writer.out;
}

std::optional<QVariant> read(const QByteArray& xml, QString* error)
{
    auto fail = [error](const QString& what) -> std::optional<QVariant> {
        if (error)
            *error = QStringLiteral("not a property list: ") + what;
        return std::nullopt;
    };
    // Errors come back to us, not to libxml2's own output.
    QString reason;
    const platform::xml::Document doc =
        platform::xml::parse(xml, XML_PARSE_NOERROR | XML_PARSE_NOWARNING, nullptr, &reason);
    if (!doc)
        return fail(reason);

    const xmlNode* root = xmlDocGetRootElement(doc.get());
    // The root must be exactly plist. Its version attribute is not checked.
    if (!root || !isName(root, "plist"))
        return fail(QStringLiteral("the root element is not <plist>"));
    Reader reader;
    std::vector<const xmlNode*> children;
    // The blank-text rule also applies inside plist, and plist must wrap exactly one value, so an
    // empty plist fails.
    if (!reader.elementsOf(root, &children))
        return fail(reader.error);
    if (children.size() != 1)
        return fail(QStringLiteral("<plist> must hold exactly one value"));
    auto value = reader.value(children.front());
    if (!value)
        return fail(reader.error);
    return value;
}

} // namespace platform::plist
