/*
 * Uses libxml2 to check a document in two ways. The validity check builds a DOM and holds it
 * against the DTD text below, gathering what libxml2 reports through collectError into one string.
 * The shape check builds no tree: SAX callbacks count elements and follow the depth, which lets it
 * read very deep documents.
 */
#include "XmlChecks.h"

#include <libxml/parser.h>
#include <libxml/valid.h>
#include <libxml/xmlreader.h>

#include <algorithm>

#include <stdexcept>

namespace {

// XBEL 1.0's DTD, its parameter entities written out.
constexpr std::string_view XbelDtd = R"(
<!ELEMENT xbel (title?, info?, desc?, (bookmark|folder|alias|separator)*)>
<!ATTLIST xbel id ID #IMPLIED added CDATA #IMPLIED version CDATA #FIXED "1.0">
<!ELEMENT title (#PCDATA)>
<!ELEMENT info (metadata+)>
<!ELEMENT metadata EMPTY>
<!ATTLIST metadata owner CDATA #REQUIRED>
<!ELEMENT folder (title?, info?, desc?, (bookmark|folder|alias|separator)*)>
<!ATTLIST folder id ID #IMPLIED added CDATA #IMPLIED folded (yes|no) 'yes'>
<!ELEMENT bookmark (title?, info?, desc?)>
<!ATTLIST bookmark id ID #IMPLIED added CDATA #IMPLIED href CDATA #REQUIRED
                   visited CDATA #IMPLIED modified CDATA #IMPLIED>
<!ELEMENT desc (#PCDATA)>
<!ELEMENT separator EMPTY>
<!ELEMENT alias EMPTY>
<!ATTLIST alias ref IDREF #REQUIRED>
)";

// Appends, since libxml2 calls this once for each error and a document may have several.
void collectError(void* errors, xmlErrorPtr error)
{
    if (error && error->message)
        *static_cast<std::string*>(errors) += error->message;
}

} // namespace

std::string xbelValidityErrors(std::string_view document)
{
    std::string errors;
    // Set before parsing, so that syntax errors are collected along with validity errors.
    xmlSetStructuredErrorFunc(&errors, collectError);
    xmlDocPtr doc =
        xmlReadMemory(document.data(), static_cast<int>(document.size()), nullptr, nullptr, XML_PARSE_NONET);
    xmlParserInputBufferPtr input = xmlParserInputBufferCreateMem(
        XbelDtd.data(), static_cast<int>(XbelDtd.size()), XML_CHAR_ENCODING_UTF8);
    xmlDtdPtr dtd = xmlIOParseDTD(nullptr, input, XML_CHAR_ENCODING_UTF8); // frees the input
    if (!doc || !dtd) {
        errors += !doc ? "not well formed; " : "the DTD does not parse; ";
    } else {
        xmlValidCtxtPtr context = xmlNewValidCtxt();
        // The fallback text makes sure that an invalid document never gives an empty result, which
        // means valid.
        if (xmlValidateDtd(context, doc, dtd) != 1 && errors.empty())
            errors = "invalid";
        xmlFreeValidCtxt(context);
    }
    xmlFreeDtd(dtd);
    xmlFreeDoc(doc);
    // The handler holds the address of the local string and must not outlive this call.
    xmlSetStructuredErrorFunc(nullptr, nullptr);
    return errors;
}

XmlShape xmlShape(std::string_view document)
{
    struct Walk {
        XmlShape shape;
        std::size_t depth = 0;
    } walk;
    // Zeroed, so that the events without a handler below are ignored.
    xmlSAXHandler sax{};
    sax.initialized = XML_SAX2_MAGIC;
    sax.startElementNs = [](void* context, const xmlChar*, const xmlChar*, const xmlChar*, int,
                            const xmlChar**, int, int, const xmlChar**) {
        auto* at = static_cast<Walk*>(context);
        ++at->shape.elements;
        // Compares first and then increments: the root counts as 0, its child as 1.
        at->shape.deepest = std::max(at->shape.deepest, at->depth++);
    };
    sax.endElementNs = [](void* context, const xmlChar*, const xmlChar*, const xmlChar*) {
        --static_cast<Walk*>(context)->depth;
    };
    xmlParserCtxtPtr parser = xmlCreatePushParserCtxt(&sax, &walk, nullptr, 0, nullptr);
    if (!parser)
        throw std::runtime_error("the XML parser cannot start");
    // XML_PARSE_HUGE lifts the parser's built-in limit on nesting.
    xmlCtxtUseOptions(parser, XML_PARSE_NONET | XML_PARSE_HUGE | XML_PARSE_NOERROR);
    xmlParseChunk(parser, document.data(), static_cast<int>(document.size()), 1);
    const bool wellFormed = parser->wellFormed != 0;
    xmlFreeParserCtxt(parser);
    if (!wellFormed)
        throw std::runtime_error("not well formed");
    return walk.shape;
}
