/*
 * Stores link checks by URL, and gives lookups either a pointer that may be null or a reference
 * that stands in for a missing check.
 */
#include "LinkReport.h"

void LinkReport::add(std::string url, LinkCheck check)
{
    checks_.try_emplace(std::move(url), std::move(check));
}

const LinkCheck* LinkReport::find(std::string_view url) const
{
    const auto found = checks_.find(url);
    return found == checks_.end() ? nullptr : &found->second;
}

const LinkCheck& LinkReport::of(std::string_view url) const
{
    // Static, so that the reference handed out outlives the call.
    static const LinkCheck notChecked;
    const LinkCheck* check = find(url);
    return check ? *check : notChecked;
}
