#include "platform/content/XmlDocument.h"

#include <algorithm>

namespace inkloop::platform {

bool XmlDocument::Parse(std::string content, std::string sourceName) {
    text = std::move(content);
    source = std::move(sourceName);
    error.clear();
    // Comments are kept so that a comment where an element must stand is seen.
    const unsigned options = pugi::parse_default | pugi::parse_comments;
    pugi::xml_parse_result result = document.load_buffer(text.data(), text.size(), options);
    if (!result) {
        error = source + ":" + std::to_string(LineAtOffset(result.offset)) + ": " + result.description();
        return false;
    }
    if (!document.document_element()) {
        error = source + ":1: no root element";
        return false;
    }
    return true;
}

int XmlDocument::LineAtOffset(std::ptrdiff_t offset) const {
    const auto end = text.begin() + std::clamp<std::ptrdiff_t>(offset, 0, static_cast<std::ptrdiff_t>(text.size()));
    return 1 + static_cast<int>(std::count(text.begin(), end, '\n'));
}

int XmlDocument::LineOf(pugi::xml_node node) const { return LineAtOffset(node.offset_debug()); }

std::string XmlDocument::Where(pugi::xml_node node) const { return source + ":" + std::to_string(LineOf(node)); }

}  // namespace inkloop::platform
