/*
 * Parses a line of HTML with libxml2 and collects the element names together with the first link's
 * text and href. readAnchor owns the parsed document while readElements walks it, and the strings
 * are copied out before the document is freed.
 */
#include "AnchorReadBack.h"

#include <libxml/HTMLparser.h>

#include <memory>

namespace {

std::string textOf(const xmlNode* node)
{
    const std::unique_ptr<xmlChar, decltype(xmlFree)> text(xmlNodeGetContent(node), xmlFree);
    return text ? reinterpret_cast<const char*>(text.get()) : "";
}

std::string propertyOf(const xmlNode* node, const char* name)
{
    // libxml2 hands back an allocated copy that the caller must release with xmlFree. Null becomes
    // an empty string, so a missing attribute and an empty one read alike.
    const std::unique_ptr<xmlChar, decltype(xmlFree)> value(
        xmlGetProp(node, reinterpret_cast<const xmlChar*>(name)), xmlFree);
    return value ? reinterpret_cast<const char*>(value.get()) : "";
}

// Walks the tree with an explicit stack of siblings, in document order.
void readElements(const xmlNode* root, AnchorReadBack& read)
{
    std::vector<const xmlNode*> pending{root};
    while (!pending.empty()) {
        const xmlNode* node = pending.back();
        pending.pop_back();
        if (!node)
            continue;
        // The sibling goes in before the children, so the children are popped first: a p holding b
        // and followed by i gives p, b, i.
        pending.push_back(node->next);
        if (node->type != XML_ELEMENT_NODE)
            continue;
        const std::string name = reinterpret_cast<const char*>(node->name);
        read.elements.push_back(name);
        if (name == "a" && !read.found) {
            read.found = true;
            read.text = textOf(node);
            read.href = propertyOf(node, "href");
        }
        pending.push_back(node->children);
    }
}

} // namespace

AnchorReadBack readAnchor(std::string_view html)
{
    AnchorReadBack read;
    const std::unique_ptr<xmlDoc, decltype(&xmlFreeDoc)> document(
        htmlReadMemory(html.data(), static_cast<int>(html.size()), nullptr, "ISO-8859-1",
                       HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING | HTML_PARSE_NONET),
        xmlFreeDoc);
    if (document)
        readElements(xmlDocGetRootElement(document.get()), read);
    return read;
}
