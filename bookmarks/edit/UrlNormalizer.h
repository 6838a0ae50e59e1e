// The form of a URL in which two addresses of the same page are one text, for --unique=same-page
// and --duplicates, by the rules rules() lists (as --help and the README show them). Nothing else
// changes: percent-encoding, userinfo and the case of the path stay as they are, so
// that two URLs are one page only where these rules say so. A URL with no "scheme://" authority
// (mailto:, javascript:, a bare word) has only its scheme lower-cased.
#pragma once

#include <memory>
#include <span>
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
    // The same appended to normal, which a caller of many reuses.
    void appendSamePage(std::string& normal, std::string_view url) const;

    // The rules in a user's words, each with a short name.
    struct Rule {
        std::string_view name;
        std::string_view text;
    };
    static std::span<const Rule> rules();

private:
    void appendAsciiHost(std::string& normal, std::string_view host) const;

    struct CloseIdna {
        void operator()(UIDNA* idna) const;
    };
    std::unique_ptr<UIDNA, CloseIdna> idna_;
};
