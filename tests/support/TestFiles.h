// Small file helpers shared by the conversion tests: a temporary folder that cleans up after
// itself, whole-file reading and writing, and a count of this process's open descriptors.
#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include <cstdlib>

// A folder with a unique name lives as long as its TempDir, and the free functions read and write
// files in it or anywhere else, byte for byte. Failing to create the folder, or to write or open a
// file, throws, while a failed removal is ignored because it happens in a destructor.
class TempDir
{
public:
    TempDir()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "orvilane-test-XXXXXX").string();
        if (!::mkdtemp(pattern.data()))
            throw std::runtime_error("cannot create a temporary folder");
        path_ = pattern;
    }
    ~TempDir()
    {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::string file(const std::string& name) const { return (path_ / name).string(); }

private:
    std::filesystem::path path_;
};

inline void writeFile(const std::string& fileName, const std::string& bytes)
{
    std::ofstream out(fileName, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Flushed here so that an error in writing buffered bytes, as on a full disk, is seen before
    // the destructor would swallow it.
    if (!out.flush())
        throw std::runtime_error("cannot write " + fileName);
}

inline std::string readFile(const std::string& fileName)
{
    std::ifstream in(fileName, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read " + fileName);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Listing the folder opens a descriptor that is counted too: with only 0, 1 and 2 open the result
// is 4. Compare two counts rather than reading one alone.
inline std::size_t openDescriptorCount()
{
    const auto entries = std::filesystem::directory_iterator("/proc/self/fd");
    return static_cast<std::size_t>(std::distance(begin(entries), end(entries)));
}

// Names come in no particular order, subfolders included but not entered.
inline std::vector<std::string> filesIn(const std::filesystem::path& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    return names;
}
