// What to do after one request of a link's check: the rules that make a status of an answer,
// apart from the HTTP client so that each rule can be tried on its own.
#pragma once

#include "LinkCheck.h"

#include <string>

enum class RequestMethod { Head, Get };

// How a request ended when it got no HTTP answer.
enum class RequestFailure {
    None,       // an HTTP answer came: see its status
    Unresolved, // the host name did not resolve
    Refused,    // the connection was refused
    TimedOut,
    NoAnswer, // the connection closed or reset before an answer, or the answer was garbled
    Tls,      // the TLS handshake or the certificate failed
    TooLarge, // the answer's headers were too large to be an answer
    Other,
};

struct RequestAnswer {
    RequestMethod method = RequestMethod::Head;
    RequestFailure failure = RequestFailure::None;
    int httpStatus = 0;
    bool hasLocation = false; // a redirect said where to
    int redirects = 0;        // redirects already followed for this link
    bool retried = false;     // the one retry after Retry-After was already made
};

struct CheckStep {
    enum class Action {
        Finish, // the link has its status
        UseGet, // ask again with GET: the server may answer HEAD wrongly
        Follow, // request the Location
        Retry,  // ask again after Retry-After
    };
    Action action = Action::Finish;
    LinkStatus status = LinkStatus::Unknown; // for Finish; Ok for a 2xx, whatever the redirects
    bool permanent = false;                  // for Follow: a 301 or 308
    std::string reason; // for Finish, when not ok; empty where the client's message says it better
};

CheckStep nextStep(const RequestAnswer& answer, int maxRedirects);
