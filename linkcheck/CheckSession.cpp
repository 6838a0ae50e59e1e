/*
 * Checks a list of links over HTTP, many at once, on a single libcurl multi handle. run() turns
 * each distinct URL into a Link and queues it under its host; its loop then starts what the queues
 * allow, lets libcurl work and collects finished requests. Each answer goes through nextStep(),
 * which either settles the link or sends it round again as a GET, a redirect or a later retry.
 * Queues, transfers and retries refer to a link by its index in links_, which grows only before
 * the loop starts.
 */
#include "CheckSession.h"

#include "RequestUrl.h"

#include <algorithm>
#include <cerrno>
#include <ctime>
#include <new>
#include <stdexcept>
#include <unordered_set>

namespace {

// An answer whose headers pass this is no answer a page sends: it is cut off and the link is
// unknown, so that a hostile server cannot make the checker grow.
constexpr std::size_t MaxHeaderBytes = 256 * 1024;
// How often the loop looks at the stop flag and the retries when no socket is ready.
constexpr int PollMilliseconds = 100;
// The shortest gap between two progress calls inside the loop; the final call ignores it.
constexpr auto ProgressInterval = std::chrono::milliseconds(250);

// Sorts libcurl's many error codes into the few cases nextStep() tells apart. The system error
// matters only for a failed connection: ECONNREFUSED makes the link dead, while an unreachable
// network, for one, stays unknown.
RequestFailure failureOf(CURLcode code, long osError)
{
    switch (code) {
    case CURLE_COULDNT_RESOLVE_HOST:
        return RequestFailure::Unresolved;
    case CURLE_COULDNT_CONNECT:
        return osError == ECONNREFUSED ? RequestFailure::Refused : RequestFailure::Other;
    case CURLE_OPERATION_TIMEDOUT:
        return RequestFailure::TimedOut;
    case CURLE_GOT_NOTHING:
    case CURLE_RECV_ERROR:
    case CURLE_SEND_ERROR:
    case CURLE_WEIRD_SERVER_REPLY:
    case CURLE_HTTP2:
    case CURLE_HTTP2_STREAM:
        return RequestFailure::NoAnswer;
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
    case CURLE_SSL_INVALIDCERTSTATUS:
        return RequestFailure::Tls;
    default:
        return RequestFailure::Other;
    }
}

// Wall-clock seconds for the report; waiting and progress use the steady clock, which a change of
// the system time does not move.
std::int64_t now()
{
    return static_cast<std::int64_t>(std::time(nullptr));
}

} // namespace

// The state of one request that libcurl's callbacks write to. It sits on the heap because libcurl
// holds raw pointers to it, which must stay valid while its owner moves into and out of
// transfers_.
struct CheckSession::Transfer {
    std::size_t link = 0;
    char error[CURL_ERROR_SIZE] = {};
    std::size_t headerBytes = 0;
    bool tooLarge = false;
    bool bodyStarted = false;

    static std::size_t onHeader(char*, std::size_t size, std::size_t count, void* self)
    {
        auto* transfer = static_cast<Transfer*>(self);
        transfer->headerBytes += size * count;
        // Counts all headers of the answer together: 262,144 bytes still pass, one more does not.
        // Returning less than was given makes libcurl abort the transfer.
        if (transfer->headerBytes > MaxHeaderBytes) {
            transfer->tooLarge = true;
            return 0;
        }
        return size * count;
    }
    // The body is never read: its first bytes say that the headers are complete, and the
    // transfer ends there, however long the body would be.
    static std::size_t onBody(char*, std::size_t, std::size_t, void* self)
    {
        // Taking none of the bytes ends the transfer with CURLE_WRITE_ERROR, which
        // finishTransfer() accepts as a proper answer because this flag is set.
        static_cast<Transfer*>(self)->bodyStarted = true;
        return 0;
    }
};

// The options and the progress function are kept by reference, and the stop flag by pointer, so
// they must outlive the session.
CheckSession::CheckSession(const LinkChecker::Options& options, const volatile std::sig_atomic_t* stop,
                           const std::function<void(const LinkChecker::Progress&)>& progress)
    : curl_(CurlLibrary::get()), options_(options), stop_(stop), progress_(progress),
      multi_(curl_.multiInit()), queues_(options.perHost, options.connections)
{
    if (!multi_)
        throw std::bad_alloc();
    // The queues keep these limits already; libcurl keeps them too for the connections it holds open.
    curl_.multiSetopt(multi_, CURLMOPT_MAX_HOST_CONNECTIONS, static_cast<long>(options.perHost));
    curl_.multiSetopt(multi_, CURLMOPT_MAX_TOTAL_CONNECTIONS, static_cast<long>(options.connections));
}

// Requests are still in flight here after a stop or an exception. Each easy handle leaves the
// multi handle before it is freed, and the multi handle goes last; the Transfer objects are freed
// only afterwards, with the map.
CheckSession::~CheckSession()
{
    for (const auto& [easy, transfer] : transfers_) {
        curl_.multiRemoveHandle(multi_, easy);
        curl_.easyCleanup(easy);
    }
    curl_.multiCleanup(multi_);
}

LinkReport CheckSession::run(const std::vector<std::string>& urls)
{
    LinkReport report;
    // Holds views into urls, which stay valid as the list is not changed during the run.
    std::unordered_set<std::string_view> seen;
    for (const std::string& url : urls) {
        if (seen.insert(url).second)
            addLink(url, report);
    }
    // Links of other schemes went straight to the report and are not counted here. Links that
    // addLink() settled at once are, and they already count as checked.
    counts_.total = links_.size();
    while (!stopped()) {
        // Comes before startReady() so that a retry now due can start in this same round.
        releaseDueRetries();
        startReady();
        if (idle())
            break;
        int running = 0;
        curl_.multiPerform(multi_, &running);
        collectFinished();
        reportProgress(false);
        // Asked again because collectFinished() may just have settled the last link; without this
        // the run would end with a useless wait.
        if (idle())
            break;
        // Sleeps until a socket is ready or the time is up, which also bounds how late a stop is
        // noticed.
        curl_.multiPoll(multi_, nullptr, 0, pollMilliseconds(), nullptr);
    }
    reportProgress(true);
    for (Link& link : links_) {
        // After a stop, links without a result are left out of the report.
        if (!link.done)
            continue;
        // With no name resolved at all the resolver is more likely cut off than every host gone.
        if (link.unresolved && !namedHostResolved_) {
            link.result.status = LinkStatus::Unknown;
            link.result.reason = "host not found, and no host name resolved: no network?";
        }
        // Empties the link's strings, so a session serves for one run.
        report.add(std::move(link.bookmarkUrl), std::move(link.result));
    }
    return report;
}

// Sorts a URL three ways: another scheme is reported unchecked without a Link, an invalid URL or a
// host that cannot resolve is settled without a request, and the rest is queued.
void CheckSession::addLink(const std::string& bookmarkUrl, LinkReport& report)
{
    const RequestUrl request = requestUrlFor(bookmarkUrl);
    if (request.kind == RequestUrl::Kind::OtherScheme) {
        report.add(bookmarkUrl, LinkCheck{});
        return;
    }
    Link& link = links_.emplace_back();
    link.bookmarkUrl = bookmarkUrl;
    // A URL that could not be made into a request keeps the bookmark's text, so the result still
    // has a final URL.
    link.url = request.url.empty() ? bookmarkUrl : request.url;
    link.host = request.host;
    link.hostIsName = request.hostIsName;
    if (request.kind == RequestUrl::Kind::Invalid)
        finish(link, LinkStatus::Dead, "not a valid URL: " + request.problem);
    else if (neverResolves(link.host))
        finish(link, LinkStatus::Dead, "host not found");
    else
        queue(links_.size() - 1);
}

void CheckSession::queue(std::size_t link)
{
    queues_.push(links_[link].host, link);
}

void CheckSession::startReady()
{
    // Drains the queues until their limits, or a lack of links, leave nothing to start.
    while (const std::optional<std::size_t> link = queues_.start())
        startRequest(*link);
}

void CheckSession::startRequest(std::size_t index)
{
    const Link& link = links_[index];
    CURL* easy = curl_.easyInit();
    if (!easy)
        throw std::bad_alloc();
    auto transfer = std::make_unique<Transfer>();
    transfer->link = index;
    const long timeout = static_cast<long>(options_.timeoutSeconds) * 1000;
    curl_.easySetopt(easy, CURLOPT_URL, link.url.c_str());
    curl_.easySetopt(easy, CURLOPT_PRIVATE, transfer.get());
    curl_.easySetopt(easy, CURLOPT_ERRORBUFFER, transfer->error);
    // Keeps libcurl from using signals for its timeouts.
    curl_.easySetopt(easy, CURLOPT_NOSIGNAL, 1L);
    // The same limit covers connecting and the whole request, so 10 s means 10,000 ms from start
    // to end, connecting included.
    curl_.easySetopt(easy, CURLOPT_TIMEOUT_MS, timeout);
    curl_.easySetopt(easy, CURLOPT_CONNECTTIMEOUT_MS, timeout);
    // Redirects are followed here, one request at a time, so that each hop is counted against
    // its own host's limit and a permanent redirect can be told from a temporary one.
    curl_.easySetopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
    curl_.easySetopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    if (!options_.userAgent.empty())
        curl_.easySetopt(easy, CURLOPT_USERAGENT, options_.userAgent.c_str());
    if (link.method == RequestMethod::Head)
        curl_.easySetopt(easy, CURLOPT_NOBODY, 1L);
    else
        curl_.easySetopt(easy, CURLOPT_HTTPGET, 1L);
    curl_.easySetopt(easy, CURLOPT_HEADERFUNCTION, &Transfer::onHeader);
    curl_.easySetopt(easy, CURLOPT_HEADERDATA, transfer.get());
    curl_.easySetopt(easy, CURLOPT_WRITEFUNCTION, &Transfer::onBody);
    curl_.easySetopt(easy, CURLOPT_WRITEDATA, transfer.get());
    // Until the handle is in transfers_ the destructor does not know it, so a failure here must
    // free it on the spot.
    if (curl_.multiAddHandle(multi_, easy) != CURLM_OK) {
        curl_.easyCleanup(easy);
        throw std::runtime_error("cannot start a link check");
    }
    // Moves only the pointer; the Transfer stays where libcurl was told it is.
    transfers_.emplace(easy, std::move(transfer));
}

void CheckSession::collectFinished()
{
    int left = 0;
    while (CURLMsg* message = curl_.multiInfoRead(multi_, &left)) {
        // The message is no longer valid once its handle leaves the multi handle, so the handle
        // and the code are passed on by value.
        if (message->msg == CURLMSG_DONE)
            finishTransfer(message->easy_handle, message->data.result);
    }
}

// Takes a finished request out of the books, turns its outcome into a RequestAnswer and carries
// out the step nextStep() chooses. The easy handle is freed last, since the location and the retry
// time are read from it.
void CheckSession::finishTransfer(CURL* easy, CURLcode code)
{
    const auto found = transfers_.find(easy);
    if (found == transfers_.end())
        return;
    // Held until the function returns: the link index and the error text are needed below, after
    // the map entry is gone.
    const std::unique_ptr<Transfer> transfer = std::move(found->second);
    transfers_.erase(found);
    curl_.multiRemoveHandle(multi_, easy);
    Link& link = links_[transfer->link];
    // Gives back the host's place before follow() can replace link.host with the next host.
    queues_.finish(link.host);

    long status = 0;
    long osError = 0;
    char* primaryIp = nullptr;
    char* location = nullptr;
    curl_.easyGetinfo(easy, CURLINFO_RESPONSE_CODE, &status);
    curl_.easyGetinfo(easy, CURLINFO_OS_ERRNO, &osError);
    curl_.easyGetinfo(easy, CURLINFO_PRIMARY_IP, &primaryIp);
    curl_.easyGetinfo(easy, CURLINFO_REDIRECT_URL, &location);
    // An address for a named host proves that name lookup works, which run() needs to trust "host
    // not found". Hosts given as an IP address prove nothing.
    if (link.hostIsName && primaryIp && *primaryIp)
        namedHostResolved_ = true;

    RequestAnswer answer;
    answer.method = link.method;
    answer.redirects = link.redirects;
    answer.retried = link.retried;
    answer.hasLocation = location != nullptr;
    // Tested first, because oversized headers also end in a write error. A write error after the
    // body began is the cut made on purpose, so the HTTP status counts.
    if (transfer->tooLarge)
        answer.failure = RequestFailure::TooLarge;
    else if (code == CURLE_OK || (code == CURLE_WRITE_ERROR && transfer->bodyStarted))
        answer.httpStatus = static_cast<int>(status);
    else
        answer.failure = failureOf(code, osError);

    // Overwritten by each request, so the report shows the last answer's status, or 0 if that
    // request failed.
    link.result.httpStatus = answer.httpStatus;
    link.unresolved = answer.failure == RequestFailure::Unresolved;
    const CheckStep step = nextStep(answer, options_.maxRedirects);
    switch (step.action) {
    case CheckStep::Action::Follow:
        follow(transfer->link, location, step.permanent);
        break;
    case CheckStep::Action::Retry:
        scheduleRetry(transfer->link, easy);
        break;
    case CheckStep::Action::UseGet:
        link.method = RequestMethod::Get;
        queue(transfer->link);
        break;
    case CheckStep::Action::Finish:
        // With an HTTP answer the code is passed as OK; otherwise the deliberate write error could
        // end up as the link's reason.
        finishWith(link, step, *transfer, answer.failure == RequestFailure::None ? CURLE_OK : code);
        break;
    }
    curl_.easyCleanup(easy);
}

// Picks the most telling reason: the header limit, then the step's own, then libcurl's message for
// this transfer, then its general text for the code.
void CheckSession::finishWith(Link& link, const CheckStep& step, const Transfer& transfer, CURLcode code)
{
    std::string reason = step.reason;
    if (transfer.tooLarge)
        reason = "headers larger than " + std::to_string(MaxHeaderBytes / 1024) + " KiB";
    else if (reason.empty() && code != CURLE_OK)
        reason = transfer.error[0] != '\0' ? transfer.error : curl_.easyStrerror(code);
    LinkStatus status = step.status;
    // Only a link that works in the end counts as moved; one that redirects to a 404 stays dead.
    if (status == LinkStatus::Ok && !link.movedTo.empty())
        status = LinkStatus::Moved;
    finish(link, status, std::move(reason));
}

void CheckSession::follow(std::size_t index, const char* location, bool permanent)
{
    Link& link = links_[index];
    const RequestUrl next = requestUrlFor(location);
    // The link keeps the URL it last requested, as the new one is not taken over.
    if (next.kind != RequestUrl::Kind::Checkable) {
        finish(link, LinkStatus::Unknown,
               std::string("redirected to ") + location + ", which is not checked");
        return;
    }
    ++link.redirects;
    // Only an unbroken run of permanent redirects from the start sets movedTo. With A to B by 301,
    // B to C by 302 and C to D by 301, movedTo stays B while url ends as D.
    if (permanent && link.permanentSoFar)
        link.movedTo = next.url;
    else
        link.permanentSoFar = false;
    link.url = next.url;
    link.host = next.host;
    link.hostIsName = next.hostIsName;
    // The new address is tried with HEAD again, even if the one before needed GET.
    link.method = RequestMethod::Head;
    if (neverResolves(link.host)) {
        finish(link, LinkStatus::Dead, "host not found");
        return;
    }
    queue(index);
}

void CheckSession::scheduleRetry(std::size_t index, CURL* easy)
{
    curl_off_t seconds = 0;
    curl_.easyGetinfo(easy, CURLINFO_RETRY_AFTER, &seconds);
    // Without a Retry-After, a second is a polite pause; a longer one than the cap is not waited.
    seconds = std::clamp<curl_off_t>(seconds, 1, options_.maxRetryAfterSeconds);
    // Not reset by a redirect, so a link gets one retry in all.
    links_[index].retried = true;
    // Sorted by due time, so the earliest retry comes first; a multimap lets several share the
    // same moment.
    retries_.emplace(Clock::now() + std::chrono::seconds(seconds), index);
}

void CheckSession::releaseDueRetries()
{
    const Clock::time_point time = Clock::now();
    // Stops at the first retry that is not due, since those behind it are due no sooner.
    while (!retries_.empty() && retries_.begin()->first <= time) {
        queue(retries_.begin()->second);
        retries_.erase(retries_.begin());
    }
}

int CheckSession::pollMilliseconds() const
{
    if (retries_.empty())
        return PollMilliseconds;
    // Shortens the wait so a retry is not held up: due in 40 ms waits 40, overdue waits 0, due in
    // 3 s waits the usual 100.
    const auto untilRetry =
        std::chrono::duration_cast<std::chrono::milliseconds>(retries_.begin()->first - Clock::now()).count();
    return static_cast<int>(std::clamp<long long>(untilRetry, 0, PollMilliseconds));
}

// Settles a link and counts it, so it must be called once per link. The final URL of a moved link
// is where its permanent redirects lead, otherwise the URL requested last.
void CheckSession::finish(Link& link, LinkStatus status, std::string reason)
{
    link.done = true;
    link.result.status = status;
    link.result.finalUrl = status == LinkStatus::Moved ? link.movedTo : link.url;
    link.result.checkedAt = now();
    link.result.reason = std::move(reason);
    ++counts_.checked;
    if (status == LinkStatus::Dead)
        ++counts_.dead;
    else if (status == LinkStatus::Unknown)
        ++counts_.unknown;
}

void CheckSession::reportProgress(bool last)
{
    if (!progress_)
        return;
    const Clock::time_point time = Clock::now();
    if (!last && time - lastProgress_ < ProgressInterval)
        return;
    lastProgress_ = time;
    progress_(counts_);
}
