/*
 * Turns a bookmark's URL into one to request, in three outcomes: another scheme returns early with
 * the default kind, a parser error or an empty host gives Invalid, and the rest is Checkable.
 * libcurl's URL handle and the texts it hands out are held by unique_ptrs that free them through
 * the loaded library.
 */
#include "RequestUrl.h"

#include "OneLineText.h"

#include "CurlLibrary.h"

#include <algorithm>
#include <memory>
#include <new>

namespace {

const CurlLibrary& curl()
{
    return CurlLibrary::get();
}

struct UrlHandleDeleter {
    void operator()(CURLU* url) const { curl().urlCleanup(url); }
};
using UrlHandle = std::unique_ptr<CURLU, UrlHandleDeleter>;

struct CurlTextDeleter {
    void operator()(char* text) const { curl().freeText(text); }
};
using CurlText = std::unique_ptr<char, CurlTextDeleter>;

// A part that is absent or cannot be read comes back as an empty string.
std::string part(CURLU* url, CURLUPart which, unsigned flags = 0)
{
    char* text = nullptr;
    if (curl().urlGet(url, which, &text, flags) != CURLUE_OK)
        return {};
    // The text is libcurl's allocation: the return value copies it before owned frees it.
    const CurlText owned(text);
    return text;
}

std::string lowercase(std::string text)
{
    // Changes ASCII letters only, whatever the locale, so the bytes of a UTF-8 host name stay
    // intact.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c); });
    return text;
}

bool isHttpScheme(std::string_view url)
{
    // Without a colon the whole text is taken as the scheme, so the test for npos below is what
    // turns away a bare "http".
    const std::string scheme = lowercase(std::string(url.substr(0, url.find(':'))));
    return url.find(':') != std::string_view::npos && (scheme == "http" || scheme == "https");
}

bool isAddress(std::string_view host)
{
    return !host.empty() && (host.front() == '[' || std::all_of(host.begin(), host.end(), [](char c) {
                                 return (c >= '0' && c <= '9') || c == '.';
                             }));
}

} // namespace

RequestUrl requestUrlFor(std::string_view bookmarkUrl)
{
    RequestUrl request;
    const std::string url = browserUrl(bookmarkUrl);
    if (!isHttpScheme(url))
        return request;
    const UrlHandle handle(curl().url());
    if (!handle)
        throw std::bad_alloc();
    const CURLUcode parsed =
        curl().urlSet(handle.get(), CURLUPART_URL, url.c_str(), CURLU_ALLOW_SPACE | CURLU_URLENCODE);
    request.host = lowercase(part(handle.get(), CURLUPART_HOST));
    if (parsed != CURLUE_OK || request.host.empty()) {
        request.kind = RequestUrl::Kind::Invalid;
        request.problem = parsed != CURLUE_OK ? curl().urlStrerror(parsed) : "no host";
        return request;
    }
    request.kind = RequestUrl::Kind::Checkable;
    request.url = part(handle.get(), CURLUPART_URL);
    request.hostIsName = !isAddress(request.host);
    return request;
}

bool neverResolves(std::string_view host)
{
    if (!host.empty() && host.back() == '.')
        host.remove_suffix(1);
    // "invalid" and "a.invalid" match, with or without a final dot; "notinvalid" does not, as the
    // dot before the label is compared too.
    constexpr std::string_view Reserved = ".invalid";
    return host == Reserved.substr(1) ||
           (host.size() > Reserved.size() && host.substr(host.size() - Reserved.size()) == Reserved);
}
