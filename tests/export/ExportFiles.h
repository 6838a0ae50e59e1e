// The bookmark files the export tests export: a small one written by the test, and the real
// exports of the fixtures folder.
#pragma once

#include "Fixtures.h"

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

// A toolbar folder whose title holds a "/", a bookmark with every attribute and Markdown's marks in
// its title, a separator, and a bookmark back in the root.
inline const std::string SmallFile =
    "<!DOCTYPE NETSCAPE-Bookmark-file-1>\n"
    "<TITLE>Bookmarks</TITLE>\n"
    "<H1>Bookmarks</H1>\n"
    "<DL><p>\n"
    "    <DT><H3 ADD_DATE=\"1100000000\" PERSONAL_TOOLBAR_FOLDER=\"true\">Tool/bar</H3>\n"
    "    <DL><p>\n"
    "        <DT><A HREF=\"https://example.com/a?x=1&amp;y=2\" ADD_DATE=\"1682942400\" "
    "LAST_VISIT=\"1682942401\" TAGS=\"one,two\" SHORTCUTURL=\"ex\">Example &amp; *co*</A>\n"
    "        <DD>About it\n"
    "        <HR>\n"
    "    </DL><p>\n"
    "    <DT><A HREF=\"https://example.com/top\">Top</A>\n"
    "</DL><p>\n";

// The real exports, sorted; none when the fixtures folder is missing.
inline std::vector<std::filesystem::path> fixtureFiles()
{
    std::vector<std::filesystem::path> files;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(fixturesDir(), error))
        if (entry.path().extension() == ".htm" || entry.path().extension() == ".html")
            files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    return files;
}
