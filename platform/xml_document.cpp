/*
 * Wraps pugixml behind XmlNode and XmlDocument. A node holds a raw pugixml node pointer that is
 * rewrapped on each call, and the document owns its pugixml tree through a pointer, so the header
 * needs no pugixml. Loading reads the whole file through read_regular_file under a size cap, then
 * parses it and keeps the top-level non-element nodes; a failed load leaves the document empty.
 * Saving prints raw UTF-8 with no declaration. save_streamed_document builds the children in
 * batches in a scratch document and appends each batch's text to a FileReplacement, which is
 * committed after the closing tag.
 */
#include "platform/xml_document.h"

#include "platform/atomic_file.h"
#include "platform/message_text.h"
#include "platform/regular_file.h"

#include <pugixml.hpp>

#include <algorithm>
#include <sstream>

namespace {

// parse_default drops whitespace-only text; the added flags keep declarations, comments,
// processing instructions and the DOCTYPE, so first_top_level sees what the file begins with.
constexpr unsigned load_options
    = pugi::parse_default | pugi::parse_declaration | pugi::parse_comments | pugi::parse_pi | pugi::parse_doctype;

pugi::xml_node wrap(pugi::xml_node_struct* n) { return pugi::xml_node(n); }

// pugixml takes NUL-terminated names, so each string_view is copied before c_str() is used.
std::string owned(std::string_view s) { return std::string(s); }

// pugixml's output appended to a string.
class StringSink : public pugi::xml_writer {
public:
    explicit StringSink(std::string& text) : text_(text) {}
    // pugixml calls this once per chunk, in order, so the string ends up holding the whole print.
    void write(const void* data, std::size_t size) override { text_.append(static_cast<const char*>(data), size); }

private:
    // Held by reference: the caller's string must outlive the sink.
    std::string& text_;
};

// Children made, printed and dropped at a time by save_streamed_document: a few hundred
// kilobytes of nodes and text.
constexpr std::size_t children_per_piece = 4096;

} // namespace

bool XmlNode::is_element() const { return node_ && wrap(node_).type() == pugi::node_element; }

std::string XmlNode::name() const { return node_ ? wrap(node_).name() : std::string(); }

XmlNode XmlNode::child_element(std::string_view name) const
{
    if (!node_)
        return {};
    // The name is copied once, not once per child, and compared exactly, case included.
    const std::string wanted = owned(name);
    for (pugi::xml_node c = wrap(node_).first_child(); c; c = c.next_sibling()) {
        if (c.type() == pugi::node_element && wanted == c.name())
            return XmlNode(c.internal_object());
    }
    return {};
}

std::vector<XmlNode> XmlNode::children() const
{
    std::vector<XmlNode> result;
    if (node_) {
        for (pugi::xml_node c = wrap(node_).first_child(); c; c = c.next_sibling())
            result.emplace_back(c.internal_object());
    }
    return result;
}

std::string XmlNode::text() const
{
    if (!is_element())
        throw XmlError("the node is not an element");
    const pugi::xml_node n = wrap(node_);
    const pugi::xml_node only = n.first_child();
    // An empty element such as <a/> raises, and so does mixed content; a single CDATA child counts
    // as text.
    if (!only || only.next_sibling() || (only.type() != pugi::node_pcdata && only.type() != pugi::node_cdata))
        throw XmlError("element " + quoted_value(n.name()) + " does not hold a single text node");
    return only.value();
}

std::optional<std::string> XmlNode::readable_text() const
{
    try {
        return text();
    } catch (const XmlError&) {
        return std::nullopt;
    }
}

std::optional<std::string> XmlNode::attribute(std::string_view name) const
{
    if (!node_)
        return std::nullopt;
    const pugi::xml_attribute a = wrap(node_).attribute(owned(name).c_str());
    if (!a)
        return std::nullopt;
    return std::string(a.value());
}

XmlNode XmlNode::append_element(std::string_view name)
{
    if (!is_element())
        throw XmlError("cannot add a child to a node that is not an element");
    return XmlNode(wrap(node_).append_child(owned(name).c_str()).internal_object());
}

void XmlNode::set_text(std::string_view text)
{
    if (!is_element())
        throw XmlError("cannot set the text of a node that is not an element");
    pugi::xml_node n = wrap(node_);
    // Every child goes, elements included, before the single text node is added.
    while (n.first_child())
        n.remove_child(n.first_child());
    n.append_child(pugi::node_pcdata).set_value(owned(text).c_str());
}

void XmlNode::set_attribute(std::string_view name, std::string_view value)
{
    if (!is_element())
        throw XmlError("cannot set an attribute on a node that is not an element");
    pugi::xml_node n = wrap(node_);
    const std::string key = owned(name);
    pugi::xml_attribute a = n.attribute(key.c_str());
    // A new attribute goes last; an existing one keeps its place and only its value changes.
    if (!a)
        a = n.append_attribute(key.c_str());
    a.set_value(owned(value).c_str());
}

XmlDocument::XmlDocument() : doc_(std::make_unique<pugi::xml_document>()) {}

XmlDocument::~XmlDocument() = default;

void XmlDocument::load_file(const std::string& path)
{
    std::string content;
    try {
        content = read_regular_file(path, Max_Xml_File_Size);
    } catch (const FileReadError& e) {
        // Reset so that a failed load never leaves the previous document behind.
        doc_->reset();
        throw XmlError(path + ": the file cannot be read: " + e.why());
    }
    const pugi::xml_parse_result r
        = doc_->load_buffer(content.data(), content.size(), load_options, pugi::encoding_auto);
    if (!r) {
        doc_->reset();
        throw XmlError(path + ": " + r.description() + " at offset " + std::to_string(r.offset));
    }
}

void XmlDocument::load_text(std::string_view xml)
{
    const pugi::xml_parse_result r = doc_->load_buffer(xml.data(), xml.size(), load_options, pugi::encoding_utf8);
    if (!r) {
        doc_->reset();
        throw XmlError(std::string(r.description()) + " at offset " + std::to_string(r.offset));
    }
}

void XmlDocument::clear() { doc_->reset(); }

XmlNode XmlDocument::first_top_level() const
{
    const pugi::xml_node n = doc_->first_child();
    return n ? XmlNode(n.internal_object()) : XmlNode();
}

std::optional<std::string> XmlDocument::first_top_level_non_element() const
{
    // An empty document's first child is a null node, whose type is node_null.
    switch (doc_->first_child().type()) {
    case pugi::node_null:
    case pugi::node_element: return std::nullopt;
    case pugi::node_declaration: return "an XML declaration";
    case pugi::node_doctype: return "a DOCTYPE";
    case pugi::node_comment: return "a comment";
    case pugi::node_pi: return "a processing instruction";
    default: return "text";
    }
}

XmlNode XmlDocument::first_element() const
{
    // Skips a leading declaration, DOCTYPE or comment.
    const pugi::xml_node n = doc_->find_child([](pugi::xml_node c) { return c.type() == pugi::node_element; });
    return n ? XmlNode(n.internal_object()) : XmlNode();
}

XmlNode XmlDocument::append_root(std::string_view name)
{
    return XmlNode(doc_->append_child(owned(name).c_str()).internal_object());
}

void XmlDocument::append_comment(std::string_view text)
{
    doc_->append_child(pugi::node_comment).set_value(owned(text).c_str());
}

std::string XmlDocument::to_text() const
{
    std::ostringstream out;
    // format_raw adds no indentation or line breaks; the streamed writer prints its children with
    // the same flags, so both give the same bytes.
    doc_->save(out, "", pugi::format_raw | pugi::format_no_declaration, pugi::encoding_utf8);
    return out.str();
}

void XmlDocument::save_file(const std::string& path) const { replace_file_contents(path, to_text()); }

void save_streamed_document(const std::string& path, std::string_view root_name, std::size_t count,
                            const std::function<void(XmlNode& root, std::size_t i)>& add_children)
{
    // With no children pugixml writes an empty root as one self-closing tag, which the
    // hand-written tags below would not match.
    if (count == 0) {
        XmlDocument empty;
        empty.append_root(root_name);
        empty.save_file(path);
        return;
    }
    // Until commit the target stays as it was, so an exception from add_children or from a write
    // leaves the old file.
    FileReplacement file(path);
    // The root's tags as pugixml prints them without indentation; its children in between.
    std::string piece;
    piece.append("<").append(root_name).append(">");
    for (std::size_t i = 0; i < count;) {
        // A fresh document for each batch frees the previous batch's nodes.
        pugi::xml_document doc;
        XmlNode root(doc.append_child(owned(root_name).c_str()).internal_object());
        // i advances inside this loop: count 10000 gives batches 0–4095, 4096–8191 and 8192–9999.
        for (const std::size_t end = std::min(count, i + children_per_piece); i < end; ++i)
            add_children(root, i);
        StringSink sink(piece);
        // Only the root's children are printed; the root's tags are written by hand around all the
        // batches.
        for (pugi::xml_node c = doc.first_child().first_child(); c; c = c.next_sibling())
            c.print(sink, "", pugi::format_raw | pugi::format_no_declaration, pugi::encoding_utf8);
        file.write(piece);
        // clear() empties the buffer and keeps its capacity for the next batch.
        piece.clear();
    }
    piece.append("</").append(root_name).append(">");
    file.write(piece);
    file.commit();
}
