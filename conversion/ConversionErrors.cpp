#include "ConversionErrors.h"

#include <cerrno>
#include <system_error>

InOutError::InOutError(int code, int errorNumber)
    : std::runtime_error(messageFor(code)), code_(code), errorNumber_(errorNumber)
{
}

InOutError InOutError::fromErrno(int errnoValue)
{
    return InOutError(codeFromErrno(errnoValue), errnoValue);
}

std::string InOutError::messageFor(int code)
{
    switch (code) {
    case 2:
        return "File not found";
    case 3:
        return "Invalid filename";
    case 4:
        return "Too many open files";
    case 5:
        return "File access denied";
    case 15:
        return "Invalid drive";
    case 100:
        return "Read beyond end of file";
    case 101:
        return "Disk full";
    case 106:
        return "Invalid numeric input";
    default:
        return "I/O error " + std::to_string(code);
    }
}

int InOutError::codeFromErrno(int errnoValue)
{
    switch (errnoValue) {
    case ENOENT:
        return 2;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
    case EINVAL:
    case EILSEQ:
        return 3;
    case EMFILE:
    case ENFILE:
        return 4;
    case EACCES:
    case EPERM:
    case EISDIR:
    case EROFS:
    case ETXTBSY:
        return 5;
    case ENOSPC:
    case EDQUOT:
        return 101;
    default:
        break;
    }
    // Every other errno is shown by its own number, but some of those numbers (EIO is 5 here)
    // are also codes of the table above; shifting them keeps "I/O error" from reading as,
    // say, "File access denied".
    switch (errnoValue) {
    case 2:
    case 3:
    case 4:
    case 5:
    case 15:
    case 100:
    case 101:
    case 106:
        return 1000 + errnoValue;
    default:
        return errnoValue;
    }
}

std::string CreateFileError::withReason() const
{
    if (errorNumber_ == 0)
        return what();
    return what() + (": " + std::generic_category().message(errorNumber_));
}
