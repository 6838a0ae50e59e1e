// Errors of the conversion engine. what() is exactly the text the user is shown.
#pragma once

#include <stdexcept>
#include <string>

// A file could not be opened, read or closed; code follows the classic I/O error numbering
// (2 file not found, 3 invalid filename, 4 too many open files, 5 access denied, 101 disk full, ...).
class InOutError : public std::runtime_error
{
public:
    explicit InOutError(int code);
    int code() const { return code_; }

    static std::string messageFor(int code);
    static int codeFromErrno(int errnoValue);

private:
    int code_;
};

// Appending to a full LineList.
class ListIndexError : public std::runtime_error
{
public:
    ListIndexError() : std::runtime_error("List index out of bounds") {}
};

// The target of a save could not be created. what() is the window's message, which names the file
// only; withReason() adds why, as the system tells it ("...: No such file or directory").
class CreateFileError : public std::runtime_error
{
public:
    CreateFileError(const std::string& fileName, int errorNumber)
        : std::runtime_error("Cannot create file " + fileName), errorNumber_(errorNumber)
    {
    }
    int errorNumber() const { return errorNumber_; }
    std::string withReason() const;

private:
    int errorNumber_;
};

// A write of a save could not be completed.
class WriteError : public std::runtime_error
{
public:
    WriteError() : std::runtime_error("Stream write error") {}
};
