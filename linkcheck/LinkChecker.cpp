#include "LinkChecker.h"

#include "CheckSession.h"

#include <curl/curl.h>

#include <mutex>
#include <stdexcept>

LinkChecker::LinkChecker(Options options) : options_(std::move(options))
{
    // Once per process, before any thread of libcurl's resolver runs.
    static std::once_flag initialised;
    std::call_once(initialised, [] {
        if (curl_global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK)
            throw std::runtime_error("cannot start libcurl");
    });
}

LinkReport LinkChecker::check(const std::vector<std::string>& urls)
{
    CheckSession session(options_, stop_, progress_);
    return session.run(urls);
}
