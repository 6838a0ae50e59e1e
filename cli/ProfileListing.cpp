/*
 * Builds the listing in the order given; no profiles give an empty string.
 */
#include "ProfileListing.h"

std::string profileListing(const std::vector<BrowserProfile>& profiles)
{
    std::string listing;
    for (const BrowserProfile& profile : profiles)
        listing += profile.browser + '\t' + profile.name + '\t' + profile.folder.string() + '\n';
    return listing;
}
