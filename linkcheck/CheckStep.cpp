/*
 * Decides, from one answer and nothing else, whether a link is settled or must be asked again.
 * nextStep() handles failures first and then the HTTP status; the order of its tests matters, as
 * some statuses fit more than one rule. No state is kept: redirects followed and a retry made come
 * in with the answer.
 */
#include "CheckStep.h"

#include <algorithm>
#include <array>

namespace {

using Action = CheckStep::Action;

CheckStep finish(LinkStatus status, std::string reason = {})
{
    return {Action::Finish, status, false, std::move(reason)};
}

// The status only fills the field, as the link is not settled yet.
CheckStep askAgain(Action action, bool permanent = false)
{
    return {action, LinkStatus::Unknown, permanent, {}};
}

// Statuses that servers give to HEAD when GET would work: some refuse the method (405, 501),
// some never route HEAD and answer 404 or 400, some firewalls block it (403).
bool mayBeWrongForHead(int status)
{
    constexpr std::array Statuses = {400, 403, 404, 405, 501};
    return std::find(Statuses.begin(), Statuses.end(), status) != Statuses.end();
}

CheckStep afterFailure(const RequestAnswer& answer)
{
    switch (answer.failure) {
    case RequestFailure::Unresolved:
        return finish(LinkStatus::Dead, "host not found");
    case RequestFailure::Refused:
        return finish(LinkStatus::Dead, "connection refused");
    case RequestFailure::TimedOut:
        return finish(LinkStatus::Unknown, "timed out");
    case RequestFailure::NoAnswer:
        // Some servers drop the connection on HEAD, so GET gets a try before the link is called
        // unknown.
        if (answer.method == RequestMethod::Head)
            return askAgain(Action::UseGet);
        return finish(LinkStatus::Unknown);
    case RequestFailure::Tls:
    case RequestFailure::TooLarge:
    case RequestFailure::Other:
    case RequestFailure::None:
        break;
    }
    // No reason is given, which leaves room for the HTTP client's own message.
    return finish(LinkStatus::Unknown);
}

CheckStep afterRedirect(const RequestAnswer& answer, int maxRedirects)
{
    if (!answer.hasLocation)
        return finish(LinkStatus::Unknown,
                      "HTTP " + std::to_string(answer.httpStatus) + " without a Location");
    // With a limit of 5, five redirects are followed and the sixth ends the check.
    if (answer.redirects >= maxRedirects)
        return finish(LinkStatus::Unknown, "more than " + std::to_string(maxRedirects) + " redirects");
    return askAgain(Action::Follow, answer.httpStatus == 301 || answer.httpStatus == 308);
}

} // namespace

CheckStep nextStep(const RequestAnswer& answer, int maxRedirects)
{
    if (answer.failure != RequestFailure::None)
        return afterFailure(answer);
    const int status = answer.httpStatus;
    if (status >= 200 && status < 300)
        return finish(LinkStatus::Ok);
    // Must come before the 404 rule below: a 404 to HEAD makes a link dead only once GET has
    // confirmed it.
    if (answer.method == RequestMethod::Head && mayBeWrongForHead(status))
        return askAgain(Action::UseGet);
    if (status >= 300 && status < 400)
        return afterRedirect(answer, maxRedirects);
    // A second 429 or 503 falls through and ends as unknown, so the check cannot go on retrying.
    if ((status == 429 || status == 503) && !answer.retried)
        return askAgain(Action::Retry);
    const std::string reason = "HTTP " + std::to_string(status);
    if (status == 404 || status == 410)
        return finish(LinkStatus::Dead, reason);
    return finish(LinkStatus::Unknown, reason);
}
