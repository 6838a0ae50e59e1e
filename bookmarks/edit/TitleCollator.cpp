#include "TitleCollator.h"

#include <unicode/ucol.h>

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <stdexcept>

namespace {

// ICU's name of a POSIX locale: the language and country without the charset or the modifier
// ("de_DE.UTF-8@euro" is ICU's "de_DE"); the C locale has no language, and takes the root.
std::string icuLocaleOf(std::string_view locale)
{
    const std::string_view name = locale.substr(0, locale.find_first_of(".@"));
    if (name == "C" || name == "POSIX")
        return {};
    return std::string(name);
}

} // namespace

TitleCollator::TitleCollator(std::string_view locale)
{
    UErrorCode status = U_ZERO_ERROR;
    // ICU falls back to the root collation by itself for a locale it has no rules for.
    collator_ = ucol_open(icuLocaleOf(locale).c_str(), &status);
    if (U_FAILURE(status)) {
        status = U_ZERO_ERROR;
        collator_ = ucol_open("", &status);
    }
    if (U_FAILURE(status))
        throw std::runtime_error(std::string("cannot open ICU's collation: ") + u_errorName(status));
    ucol_setAttribute(collator_, UCOL_NUMERIC_COLLATION, UCOL_ON, &status);
}

TitleCollator::~TitleCollator()
{
    ucol_close(collator_);
}

int TitleCollator::compare(std::string_view a, std::string_view b) const
{
    // ICU takes lengths as int32_t, and a negative one as a text ended by a NUL, which these are
    // not: a title past 2 GiB is compared by its first 2 GiB.
    constexpr std::size_t Longest = std::numeric_limits<int32_t>::max();
    UErrorCode status = U_ZERO_ERROR;
    const UCollationResult result =
        ucol_strcollUTF8(collator_, a.data(), static_cast<int32_t>(std::min(a.size(), Longest)), b.data(),
                         static_cast<int32_t>(std::min(b.size(), Longest)), &status);
    return result == UCOL_LESS ? -1 : result == UCOL_GREATER ? 1 : 0;
}

std::string TitleCollator::userLocale()
{
    for (const char* variable : {"LC_ALL", "LC_COLLATE", "LANG"}) {
        const char* value = std::getenv(variable);
        if (value && *value)
            return value;
    }
    return {};
}
