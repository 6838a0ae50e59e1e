// Reads the INI files browsers keep beside their profiles (Firefox's profiles.ini and
// compatibility.ini). Written here because Debian ships no well-kept C++ INI library, and these
// files need only sections and key=value lines.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

struct IniSection {
    std::string name;
    std::vector<std::pair<std::string, std::string>> entries;

    // The value of the first entry with this key (keys match exactly, as Firefox matches them);
    // empty when there is none.
    std::string value(std::string_view key) const;
};

// The sections in file order. Reads as Firefox reads these files: a UTF-8 byte-order mark is passed
// over, lines end in LF or CRLF, spaces around names and values do not count, lines starting with
// ';' or '#' are comments, and a line that is neither a section header nor key=value is ignored,
// as are entries before the first section.
std::vector<IniSection> readIniSections(std::string_view text);
