// What we read of a browser's own store or an XBEL file is what a browser shows of the file we
// write of it: our json of each real Chromium Bookmarks file, XBEL file and places database, and
// Firefox ESR's import of our netscape file of the same source, hold the same entries folder by
// folder, in the same order. Skipped when firefox-esr is not installed.
#include "ConverterRun.h"
#include "FirefoxImport.h"
#include "Fixtures.h"
#include "TestFiles.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <deque>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;

using Folder = std::vector<std::string>; // the titles of a folder's path, from the root down
// Each folder's entries in order: kind, title and URL, separated by the unit separator.
using Layout = std::map<Folder, std::vector<std::string>>;

// Firefox's own names for its roots, in places.sqlite.
const std::string MenuRoot = "menu";
const std::string ToolbarRoot = "toolbar";
const std::string UnfiledRoot = "unfiled";

std::string entryOf(const std::string& kind, const std::string& title, const std::string& url)
{
    return kind + '\x1F' + title + '\x1F' + url;
}

// Firefox's import trims a title's ends (we keep them, as the source and its browser do: a
// Chromium title may end in a space).
std::string trimmedTitle(const std::string& title)
{
    constexpr const char* Space = " \t\n\r\f";
    const std::size_t first = title.find_first_not_of(Space);
    return first == std::string::npos ? "" : title.substr(first, title.find_last_not_of(Space) - first + 1);
}

// Firefox gives a URL with a host and no path the path "/" ("smb://host" is "smb://host/"); we keep
// the URL as the source has it.
std::string withFirefoxPath(const std::string& url)
{
    const std::size_t authority = url.find("://");
    if (authority == std::string::npos || authority != url.find_first_of(":/?#"))
        return url;
    const std::size_t end = url.find_first_of("/?#", authority + 3);
    if (end != std::string::npos && url[end] == '/')
        return url;
    std::string normal = url;
    normal.insert(end == std::string::npos ? url.size() : end, "/");
    return normal;
}

// The sources SOURCES.tsv lists as a Chromium Bookmarks file, an XBEL file or a places database
// (named by its folder and the database in it): the kinds our netscape file stands for.
std::vector<fs::path> browserSources()
{
    std::ifstream list(fs::path(sourcesDir()) / "SOURCES.tsv");
    std::vector<fs::path> sources;
    std::string line;
    std::getline(list, line); // the heading
    while (std::getline(list, line)) {
        std::istringstream fields(line);
        std::string file, kind;
        std::getline(fields, file, '\t');
        std::getline(fields, kind, '\t');
        file = file.substr(0, file.find(' '));
        if ((kind == "chromium" || kind == "xbel" || kind == "places") &&
            fs::exists(fs::path(sourcesDir()) / file))
            sources.push_back(fs::path(sourcesDir()) / file);
    }
    return sources;
}

// The entry in its folder's list, and a folder in the queue of those whose entries are still to
// be listed.
void listEntry(const nlohmann::json& node, const Folder& folder, Layout& layout,
               std::deque<std::pair<const nlohmann::json*, Folder>>& pending)
{
    const std::string kind = node.at("type");
    const std::string url = node.value("url", "");
    layout[folder].push_back(
        entryOf(kind, trimmedTitle(node.value("title", "")), url.empty() ? url : withFirefoxPath(url)));
    if (kind == "folder") {
        Folder inner = folder;
        inner.push_back(trimmedTitle(node.at("title")));
        pending.emplace_back(&node, std::move(inner));
    }
}

// Where Firefox's import puts what our json holds, and as Firefox writes titles and URLs: the toolbar
// folder's entries in its toolbar root, an unfiled folder's in its unfiled root, and every other entry of the
// top level in its menu. Walked without recursion, folder after folder in document order, so that two folders
// of one path list their entries in the browser's order.
Layout jsonLayout(const nlohmann::json& root)
{
    Layout layout;
    std::deque<std::pair<const nlohmann::json*, Folder>> pending;
    for (const nlohmann::json& node : root.at("children")) {
        if (node.value("toolbar", false))
            pending.emplace_back(&node, Folder{ToolbarRoot});
        else if (node.value("unfiled", false))
            pending.emplace_back(&node, Folder{UnfiledRoot});
        else
            listEntry(node, {MenuRoot}, layout, pending);
    }
    for (; !pending.empty(); pending.pop_front())
        for (const nlohmann::json& child : pending.front().first->at("children"))
            listEntry(child, pending.front().second, layout, pending);
    return layout;
}

// The same of Firefox's import; an empty root is no folder of ours.
Layout placesLayout(const Import& import)
{
    static const std::map<int, std::string> kinds = {{1, "bookmark"}, {2, "folder"}, {3, "separator"}};
    Layout layout;
    for (const PlacesEntry& entry : import.entries) {
        if (entry.folder.empty())
            continue; // a root
        layout[entry.folder].push_back(entryOf(kinds.at(entry.type), entry.title, entry.url));
    }
    return layout;
}

std::string readable(const std::string& entry)
{
    std::string shown = entry;
    std::replace(shown.begin(), shown.end(), '\x1F', '|');
    return shown;
}

std::string readable(const Folder& folder)
{
    std::string shown;
    for (const std::string& title : folder)
        shown += (shown.empty() ? "" : "/") + title;
    return shown;
}

// Each folder's first entry that differs, rather than two whole lists.
void expectSameLayout(const Layout& ours, const Layout& firefox)
{
    Layout both = ours;
    both.insert(firefox.begin(), firefox.end());
    for (const auto& [folder, unused] : both) {
        const auto inOurs = ours.find(folder), inFirefox = firefox.find(folder);
        const std::vector<std::string> none;
        const std::vector<std::string>& a = inOurs == ours.end() ? none : inOurs->second;
        const std::vector<std::string>& b = inFirefox == firefox.end() ? none : inFirefox->second;
        const auto [at, firefoxAt] = std::mismatch(a.begin(), a.end(), b.begin(), b.end());
        if (at != a.end() || firefoxAt != b.end())
            ADD_FAILURE() << readable(folder) << ": entry " << (at - a.begin()) << " of " << a.size() << " ("
                          << b.size() << " in Firefox) differs:\n  json:    "
                          << (at == a.end() ? "(none)" : readable(*at))
                          << "\n  Firefox: " << (firefoxAt == b.end() ? "(none)" : readable(*firefoxAt));
    }
}

TEST(FirefoxImport, ourJsonOfEachSourceHoldsWhatFirefoxImportsOfOurNetscapeFile)
{
    const std::optional<fs::path> firefox = firefoxProgram();
    if (!firefox)
        GTEST_SKIP() << missingFirefox();
    const std::vector<fs::path> sources = browserSources();
    if (sources.empty())
        GTEST_SKIP() << missingSources("Chromium Bookmarks files, XBEL files and places databases");

    TempDir dir;
    std::vector<nlohmann::json> jsons;
    std::vector<fs::path> files;
    for (std::size_t i = 0; i < sources.size(); ++i) {
        const fs::path ours = dir.path() / ("ours-" + std::to_string(i) + ".html");
        const ProgramResult converted =
            runConverter({"-f", "netscape", "-o", ours.string(), sources[i].string()});
        ASSERT_EQ(converted.exitCode, 0) << sources[i] << ": " << converted.err;
        const ProgramResult json = runConverter({"-f", "json", sources[i].string()});
        ASSERT_EQ(json.exitCode, 0) << sources[i] << ": " << json.err;
        jsons.push_back(nlohmann::json::parse(json.out));
        files.push_back(ours);
    }
    const std::vector<Import> imports = importEachIntoFirefox(*firefox, dir.path(), files);

    for (std::size_t i = 0; i < sources.size(); ++i) {
        SCOPED_TRACE(sources[i].lexically_relative(sourcesDir()).string());
        ASSERT_EQ(imports[i].error, "");
        const Layout ours = jsonLayout(jsons[i]);
        EXPECT_FALSE(ours.empty());
        expectSameLayout(ours, placesLayout(imports[i]));
    }
}

} // namespace
