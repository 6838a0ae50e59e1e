// A bookmark's URL as it is requested: parsed by libcurl's URL parser the way a browser takes a
// typed URL (spaces percent-encoded, an international host name kept for the resolver), with the
// host that the politeness limits count by.
#pragma once

#include <string>
#include <string_view>

struct RequestUrl {
    enum class Kind {
        Checkable,   // http or https, parsed
        OtherScheme, // mailto:, ftp:, javascript:, a relative or empty URL: not checked
        Invalid,     // http or https, but no URL anyone could open (a port out of range, ...)
    };
    Kind kind = Kind::OtherScheme;
    std::string url;         // for Checkable: the URL to request
    std::string host;        // for Checkable: lowercase, without port
    bool hostIsName = false; // not an IP address
    std::string problem;     // for Invalid: the parser's message
};

RequestUrl requestUrlFor(std::string_view url);

// Whether the host is under a top-level domain that never resolves: ".invalid" is reserved so
// that no resolver answers it (RFC 6761), and asking one anyway could only wait on the network.
bool neverResolves(std::string_view host);
