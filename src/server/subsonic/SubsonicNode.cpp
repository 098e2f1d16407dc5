/*
 * Builds an answer's tree: attribute setters append and return the same node for chaining, while
 * child and item return the new element to fill in.
 */
#include "server/subsonic/SubsonicNode.h"

#include <cstring>

SubsonicNode& SubsonicNode::text(const char* name, std::string_view kept) {
    attributes_.emplace_back(name, kept);
    return *this;
}

SubsonicNode& SubsonicNode::textCopy(const char* name, std::string text) {
    attributes_.emplace_back(name, std::move(text));
    return *this;
}

SubsonicNode& SubsonicNode::id(const char* name, const CatalogId& id) {
    attributes_.emplace_back(name, id);
    return *this;
}

SubsonicNode& SubsonicNode::number(const char* name, int64_t value) {
    attributes_.emplace_back(name, value);
    return *this;
}

SubsonicNode& SubsonicNode::flag(const char* name, bool value) {
    attributes_.emplace_back(name, value);
    return *this;
}

SubsonicNode& SubsonicNode::content(std::string_view kept) {
    content_ = kept;
    return *this;
}

SubsonicNode& SubsonicNode::child(const char* name) {
    children_.push_back(Child{name, false, {}});
    return children_.back().nodes.emplace_back();
}

SubsonicNode::Child& SubsonicNode::listNamed(const char* name) {
    // Compared by characters, since equal literals in different source files may have different
    // addresses; a single child of that name is passed over.
    for (Child& child : children_) {
        if (child.list && std::strcmp(child.name, name) == 0) {
            return child;
        }
    }
    return children_.emplace_back(Child{name, true, {}});
}

// Fill this element in before adding another to the same list: growth may move the elements and
// leave the reference dangling.
SubsonicNode& SubsonicNode::item(const char* name) { return listNamed(name).nodes.emplace_back(); }

// Items already in the list stay.
void SubsonicNode::list(const char* name) { listNamed(name); }

void SubsonicNode::numbers(const char* name, std::vector<int64_t> values) {
    numbers_.emplace_back(name, std::move(values));
}
