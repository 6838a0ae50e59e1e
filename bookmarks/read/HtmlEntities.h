// The named character references the reader decodes, looked up by name.
#pragma once

#include <string_view>

struct HtmlEntity {
    std::string_view name;
    char32_t codePoint;
    bool legacy; // also recognised without the closing semicolon, as browsers do
};

// The entity with exactly this name (case matters: &Auml; is not &auml;), nullptr when none.
const HtmlEntity* findHtmlEntity(std::string_view name);

// The longest legacy entity whose name starts name (e.g. "amp" in "ampx"), nullptr when none.
const HtmlEntity* findLegacyHtmlEntityPrefix(std::string_view name);
