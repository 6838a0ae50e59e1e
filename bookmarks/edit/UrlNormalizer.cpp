/*
 * Turns a URL into one canonical text, so that two URLs can be compared as plain strings. The URL
 * is cut into views from the outside in: scheme, fragment, query, path, userinfo, port, host. The
 * pieces are then appended in URL order to the caller's string, each changed by its own rule. That
 * string may already hold text, so each step that edits it remembers where its own part starts.
 * The ICU handle opened by the constructor serves only hosts with non-ASCII bytes.
 */
#include "UrlNormalizer.h"

#include <unicode/uidna.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <utility>

namespace {

struct DefaultPort {
    std::string_view scheme;
    std::string_view port;
};
// A port is default only with its own scheme: 80 goes from an http URL but stays on an https one.
constexpr std::array DefaultPorts = {DefaultPort{"http", "80"}, DefaultPort{"https", "443"},
                                     DefaultPort{"ftp", "21"}, DefaultPort{"ws", "80"},
                                     DefaultPort{"wss", "443"}};

// Parameters that only say where a visitor came from.
constexpr std::array TrackingParameters = {std::string_view("fbclid"), std::string_view("gclid"),
                                           std::string_view("mc_cid"), std::string_view("mc_eid")};
constexpr std::string_view TrackingPrefix = "utm_";

// From start to the end.
void lowerAscii(std::string& text, std::size_t start)
{
    // Bytes outside A to Z stay, so UTF-8 sequences come through whole.
    for (auto c = text.begin() + static_cast<std::ptrdiff_t>(start); c != text.end(); ++c)
        if (*c >= 'A' && *c <= 'Z')
            *c = static_cast<char>(*c - 'A' + 'a');
}

bool isSchemeChar(char c)
{
    // The cast matters: isalnum is undefined for a negative char, which a UTF-8 byte can be.
    return std::isalnum(static_cast<unsigned char>(c)) || c == '+' || c == '-' || c == '.';
}

// The length of the scheme before its ':'; 0 when the URL has none (RFC 3986: a letter, then
// letters, digits, "+", "-" and ".").
std::size_t schemeLength(std::string_view url)
{
    if (url.empty() || !std::isalpha(static_cast<unsigned char>(url.front())))
        return 0;
    // The first character that can't be in a scheme must be the ':'. "mailto:x" gives 6, while
    // "a/b:c" stops at the '/' and gives 0.
    const auto end = std::find_if_not(url.begin(), url.end(), isSchemeChar);
    return end != url.end() && *end == ':' ? static_cast<std::size_t>(end - url.begin()) : 0;
}

bool isTracking(std::string_view parameter)
{
    // With no '=' find gives npos, and the whole parameter is the name. Case counts: "UTM_source"
    // is kept.
    const std::string_view name = parameter.substr(0, parameter.find('='));
    return name.starts_with(TrackingPrefix) ||
           std::find(TrackingParameters.begin(), TrackingParameters.end(), name) != TrackingParameters.end();
}

// Appends the query without its tracking parameters, "?" first; nothing when none is left.
void appendKeptQuery(std::string& normal, std::string_view query)
{
    bool first = true;
    while (!query.empty()) {
        // The last parameter has no '&' after it, so npos is cut down to the size here, and the
        // step past the '&' is clamped below.
        const std::size_t end = std::min(query.find('&'), query.size());
        const std::string_view parameter = query.substr(0, end);
        // Empty parameters go too: "utm_source=x&a=1&&b=2" becomes "?a=1&b=2".
        if (!parameter.empty() && !isTracking(parameter)) {
            normal += std::exchange(first, false) ? '?' : '&';
            normal += parameter;
        }
        query.remove_prefix(std::min(end + 1, query.size()));
    }
}

// The port with its ':' in front, or an empty view. "[::1]:443" gives ":443"; in "[::1]" the last
// colon lies before the bracket, so there is none.
std::string_view portOf(std::string_view hostPort)
{
    // An IPv6 host is in brackets and holds colons of its own.
    const std::size_t hostEnd = hostPort.starts_with('[') ? hostPort.find(']') : 0;
    const std::size_t colon = hostPort.rfind(':');
    if (colon == std::string_view::npos || (hostEnd != std::string_view::npos && colon < hostEnd))
        return hostPort.substr(hostPort.size());
    return hostPort.substr(colon);
}

bool isDefaultPort(std::string_view scheme, std::string_view port)
{
    return std::any_of(DefaultPorts.begin(), DefaultPorts.end(), [&](const DefaultPort& known) {
        return known.scheme == scheme && known.port == port;
    });
}

// Each short enough for a line of --help after its name.
constexpr std::array Rules = {
    UrlNormalizer::Rule{"case", "scheme and host in lower case, an IDN host as punycode"},
    UrlNormalizer::Rule{"port", "the default port dropped (80, 443, 21)"},
    UrlNormalizer::Rule{"path", "an empty path read as /, a trailing / (or several) ignored"},
    UrlNormalizer::Rule{"fragment", "an empty or #-only fragment ignored"},
    UrlNormalizer::Rule{"tracking", "utm_*, fbclid, gclid, mc_cid and mc_eid query parameters dropped"},
    UrlNormalizer::Rule{"scheme", "http and https as one (written https)"},
    UrlNormalizer::Rule{"www", "a leading www. of the host ignored"},
};

} // namespace

std::span<const UrlNormalizer::Rule> UrlNormalizer::rules()
{
    return Rules;
}

void UrlNormalizer::CloseIdna::operator()(UIDNA* idna) const
{
    uidna_close(idna);
}

UrlNormalizer::UrlNormalizer()
{
    UErrorCode error = U_ZERO_ERROR;
    idna_.reset(uidna_openUTS46(UIDNA_NONTRANSITIONAL_TO_ASCII, &error));
    // A failed open is no error to the caller: the handle stays null and hosts are only
    // lower-cased.
    if (U_FAILURE(error))
        idna_.reset();
}

UrlNormalizer::~UrlNormalizer() = default;

// ICU's UTS #46 mapping, as browsers turn a host into what DNS asks for; a host it refuses is kept
// as it is, lower-cased, since a bookmark's URL is compared here, never looked up.
void UrlNormalizer::appendAsciiHost(std::string& normal, std::string_view host) const
{
    const bool ascii = std::all_of(host.begin(), host.end(), [](char c) { return (c & 0x80) == 0; });
    if (!ascii && idna_ && host.size() <= INT32_MAX / 4) {
        std::string punycode(host.size() * 4 + 16, '\0');
        UErrorCode error = U_ZERO_ERROR;
        UIDNAInfo info = UIDNA_INFO_INITIALIZER;
        const int32_t length =
            uidna_nameToASCII_UTF8(idna_.get(), host.data(), static_cast<int32_t>(host.size()),
                                   punycode.data(), static_cast<int32_t>(punycode.size()), &info, &error);
        // ICU reports a host it finds invalid in info.errors, with error still a success, so both
        // are checked.
        if (U_SUCCESS(error) && info.errors == 0) {
            normal.append(punycode.data(), static_cast<std::size_t>(length));
            return;
        }
    }
    // normal already holds the scheme and userinfo, and the userinfo must keep its case.
    const std::size_t start = normal.size();
    normal += host;
    lowerAscii(normal, start);
}

std::string UrlNormalizer::samePage(std::string_view url) const
{
    std::string normal;
    appendSamePage(normal, url);
    return normal;
}

void UrlNormalizer::appendSamePage(std::string& normal, std::string_view url) const
{
    const std::size_t schemeEnd = schemeLength(url);
    std::string_view rest = url.substr(schemeEnd == 0 ? 0 : schemeEnd + 1);
    if (schemeEnd == 0) {
        normal += url;
        return;
    }
    const std::size_t schemeStart = normal.size();
    normal += url.substr(0, schemeEnd);
    lowerAscii(normal, schemeStart);
    const std::string scheme = normal.substr(schemeStart); // normal grows below
    if (!rest.starts_with("//")) {
        normal += ':';
        normal += rest;
        return;
    }
    rest.remove_prefix(2);

    // The fragment is cut before the query, since a '?' after the '#' belongs to the fragment.
    std::string_view fragment;
    if (const std::size_t hash = rest.find('#'); hash != std::string_view::npos) {
        fragment = rest.substr(hash);
        rest = rest.substr(0, hash);
        if (fragment.find_first_not_of('#') == std::string_view::npos)
            fragment = {};
    }
    std::string_view query;
    if (const std::size_t mark = rest.find('?'); mark != std::string_view::npos) {
        query = rest.substr(mark + 1);
        rest = rest.substr(0, mark);
    }
    // With no '/' the authority takes all that is left and the path is empty.
    const std::size_t slash = std::min(rest.find('/'), rest.size());
    std::string_view authority = rest.substr(0, slash);
    std::string_view path = rest.substr(slash);

    std::string_view userinfo;
    // The last '@' ends the userinfo, which keeps it, so that it can be appended as it is.
    if (const std::size_t at = authority.rfind('@'); at != std::string_view::npos) {
        userinfo = authority.substr(0, at + 1);
        authority.remove_prefix(at + 1);
    }
    std::string_view port = portOf(authority);
    const std::string_view host = authority.substr(0, authority.size() - port.size());
    // port still has its ':', which the table lacks. The min keeps substr within an empty port.
    if (port == ":" || isDefaultPort(scheme, port.substr(std::min<std::size_t>(1, port.size()))))
        port = {};
    // Makes "https" of the "http" just written, so it must come before "://". The scheme copy
    // stays "http", by which the port was judged.
    if (scheme == "http")
        normal += 's';
    normal += "://";
    normal += userinfo;
    const std::size_t hostStart = normal.size();
    appendAsciiHost(normal, host);
    if (std::string_view(normal).substr(hostStart).starts_with("www.") && normal.size() - hostStart > 4)
        normal.erase(hostStart, 4);
    normal += port;
    // Every trailing "/", so that the form is its own form: "a//" would otherwise become "a/", then "a".
    while (path.size() > 1 && path.ends_with('/'))
        path.remove_suffix(1);
    // The loop leaves a lone "/", so an empty path, "/" and "//" all end as "/".
    normal += path.empty() ? std::string_view("/") : path;
    appendKeptQuery(normal, query);
    normal += fragment;
}
