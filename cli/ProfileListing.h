// What --list-profiles prints: one line a profile, its browser, name and folder separated by tabs,
// so that a script can cut it.
#pragma once

#include "BrowserProfiles.h"

#include <string>
#include <vector>

std::string profileListing(const std::vector<BrowserProfile>& profiles);
