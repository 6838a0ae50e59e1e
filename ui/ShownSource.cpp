#include "ShownSource.h"

#include "AnsweringWait.h"
#include "ConversionErrors.h"
#include "ConversionService.h"
#include "OpenedSource.h"
#include "PlatformError.h"

#include <QFile>
#include <QFileInfo>

#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <optional>

namespace {

std::string encodedName(const QString& fileName)
{
    return QFile::encodeName(fileName).toStdString();
}

// Only an ordinary file is looked into: opening a FIFO would wait for a writer, and the view
// refuses anything else with its own message.
std::optional<SourceKind> otherKindOf(const QString& fileName)
{
    if (!QFileInfo(fileName).isFile())
        return std::nullopt;
    try {
        const OpenedSource opened(encodedName(fileName));
        const SourceKind kind = sourceKindOf(opened.source(), std::nullopt, OtherFiles::ReadAsHtml);
        if (kind == SourceKind::NetscapeHtml)
            return std::nullopt;
        return kind;
    } catch (const InOutError&) {
        return std::nullopt;
    }
}

// The tree of the source written as the standard bookmark file, into a file in memory whose
// descriptor is returned.
int netscapeFormOf(const QString& fileName, SourceKind kind)
{
    const OpenedSource opened(encodedName(fileName));
    ConversionRequest request;
    request.format = ExportFormat::Netscape;
    request.kind = kind;
    const PreparedExport prepared = prepareExport(opened.source(), request);
    const int fd = ::memfd_create("orvilane shown bookmarks", MFD_CLOEXEC);
    if (fd < 0)
        throw InOutError::fromErrno(errno);
    try {
        writePreparedExport(prepared, fd);
    } catch (...) {
        ::close(fd);
        throw;
    }
    return fd;
}

} // namespace

ShownSource::ShownSource(const QString& fileName)
{
    const std::optional<SourceKind> kind = otherKindOf(fileName);
    if (!kind)
        return;
    try {
        fd_ = waitAnswering(fileName, [&] { return netscapeFormOf(fileName, *kind); });
    } catch (const std::exception& error) {
        throw PlatformError(fileName.toStdString() + ": " + error.what());
    }
    netscapeFile_ = QStringLiteral("/proc/self/fd/%1").arg(fd_);
}

ShownSource::~ShownSource()
{
    if (fd_ >= 0)
        ::close(fd_);
}

bool ShownSource::isOtherSource(const QString& fileName)
{
    return otherKindOf(fileName).has_value();
}
