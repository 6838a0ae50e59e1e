#include "FirefoxImport.h"

#include "ProgramRun.h"
#include "TestFiles.h"

#include <sqlite3.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

constexpr const char* Firefox = "firefox-esr";
// Firefox takes a few seconds to start and import; a few at a time keep the test well under its
// timeout without taking the shared machine.
constexpr std::size_t ImportsAtOnce = 4;
constexpr auto ImportDeadline = 120s;

std::optional<fs::path> inPath(const std::string& program)
{
    const char* path = std::getenv("PATH");
    std::string_view folders = path ? path : "";
    while (!folders.empty()) {
        const std::size_t colon = folders.find(':');
        const fs::path candidate = fs::path(folders.substr(0, colon)) / program;
        if (::access(candidate.c_str(), X_OK) == 0)
            return candidate;
        folders.remove_prefix(colon == std::string_view::npos ? folders.size() : colon + 1);
    }
    return std::nullopt;
}

std::string quotedForPrefs(const std::string& text)
{
    std::string quoted = "\"";
    for (const char c : text) {
        if (c == '"' || c == '\\')
            quoted += '\\';
        quoted += c;
    }
    return quoted + '"';
}

// Import the file at the first start, then nothing else: every request goes to a proxy on the
// discard port of this machine, and updates, telemetry, studies, safe browsing and the first-run
// pages are off.
std::string userPrefs(const fs::path& bookmarks)
{
    std::string prefs = "user_pref(\"browser.places.importBookmarksHTML\", true);\n"
                        "user_pref(\"browser.bookmarks.file\", " +
                        quotedForPrefs(bookmarks.string()) + ");\n";
    for (const char* pref : {
             "\"browser.bookmarks.restore_default_bookmarks\", false",
             "\"network.proxy.type\", 1",
             "\"network.proxy.http\", \"127.0.0.1\"",
             "\"network.proxy.http_port\", 9",
             "\"network.proxy.share_proxy_settings\", true",
             "\"network.proxy.no_proxies_on\", \"\"",
             "\"network.proxy.allow_hijacking_localhost\", true",
             "\"network.dns.disablePrefetch\", true",
             "\"network.prefetch-next\", false",
             "\"network.http.speculative-parallel-limit\", 0",
             "\"network.trr.mode\", 5",
             "\"network.captive-portal-service.enabled\", false",
             "\"network.connectivity-service.enabled\", false",
             "\"app.update.auto\", false",
             "\"app.update.enabled\", false",
             "\"app.normandy.enabled\", false",
             "\"extensions.update.enabled\", false",
             "\"extensions.systemAddon.update.enabled\", false",
             "\"extensions.getAddons.cache.enabled\", false",
             "\"datareporting.policy.dataSubmissionEnabled\", false",
             "\"datareporting.healthreport.uploadEnabled\", false",
             "\"toolkit.telemetry.enabled\", false",
             "\"toolkit.telemetry.unified\", false",
             "\"browser.safebrowsing.malware.enabled\", false",
             "\"browser.safebrowsing.phishing.enabled\", false",
             "\"browser.safebrowsing.downloads.enabled\", false",
             "\"dom.push.connection.enabled\", false",
             "\"browser.shell.checkDefaultBrowser\", false",
             "\"browser.startup.page\", 0",
             "\"browser.startup.homepage_override.mstone\", \"ignore\"",
             "\"browser.aboutwelcome.enabled\", false",
             "\"browser.sessionstore.resume_from_crash\", false",
         })
        prefs += std::string("user_pref(") + pref + ");\n";
    return prefs;
}

// Firefox sets the import pref back once the import is done, and writes prefs.js soon after. A
// file not there yet, or being replaced, is read again at the next look.
bool importDone(const fs::path& profile)
{
    std::ifstream in(profile / "prefs.js", std::ios::binary);
    const std::string prefs{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    return prefs.find("\"browser.places.importBookmarksHTML\", false") != std::string::npos;
}

// Every entry under the roots but the tags root, in order: its row, then its type, its path of
// titles separated by the record separator (U+001E), which no title holds either, its title and URL.
constexpr const char* PlacesQuery = R"sql(
WITH RECURSIVE tree(id, path, parts, sortkey) AS (
    SELECT id, ifnull(title, ''), ifnull(title, ''), printf('%08d', position) FROM moz_bookmarks
    WHERE parent = (SELECT id FROM moz_bookmarks WHERE guid = 'root________') AND guid <> 'tags________'
    UNION ALL
    SELECT b.id, tree.path || '/' || ifnull(b.title, ''), tree.parts || char(30) || ifnull(b.title, ''),
           tree.sortkey || '.' || printf('%08d', b.position)
    FROM moz_bookmarks b JOIN tree ON b.parent = tree.id
)
SELECT b.type || char(31) || tree.path || char(31) || ifnull(p.url, '') || char(31) ||
       ifnull((SELECT group_concat(title, ',') FROM (
           SELECT t.title FROM moz_bookmarks tagged JOIN moz_bookmarks t ON t.id = tagged.parent
           WHERE t.parent = (SELECT id FROM moz_bookmarks WHERE guid = 'tags________')
             AND tagged.fk = b.fk ORDER BY t.title)), '') || char(31) ||
       ifnull((SELECT group_concat(keyword, ',') FROM moz_keywords WHERE place_id = b.fk), ''),
       b.type, tree.parts, ifnull(b.title, ''), ifnull(p.url, '')
FROM tree JOIN moz_bookmarks b ON b.id = tree.id LEFT JOIN moz_places p ON p.id = b.fk
ORDER BY tree.sortkey
)sql";

Import readPlaces(const fs::path& database)
{
    Import import;
    sqlite3* opened = nullptr;
    const int status = sqlite3_open_v2(database.c_str(), &opened, SQLITE_OPEN_READWRITE, nullptr);
    const std::unique_ptr<sqlite3, decltype(&sqlite3_close)> db(opened, sqlite3_close);
    sqlite3_stmt* prepared = nullptr;
    if (status != SQLITE_OK ||
        sqlite3_prepare_v2(db.get(), PlacesQuery, -1, &prepared, nullptr) != SQLITE_OK) {
        import.error = database.string() + ": " + sqlite3_errmsg(db.get());
        return import;
    }
    const std::unique_ptr<sqlite3_stmt, decltype(&sqlite3_finalize)> statement(prepared, sqlite3_finalize);
    const auto text = [&](int column) {
        return std::string(reinterpret_cast<const char*>(sqlite3_column_text(statement.get(), column)));
    };
    while (sqlite3_step(statement.get()) == SQLITE_ROW) {
        PlacesEntry entry{sqlite3_column_int(statement.get(), 1), {}, text(3), text(4), text(0)};
        // The last part is the entry's own title.
        const std::string parts = text(2);
        for (std::size_t from = 0, end; (end = parts.find('\x1E', from)) != std::string::npos; from = end + 1)
            entry.folder.push_back(parts.substr(from, end - from));
        import.entries.push_back(std::move(entry));
    }
    return import;
}

// One Firefox started on a new profile in folder (its HOME too), stopped once it has imported.
Import importIntoFirefox(const fs::path& firefox, const fs::path& folder, const fs::path& bookmarks)
{
    const fs::path profile = folder / "profile";
    fs::create_directories(profile);
    writeFile((profile / "user.js").string(), userPrefs(bookmarks));
    // timeout ends Firefox and its content processes together, with SIGKILL if SIGTERM is not
    // enough, and bounds a start that hangs.
    RunningProgram browser({"timeout", "-k", "10", std::to_string(ImportDeadline.count()), "env",
                            "HOME=" + folder.string(), "MOZ_HEADLESS=1", firefox.string(), "--headless",
                            "--no-remote", "--profile", profile.string(), "about:blank"});
    const auto deadline = std::chrono::steady_clock::now() + ImportDeadline;
    bool done = false;
    while (!(done = importDone(profile)) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(200ms);
    ::kill(browser.pid(), SIGTERM);
    const ProgramResult ended = browser.wait();
    if (!done)
        return {{}, "Firefox did not import " + bookmarks.string() + ":\n" + ended.err};
    return readPlaces(profile / "places.sqlite");
}

} // namespace

std::optional<fs::path> firefoxProgram()
{
    return inPath(Firefox);
}

std::string missingFirefox()
{
    return "firefox-esr is not installed (apt-get install firefox-esr): the import by a real browser is not "
           "tested";
}

std::vector<Import> importEachIntoFirefox(const fs::path& firefox, const fs::path& folder,
                                          const std::vector<fs::path>& files)
{
    std::vector<Import> imports(files.size());
    std::atomic<std::size_t> next = 0;
    std::vector<std::thread> workers;
    for (std::size_t w = 0; w < ImportsAtOnce; ++w)
        workers.emplace_back([&] {
            for (std::size_t job; (job = next++) < files.size();) {
                try {
                    imports[job] =
                        importIntoFirefox(firefox, folder / ("firefox-" + std::to_string(job)), files[job]);
                } catch (const std::exception& e) {
                    imports[job].error = e.what();
                }
            }
        });
    for (std::thread& worker : workers)
        worker.join();
    return imports;
}
