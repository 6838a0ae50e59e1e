// Which request may start next under the politeness limits: at most so many at a time to one
// host and so many in all, the hosts taken in turn so that one host with thousands of bookmarks
// does not keep the others waiting. Requests are numbers the caller gives meaning to.
#pragma once

#include <cstddef>
#include <deque>
#include <optional>
#include <string>
#include <unordered_map>

class HostQueues
{
public:
    HostQueues(std::size_t perHost, std::size_t inAll);

    void push(const std::string& host, std::size_t request);
    // The next request that may start now, counted as running from here; nullopt when every
    // waiting request's host is at its limit or the total is reached.
    std::optional<std::size_t> start();
    // A request started by start() on that host has ended.
    void finish(const std::string& host);

    std::size_t running() const { return running_; }
    bool empty() const { return running_ == 0 && waiting_ == 0; }

private:
    struct Host {
        std::deque<std::size_t> waiting;
        std::size_t running = 0;
        bool inTurn = false; // in turns_
    };
    void offerTurn(const std::string& host, Host& state);

    std::size_t perHost_;
    std::size_t inAll_;
    std::size_t running_ = 0;
    std::size_t waiting_ = 0;
    std::unordered_map<std::string, Host> hosts_;
    // Hosts with a waiting request and room for one more, in the order they get their turn.
    std::deque<std::string> turns_;
};
