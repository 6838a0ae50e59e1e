// The link checker's test server as a real process: link_server.py on loopback addresses of its
// own, each a host, answering as the path says (/ok, /moved, /silent, ...). It stops when this
// object goes, or by itself after its lifetime, whichever comes first.
#pragma once

#include <nlohmann/json.hpp>

#include <string>
#include <sys/types.h>
#include <vector>

class LinkServer
{
public:
    struct Setup {
        std::vector<std::string> hosts; // loopback addresses, 127.0.0.2 and on
        std::string tlsHost; // a loopback address for an https server with a self-signed certificate
        int lifetimeSeconds = 120;
    };

    explicit LinkServer(const Setup& setup);
    ~LinkServer();
    LinkServer(const LinkServer&) = delete;
    LinkServer& operator=(const LinkServer&) = delete;

    // "http://HOST:PORT/PATH" for one of the hosts; path without its leading "/".
    std::string url(const std::string& host, const std::string& path) const;
    std::string tlsUrl(const std::string& path) const;
    // A port on 127.0.0.1 that nothing listens on.
    std::string closedPortUrl() const;

    // What the server counted: max_in_flight (by host), max_total_in_flight, methods,
    // user_agents, cookies, requests.
    nlohmann::json stats();
    // Starts the counts afresh.
    void resetStats();

private:
    std::string command(const std::string& line);
    std::string readLine();

    std::string tlsHost_;
    pid_t child_ = -1;
    int toServer_ = -1;
    int fromServer_ = -1;
    std::string buffered_;
    nlohmann::json started_;
};
