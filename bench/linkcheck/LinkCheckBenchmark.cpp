// The link checker against the loopback test server: 10,000 bookmarks on 100 hosts, each answer
// held 50 ms. Under the limits (32 requests at a time, 2 a host) nothing can do better than
// 10,000 / 32 x 50 ms, about 16 s: that is this benchmark's yardstick, and the goal is 1.25 times
// it. Peak memory is measured beside the tree's, the goal under 64 MB more.
//
//   linkcheck_bench            the measurement
//   linkcheck_bench --smoke    a small run, that the benchmark works
#include "BenchSupport.h"
#include "CheckedTree.h"
#include "LinkChecker.h"
#include "LinkServer.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Builds a tree of bookmarks spread over loopback hosts, has the checker request each address from
// a local server that delays its answers, and compares the elapsed time with the best the request
// limit allows. The main function picks a load and passes it to run, which makes the server, the
// tree and the checker in that order and returns the figures. Missing the time or memory goal only
// shows in the printout; the exit code reports links that were not ok, a missing memory figure or
// a broken per-host limit.
struct Load {
    std::size_t bookmarks;
    std::size_t hosts;
    int answerMilliseconds;
};
// With 2 requests a host, 100 hosts could take 200 at a time, so the total of 32 is the limit that
// binds.
constexpr Load Measured = {10000, 100, 50};
constexpr Load Smoke = {200, 10, 5};
constexpr double TimeGoal = 1.25;
constexpr double MemoryGoalMb = 64;

std::vector<std::string> hostAddresses(std::size_t count)
{
    std::vector<std::string> hosts;
    for (std::size_t i = 0; i < count; ++i)
        hosts.push_back("127.0.0." + std::to_string(i + 2));
    return hosts;
}

// Deals the bookmarks out in turn: with 100 hosts, bookmarks 0, 100 and 200 all go to the first.
// The list of hosts must not be empty, as its size is the divisor.
BookmarkTree treeOf(LinkServer& server, const std::vector<std::string>& hosts, const Load& load)
{
    BookmarkTree tree;
    for (std::size_t i = 0; i < load.bookmarks; ++i) {
        BookmarkNode bookmark;
        bookmark.title = "Bookmark " + std::to_string(i);
        // The i parameter keeps the addresses distinct, so each bookmark has its own result to
        // look up.
        bookmark.url =
            server.url(hosts[i % hosts.size()],
                       "slow?ms=" + std::to_string(load.answerMilliseconds) + "&i=" + std::to_string(i));
        tree.add(BookmarkTree::Root, bookmark);
    }
    return tree;
}

struct Figures {
    double seconds = 0;
    std::size_t ok = 0;
    long treeKb = 0;
    // Stays -1 when the memory could not be read, which main takes as a failed measurement.
    long peakAboveTreeKb = -1;
    std::size_t mostPerHost = 0;
};

Figures run(const Load& load)
{
    const std::vector<std::string> hosts = hostAddresses(load.hosts);
    LinkServer server({hosts, {}, 600});
    Figures figures;
    // Read once the server exists, so that its setup is not counted as the tree's. The list of
    // addresses is counted with the tree.
    const long beforeTree = statusKilobytes("VmRSS:");
    const BookmarkTree tree = treeOf(server, hosts, load);
    const std::vector<std::string> urls = bookmarkUrls(tree);
    figures.treeKb = statusKilobytes("VmRSS:") - beforeTree;
    resetPeakMemory();
    const long beforeCheck = statusKilobytes("VmRSS:");

    LinkChecker checker({});
    const auto start = std::chrono::steady_clock::now();
    const LinkReport report = checker.check(urls);
    figures.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // Read before the results are counted and the statistics fetched, so that their memory stays
    // out of the peak.
    const long peak = statusKilobytes("VmHWM:");
    if (peak > 0 && beforeCheck > 0)
        figures.peakAboveTreeKb = peak - beforeCheck;
    for (const std::string& url : urls)
        figures.ok += report.of(url).status == LinkStatus::Ok ? 1 : 0;
    const nlohmann::json stats = server.stats();
    for (const auto& [host, most] : stats.at("max_in_flight").items())
        figures.mostPerHost = std::max(figures.mostPerHost, most.get<std::size_t>());
    return figures;
}

} // namespace

int main(int argc, char** argv)
{
    const bool smoke = argc > 1 && std::strcmp(argv[1], "--smoke") == 0;
    const Load& load = smoke ? Smoke : Measured;
    const LinkChecker::Options limits;
    const Figures figures = run(load);
    // For the full load, 10,000 / 32 x 50 / 1000 = 15.625 s. The casts keep the half in 312.5
    // rounds.
    const double ideal = static_cast<double>(load.bookmarks) / static_cast<double>(limits.connections) *
                         load.answerMilliseconds / 1000.0;
    const double ratio = figures.seconds / ideal;
    std::printf("link check: %zu bookmarks on %zu hosts, answers held %d ms: %.2f s, %.2f x the ideal %.2f s "
                "(goal <= %.2f)\n",
                load.bookmarks, load.hosts, load.answerMilliseconds, figures.seconds, ratio, ideal, TimeGoal);
    std::printf(
        "link check: memory %.1f MB for the tree, peak %.1f MB above it while checking (goal < %.0f MB)\n",
        static_cast<double>(figures.treeKb) / 1024, static_cast<double>(figures.peakAboveTreeKb) / 1024,
        MemoryGoalMb);
    std::printf("link check: the most requests one host had at a time: %zu (limit %zu)\n",
                figures.mostPerHost, limits.perHost);
    bool failed = false;
    if (figures.ok != load.bookmarks) {
        std::fprintf(stderr, "link check: only %zu of %zu links ok: no measurement\n", figures.ok,
                     load.bookmarks);
        failed = true;
    }
    if (figures.peakAboveTreeKb < 0) {
        std::fprintf(stderr, "link check: peak memory: no measurement\n");
        failed = true;
    }
    if (figures.mostPerHost > limits.perHost) {
        std::fprintf(stderr, "link check: the per-host limit did not hold\n");
        failed = true;
    }
    return failed ? 1 : 0;
}
