#include "LinkChecker.h"

#include "CheckSession.h"
#include "CurlLibrary.h"

LinkChecker::LinkChecker(Options options) : options_(std::move(options))
{
    CurlLibrary::get(); // loaded and started here, before any check runs
}

LinkReport LinkChecker::check(const std::vector<std::string>& urls)
{
    CheckSession session(options_, stop_, progress_);
    return session.run(urls);
}
