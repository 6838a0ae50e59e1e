// The program as `cmake --install` and the Debian package lay it out, checked the way a desktop reads it.
#include "OrvilaneVersion.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string>

namespace {

// Installs the finished build into a temporary prefix, then judges the result from outside: which
// files are there, what the menu entry says, and whether the converter, bash and the desktop
// validators work with them. Outside programs run through RunTool, which hands back whether the
// program started, its exit code and its merged output, so a failed check can print what the tool
// said. The InstalledTree tests share one static prefix and one install result, set up before the
// first of them. The DebianPackage test does not use that prefix: it builds its own package with
// CPack and reads it with dpkg-deb.
const QString AppId = QStringLiteral("io.github.orvilane.Orvilane");

// The defaults describe a program that never started: started is false, exitCode is -1 and output
// is empty.
struct RunResult {
    bool started = false;
    int exitCode = -1;
    QString output;
};

// Blocks until the program ends, with no time limit. The arguments reach the program as a list and
// not through a shell, so paths with spaces need no quoting. A given environment replaces the
// inherited one completely, so callers copy systemEnvironment() and change the copy.
RunResult RunTool(const QString& program, const QStringList& arguments,
                  const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment())
{
    QProcess process;
    process.setProcessEnvironment(environment);
    // Standard error joins standard output, so error text reaches the failure messages. It also
    // means that a comparison with the whole output fails on a stray warning.
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    RunResult result;
    result.started = process.waitForStarted();
    if (!result.started)
        return result;
    // The -1 lifts QProcess's default limit of 30 seconds, which an installation or a package
    // build could exceed.
    process.waitForFinished(-1);
    // After a crash exitCode() has no meaning, so -1 is reported and a comparison with 0 fails.
    result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    result.output = QString::fromLocal8Bit(process.readAll());
    return result;
}

std::string Show(const RunResult& run)
{
    return run.output.toStdString();
}

// One installation into a temporary prefix, shared by the tests that look at it.
class InstalledTree : public testing::Test
{
protected:
    // GoogleTest calls this once, before the first test of the suite. If the temporary directory
    // is not valid, the ASSERT leaves this function early and install keeps its defaults, which
    // SetUp does not accept.
    static void SetUpTestSuite()
    {
        prefix = new QTemporaryDir;
        ASSERT_TRUE(prefix->isValid());
        // The files are taken from the build directory, so the build must be complete before this
        // runs. The --prefix argument takes the place of the prefix configured there.
        install = RunTool(QStringLiteral(ORVILANE_CMAKE_COMMAND),
                          {QStringLiteral("--install"), QStringLiteral(ORVILANE_BUILD_DIR),
                           QStringLiteral("--prefix"), prefix->path()});
    }

    // Deleting the QTemporaryDir also removes the installed files, so no path from Installed() may
    // be used after this.
    static void TearDownTestSuite()
    {
        delete prefix;
        prefix = nullptr;
    }

    // A fatal failure here keeps GoogleTest from running the test's body, so the tests may take a
    // finished installation for granted.
    void SetUp() override
    {
        ASSERT_TRUE(install.started);
        ASSERT_EQ(install.exitCode, 0) << Show(install);
    }

    // QTemporaryDir::filePath takes relative names only, so the ORVILANE_INSTALL_ directories must
    // be relative to the prefix. If the program directory is "bin", "bin/orvilane" becomes
    // <prefix>/bin/orvilane.
    static QString Installed(const QString& relative) { return prefix->filePath(relative); }

    // Static, because GoogleTest makes a new fixture object for each test while the installation
    // has to outlast them. A pointer lets TearDownTestSuite decide when the directory goes.
    static QTemporaryDir* prefix;
    static RunResult install;
};

QTemporaryDir* InstalledTree::prefix = nullptr;
RunResult InstalledTree::install;

// The executable field is compared both ways: a program without the execute permission fails, and
// so does a data file that has it.
struct InstalledFileRow {
    const char* what;
    QString path;
    bool executable;
};

TEST_F(InstalledTree, HoldsTheProgramItsMenuEntryMetainfoAndIcons)
{
    // The directory macros are string literals that the compiler joins with the text after them.
    // AppId is a QString and has to be added at run time.
    const InstalledFileRow rows[] = {
        {"program", QStringLiteral(ORVILANE_INSTALL_BINDIR "/orvilane"), true},
        {"menu entry", QStringLiteral(ORVILANE_INSTALL_DATADIR "/applications/") + AppId + ".desktop", false},
        {"metainfo", QStringLiteral(ORVILANE_INSTALL_DATADIR "/metainfo/") + AppId + ".metainfo.xml", false},
        {"scalable icon",
         QStringLiteral(ORVILANE_INSTALL_DATADIR "/icons/hicolor/scalable/apps/") + AppId + ".svg", false},
        {"16 pixel icon",
         QStringLiteral(ORVILANE_INSTALL_DATADIR "/icons/hicolor/16x16/apps/") + AppId + ".png", false},
        {"48 pixel icon",
         QStringLiteral(ORVILANE_INSTALL_DATADIR "/icons/hicolor/48x48/apps/") + AppId + ".png", false},
        {"256 pixel icon",
         QStringLiteral(ORVILANE_INSTALL_DATADIR "/icons/hicolor/256x256/apps/") + AppId + ".png", false},
        {"converter", QStringLiteral(ORVILANE_INSTALL_BINDIR "/orvilane-convert"), true},
        {"converter's man page", QStringLiteral(ORVILANE_INSTALL_MANDIR "/man1/orvilane-convert.1"), false},
        {"converter's completion",
         QStringLiteral(ORVILANE_INSTALL_DATADIR "/bash-completion/completions/orvilane-convert"), false},
    };
    for (const InstalledFileRow& row : rows) {
        const QFileInfo file(Installed(row.path));
        EXPECT_TRUE(file.isFile()) << row.what << ": " << row.path.toStdString();
        // An empty file would still pass isFile().
        EXPECT_GT(file.size(), 0) << row.what;
        EXPECT_EQ(file.isExecutable(), row.executable) << row.what;
    }
}

// A key's value in the [Desktop Entry] group of a desktop file.
QString DesktopEntryValue(const QString& desktopFile, const QString& key)
{
    QFile file(desktopFile);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    // MultilineOption lets ^ and $ match at each line's ends. With the key Exec, "TryExec=x" does
    // not match because of the ^, and with Icon, "Icon[de]=x" does not because the = must follow
    // at once. Without a match captured(1) is empty, the same answer as for a file that does not
    // open.
    const QRegularExpression line(QStringLiteral("^") + QRegularExpression::escape(key) +
                                      QStringLiteral("=(.*)$"),
                                  QRegularExpression::MultilineOption);
    return line.match(QString::fromUtf8(file.readAll())).captured(1);
}

TEST_F(InstalledTree, MenuEntryStartsTheInstalledProgramWithItsIcon)
{
    const QString desktopFile =
        Installed(QStringLiteral(ORVILANE_INSTALL_DATADIR "/applications/") + AppId + ".desktop");
    // The value is used below as a file name, so it has to be the bare command: "orvilane" names
    // the installed program, while "orvilane %f" would name a file that does not exist.
    const QString exec = DesktopEntryValue(desktopFile, QStringLiteral("Exec"));
    // The menu runs the command through the search path, where the package puts the program.
    EXPECT_TRUE(QFileInfo(Installed(QStringLiteral(ORVILANE_INSTALL_BINDIR "/") + exec)).isExecutable())
        << "Exec=" << exec.toStdString();
    const QString icon = DesktopEntryValue(desktopFile, QStringLiteral("Icon"));
    EXPECT_EQ(icon, AppId);
    EXPECT_TRUE(QFileInfo::exists(
        Installed(QStringLiteral(ORVILANE_INSTALL_DATADIR "/icons/hicolor/scalable/apps/") + icon + ".svg")));
}

TEST_F(InstalledTree, InstalledConverterRunsAndShowsTheProgramsVersion)
{
    const RunResult version = RunTool(Installed(QStringLiteral(ORVILANE_INSTALL_BINDIR "/orvilane-convert")),
                                      {QStringLiteral("--version")});
    ASSERT_TRUE(version.started);
    EXPECT_EQ(version.exitCode, 0) << Show(version);
    // The whole merged output is compared, line end included, so one extra line on either channel
    // fails the test.
    EXPECT_EQ(version.output, QStringLiteral("orvilane-convert ") + QLatin1String(OrvilaneVersion) + '\n');
}

// bash-completion loads a command's completion on first use from bash-completion/completions/<command>
// under each folder of XDG_DATA_DIRS: let it find the installed file by the command's name.
TEST_F(InstalledTree, BashCompletionFindsTheConvertersCompletionByItsName)
{
    const QString loader = QStringLiteral("/usr/share/bash-completion/bash_completion");
    if (!QFileInfo::exists(loader)) {
        // A missing loader counts as a failure and not as a skip, so the check cannot drop out
        // unnoticed.
        ADD_FAILURE() << "bash-completion is not installed (it comes with scripts/packages)";
        return;
    }
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The installed data folder replaces the whole list of XDG_DATA_DIRS and is not added to it.
    environment.insert(QStringLiteral("XDG_DATA_DIRS"), Installed(QStringLiteral(ORVILANE_INSTALL_DATADIR)));
    // The two --no options keep the user's own startup files out. The && chain stops at the first
    // step that fails, so exit code 0 means that the loader was read, the completion was loaded
    // and "complete -p" found it registered.
    const RunResult load = RunTool(
        QStringLiteral("bash"),
        {QStringLiteral("--norc"), QStringLiteral("--noprofile"), QStringLiteral("-c"),
         QStringLiteral("source ") + loader +
             QStringLiteral(" && __load_completion orvilane-convert && complete -p orvilane-convert")},
        environment);
    ASSERT_TRUE(load.started);
    EXPECT_EQ(load.exitCode, 0) << Show(load);
    EXPECT_EQ(load.output.trimmed(), QStringLiteral("complete -F _orvilane_convert orvilane-convert"));
}

struct ValidatorRow {
    const char* tool;
    QStringList arguments;
    QString file;
};

TEST_F(InstalledTree, DesktopValidatorsAcceptTheInstalledFiles)
{
    // With --no-net appstreamcli does not try to reach the addresses in the metainfo, so the
    // result does not depend on a network.
    const ValidatorRow rows[] = {
        {"appstreamcli",
         {QStringLiteral("validate"), QStringLiteral("--no-net")},
         QStringLiteral(ORVILANE_INSTALL_DATADIR "/metainfo/") + AppId + ".metainfo.xml"},
        {"desktop-file-validate",
         {},
         QStringLiteral(ORVILANE_INSTALL_DATADIR "/applications/") + AppId + ".desktop"},
    };
    for (const ValidatorRow& row : rows) {
        const QString tool = QStandardPaths::findExecutable(QString::fromLatin1(row.tool));
        if (tool.isEmpty()) {
            ADD_FAILURE() << row.tool << " is not installed (it comes with scripts/packages)";
            // Go on to the next row, so one missing validator does not hide the other's verdict.
            continue;
        }
        const RunResult check = RunTool(tool, row.arguments + QStringList{Installed(row.file)});
        ASSERT_TRUE(check.started) << row.tool;
        EXPECT_EQ(check.exitCode, 0) << row.tool << ":\n" << Show(check);
        // desktop-file-validate can print warnings and still exit with 0, so it must also be
        // silent. appstreamcli reports on success too and is judged by its exit code alone.
        if (QString::fromLatin1(row.tool) == QStringLiteral("desktop-file-validate")) {
            EXPECT_TRUE(check.output.trimmed().isEmpty()) << "warnings:\n" << Show(check);
        }
    }
}

TEST(DebianPackage, DeclaresTheQtRuntimeAndFontPackages)
{
    const QString cpack = QStringLiteral(ORVILANE_CPACK_COMMAND);
    const QString dpkgDeb = QStandardPaths::findExecutable(QStringLiteral("dpkg-deb"));
    if (dpkgDeb.isEmpty())
        GTEST_SKIP() << "dpkg-deb is not installed";
    QTemporaryDir out;
    ASSERT_TRUE(out.isValid());
    // CPack works from the configuration in the build directory, while -B sends the package to the
    // temporary folder, which is removed when the test ends.
    const RunResult build =
        RunTool(cpack, {QStringLiteral("-G"), QStringLiteral("DEB"), QStringLiteral("-B"), out.path(),
                        QStringLiteral("--config"), QStringLiteral(ORVILANE_BUILD_DIR "/CPackConfig.cmake")});
    ASSERT_TRUE(build.started);
    ASSERT_EQ(build.exitCode, 0) << Show(build);
    const QStringList packages = QDir(out.path()).entryList({QStringLiteral("*.deb")}, QDir::Files);
    // Exactly one package must come out, as the checks below look only at the first.
    ASSERT_EQ(packages.size(), 1) << Show(build);
    const QString package = out.filePath(packages.first());

    const RunResult depends =
        RunTool(dpkgDeb, {QStringLiteral("--field"), package, QStringLiteral("Depends")});
    ASSERT_EQ(depends.exitCode, 0) << Show(depends);
    const char* const wanted[] = {"libqt6widgets6", "libqt6printsupport6", "libqt6svg6", "qt6-qpa-plugins",
                                  "fonts-liberation"};
    for (const char* name : wanted) {
        // The name must fill a whole entry of the comma-separated list. In "libqt6svg6 (>= 6.4),
        // fonts-liberation" both names are found, the first ended by a space and the second by the
        // end of the text, but "libqt6svg6-dev" does not count as libqt6svg6.
        const QRegularExpression entry(QStringLiteral("(^|, )") + QString::fromLatin1(name) +
                                       QStringLiteral("( |,|$)"));
        EXPECT_TRUE(entry.match(depends.output.trimmed()).hasMatch())
            << name << " missing from: " << Show(depends);
    }

    const RunResult contents = RunTool(dpkgDeb, {QStringLiteral("--contents"), package});
    ASSERT_EQ(contents.exitCode, 0);
    const RunResult version =
        RunTool(dpkgDeb, {QStringLiteral("--field"), package, QStringLiteral("Version")});
    ASSERT_EQ(version.exitCode, 0) << Show(version);
    // The hyphen that starts the Debian revision closes the version: for 2.1 the package version
    // "2.1-1" passes and "2.10-1" does not.
    EXPECT_TRUE(version.output.trimmed().startsWith(QLatin1String(OrvilaneVersion) + '-')) << Show(version);

    // dpkg-deb lists paths with a leading "./". They are spelled out under /usr because a package
    // has a fixed place, unlike the temporary prefix above.
    const QString entries[] = {QStringLiteral("./usr/bin/orvilane"),
                               QStringLiteral("./usr/bin/orvilane-convert"),
                               QStringLiteral("./usr/share/man/man1/orvilane-convert.1"),
                               QStringLiteral("./usr/share/bash-completion/completions/orvilane-convert"),
                               QStringLiteral("./usr/share/applications/") + AppId + ".desktop",
                               QStringLiteral("./usr/share/metainfo/") + AppId + ".metainfo.xml",
                               QStringLiteral("./usr/share/icons/hicolor/scalable/apps/") + AppId + ".svg"};
    for (const QString& entry : entries)
        EXPECT_TRUE(contents.output.contains(entry)) << entry.toStdString() << " is not in the package";
}

} // namespace
