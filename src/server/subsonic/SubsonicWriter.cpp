/*
 * Turns an answer into the bytes of an XML, JSON or JSONP reply. `write` builds the envelope's
 * fields as a node of its own, then walks it and the payload with one of two sets of functions
 * that call each other down the tree. Both sets read the same nodes: attributes, text content,
 * number lists and children. Output is appended to a single byte array, and text is checked as
 * UTF-8 and escaped on the way.
 */
#include "server/subsonic/SubsonicWriter.h"

#include <QCoreApplication>
#include <charconv>

namespace SubsonicWriter {

namespace {

void appendNumber(QByteArray& out, int64_t value) {
    // The longest value, "-9223372036854775808", has 20 characters, so the conversion cannot run
    // out of room and `error` needs no check. `to_chars` writes no terminator, hence the length
    // taken from `end`.
    char digits[24];
    const auto [end, error] = std::to_chars(digits, digits + sizeof(digits), value);
    out.append(digits, static_cast<qsizetype>(end - digits));
}

// The length of the well-formed UTF-8 sequence at `at` (shortest form, no surrogate, at most
// U+10FFFF) and its code point; 0 where the bytes are no such sequence.
size_t utf8Sequence(std::string_view text, size_t at, uint32_t* codePoint) {
    // `char` may be signed, and a byte such as 0xc3 would then compare as negative in the range
    // checks below.
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at);
    // The lead byte tells the length. ASCII and stray continuation bytes (0x80 to 0xbf) give 0, so
    // callers handle ASCII before they ask.
    const size_t length = lead >= 0xf0 ? 4 : lead >= 0xe0 ? 3 : lead >= 0xc0 ? 2 : 0;
    if (length == 0 || lead > 0xf4 || at + length > text.size()) {
        return 0;
    }
    // The shift leaves just the lead's value bits: 0x1f for two bytes, 0x0f for three, 0x07 for
    // four. For c3 a9, the lead gives 3, and 3 << 6 | 0x29 is U+00E9.
    uint32_t value = lead & (0x7f >> length);
    for (size_t i = 1; i < length; ++i) {
        if ((byte(at + i) & 0xc0) != 0x80) {
            return 0;
        }
        value = value << 6 | (byte(at + i) & 0x3f);
    }
    // Indexed by length, to refuse values written longer than needed: c0 80 decodes to 0, below
    // the 0x80 that two bytes must reach.
    static constexpr uint32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (value < smallest[length] || value > 0x10ffff || (value >= 0xd800 && value <= 0xdfff)) {
        return 0;
    }
    *codePoint = value;
    return length;
}

// Bytes that are not UTF-8 (a name the library gave raw) become U+FFFD, so that the answer is
// valid in either format.
constexpr char replacement[] = "\xef\xbf\xbd";

// Copies text in runs: `plain` marks where the uncopied part begins, and a run is flushed only
// when a byte needs replacing. Whoever adds a case must flush first and then move `plain` past the
// byte, or text is lost or doubled.
void jsonString(QByteArray& out, std::string_view text) {
    out += '"';
    size_t plain = 0; // the start of the run of characters that need no escape
    for (size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c >= 0x80) {
            uint32_t codePoint = 0;
            if (const size_t length = utf8Sequence(text, i, &codePoint)) {
                // One less than the length, because the loop's own step adds the last one. The
                // sequence stays in the run and is copied unchanged.
                i += length - 1;
                continue;
            }
            out.append(text.data() + plain, static_cast<qsizetype>(i - plain));
            out += replacement;
            // Just one byte is given up, and the next is examined afresh, so two bad bytes in a
            // row give two replacement characters.
            plain = i + 1;
            continue;
        }
        if (c >= 0x20 && c != '"' && c != '\\') {
            continue;
        }
        out.append(text.data() + plain, static_cast<qsizetype>(i - plain));
        plain = i + 1;
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default: {
            static const char hex[] = "0123456789abcdef";
            const char escaped[] = {'\\', 'u', '0', '0', hex[c >> 4], hex[c & 15]};
            out.append(escaped, 6);
        }
        }
    }
    // The run after the last escape, or the whole text where nothing was escaped.
    out.append(text.data() + plain, static_cast<qsizetype>(text.size() - plain));
    out += '"';
}

// XML 1.0 holds no control characters but tab, line feed and carriage return, and neither U+FFFE
// nor U+FFFF: those are left out.
void xmlText(QByteArray& out, std::string_view text) {
    size_t plain = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        const char* escaped = nullptr;
        if (c >= 0x80) {
            uint32_t codePoint = 0;
            const size_t length = utf8Sequence(text, i, &codePoint);
            if (length && codePoint != 0xfffe && codePoint != 0xffff) {
                i += length - 1;
                continue;
            }
            out.append(text.data() + plain, static_cast<qsizetype>(i - plain));
            // Two cases meet here: a well-formed U+FFFE or U+FFFF has a length and is dropped
            // whole, while a bad byte has none and is replaced.
            out += length ? "" : replacement;
            i += length ? length - 1 : 0;
            plain = i + 1;
            continue;
        }
        switch (c) {
        case '&': escaped = "&amp;"; break;
        case '<': escaped = "&lt;"; break;
        case '>': escaped = "&gt;"; break;
        case '"': escaped = "&quot;"; break;
        case '\'': escaped = "&apos;"; break;
        case '\t': escaped = "&#9;"; break;
        case '\n': escaped = "&#10;"; break;
        case '\r': escaped = "&#13;"; break;
        default:
            if (c >= 0x20) {
                continue;
            }
            // An empty string, not null, so that the shared code below flushes the run and drops
            // the character.
            escaped = "";
        }
        out.append(text.data() + plain, static_cast<qsizetype>(i - plain));
        out += escaped;
        plain = i + 1;
    }
    out.append(text.data() + plain, static_cast<qsizetype>(text.size() - plain));
}

// For the text kinds only: a number or bool must be handled before the call, or `std::get` throws.
// The view points into `value`, which has to outlive its use.
std::string_view textOf(const SubsonicNode::Value& value) {
    if (const auto* view = std::get_if<std::string_view>(&value)) {
        return *view;
    }
    if (const auto* id = std::get_if<CatalogId>(&value)) {
        return id->view();
    }
    return std::get<std::string>(value);
}

void jsonValue(QByteArray& out, const SubsonicNode::Value& value) {
    if (const auto* number = std::get_if<int64_t>(&value)) {
        appendNumber(out, *number);
    } else if (const auto* yes = std::get_if<bool>(&value)) {
        out += *yes ? "true" : "false";
    } else {
        jsonString(out, textOf(value));
    }
}

void xmlValue(QByteArray& out, const SubsonicNode::Value& value) {
    if (const auto* number = std::get_if<int64_t>(&value)) {
        appendNumber(out, *number);
    } else if (const auto* yes = std::get_if<bool>(&value)) {
        out += *yes ? "true" : "false";
    } else {
        xmlText(out, textOf(value));
    }
}

// The members of `node` inside an object already opened; `first` says whether one came before.
void jsonMembers(QByteArray& out, const SubsonicNode& node, bool first);

void jsonObject(QByteArray& out, const SubsonicNode& node) {
    out += '{';
    jsonMembers(out, node, true);
    out += '}';
}

// `first` is this call's own copy, and the lambda changes it by reference, so commas come out
// right across all four loops and nested objects start anew.
void jsonMembers(QByteArray& out, const SubsonicNode& node, bool first) {
    const auto key = [&](const char* name) {
        if (!first) {
            out += ',';
        }
        first = false;
        out += '"';
        out += name;
        out += "\":";
    };
    for (const auto& [name, value] : node.attributes()) {
        key(name);
        jsonValue(out, value);
    }
    // JSON has no place for an element's bare text, so it becomes a member named "value"; XML
    // writes it between the tags.
    if (node.content()) {
        key("value");
        jsonString(out, *node.content());
    }
    for (const auto& [name, values] : node.numberLists()) {
        key(name);
        out += '[';
        for (size_t i = 0; i < values.size(); ++i) {
            if (i > 0) {
                out += ',';
            }
            appendNumber(out, values[i]);
        }
        out += ']';
    }
    for (const SubsonicNode::Child& child : node.children()) {
        key(child.name);
        // A single child is a plain object and must hold a node, as `front` is taken unchecked. A
        // list remains an array even with one item, so clients see the same shape whatever the
        // count.
        if (!child.list) {
            jsonObject(out, child.nodes.front());
            continue;
        }
        out += '[';
        for (size_t i = 0; i < child.nodes.size(); ++i) {
            if (i > 0) {
                out += ',';
            }
            jsonObject(out, child.nodes[i]);
        }
        out += ']';
    }
}

void xmlAttributes(QByteArray& out, const SubsonicNode& node) {
    for (const auto& [name, value] : node.attributes()) {
        out += ' ';
        out += name;
        out += "=\"";
        xmlValue(out, value);
        out += '"';
    }
}

void xmlContent(QByteArray& out, const SubsonicNode& node);

void xmlElement(QByteArray& out, const char* name, const SubsonicNode& node) {
    out += '<';
    out += name;
    xmlAttributes(out, node);
    // With nothing inside, the element closes itself: a node with only an id gives <song id="1"/>.
    if (!node.content() && node.children().empty() && node.numberLists().empty()) {
        out += "/>";
        return;
    }
    out += '>';
    xmlContent(out, node);
    out += "</";
    out += name;
    out += '>';
}

void xmlContent(QByteArray& out, const SubsonicNode& node) {
    if (node.content()) {
        xmlText(out, *node.content());
    }
    // XML repeats the element for each number: 1 and 2 under one name become two elements, where
    // JSON has [1,2].
    for (const auto& [name, values] : node.numberLists()) {
        for (const int64_t value : values) {
            out += '<';
            out += name;
            out += '>';
            appendNumber(out, value);
            out += "</";
            out += name;
            out += '>';
        }
    }
    for (const SubsonicNode::Child& child : node.children()) {
        // Items of a list stand side by side without a wrapper, so an empty list leaves no trace
        // in the content.
        for (const SubsonicNode& element : child.nodes) {
            xmlElement(out, child.name, element);
        }
    }
}

} // namespace

QString serverVersion() {
    const QString version = QCoreApplication::applicationVersion();
    // Clients are given "0" where the application has set no version, never an empty field.
    return version.isEmpty() ? QStringLiteral("0") : version;
}

QByteArray write(const SubsonicAnswer& answer, const ClientDialect& dialect) {
    SubsonicNode response;
    response.text("status", answer.errorMessage ? "failed" : "ok");
    response.text("version", "1.16.1");
    response.text("type", "orvella-bridge");
    // Named locals, here and for `message`, because the nodes may only point at the text. A
    // temporary would be gone before the output is written.
    const std::string version = serverVersion().toStdString();
    response.text("serverVersion", version);
    response.flag("openSubsonic", true);
    const std::string message = answer.errorMessage ? answer.errorMessage->toStdString() : std::string();
    SubsonicNode error;
    if (answer.errorMessage) {
        error.number("code", answer.errorCode);
        error.text("message", message);
    }

    QByteArray out;
    out.reserve(4096);
    if (dialect.format == ClientDialect::Format::xml) {
        // The root tag is left open on purpose: the envelope's fields follow as its attributes,
        // and only then comes the closing bracket.
        out += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<subsonic-response xmlns=\"http://subsonic.org/restapi\"";
        xmlAttributes(out, response);
        out += '>';
        // An error takes the payload's place; whatever the payload holds is not written.
        if (answer.errorMessage) {
            xmlElement(out, "error", error);
        } else {
            xmlContent(out, answer.payload);
        }
        out += "</subsonic-response>";
        return out;
    }
    if (!dialect.jsonpCallback.isEmpty()) {
        out += dialect.jsonpCallback.toUtf8();
        out += '(';
    }
    out += "{\"subsonic-response\":{";
    jsonMembers(out, response, true);
    if (answer.errorMessage) {
        out += ",\"error\":";
        jsonObject(out, error);
    } else {
        // `first` is false because the payload's members continue the object that the envelope's
        // fields began, so a comma must come before them.
        jsonMembers(out, answer.payload, false);
    }
    out += "}}";
    if (!dialect.jsonpCallback.isEmpty()) {
        out += ");";
    }
    return out;
}

QString contentType(const ClientDialect& dialect) {
    // Tests the format before the callback, as `write` does. The two must agree, or a reply with a
    // callback in an XML dialect would be labelled as script.
    if (dialect.format == ClientDialect::Format::xml) {
        return QStringLiteral("text/xml; charset=utf-8");
    }
    return dialect.jsonpCallback.isEmpty() ? QStringLiteral("application/json")
                                           : QStringLiteral("application/javascript");
}

} // namespace SubsonicWriter
