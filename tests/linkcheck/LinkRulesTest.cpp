// The link checker's rules on their own, without a network: the status each answer leads to,
// the politeness queues, the URLs as they are requested, the progress line, and what a check
// does to a tree.
#include "CheckProgress.h"
#include "CheckStep.h"
#include "CheckedTree.h"
#include "HostQueues.h"
#include "RequestUrl.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace {

using Action = CheckStep::Action;
using Failure = RequestFailure;

struct StepRow {
    const char* name;
    RequestAnswer answer;
    Action action;
    LinkStatus status; // for Finish
};

RequestAnswer head(int status)
{
    return {RequestMethod::Head, Failure::None, status, false, 0, false};
}
RequestAnswer get(int status)
{
    return {RequestMethod::Get, Failure::None, status, false, 0, false};
}
RequestAnswer failed(RequestMethod method, Failure failure)
{
    return {method, failure, 0, false, 0, false};
}
RequestAnswer redirect(int status, int redirects)
{
    return {RequestMethod::Head, Failure::None, status, true, redirects, false};
}
RequestAnswer retried(int status)
{
    return {RequestMethod::Get, Failure::None, status, false, 0, true};
}

TEST(LinkRules, eachAnswerLeadsToItsStepAndStatus)
{
    const StepRow rows[] = {
        {"200 to HEAD", head(200), Action::Finish, LinkStatus::Ok},
        {"204 to GET", get(204), Action::Finish, LinkStatus::Ok},
        {"HEAD refused with 405: GET", head(405), Action::UseGet, {}},
        {"HEAD answered 404: GET, the server may route HEAD wrongly", head(404), Action::UseGet, {}},
        {"HEAD answered 400, 403, 501: GET", head(501), Action::UseGet, {}},
        {"HEAD connection closed: GET", failed(RequestMethod::Head, Failure::NoAnswer), Action::UseGet, {}},
        {"404 to GET: dead", get(404), Action::Finish, LinkStatus::Dead},
        {"410 to HEAD: dead without asking again", head(410), Action::Finish, LinkStatus::Dead},
        {"403 to GET: unknown, a firewall may block checkers", get(403), Action::Finish, LinkStatus::Unknown},
        {"401: unknown", get(401), Action::Finish, LinkStatus::Unknown},
        {"500: unknown", head(500), Action::Finish, LinkStatus::Unknown},
        {"429: retry", head(429), Action::Retry, {}},
        {"503: retry", get(503), Action::Retry, {}},
        {"429 after the retry: unknown", retried(429), Action::Finish, LinkStatus::Unknown},
        {"301: follow", redirect(301, 0), Action::Follow, {}},
        {"302 at the tenth redirect: follow", redirect(302, 9), Action::Follow, {}},
        {"302 after ten redirects: unknown", redirect(302, 10), Action::Finish, LinkStatus::Unknown},
        {"a redirect without Location: unknown", head(301), Action::Finish, LinkStatus::Unknown},
        {"host not found: dead", failed(RequestMethod::Head, Failure::Unresolved), Action::Finish,
         LinkStatus::Dead},
        {"connection refused: dead", failed(RequestMethod::Head, Failure::Refused), Action::Finish,
         LinkStatus::Dead},
        {"timeout: unknown", failed(RequestMethod::Head, Failure::TimedOut), Action::Finish,
         LinkStatus::Unknown},
        {"TLS: unknown", failed(RequestMethod::Head, Failure::Tls), Action::Finish, LinkStatus::Unknown},
        {"headers too large: unknown", failed(RequestMethod::Get, Failure::TooLarge), Action::Finish,
         LinkStatus::Unknown},
        {"GET connection closed: unknown", failed(RequestMethod::Get, Failure::NoAnswer), Action::Finish,
         LinkStatus::Unknown},
    };
    for (const StepRow& row : rows) {
        const CheckStep step = nextStep(row.answer, 10);
        EXPECT_EQ(step.action, row.action) << row.name;
        if (row.action == Action::Finish) {
            EXPECT_EQ(step.status, row.status) << row.name;
        }
    }
    EXPECT_TRUE(nextStep(redirect(308, 0), 10).permanent);
    EXPECT_FALSE(nextStep(redirect(307, 0), 10).permanent);
    EXPECT_EQ(nextStep(get(404), 10).reason, "HTTP 404");
}

// Starts what the queues allow, finishing the oldest running request whenever none may start,
// and records the most that ran at once per host and in all.
struct QueueRun {
    std::map<std::string, std::size_t> mostPerHost;
    std::size_t mostInAll = 0;
    std::vector<std::size_t> order;
};

QueueRun drain(HostQueues& queues, const std::vector<std::string>& hostOf)
{
    QueueRun run;
    std::map<std::string, std::size_t> running;
    std::vector<std::size_t> inFlight;
    while (!queues.empty()) {
        while (const std::optional<std::size_t> request = queues.start()) {
            const std::string& host = hostOf[*request];
            run.mostPerHost[host] = std::max(run.mostPerHost[host], ++running[host]);
            run.mostInAll = std::max(run.mostInAll, queues.running());
            inFlight.push_back(*request);
            run.order.push_back(*request);
        }
        const std::size_t done = inFlight.front();
        inFlight.erase(inFlight.begin());
        --running[hostOf[done]];
        queues.finish(hostOf[done]);
    }
    return run;
}

TEST(LinkRules, queuesKeepBothLimitsAndTakeHostsInTurn)
{
    struct Row {
        const char* name;
        std::size_t perHost, inAll, hosts, perHostRequests;
        std::size_t wantPerHost, wantInAll;
    };
    const Row rows[] = {
        {"many hosts: the total is spread over them, one each", 2, 32, 100, 5, 1, 32},
        {"one host of 50,000", 2, 32, 1, 50000, 2, 2},
        {"a few hosts: each up to its limit", 2, 32, 3, 10, 2, 6},
        {"the total below hosts times per host: spread over them", 4, 5, 3, 10, 2, 5},
    };
    for (const Row& row : rows) {
        HostQueues queues(row.perHost, row.inAll);
        std::vector<std::string> hostOf;
        // Pushed host by host: a fair queue must still interleave them.
        for (std::size_t h = 0; h < row.hosts; ++h) {
            for (std::size_t r = 0; r < row.perHostRequests; ++r) {
                queues.push("host" + std::to_string(h), hostOf.size());
                hostOf.push_back("host" + std::to_string(h));
            }
        }
        const QueueRun run = drain(queues, hostOf);
        EXPECT_EQ(run.order.size(), hostOf.size()) << row.name;
        EXPECT_EQ(std::set<std::size_t>(run.order.begin(), run.order.end()).size(), hostOf.size())
            << row.name;
        std::size_t mostOfAnyHost = 0;
        for (const auto& [host, most] : run.mostPerHost) {
            EXPECT_LE(most, row.perHost) << row.name << ": " << host;
            mostOfAnyHost = std::max(mostOfAnyHost, most);
        }
        EXPECT_EQ(mostOfAnyHost, row.wantPerHost) << row.name;
        EXPECT_EQ(run.mostInAll, row.wantInAll) << row.name;
        if (row.hosts > 1) {
            // The first requests started are of different hosts.
            EXPECT_NE(hostOf[run.order[0]], hostOf[run.order[row.perHost]]) << row.name;
        }
    }
}

TEST(LinkRules, bookmarkUrlsAsTheyAreRequested)
{
    using Kind = RequestUrl::Kind;
    struct Row {
        const char* name;
        std::string url;
        Kind kind;
        std::string requested; // for Checkable
        std::string host;
    };
    const Row rows[] = {
        {"plain, the host counted in lowercase", "https://Example.ORG/a?b=c", Kind::Checkable,
         "https://Example.ORG/a?b=c", "example.org"},
        {"spaces are percent-encoded", "http://example.org/a b", Kind::Checkable, "http://example.org/a%20b",
         "example.org"},
        {"spaces around are dropped", "  http://example.org/  ", Kind::Checkable, "http://example.org/",
         "example.org"},
        {"scheme in capitals", "HTTP://example.org/", Kind::Checkable, "http://example.org/", "example.org"},
        {"userinfo is kept", "http://user:secret@example.org/", Kind::Checkable,
         "http://user:secret@example.org/", "example.org"},
        {"an international host is kept for the resolver", "http://bücher.example/", Kind::Checkable,
         "http://bücher.example/", "bücher.example"},
        {"a port out of range", "http://example.org:99999/", Kind::Invalid, "", ""},
        {"an IPv6 address not closed", "http://[::1/", Kind::Invalid, "", ""},
        {"a space in the host", "http://exa mple.org/", Kind::Invalid, "", ""},
        {"mailto", "mailto:someone@example.org", Kind::OtherScheme, "", ""},
        {"javascript", "javascript:void(0)", Kind::OtherScheme, "", ""},
        {"ftp", "ftp://example.org/file", Kind::OtherScheme, "", ""},
        {"relative", "/just/a/path", Kind::OtherScheme, "", ""},
        {"empty", "", Kind::OtherScheme, "", ""},
    };
    for (const Row& row : rows) {
        const RequestUrl request = requestUrlFor(row.url);
        EXPECT_EQ(request.kind, row.kind) << row.name;
        if (row.kind == Kind::Checkable) {
            EXPECT_EQ(request.url, row.requested) << row.name;
            EXPECT_EQ(request.host, row.host) << row.name;
        }
        if (row.kind == Kind::Invalid) {
            EXPECT_FALSE(request.problem.empty()) << row.name;
        }
    }
    EXPECT_TRUE(requestUrlFor("http://127.0.0.2:8080/").kind == Kind::Checkable);
    EXPECT_FALSE(requestUrlFor("http://127.0.0.2:8080/").hostIsName);
    EXPECT_TRUE(requestUrlFor("http://example.org/").hostIsName);
}

TEST(LinkRules, onlyTheReservedDomainNeverResolves)
{
    for (const char* host : {"invalid", "nothing.invalid", "a.b.invalid", "nothing.invalid."})
        EXPECT_TRUE(neverResolves(host)) << host;
    for (const char* host : {"invalid.example.org", "example.org", "notinvalid", "127.0.0.2", ""})
        EXPECT_FALSE(neverResolves(host)) << host;
}

TEST(LinkRules, progressLineCountsAndEstimatesTheTimeLeft)
{
    using std::chrono::seconds;
    struct Row {
        const char* name;
        LinkChecker::Progress progress;
        std::chrono::milliseconds elapsed;
        std::string line;
    };
    const Row rows[] = {
        {"thousands grouped, time left from the pace so far",
         {1234, 8314, 12, 3},
         seconds(7),
         "1,234 of 8,314 checked, 12 dead, 3 unknown, about 0:40 left"},
        {"no estimate before the first", {0, 10, 0, 0}, seconds(3), "0 of 10 checked, 0 dead, 0 unknown"},
        {"no estimate at the end", {10, 10, 1, 2}, seconds(3), "10 of 10 checked, 1 dead, 2 unknown"},
        {"minutes",
         {1, 1000001, 0, 0},
         seconds(1),
         "1 of 1,000,001 checked, 0 dead, 0 unknown, about 16666:40 left"},
        {"less than a second so far",
         {1, 3, 0, 0},
         std::chrono::milliseconds(600),
         "1 of 3 checked, 0 dead, 0 unknown, about 0:01 left"},
    };
    for (const Row& row : rows)
        EXPECT_EQ(progressLine(row.progress, row.elapsed), row.line) << row.name;
}

TEST(LinkRules, dropDeadAndUpdateMovedChangeOnlyThoseBookmarks)
{
    BookmarkTree tree;
    const auto bookmark = [](std::string url) {
        BookmarkNode node;
        node.title = url;
        node.url = std::move(url);
        return node;
    };
    BookmarkNode folder;
    folder.kind = BookmarkNode::Kind::Folder;
    folder.title = "Only dead inside";
    const std::size_t deadFolder = tree.add(BookmarkTree::Root, folder);
    tree.add(deadFolder, bookmark("https://example.org/gone"));
    tree.add(BookmarkTree::Root, bookmark("https://example.org/old"));
    tree.add(BookmarkTree::Root, bookmark("https://example.org/fine"));
    tree.add(BookmarkTree::Root, bookmark("mailto:a@example.org"));
    tree.add(BookmarkTree::Root, bookmark("https://example.org/gone"));

    EXPECT_EQ(bookmarkUrls(tree),
              (std::vector<std::string>{"https://example.org/gone", "https://example.org/old",
                                        "https://example.org/fine", "mailto:a@example.org"}));
    LinkReport report;
    report.add("https://example.org/gone",
               {LinkStatus::Dead, 404, "https://example.org/gone", 1, "HTTP 404"});
    report.add("https://example.org/old", {LinkStatus::Moved, 200, "https://example.org/new", 1, {}});
    report.add("https://example.org/fine", {LinkStatus::Ok, 200, "https://example.org/fine", 1, {}});
    report.add("mailto:a@example.org", {});
    EXPECT_EQ(describeLinkChecks(tree, report),
              "links of 5 bookmarks: 1 ok, 1 moved, 2 dead, 0 unknown, 1 not checked");

    EXPECT_EQ(updateMovedUrls(tree, report), 1u);
    EXPECT_EQ(dropDeadBookmarks(tree, report), 2u);
    std::vector<std::string> left;
    for (const BookmarkNode& node : tree.nodes())
        left.push_back(node.kind == BookmarkNode::Kind::Bookmark ? std::string(node.url)
                                                                 : "folder " + std::string(node.title));
    EXPECT_EQ(left, (std::vector<std::string>{"folder ", "folder Only dead inside", "https://example.org/new",
                                              "https://example.org/fine", "mailto:a@example.org"}));
    // The moved bookmark keeps its check under its new URL.
    EXPECT_EQ(report.of("https://example.org/new").status, LinkStatus::Moved);
}

} // namespace
