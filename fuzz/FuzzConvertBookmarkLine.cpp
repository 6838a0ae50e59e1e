// Fuzzes the line rule: the first byte picks the URL style, the rest is the line.
// Checks that with the flag off the output is the input with exactly the expected text inserted
// at the expected place, that this text never opens a tag, and that the flag only ever takes out
// one run of date attributes.
#include "Conversion.h"
#include "FuzzOracle.h"

#include <cstdint>

namespace {

void checkInsertion(std::string_view line, UrlStyle urlStyle, const std::string& converted)
{
    const std::size_t at = insertionPoint(line);
    require(converted.size() >= line.size());
    require(std::string_view(converted).substr(0, at) == line.substr(0, at));
    require(std::string_view(converted).ends_with(line.substr(at)));
    const std::string inserted = converted.substr(at, converted.size() - line.size());
    require(inserted == expectedInsertion(line, urlStyle));
    // Whatever the URL holds, what it brings into the title opens no tag.
    require(inserted.find('<') == std::string::npos);

    // Removing the inserted text gives back the input.
    std::string restored = converted;
    restored.erase(at, inserted.size());
    require(restored == line);
}

// The flag takes out the run from the byte before the first "ADD_DATE" through the first
// quote-bracket pair's quote, and only when that run makes sense; otherwise nothing.
void checkDateRemoval(const std::string& plain, const std::string& withoutDates)
{
    const std::size_t date = plain.find("ADD_DATE");
    const std::size_t quote = plain.find("\">");
    const bool removes = date != std::string::npos && quote != std::string::npos && date >= 1 && date < quote;
    require(withoutDates == (removes ? plain.substr(0, date - 1) + plain.substr(quote + 1) : plain));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    // -1 and 2 both stand for any value beyond the first two styles.
    const auto urlStyle = static_cast<UrlStyle>(data[0] % 4 - 1);
    const std::string_view line(reinterpret_cast<const char*>(data + 1), size - 1);

    const std::string plain = ConvertBookmarkLine(line, urlStyle, false);
    checkInsertion(line, urlStyle, plain);
    checkDateRemoval(plain, ConvertBookmarkLine(line, urlStyle, true));
    return 0;
}
