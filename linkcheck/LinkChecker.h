// Checks whether links still lead to a page, many at a time and politely: HEAD first, GET when a
// server answers HEAD wrongly, redirects followed one by one, one retry after Retry-After, and
// never more than so many requests to one host at a time. Built on libcurl's multi interface,
// which does HTTP/1.1, HTTP/2, TLS and the proxies of the environment; no cookies are kept.
#pragma once

#include "LinkReport.h"

#include <csignal>
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

class LinkChecker
{
public:
    struct Options {
        std::size_t perHost = 2;      // requests to one host at a time
        std::size_t connections = 32; // requests at a time in all
        int timeoutSeconds = 10;      // per request
        std::string userAgent;        // empty: libcurl sends none
        int maxRedirects = 10;
        int maxRetryAfterSeconds = 60; // a longer Retry-After is waited this long
    };
    struct Progress {
        std::size_t checked = 0;
        std::size_t total = 0;
        std::size_t dead = 0;
        std::size_t unknown = 0;
    };

    explicit LinkChecker(Options options);

    // The check ends as soon as *flag is non-zero (a signal handler sets it); what was not
    // checked by then is left out of the report.
    void stopWhen(const volatile std::sig_atomic_t* flag) { stop_ = flag; }
    // Called now and then while checking, and once at the end.
    void onProgress(std::function<void(const Progress&)> report) { progress_ = std::move(report); }

    // Checks each distinct URL once; the report holds every URL given, "not checked" for those
    // that are not http or https.
    LinkReport check(const std::vector<std::string>& urls);
    bool stopped() const { return stop_ && *stop_ != 0; }

    const Options& options() const { return options_; }

private:
    Options options_;
    const volatile std::sig_atomic_t* stop_ = nullptr;
    std::function<void(const Progress&)> progress_;
};
