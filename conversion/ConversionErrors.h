// Errors of the conversion engine. what() is exactly the text the user is shown.
#pragma once

#include <stdexcept>
#include <string>

// A file could not be opened, read or closed; code follows the classic I/O error numbering
// (2 file not found, 3 invalid filename, 4 too many open files, 5 access denied, 101 disk full, ...).
// The system's own errno is kept beside it, for the command line, which names the reason.
class InOutError : public std::runtime_error
{
public:
    explicit InOutError(int code, int errorNumber = 0);
    static InOutError fromErrno(int errnoValue);

    int code() const { return code_; }
    // The errno behind the error; 0 when the system reported none.
    int errorNumber() const { return errorNumber_; }

    static std::string messageFor(int code);
    static int codeFromErrno(int errnoValue);

private:
    int code_;
    int errorNumber_;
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
        : std::runtime_error("Cannot create file " + fileName), fileName_(fileName), errorNumber_(errorNumber)
    {
    }
    const std::string& fileName() const { return fileName_; }
    int errorNumber() const { return errorNumber_; }
    std::string withReason() const;

private:
    std::string fileName_;
    int errorNumber_;
};

// A write of a save could not be completed; errorNumber() is the errno of why.
class WriteError : public std::runtime_error
{
public:
    explicit WriteError(int errorNumber) : std::runtime_error("Stream write error"), errorNumber_(errorNumber)
    {
    }
    int errorNumber() const { return errorNumber_; }

private:
    int errorNumber_;
};
