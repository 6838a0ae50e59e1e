// Makes places.sqlite files with Firefox's own schema (the tables and roots Firefox creates), for
// tests and benchmarks to hold bookmarks, tags, keywords and descriptions Firefox would have.
#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <string>
#include <unordered_map>

class PlacesDatabaseMaker
{
public:
    // The roots Firefox makes, by their ids in a new database.
    static constexpr std::int64_t Menu = 2;
    static constexpr std::int64_t Toolbar = 3;
    static constexpr std::int64_t Tags = 4;
    static constexpr std::int64_t Unfiled = 5;
    static constexpr std::int64_t Mobile = 6;

    // A new database at path with the roots and nothing else, kept as Firefox keeps it: in WAL mode,
    // locked while it is open, its -wal left beside it when closed. Until then, what was added may be
    // only in the -wal.
    explicit PlacesDatabaseMaker(const std::string& path);
    ~PlacesDatabaseMaker();
    PlacesDatabaseMaker(const PlacesDatabaseMaker&) = delete;
    PlacesDatabaseMaker& operator=(const PlacesDatabaseMaker&) = delete;

    // Each returns the new item's id; times are seconds since 1970, stored as Firefox does.
    std::int64_t addFolder(std::int64_t parent, const std::string& title, std::int64_t added = 0);
    std::int64_t addBookmark(std::int64_t parent, const std::string& title, const std::string& url,
                             std::int64_t added = 0);
    std::int64_t addSeparator(std::int64_t parent);
    void tag(const std::string& url, const std::string& tag);
    void setKeyword(const std::string& url, const std::string& keyword);
    void describe(std::int64_t item, const std::string& description);
    void setLastVisit(const std::string& url, std::int64_t visited);

    // Many additions go faster in one transaction.
    void begin();
    void commit();

    void run(const std::string& sql);

private:
    std::int64_t placeOf(const std::string& url);
    std::int64_t addItem(int type, std::int64_t parent, const std::string& title, std::int64_t place,
                         std::int64_t added);

    sqlite3* db_ = nullptr;
    std::unordered_map<std::string, std::int64_t> places_;
};
