#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace pugi {
struct xml_node_struct;
class xml_document;
} // namespace pugi

// The largest XML file loaded. A project's files hold a few kilobytes; this leaves hand-made
// tables of over two million entries room and keeps a stray huge file from taking the memory.
inline constexpr std::size_t Max_Xml_File_Size = 64u << 20;

// Raised by every XML operation that cannot give its result: a file that does not load,
// an element whose text is not a single text node, an operation on a missing node.
class XmlError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A node of an XmlDocument: element, text, comment, declaration... A default-made node is
// "none", the answer of a lookup that found nothing. Valid while its document is unchanged.
class XmlNode {
public:
    XmlNode() = default;
    explicit XmlNode(pugi::xml_node_struct* node) : node_(node) {}

    bool is_none() const { return node_ == nullptr; }
    bool is_element() const;
    std::string name() const;

    // The first child element with exactly this name, or none.
    XmlNode child_element(std::string_view name) const;
    // All child nodes, whatever their kind, in document order.
    std::vector<XmlNode> children() const;
    // The element's single text or CDATA child; anything else raises XmlError.
    std::string text() const;
    // text(), or nullopt where text() would raise (none, not an element, not plain text).
    std::optional<std::string> readable_text() const;
    // The attribute's value, or nullopt when the attribute is absent.
    std::optional<std::string> attribute(std::string_view name) const;

    XmlNode append_element(std::string_view name);
    // The element then holds this text as its only child.
    void set_text(std::string_view text);
    // Adds or replaces; attributes keep the order in which they were first set.
    void set_attribute(std::string_view name, std::string_view value);

private:
    pugi::xml_node_struct* node_ = nullptr;
};

// A DOM document that keeps every top-level node (declaration, comment, processing
// instruction) so that "the first top-level node" means the first node in the file.
// Whitespace between elements is dropped on loading; entities are never expanded.
class XmlDocument {
public:
    XmlDocument();
    ~XmlDocument();
    XmlDocument(const XmlDocument&) = delete;
    XmlDocument& operator=(const XmlDocument&) = delete;

    // Parses the whole file; raises XmlError (naming the file and saying why) when it is not a
    // regular file, is larger than Max_Xml_File_Size, cannot be read or is not well-formed XML.
    // It never waits on a FIFO or a device. The document is empty after a failed load.
    void load_file(const std::string& path);
    void load_text(std::string_view xml);

    // Removes every top-level node, a declaration included.
    void clear();
    // The first top-level node in file order, or none for an empty document.
    XmlNode first_top_level() const;
    // What the first top-level node is when it is no element, in words ("an XML declaration",
    // "a DOCTYPE", "a comment", "a processing instruction"); nothing when it is an element or
    // the document is empty.
    std::optional<std::string> first_top_level_non_element() const;
    // The first top-level element, wherever it stands, or none.
    XmlNode first_element() const;
    XmlNode append_root(std::string_view name);
    void append_comment(std::string_view text);

    // Writes the document as UTF-8, without declaration or indentation, replacing the file
    // atomically. Raises std::system_error naming the file when it cannot be written.
    void save_file(const std::string& path) const;
    std::string to_text() const;

private:
    std::unique_ptr<pugi::xml_document> doc_;
};

// Writes a document of one root element whose children are made a few thousand at a time by
// add_children(root, i), called once for each i from 0 to count - 1, so that a table of millions
// of rows never stands whole in memory, as nodes or as text. The file holds the same bytes as
// save_file of the whole document. Raises std::system_error naming the file when it cannot be
// written; the file is replaced whole or not at all.
void save_streamed_document(const std::string& path, std::string_view root_name, std::size_t count,
                            const std::function<void(XmlNode& root, std::size_t i)>& add_children);
