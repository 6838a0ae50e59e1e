// The URL table numbers each URL once, in the order URLs first come, however long its probes
// run: a table sized for just the distinct URLs, and one with room for every URL, give the same
// numbers as a plain map.
#include "UrlTable.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

std::vector<std::uint32_t> numbersOf(const std::vector<std::string>& urls, std::size_t room)
{
    UrlTable<std::size_t> table(room);
    std::vector<std::uint32_t> numbers(urls.size(), UINT32_MAX);
    std::vector<std::string> byNumber;
    const auto equal = [&](std::uint32_t number, std::string_view url) { return byNumber.at(number) == url; };
    const auto done = [&](std::size_t ticket, std::uint32_t number) {
        if (number == byNumber.size())
            byNumber.push_back(urls[ticket]);
        numbers[ticket] = number;
    };
    for (std::size_t i = 0; i < urls.size(); ++i)
        table.add(urls[i], i, equal, done);
    table.finish(equal, done);
    return numbers;
}

TEST(UrlTable, NumbersEachUrlOnceInTheOrderUrlsFirstCome)
{
    std::vector<std::string> urls;
    for (int i = 0; i < 3000; ++i) {
        urls.push_back("https://example.org/" + std::to_string(i % 1000));
        if (i % 7 == 0)
            urls.push_back(""); // an empty text is a URL like any other to the table
    }
    std::map<std::string, std::uint32_t> first;
    std::vector<std::uint32_t> expected;
    for (const std::string& url : urls)
        expected.push_back(first.emplace(url, static_cast<std::uint32_t>(first.size())).first->second);
    for (std::size_t room : {first.size(), urls.size()}) {
        SCOPED_TRACE(room);
        EXPECT_EQ(numbersOf(urls, room), expected);
    }
}

} // namespace
