#include "BrowserExport.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <random>
#include <unistd.h>

namespace {

constexpr std::size_t ExportLines = 16368;

std::string base64Run(std::mt19937& random, std::size_t length)
{
    static const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string run(length, 'A');
    for (char& c : run)
        c = alphabet[random() % 64];
    return run;
}

} // namespace

// Written line by line so the generator itself never holds the whole file.
std::size_t writeBrowserExport(const std::string& fileName)
{
    std::mt19937 random(20240501);
    std::ofstream out(fileName, std::ios::binary);
    std::size_t lines = 0;
    auto line = [&](const std::string& text) {
        out << text << '\n';
        ++lines;
    };
    line("<!DOCTYPE NETSCAPE-Bookmark-file-1>");
    line("<!-- This is an automatically generated file.");
    line("     It will be read and overwritten.");
    line("     DO NOT EDIT! -->");
    line(R"(<META HTTP-EQUIV="Content-Type" CONTENT="text/html; charset=UTF-8">)");
    line("<TITLE>Bookmarks</TITLE>");
    line("<H1>Bookmarks</H1>");
    line("<DL><p>");
    int bookmark = 0;
    while (lines + 4 <= ExportLines) {
        const std::string date = std::to_string(1600000000 + random() % 100000000);
        line(R"(    <DT><H3 ADD_DATE=")" + date + R"(" LAST_MODIFIED=")" + date + R"(">Folder )" +
             std::to_string(bookmark) + "</H3>");
        line("    <DL><p>");
        for (int i = 0; i < 60 && lines + 2 < ExportLines; ++i, ++bookmark) {
            std::string text = R"(        <DT><A HREF="https://www.example.org/articles/)" +
                               std::to_string(bookmark) + "/" + base64Run(random, 20 + random() % 40) +
                               R"(" ADD_DATE=")" + date + R"(" LAST_MODIFIED=")" + date + '"';
            if (random() % 8 != 0)
                text += R"( ICON="data:image/png;base64,)" + base64Run(random, 150 + random() % 1100) + '"';
            text += ">Article " + std::to_string(bookmark) + " on something worth keeping</A>";
            line(text);
        }
        line("    </DL><p>");
    }
    while (lines < ExportLines)
        line("</DL><p>");
    out.flush();
    if (!out) {
        std::fprintf(stderr, "cannot write the benchmark's export %s\n", fileName.c_str());
        std::exit(1);
    }
    return static_cast<std::size_t>(std::filesystem::file_size(fileName));
}

std::size_t countLineEnds(const std::string& fileName)
{
    const int fd = ::open(fileName.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        std::fprintf(stderr, "cannot read %s\n", fileName.c_str());
        std::exit(1);
    }
    static char block[256 * 1024];
    std::size_t count = 0;
    ssize_t got;
    while ((got = ::read(fd, block, sizeof block)) > 0) {
        const char* at = block;
        const char* const end = block + got;
        while ((at = static_cast<const char*>(std::memchr(at, '\n', static_cast<std::size_t>(end - at))))) {
            ++count;
            ++at;
        }
    }
    ::close(fd);
    return count;
}
