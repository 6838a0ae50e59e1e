// An Org file read back by Org mode itself: emacs in batch mode parses it with
// org-element-parse-buffer and lists its headings, links, items and rules in document order.
#pragma once

#include <optional>
#include <string>
#include <vector>

struct OrgElement {
    enum class Type { Heading, Link, Item, Rule };
    Type type = Type::Item;
    int level = 0;    // a heading's
    std::string text; // a heading's title, a link's description, an item's whole text
    std::string link; // a link's target, unescaped as Org unescapes it

    bool operator==(const OrgElement&) const = default;
};

// Nothing when emacs is not installed.
std::optional<std::vector<OrgElement>> readOrgWithEmacs(const std::string& org);
