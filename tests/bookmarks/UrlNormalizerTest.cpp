// The same-page form of a URL, one row per rule, then rules together and URLs a hostile or odd
// file holds: each row says what the URL becomes, and a pair of URLs of one page must meet there.
#include "UrlNormalizer.h"
#include "TreeText.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Checks UrlNormalizer::samePage, the form in which URLs of one page compare equal, against a
// table of inputs and expected results. Each row becomes a test of its own:
// INSTANTIATE_TEST_SUITE_P hands the rows to the fixture, rowName names the tests, and the test
// body compares the URLs of its row. A separate test at the end builds URLs of a megabyte and
// more, too long to write out as rows. The rows fill this struct by position, so the order of its
// fields matters.
struct Row {
    const char* name;
    std::string url;
    std::string samePage;
};

// The two IDN hosts are split into adjacent literals because a hex escape takes in every hex digit
// that follows: unsplit, the c of "cher" would be read as part of \xBC. Which port is the default
// depends on the scheme as written: http with :80 loses the port and becomes https, while https
// with :80 keeps it.
const Row Rows[] = {
    // One row per rule.
    {"rule: scheme in lower case", "HTTPS://example.org/a", "https://example.org/a"},
    {"rule: host in lower case", "https://EXAMPLE.Org/a", "https://example.org/a"},
    {"rule: path keeps its case", "https://example.org/A/b", "https://example.org/A/b"},
    {"rule: IDN host as punycode",
     "https://b\xC3\xBC"
     "cher.example/",
     "https://xn--bcher-kva.example/"},
    {"rule: IDN host in upper case folded first",
     "https://B\xC3\x9C"
     "CHER.example/",
     "https://xn--bcher-kva.example/"},
    {"rule: default https port dropped", "https://example.org:443/a", "https://example.org/a"},
    {"rule: default http port dropped", "http://example.org:80/a", "https://example.org/a"},
    {"rule: another port kept", "https://example.org:8443/a", "https://example.org:8443/a"},
    {"rule: http's port on https kept", "https://example.org:80/a", "https://example.org:80/a"},
    {"rule: an empty port dropped", "https://example.org:/a", "https://example.org/a"},
    {"rule: empty path read as /", "https://example.org", "https://example.org/"},
    {"rule: empty path before a query", "https://example.org?q=1", "https://example.org/?q=1"},
    {"rule: trailing / ignored", "https://example.org/a/", "https://example.org/a"},
    {"rule: several trailing / ignored", "https://example.org/a//", "https://example.org/a"},
    {"rule: empty fragment ignored", "https://example.org/a#", "https://example.org/a"},
    {"rule: #-only fragment ignored", "https://example.org/a##", "https://example.org/a"},
    {"rule: a real fragment kept", "https://example.org/a#part", "https://example.org/a#part"},
    {"rule: utm_ parameters dropped", "https://example.org/a?utm_source=x&utm_medium=y",
     "https://example.org/a"},
    {"rule: fbclid dropped", "https://example.org/a?fbclid=1", "https://example.org/a"},
    {"rule: gclid dropped", "https://example.org/a?gclid=1", "https://example.org/a"},
    {"rule: mc_cid dropped", "https://example.org/a?mc_cid=1", "https://example.org/a"},
    {"rule: mc_eid dropped", "https://example.org/a?mc_eid=1", "https://example.org/a"},
    {"rule: other parameters kept in order", "https://example.org/a?b=2&utm_x=1&a=1",
     "https://example.org/a?b=2&a=1"},
    {"rule: a parameter only named like one kept", "https://example.org/a?xutm_a=1&gclidx=2",
     "https://example.org/a?xutm_a=1&gclidx=2"},
    {"rule: a tracking parameter with no value dropped", "https://example.org/a?fbclid&q",
     "https://example.org/a?q"},
    {"rule: http and https as one", "http://example.org/a", "https://example.org/a"},
    {"rule: leading www. ignored", "https://www.example.org/a", "https://example.org/a"},
    {"rule: www. only at the start", "https://a.www.example.org/", "https://a.www.example.org/"},
    {"rule: ftp's default port dropped", "ftp://example.org:21/f", "ftp://example.org/f"},
    // Together.
    {"combined: all rules at once", "HTTP://WWW.Example.ORG:80/Path/?utm_campaign=z&id=7&fbclid=9#",
     "https://example.org/Path?id=7"},
    {"combined: trailing / before a kept query", "https://example.org/a/?q=1", "https://example.org/a?q=1"},
    {"combined: fragment after dropped parameters", "https://example.org/a?utm_a=1#top",
     "https://example.org/a#top"},
    // What a file may hold.
    {"hostile: no scheme kept as it is", "example.org/a/", "example.org/a/"},
    {"hostile: empty", "", ""},
    {"hostile: mailto only its scheme lowered", "MAILTO:Someone@Example.org", "mailto:Someone@Example.org"},
    {"hostile: javascript kept", "javascript:alert('A/')", "javascript:alert('A/')"},
    {"hostile: place query kept", "place:sort=8&maxResults=10", "place:sort=8&maxResults=10"},
    {"hostile: IPv6 host lowered, port dropped", "http://[2001:DB8::1]:80/", "https://[2001:db8::1]/"},
    {"hostile: IPv6 host with its own port", "https://[::1]:8080/x", "https://[::1]:8080/x"},
    {"hostile: IPv6 host, no port", "https://[::1]/", "https://[::1]/"},
    {"hostile: percent-encoding kept as it is", "https://example.org/%7Euser/%41",
     "https://example.org/%7Euser/%41"},
    {"hostile: percent-encoded tracking name kept", "https://example.org/?utm%5Fa=1",
     "https://example.org/?utm%5Fa=1"},
    {"hostile: userinfo kept, host lowered", "https://User:Pw@WWW.Example.org:443/",
     "https://User:Pw@example.org/"},
    {"hostile: @ in the path is no userinfo", "https://example.org/@me", "https://example.org/@me"},
    {"hostile: host www. alone kept", "https://www./", "https://www./"},
    {"hostile: invalid IDN kept lower-cased", "https://\xC3\xA9\xFF.Example/",
     "https://\xC3\xA9\xFF.example/"},
    {"hostile: query-only URL of no host", "https://?utm_a=1", "https:///"},
    {"hostile: scheme with digits and plus", "Svn+SSH://Host/r/", "svn+ssh://host/r"},
};

class UrlNormalizerRules : public testing::TestWithParam<Row>
{
};

TEST_P(UrlNormalizerRules, SamePageForm)
{
    const UrlNormalizer normalizer;
    EXPECT_EQ(normalizer.samePage(GetParam().url), GetParam().samePage);
    // The form is its own form: normalising twice changes nothing.
    EXPECT_EQ(normalizer.samePage(GetParam().samePage), GetParam().samePage);
}

// GoogleTest takes only letters, digits and underscores in these names and refuses a repeated one,
// so the names of two rows must still differ after testName.
std::string rowName(const testing::TestParamInfo<Row>& info)
{
    return testName(info.param.name);
}

INSTANTIATE_TEST_SUITE_P(Rows, UrlNormalizerRules, testing::ValuesIn(Rows), rowName);

// Size must not switch rules off: a long path and query still get them all, whereas an overlong
// IDN host is handed back as it came.
TEST(UrlNormalizer, HugeUrlsAreNormalisedWhole)
{
    const UrlNormalizer normalizer;
    // 8 MiB of path. The parentheses matter: they select the constructor that takes a count and a
    // character.
    const std::string path(8 << 20, 'p');
    std::string query;
    // Adds utm_0 to utm_99999, about 1.2 MB that must vanish. Each ends in &, so the keep=1
    // appended later stands as a parameter of its own.
    for (int i = 0; i < 100000; ++i)
        query += "utm_" + std::to_string(i) + "=1&";
    const std::string url = "HTTP://WWW.Example.org/" + path + "/?" + query + "keep=1";
    EXPECT_EQ(normalizer.samePage(url), "https://example.org/" + path + "?keep=1");
    // 1,048,576 letters, far above the 63 that DNS allows in one label, so the host has no valid
    // punycode form and its UTF-8 bytes are expected back unchanged.
    const std::string longHost(1 << 20, 'a');
    EXPECT_EQ(normalizer.samePage("https://" + longHost + "\xC3\xBC/"), "https://" + longHost + "\xC3\xBC/");
}

} // namespace
