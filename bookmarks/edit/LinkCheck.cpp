/*
 * Gives each status a fixed text; NotChecked and a value outside the enum both end as "not
 * checked".
 */
#include "LinkCheck.h"

std::string_view linkStatusName(LinkStatus status)
{
    switch (status) {
    case LinkStatus::NotChecked:
        break;
    case LinkStatus::Ok:
        return "ok";
    case LinkStatus::Moved:
        return "moved";
    case LinkStatus::Dead:
        return "dead";
    case LinkStatus::Unknown:
        return "unknown";
    }
    return "not checked";
}
