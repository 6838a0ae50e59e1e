// One run of the link checker: the links to check, the libcurl multi handle with the requests in
// flight, the retries waiting for their time, and the results as they come.
#pragma once

#include "CheckStep.h"
#include "CurlLibrary.h"
#include "HostQueues.h"
#include "LinkChecker.h"
#include "LinkReport.h"

#include <chrono>
#include <map>
#include <memory>
#include <string>
#include <vector>

class CheckSession
{
public:
    CheckSession(const LinkChecker::Options& options, const volatile std::sig_atomic_t* stop,
                 const std::function<void(const LinkChecker::Progress&)>& progress);
    ~CheckSession();
    CheckSession(const CheckSession&) = delete;
    CheckSession& operator=(const CheckSession&) = delete;

    LinkReport run(const std::vector<std::string>& urls);

private:
    using Clock = std::chrono::steady_clock;

    struct Link {
        std::string bookmarkUrl; // as the bookmark holds it: the report's key
        std::string url;         // the one requested next
        std::string host;
        bool hostIsName = false;
        RequestMethod method = RequestMethod::Head;
        int redirects = 0;
        bool retried = false;
        bool permanentSoFar = true; // every redirect so far was permanent
        std::string movedTo;        // where the permanent redirects lead
        bool unresolved = false;
        bool done = false;
        LinkCheck result;
    };
    struct Transfer;

    void addLink(const std::string& bookmarkUrl, LinkReport& report);
    void queue(std::size_t link);
    void startReady();
    void startRequest(std::size_t link);
    void collectFinished();
    void finishTransfer(CURL* easy, CURLcode code);
    void finishWith(Link& link, const CheckStep& step, const Transfer& transfer, CURLcode code);
    void follow(std::size_t index, const char* location, bool permanent);
    void scheduleRetry(std::size_t index, CURL* easy);
    void finish(Link& link, LinkStatus status, std::string reason);
    void releaseDueRetries();
    bool idle() const { return queues_.empty() && retries_.empty(); }
    int pollMilliseconds() const;
    bool stopped() const { return stop_ && *stop_ != 0; }
    void reportProgress(bool last);

    const CurlLibrary& curl_;
    const LinkChecker::Options& options_;
    const volatile std::sig_atomic_t* stop_;
    const std::function<void(const LinkChecker::Progress&)>& progress_;
    CURLM* multi_;
    HostQueues queues_;
    std::vector<Link> links_;
    std::map<CURL*, std::unique_ptr<Transfer>> transfers_;
    std::multimap<Clock::time_point, std::size_t> retries_;
    LinkChecker::Progress counts_;
    Clock::time_point lastProgress_{};
    bool namedHostResolved_ = false;
};
