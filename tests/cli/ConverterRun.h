// What the tests of orvilane-convert share: running the built program, a small bookmark file whose
// counts are known, and reading the JSON export back.
#pragma once

#include "ProgramRun.h"

#include <nlohmann/json.hpp>

#include <string>
#include <utility>
#include <vector>

// Two folders (News inside Toolbar), four bookmarks of which one repeats an earlier URL, a
// separator, and dates on the bookmarks and the first folder.
inline const std::string SampleBookmarks = R"(<!DOCTYPE NETSCAPE-Bookmark-file-1>
<META HTTP-EQUIV="Content-Type" CONTENT="text/html; charset=UTF-8">
<TITLE>Bookmarks</TITLE>
<H1>Bookmarks</H1>
<DL><p>
    <DT><H3 ADD_DATE="1700000000" LAST_MODIFIED="1700000100">Toolbar</H3>
    <DL><p>
        <DT><A HREF="https://example.org/a" ADD_DATE="1700000001">Alpha</A>
        <DT><A HREF="https://example.org/b" ADD_DATE="1700000002" LAST_VISIT="1700000009">Beta</A>
        <HR>
        <DT><H3>News</H3>
        <DL><p>
            <DT><A HREF="https://example.org/a" ADD_DATE="1700000003">Alpha again</A>
        </DL><p>
    </DL><p>
    <DT><A HREF="https://example.org/c" ADD_DATE="1700000004">Gamma</A>
</DL><p>
)";

// The built converter's command line with these arguments, for RunningProgram or runProgram.
inline std::vector<std::string> converterWith(std::vector<std::string> arguments)
{
    arguments.insert(arguments.begin(), ORVILANE_CONVERT);
    return arguments;
}

inline ProgramResult runConverter(std::vector<std::string> arguments, const ProgramStreams& streams = {})
{
    return runProgram(converterWith(std::move(arguments)), streams);
}

inline std::string tryHelpLine()
{
    return "Try 'orvilane-convert --help'.\n";
}

// The URLs of every bookmark of a JSON export, in document order, walked without recursion.
inline std::vector<std::string> jsonUrls(const nlohmann::json& root)
{
    std::vector<std::string> urls;
    std::vector<const nlohmann::json*> pending{&root};
    while (!pending.empty()) {
        const nlohmann::json& node = *pending.back();
        pending.pop_back();
        if (node.value("type", "") == "bookmark")
            urls.push_back(node.at("url").get<std::string>());
        if (const auto children = node.find("children"); children != node.end()) {
            for (auto child = children->rbegin(); child != children->rend(); ++child)
                pending.push_back(&*child);
        }
    }
    return urls;
}
