// The link checker against a real HTTP server on loopback addresses: every behaviour a server
// shows gives its status, the politeness limits hold under load, and hostile answers end in time.
#include "LinkChecker.h"
#include "LinkServer.h"

#include <gtest/gtest.h>

#include <set>

namespace {

// The behaviours' host, a second host, and the TLS server's.
const std::string Host = "127.0.0.2";
const std::string OtherHost = "127.0.0.3";
const std::string TlsHost = "127.0.0.4";
// Hosts for the load tests.
const std::vector<std::string> LoadHosts = {"127.0.0.5", "127.0.0.6", "127.0.0.7"};
const std::string UserAgent = "orvilane-test/1";

LinkServer& server()
{
    std::vector<std::string> hosts = {Host, OtherHost};
    hosts.insert(hosts.end(), LoadHosts.begin(), LoadHosts.end());
    static LinkServer running({hosts, TlsHost, 300});
    return running;
}

LinkChecker::Options quickOptions()
{
    LinkChecker::Options options;
    options.timeoutSeconds = 2; // the silent host and the trickle run into it
    options.userAgent = UserAgent;
    return options;
}

struct BehaviourRow {
    const char* name;
    std::string url;
    LinkStatus status;
    int httpStatus;
    std::string finalUrl;
    std::string reasonHas; // a part of the reason; empty for ok and moved
};

TEST(LinkChecker, everyBehaviourGivesItsStatus)
{
    LinkServer& links = server();
    links.resetStats();
    const auto at = [&links](const std::string& path) { return links.url(Host, path); };
    const BehaviourRow rows[] = {
        {"200", at("ok"), LinkStatus::Ok, 200, at("ok"), ""},
        {"HEAD 405, GET 200", at("head-refused"), LinkStatus::Ok, 200, at("head-refused"), ""},
        {"301 then 200: moved, the final URL kept", at("moved"), LinkStatus::Moved, 200, at("ok"), ""},
        {"308 then 200", at("moved-308"), LinkStatus::Moved, 200, at("ok"), ""},
        {"301 to a 302 then 200: moved where the permanent redirect leads", at("moved-then-found"),
         LinkStatus::Moved, 200, at("found"), ""},
        {"302 then 200: ok", at("found"), LinkStatus::Ok, 200, at("ok"), ""},
        {"302 loop", at("loop"), LinkStatus::Unknown, 302, "", "redirects"},
        {"404", at("gone-404"), LinkStatus::Dead, 404, at("gone-404"), "404"},
        {"410", at("gone-410"), LinkStatus::Dead, 410, at("gone-410"), "410"},
        {"403 to HEAD and GET", at("forbidden"), LinkStatus::Unknown, 403, at("forbidden"), "403"},
        {"500", at("error"), LinkStatus::Unknown, 500, at("error"), "500"},
        {"429 with Retry-After: 1, then 200", at("busy"), LinkStatus::Ok, 200, at("busy"), ""},
        {"accepts and never answers", at("silent"), LinkStatus::Unknown, 0, at("silent"), "timed out"},
        {"10 MB of headers", at("big-headers"), LinkStatus::Unknown, 0, at("big-headers"), "headers larger"},
        {"headers that never end", at("trickle"), LinkStatus::Unknown, 0, at("trickle"), "timed out"},
        {"a body that never ends is never read: its 200 stands", at("endless"), LinkStatus::Ok, 200,
         at("endless"), ""},
        {"a cookie set on the way is not sent back", at("cookie"), LinkStatus::Ok, 200, at("cookie-check"),
         ""},
        {"a closed port", links.closedPortUrl(), LinkStatus::Dead, 0, links.closedPortUrl(), "refused"},
        {"a name that never resolves", "http://nothing.invalid/", LinkStatus::Dead, 0,
         "http://nothing.invalid/", "host not found"},
        {"an international name that never resolves", "http://bücher.invalid/", LinkStatus::Dead, 0,
         "http://bücher.invalid/", "host not found"},
        {"a self-signed certificate", links.tlsUrl("ok"), LinkStatus::Unknown, 0, links.tlsUrl("ok"),
         "certificate"},
        {"a port out of range", "http://127.0.0.2:99999/", LinkStatus::Dead, 0, "http://127.0.0.2:99999/",
         "not a valid URL"},
        {"userinfo", "http://user:secret@" + Host + at("ok").substr(at("ok").find(':', 5)), LinkStatus::Ok,
         200, "", ""},
        {"spaces, sent percent-encoded", at("gone-404 with spaces"), LinkStatus::Dead, 404,
         at("gone-404%20with%20spaces"), "404"},
        {"another scheme", "mailto:someone@example.org", LinkStatus::NotChecked, 0, "", ""},
    };
    std::vector<std::string> urls;
    for (const BehaviourRow& row : rows)
        urls.push_back(row.url);
    LinkChecker checker(quickOptions());
    const LinkReport report = checker.check(urls);
    EXPECT_FALSE(checker.stopped());
    for (const BehaviourRow& row : rows) {
        const LinkCheck* check = report.find(row.url);
        ASSERT_NE(check, nullptr) << row.name;
        EXPECT_EQ(linkStatusName(check->status), linkStatusName(row.status))
            << row.name << ": " << check->reason;
        EXPECT_EQ(check->httpStatus, row.httpStatus) << row.name;
        if (!row.finalUrl.empty()) {
            EXPECT_EQ(check->finalUrl, row.finalUrl) << row.name;
        }
        if (row.reasonHas.empty()) {
            EXPECT_EQ(check->reason, "") << row.name;
        } else {
            EXPECT_NE(check->reason.find(row.reasonHas), std::string::npos)
                << row.name << ": " << check->reason;
        }
        if (row.status != LinkStatus::NotChecked) {
            EXPECT_GT(check->checkedAt, 0) << row.name;
        }
    }

    const nlohmann::json stats = links.stats();
    std::set<std::string> methods;
    for (const auto& [method, count] : stats.at("methods").items())
        methods.insert(method);
    EXPECT_EQ(methods, (std::set<std::string>{"HEAD", "GET"}));
    EXPECT_EQ(stats.at("user_agents"), (nlohmann::json{{UserAgent, stats.at("requests")}}));
    EXPECT_EQ(stats.at("cookies"), 0);
}

struct LimitRow {
    const char* name;
    std::size_t perHost;
    std::size_t connections;
    std::size_t wantPerHost; // the most requests a host saw at once, when every host is kept at its limit
    std::size_t wantInAll;
};

TEST(LinkChecker, politenessLimitsHoldUnderLoad)
{
    const LimitRow rows[] = {
        {"the defaults", 2, 32, 2, 2 * LoadHosts.size()},
        {"three per host", 3, 32, 3, 3 * LoadHosts.size()},
        {"fewer in all than the hosts could take: spread over them", 4, 5, 2, 5},
    };
    LinkServer& links = server();
    for (const LimitRow& row : rows) {
        links.resetStats();
        std::vector<std::string> urls;
        // Every answer is held a while, so that the checker has every chance to go past the limit.
        for (int i = 0; i < 24; ++i) {
            for (const std::string& host : LoadHosts)
                urls.push_back(links.url(host, "slow?ms=60&i=" + std::to_string(i)));
        }
        LinkChecker::Options options = quickOptions();
        options.perHost = row.perHost;
        options.connections = row.connections;
        const LinkReport report = LinkChecker(options).check(urls);
        for (const std::string& url : urls)
            EXPECT_EQ(report.of(url).status, LinkStatus::Ok) << row.name << ": " << url;
        const nlohmann::json stats = links.stats();
        // Where the hosts could take more than the total, the hosts take turns, and how many a host
        // holds at once then depends on which answers come first: only its limit is sure.
        const bool hostsAtTheirLimit = row.perHost * LoadHosts.size() <= row.connections;
        for (const std::string& host : LoadHosts) {
            const std::size_t seen = stats.at("max_in_flight").value(host, 0u);
            EXPECT_LE(seen, row.perHost) << row.name << ": " << host;
            if (hostsAtTheirLimit) {
                EXPECT_EQ(seen, row.wantPerHost) << row.name << ": " << host;
            }
        }
        EXPECT_EQ(stats.at("max_total_in_flight"), row.wantInAll) << row.name;
        EXPECT_EQ(stats.at("requests"), urls.size()) << row.name << ": one HEAD each";
    }
}

TEST(LinkChecker, fiftyThousandBookmarksOnOneHost)
{
    LinkServer& links = server();
    links.resetStats();
    std::vector<std::string> urls;
    for (int i = 0; i < 50000; ++i)
        urls.push_back(links.url(OtherHost, "ok?i=" + std::to_string(i)));
    const LinkReport report = LinkChecker(quickOptions()).check(urls);
    ASSERT_EQ(report.size(), urls.size());
    std::size_t ok = 0;
    for (const std::string& url : urls)
        ok += report.of(url).status == LinkStatus::Ok ? 1 : 0;
    EXPECT_EQ(ok, urls.size());
    const nlohmann::json stats = links.stats();
    // Answered at once, two requests seldom meet at the server: the limit is what is checked.
    EXPECT_LE(stats.at("max_in_flight").at(OtherHost), 2);
}

} // namespace
