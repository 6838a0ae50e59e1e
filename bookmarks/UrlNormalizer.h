// The form of a URL in which two addresses of the same page are one text, for --unique=same-page
// and --duplicates. The rules, each listed in --help and the README:
//   - scheme and host in lower case, an IDN host as punycode;
//   - the default port dropped, an empty path read as "/", a trailing "/" (or several) ignored;
//   - an empty or "#"-only fragment ignored;
//   - the query parameters utm_*, fbclid, gclid, mc_cid and mc_eid dropped;
//   - http and https as one (written https), a leading "www." of the host ignored.
// Nothing else changes: percent-encoding, userinfo and the case of the path stay as they are, so
// that two URLs are one page only where these rules say so. A URL with no "scheme://" authority
// (mailto:, javascript:, a bare word) has only its scheme lower-cased.
#pragma once

#include <memory>
#include <string>
#include <string_view>

struct UIDNA;

class UrlNormalizer
{
public:
    UrlNormalizer();
    ~UrlNormalizer();
    UrlNormalizer(const UrlNormalizer&) = delete;
    UrlNormalizer& operator=(const UrlNormalizer&) = delete;

    std::string samePage(std::string_view url) const;

private:
    std::string asciiHost(std::string_view host) const;

    struct CloseIdna {
        void operator()(UIDNA* idna) const;
    };
    std::unique_ptr<UIDNA, CloseIdna> idna_;
};
