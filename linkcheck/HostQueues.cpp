/*
 * Keeps a queue of waiting requests per host and a line of hosts, turns_, that may start one.
 * push(), start() and finish() each end by offering the host a place in that line, and start()
 * serves its front. Each started request needs one finish() with the same host, or its slot stays
 * taken.
 */
#include "HostQueues.h"

#include <algorithm>

// A limit of 0 would let nothing start, so it counts as 1.
HostQueues::HostQueues(std::size_t perHost, std::size_t inAll)
    : perHost_(std::max<std::size_t>(perHost, 1)), inAll_(std::max<std::size_t>(inAll, 1))
{
}

void HostQueues::push(const std::string& host, std::size_t request)
{
    Host& state = hosts_[host];
    state.waiting.push_back(request);
    ++waiting_;
    offerTurn(host, state);
}

std::optional<std::size_t> HostQueues::start()
{
    if (running_ >= inAll_ || turns_.empty())
        return std::nullopt;
    const std::string host = std::move(turns_.front());
    turns_.pop_front();
    Host& state = hosts_[host];
    state.inTurn = false;
    // A host in turns_ has a request waiting, so front() is valid.
    const std::size_t request = state.waiting.front();
    state.waiting.pop_front();
    --waiting_;
    ++state.running;
    ++running_;
    // Back to the end of the line: pushed a, a, b start as a, b, a.
    offerTurn(host, state);
    return request;
}

void HostQueues::finish(const std::string& host)
{
    const auto found = hosts_.find(host);
    if (found == hosts_.end() || found->second.running == 0)
        return;
    Host& state = found->second;
    --state.running;
    --running_;
    if (state.running == 0 && state.waiting.empty()) {
        hosts_.erase(found); // 50,000 hosts of one bookmark each need not all be remembered
        return;
    }
    offerTurn(host, state);
}

void HostQueues::offerTurn(const std::string& host, Host& state)
{
    if (!state.inTurn && !state.waiting.empty() && state.running < perHost_) {
        turns_.push_back(host);
        state.inTurn = true;
    }
}
