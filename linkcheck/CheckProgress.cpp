/*
 * Formats the counts of a link check as one line of text and keeps that line current on a
 * terminal. show() measures the time since the object was made, progressLine() turns counts and
 * time into words, and writeText() sends the result straight to the descriptor. The destructor
 * ends the line, so the object should live as long as the check it reports.
 */
#include "CheckProgress.h"

#include <unistd.h>

namespace {

std::string minutesAndSeconds(long long seconds)
{
    // Pads the seconds only: 65 gives "1:05", and 3700 gives "61:40", as minutes do not roll over
    // into hours.
    const std::string secondsText = std::to_string(seconds % 60);
    return std::to_string(seconds / 60) + ":" + (secondsText.size() < 2 ? "0" : "") + secondsText;
}

void writeText(int descriptor, const std::string& text)
{
    // A progress line that cannot be written is not worth failing the check for.
    std::size_t written = 0;
    while (written < text.size()) {
        // write() may take only part of the text, so the loop goes on from the first byte not yet
        // written.
        const ssize_t n = ::write(descriptor, text.data() + written, text.size() - written);
        if (n <= 0)
            return;
        written += static_cast<std::size_t>(n);
    }
}

} // namespace

std::string withThousands(std::size_t number)
{
    std::string digits = std::to_string(number);
    // Works from the right, so an inserted comma does not shift the places still to come: 1234567
    // becomes "1234,567", then "1,234,567". At three digits or fewer nothing is inserted.
    for (std::size_t at = digits.size(); at > 3; at -= 3)
        digits.insert(at - 3, 1, ',');
    return digits;
}

std::string progressLine(const LinkChecker::Progress& progress, std::chrono::milliseconds elapsed)
{
    std::string line = withThousands(progress.checked) + " of " + withThousands(progress.total) +
                       " checked, " + withThousands(progress.dead) + " dead, " +
                       withThousands(progress.unknown) + " unknown";
    // A check above zero keeps the division below defined; a finished check has no time left to
    // tell.
    if (progress.checked > 0 && progress.checked < progress.total && elapsed.count() > 0) {
        const double secondsSoFar = static_cast<double>(elapsed.count()) / 1000;
        // Assumes the rest goes at the average pace so far, rounded by the added half: 200 of
        // 1,000 checked in 10 s leaves 10 * 800 / 200 = 40 s, shown as "0:40".
        const auto left =
            static_cast<long long>(secondsSoFar * static_cast<double>(progress.total - progress.checked) /
                                       static_cast<double>(progress.checked) +
                                   0.5);
        line += ", about " + minutesAndSeconds(left) + " left";
    }
    return line;
}

CheckProgress::CheckProgress(int descriptor)
    : descriptor_(descriptor), start_(std::chrono::steady_clock::now())
{
}

CheckProgress::~CheckProgress()
{
    // The shown line has no newline of its own, so later output would otherwise continue on it.
    if (shown_)
        writeText(descriptor_, "\n");
}

void CheckProgress::show(const LinkChecker::Progress& progress)
{
    const auto elapsed =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start_);
    // "\r" back to the line's start, the line, then "erase to the end" for a shorter line.
    writeText(descriptor_, "\r" + progressLine(progress, elapsed) + "\x1b[K");
    shown_ = true;
}
