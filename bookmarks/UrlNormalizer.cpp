/*
 * Reduces a URL to a comparison key by cutting and joining text, so that equal keys mean one page.
 * samePage splits its input into scheme, userinfo, host, port, path, query and fragment, mostly as
 * views into the caller's string, then changes the parts and joins them again. The free functions
 * each handle one part and hold no state. What lasts between calls is the ICU handle, opened in
 * the constructor and used by asciiHost; when it could not be opened, hosts are still lower-cased
 * but get no punycode.
 */
#include "UrlNormalizer.h"

#include <unicode/uidna.h>

#include <algorithm>
#include <array>
#include <cctype>

namespace {

// Compared as exact text: the scheme must already be in lower case and the port must come without
// its ':'.
struct DefaultPort {
    std::string_view scheme;
    std::string_view port;
};
constexpr std::array DefaultPorts = {DefaultPort{"http", "80"}, DefaultPort{"https", "443"},
                                     DefaultPort{"ftp", "21"}, DefaultPort{"ws", "80"},
                                     DefaultPort{"wss", "443"}};

// Parameters that only say where a visitor came from.
constexpr std::array TrackingParameters = {std::string_view("fbclid"), std::string_view("gclid"),
                                           std::string_view("mc_cid"), std::string_view("mc_eid")};
constexpr std::string_view TrackingPrefix = "utm_";

// Changes only the bytes A to Z, so UTF-8 sequences pass through whole and the C locale has no
// say.
void lowerAscii(std::string& text)
{
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
}

bool isSchemeChar(char c)
{
    // The cast is needed because isalnum is undefined for a negative value, which a char above 127
    // can be.
    return std::isalnum(static_cast<unsigned char>(c)) || c == '+' || c == '-' || c == '.';
}

// The length of the scheme before its ':'; 0 when the URL has none (RFC 3986: a letter, then
// letters, digits, "+", "-" and ".").
std::size_t schemeLength(std::string_view url)
{
    if (url.empty() || !std::isalpha(static_cast<unsigned char>(url.front())))
        return 0;
    const auto end = std::find_if_not(url.begin(), url.end(), isSchemeChar);
    // The first character that cannot be in a scheme has to be the ':'. "a/b:c" stops at the '/'
    // and gives 0, while "host:80" gives 4 and is told apart in samePage by the missing "//".
    return end != url.end() && *end == ':' ? static_cast<std::size_t>(end - url.begin()) : 0;
}

bool isTracking(std::string_view parameter)
{
    // Without a '=', find gives npos and the whole parameter is the name, so a bare "gclid" counts
    // too. Letter case matters: "UTM_id" is kept.
    const std::string_view name = parameter.substr(0, parameter.find('='));
    return name.starts_with(TrackingPrefix) ||
           std::find(TrackingParameters.begin(), TrackingParameters.end(), name) != TrackingParameters.end();
}

// The query without its tracking parameters, "?" first; empty when none is left.
std::string keptQuery(std::string_view query)
{
    std::string kept;
    while (true) {
        const std::size_t end = std::min(query.find('&'), query.size());
        const std::string_view parameter = query.substr(0, end);
        // Empty parameters go as well: "a=1&&utm_id=x&b=2" becomes "?a=1&b=2", and a query of
        // nothing but "&" becomes empty.
        if (!parameter.empty() && !isTracking(parameter)) {
            kept += kept.empty() ? '?' : '&';
            kept += parameter;
        }
        if (end == query.size())
            return kept;
        query.remove_prefix(end + 1);
    }
}

// The port with its ':' in front, or an empty view at the end of the text, so that the caller can
// take its size off to get the host. "[::1]:80" gives ":80"; in "[::1]" the last colon lies before
// the bracket and gives none.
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
    return std::any_of(DefaultPorts.begin(), DefaultPorts.end(),
                       [&](const DefaultPort& known) { return known.scheme == scheme && known.port == port; });
}

// Each short enough for a line of --help.
constexpr std::array<std::string_view, 7> Rules = {
    "scheme and host in lower case, an IDN host as punycode",
    "the default port dropped (80, 443, 21)",
    "an empty path read as /, a trailing / (or several) ignored",
    "an empty or #-only fragment ignored",
    "the query parameters utm_*, fbclid, gclid, mc_cid and mc_eid dropped",
    "http and https as one (written https)",
    "a leading www. of the host ignored",
};

} // namespace

std::span<const std::string_view> UrlNormalizer::rules()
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
    if (U_FAILURE(error))
        idna_.reset();
}

UrlNormalizer::~UrlNormalizer() = default;

// ICU's UTS #46 mapping, as browsers turn a host into what DNS asks for; a host it refuses is kept
// as it is, lower-cased, since a bookmark's URL is compared here, never looked up.
std::string UrlNormalizer::asciiHost(std::string_view host) const
{
    std::string lowered(host);
    lowerAscii(lowered);
    const bool ascii = std::all_of(host.begin(), host.end(), [](char c) { return (c & 0x80) == 0; });
    if (ascii || !idna_ || host.size() > INT32_MAX / 4)
        return lowered;
    std::string punycode(host.size() * 4 + 16, '\0');
    UErrorCode error = U_ZERO_ERROR;
    UIDNAInfo info = UIDNA_INFO_INITIALIZER;
    const int32_t length =
        uidna_nameToASCII_UTF8(idna_.get(), host.data(), static_cast<int32_t>(host.size()), punycode.data(),
                               static_cast<int32_t>(punycode.size()), &info, &error);
    // ICU reports a name that breaks the IDNA rules in info.errors while error may still say
    // success, so both are tested.
    if (U_FAILURE(error) || info.errors != 0)
        return lowered;
    punycode.resize(static_cast<std::size_t>(length));
    return punycode;
}

std::string UrlNormalizer::samePage(std::string_view url) const
{
    const std::size_t schemeEnd = schemeLength(url);
    std::string scheme(url.substr(0, schemeEnd));
    lowerAscii(scheme);
    std::string_view rest = url.substr(schemeEnd == 0 ? 0 : schemeEnd + 1);
    if (schemeEnd == 0 || !rest.starts_with("//"))
        return schemeEnd == 0 ? std::string(url) : scheme + ':' + std::string(rest);
    rest.remove_prefix(2);

    std::string_view fragment;
    // The fragment is cut off before the query is looked for, since a '?' after the '#' belongs to
    // the fragment. The query goes before the path for the same reason: it may hold a '/'.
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
    const std::size_t slash = std::min(rest.find('/'), rest.size());
    std::string_view authority = rest.substr(0, slash);
    std::string_view path = rest.substr(slash);

    std::string_view userinfo;
    // Userinfo keeps its '@' and leaves the authority before portOf sees it; otherwise the colon
    // of "user:word@host" would be taken for a port's.
    if (const std::size_t at = authority.rfind('@'); at != std::string_view::npos) {
        userinfo = authority.substr(0, at + 1);
        authority.remove_prefix(at + 1);
    }
    std::string_view port = portOf(authority);
    std::string host = asciiHost(authority.substr(0, authority.size() - port.size()));
    // Has to run before http is rewritten as https, or ":80" would no longer match its scheme. The
    // min keeps substr from throwing on an empty port.
    if (port == ":" || isDefaultPort(scheme, port.substr(std::min<std::size_t>(1, port.size()))))
        port = {};
    if (scheme == "http")
        scheme = "https";
    if (host.starts_with("www.") && host.size() > 4)
        host.erase(0, 4);
    // Every one, so that the form is its own form: "a//" would otherwise become "a/", then "a".
    while (path.size() > 1 && path.ends_with('/'))
        path.remove_suffix(1);
    if (path.empty())
        path = "/";

    std::string normal;
    normal.reserve(url.size() + 8);
    normal += scheme;
    normal += "://";
    normal += userinfo;
    normal += host;
    normal += port;
    normal += path;
    normal += keptQuery(query);
    normal += fragment;
    return normal;
}
