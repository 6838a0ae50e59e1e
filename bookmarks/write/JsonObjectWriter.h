// Writes one JSON object straight into the export's text, key by key as nlohmann/json's ordered
// object takes them (object["title"] = node.title), with the same bytes nlohmann/json's dump
// writes. Building an nlohmann/json object for each node and dumping it allocated and freed a map
// and escaped byte by byte, three and a half times the csv's whole time for a large file; here
// text that needs no escape goes in as it is, and any other is escaped by nlohmann/json itself.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class JsonObjectWriter
{
public:
    class Value
    {
    public:
        void operator=(std::string_view text) { owner_.putString(text); }
        void operator=(const char* text) { owner_.putString(text); }
        void operator=(std::int64_t number);
        void operator=(bool value);
        void operator=(const std::vector<std::string>& texts);

    private:
        friend class JsonObjectWriter;
        explicit Value(JsonObjectWriter& owner) : owner_(owner) {}
        JsonObjectWriter& owner_;
    };

    // Opens the object at the end of json.
    explicit JsonObjectWriter(std::string& json);

    // The key, then the value assigned to what it returns.
    Value operator[](std::string_view key);
    // Writes the closing brace; a key added after it opens nothing.
    void close() { json_ += '}'; }

private:
    void putString(std::string_view text);

    std::string& json_;
    bool first_ = true;
};
