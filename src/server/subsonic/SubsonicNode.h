#pragma once

#include "server/subsonic/SubsonicCode.h"

#include "library/snapshot/LibraryCatalog.h"

#include <QString>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

// One element of a Subsonic answer, built once and written as XML or as JSON (SubsonicWriter):
// its attributes (JSON members), a text (XML content, JSON "value"), and its children, each either
// a single element (a JSON object) or a list of elements (a JSON array). Names are literals; texts
// given by view must outlive the writing (the snapshot's, or the node's own copies).
class SubsonicNode {
public:
    using Value = std::variant<std::string_view, std::string, int64_t, bool, CatalogId>;
    struct Child {
        const char* name;
        bool list;
        std::vector<SubsonicNode> nodes;
    };

    SubsonicNode& text(const char* name, std::string_view kept);
    SubsonicNode& textCopy(const char* name, std::string text);
    SubsonicNode& id(const char* name, const CatalogId& id); // kept in the node
    SubsonicNode& number(const char* name, int64_t value);
    SubsonicNode& flag(const char* name, bool value);
    SubsonicNode& content(std::string_view kept);
    // A single child element of that name.
    SubsonicNode& child(const char* name);
    // A new element at the end of the list `name` (made on first use).
    SubsonicNode& item(const char* name);
    // The list `name`, empty until items come: written as [] in JSON, as nothing in XML.
    void list(const char* name);
    // A list of numbers (XML: one element each, its number the content).
    void numbers(const char* name, std::vector<int64_t> values);

    const std::vector<std::pair<const char*, Value>>& attributes() const { return attributes_; }
    const std::optional<std::string_view>& content() const { return content_; }
    const std::vector<Child>& children() const { return children_; }
    const std::vector<std::pair<const char*, std::vector<int64_t>>>& numberLists() const { return numbers_; }

private:
    Child& listNamed(const char* name);

    std::vector<std::pair<const char*, Value>> attributes_;
    std::optional<std::string_view> content_;
    std::vector<Child> children_;
    std::vector<std::pair<const char*, std::vector<int64_t>>> numbers_;
};

// What a call answers: the members it adds to the envelope (the children of `payload`), or an
// error code and message.
struct SubsonicAnswer {
    SubsonicNode payload;
    int errorCode = 0;
    std::optional<QString> errorMessage;

    static SubsonicAnswer failure(SubsonicCode code, const QString& message) {
        SubsonicAnswer answer;
        answer.errorCode = static_cast<int>(code);
        answer.errorMessage = message;
        return answer;
    }
};
