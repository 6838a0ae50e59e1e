// A JSON text read as a stream of events in document order, the way a SAX parser gives them, for
// the readers that keep a few values of each item of a large file (Chromium's Bookmarks, Firefox's
// backups, Pinboard's export).
//
// It reads with simdjson's On-Demand parser rather than nlohmann/json's SAX parser for speed:
// reading a browser's 100,000 bookmarks into a tree is to take at most ten times a plain pass
// over the file, and nlohmann's parser alone takes about forty. On-Demand finds the structure in
// one vectorised pass and reads the text in place: a string with no escape comes as a view into
// the text, so nothing is copied that a reader does not keep. The walk keeps its own stack on the
// heap, and On-Demand only counts the depth (its parser's depth limit of 1,024 is for its DOM, and
// not used here), so folders nested a hundred thousand deep are read, as before, with no recursion.
#pragma once

#include "SourceBytes.h"

#include <string_view>

class JsonEvents
{
public:
    virtual ~JsonEvents() = default;

    // Gives every value of text to the events below, each once; it checks the whole text, so a
    // value no reader keeps is checked too. Throws SourceReadError for text that is not JSON ("truncated JSON
    // at byte N", "invalid JSON at byte N"), and lets what an event throws through.
    void read(const SourceBytes& text);

protected:
    friend class JsonWalk;

    virtual void startObject() = 0;
    virtual void endObject() = 0;
    virtual void startArray() = 0;
    virtual void endArray() = 0;
    virtual void key(std::string_view name) = 0;
    // Names and strings are views into the text, or into the parser's buffer for one with an
    // escape; either stays valid until read() returns.
    virtual void string(std::string_view value) = 0;
    // A number as written.
    virtual void number(std::string_view text) = 0;
    virtual void boolean() = 0;
    virtual void null() = 0;
};
