/*
 * Reads a sort argument by splitting it at the first comma and finding the key in KeyNames, whose
 * positions are the enum's values.
 */
#include "SortOrder.h"

#include <array>

namespace {

// In the order of SortOrder::Key.
constexpr std::array<std::string_view, 4> KeyNames = {"title", "url", "added", "visited"};

} // namespace

std::span<const std::string_view> sortKeyNames()
{
    return KeyNames;
}

std::optional<SortOrder> sortOrderNamed(std::string_view text)
{
    const std::size_t comma = text.find(',');
    // With no comma the count is npos, and the key is the whole text.
    const std::string_view key = text.substr(0, comma);
    SortOrder order;
    if (comma != std::string_view::npos) {
        // "url," is refused too, as nothing follows its comma.
        if (text.substr(comma + 1) != FoldersFirstName)
            return std::nullopt;
        order.foldersFirst = true;
    }
    for (std::size_t i = 0; i < KeyNames.size(); ++i) {
        if (KeyNames[i] == key) {
            order.key = static_cast<SortOrder::Key>(i);
            return order;
        }
    }
    return std::nullopt;
}
