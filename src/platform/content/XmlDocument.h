#pragma once

#include <pugixml.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace inkloop::platform {

// A parsed XML text that remembers where it came from, so every defect can be
// reported as "source:line: reason".
class XmlDocument final {
public:
    // Parses the text; on failure Error() says where and why.
    [[nodiscard]] bool Parse(std::string text, std::string sourceName);

    [[nodiscard]] pugi::xml_node Root() const { return document.document_element(); }
    [[nodiscard]] const pugi::xml_document& Document() const { return document; }
    [[nodiscard]] const std::string& Source() const { return source; }
    [[nodiscard]] const std::string& Error() const { return error; }

    // A document written as the content's files are: two spaces an indent, no declaration.
    [[nodiscard]] static std::string Text(const pugi::xml_document& document);

    [[nodiscard]] int LineOf(pugi::xml_node node) const;
    [[nodiscard]] std::string Where(pugi::xml_node node) const;

private:
    [[nodiscard]] int LineAtOffset(std::ptrdiff_t offset) const;

    std::string text;
    std::string source;
    std::string error;
    // Offsets at which the lines of text begin; the first is 0.
    std::vector<std::ptrdiff_t> lineStarts;
    pugi::xml_document document;
};

}  // namespace inkloop::platform
