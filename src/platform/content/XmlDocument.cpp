#include "platform/content/XmlDocument.h"

#include <algorithm>
#include <sstream>

namespace inkloop::platform {

bool XmlDocument::Parse(std::string content, std::string sourceName) {
    text = std::move(content);
    source = std::move(sourceName);
    error.clear();
    // Where each line starts, found once: a template asks for the line of every
    // node it reads, and counting from the start each time is quadratic in the file.
    lineStarts.assign(1, 0);
    for (std::size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', at + 1)) {
        lineStarts.push_back(static_cast<std::ptrdiff_t>(at + 1));
    }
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
    if (lineStarts.empty()) {
        return 1;
    }
    const std::ptrdiff_t at = std::clamp<std::ptrdiff_t>(offset, 0, static_cast<std::ptrdiff_t>(text.size()));
    // The line is the number of line starts at or before the offset.
    return static_cast<int>(std::upper_bound(lineStarts.begin(), lineStarts.end(), at) - lineStarts.begin());
}

int XmlDocument::LineOf(pugi::xml_node node) const { return LineAtOffset(node.offset_debug()); }

std::string XmlDocument::Where(pugi::xml_node node) const { return source + ":" + std::to_string(LineOf(node)); }

std::string XmlDocument::Text(const pugi::xml_document& document) {
    std::ostringstream out;
    document.save(out, "  ", pugi::format_indent | pugi::format_no_declaration, pugi::encoding_utf8);
    return out.str();
}

}  // namespace inkloop::platform
