// Compares titles as a reader of the user's language orders them, with ICU's collation: accents
// and case count only between titles otherwise equal ("Émile" sorts with "Emile", "apple" with
// "Apple"), and numbers inside titles by their value ("Part 2" before "Part 10").
#pragma once

#include <string>
#include <string_view>

struct UCollator;

class TitleCollator
{
public:
    // The collation of the locale named (such as "de_DE.UTF-8" or "sv"); ICU's root collation, the
    // one of no language in particular, for "", "C" and "POSIX" and a locale ICU does not know.
    explicit TitleCollator(std::string_view locale);
    ~TitleCollator();
    TitleCollator(const TitleCollator&) = delete;
    TitleCollator& operator=(const TitleCollator&) = delete;

    // Negative when a comes first, 0 when they are equal, positive when b does. UTF-8; a malformed
    // sequence sorts as U+FFFD.
    int compare(std::string_view a, std::string_view b) const;

    // The locale that orders text for this user, as the C library reads it: LC_ALL, else
    // LC_COLLATE, else LANG, the first one set and not empty; "" when none is.
    static std::string userLocale();

private:
    UCollator* collator_ = nullptr;
};
