/*
 * Has the build's own tools package and install the programs, then checks the result on disk and
 * by running it. One test makes a Debian package with CPack, unpacks it with dpkg-deb and looks at
 * its files and its dependencies; the others share a fixture that installs into a temporary prefix
 * and start the programs from there. RunTool carries the packaging and install commands,
 * CRunProcess the two command line programs, and a bare QProcess the graphical ones, which the
 * test itself has to end. The prefix's bin folder is listed after those runs, so that a file
 * dropped there by a program fails the test.
 */
#include "tests/support/doubles/scripted_server/ServerScript.h"
#include "tests/support/system/RunProcess.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

namespace
{

using testing::HasSubstr;

// What the prefix's bin folder holds, and nothing else.
const QStringList kPrograms{"corvane", "corvane-run", "tessaly", "tessaly-run"};

// Runs a tool to its end; its exit code, or -1 when it did not end normally.
int RunTool(const QString& program, const QStringList& arguments, QString* output = nullptr)
{
    QProcess process;
    // Error text goes into the same output, which the assertions print when a tool fails.
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    // The limit is three minutes. The wait also returns false when the program could not be
    // started, so a missing tool gives -1 as well.
    if (!process.waitForFinished(180000))
    {
        process.kill();
        // Waits for the killed process to be gone before the QProcess is destroyed. The caller's
        // output stays untouched on this path.
        process.waitForFinished();
        return -1;
    }
    const QString text = QString::fromUtf8(process.readAll());
    if (output != nullptr)
    {
        *output = text;
    }
    // After a crash the exit code means nothing, so -1 stands in for it and cannot pass for a
    // success.
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

TEST(PackageTest, TheDebianPackageHoldsProgramsSimulatorAndExamples)
{
    const QString dpkgDeb = QStandardPaths::findExecutable("dpkg-deb");
    if (dpkgDeb.isEmpty())
    {
        GTEST_SKIP() << "dpkg-deb is not installed, so the Debian package is not built.";
    }
    QTemporaryDir dir;
    const QDir tmp(dir.path());
    QString output;
    // The package is made below the temporary folder, so the build folder's own packages cannot be
    // mistaken for it.
    ASSERT_EQ(RunTool(CPACK_COMMAND,
                      {"-G", "DEB", "--config", BUILD_DIR "/CPackConfig.cmake", "-B",
                       tmp.filePath("package")},
                      &output),
              0)
        << output.toStdString();
    const QStringList packages = QDir(tmp.filePath("package")).entryList({"*.deb"}, QDir::Files);
    // Has to be an ASSERT: front() below needs a list that is not empty.
    ASSERT_EQ(packages.size(), 1) << output.toStdString();
    const QString deb = tmp.filePath("package/" + packages.front());

    // -x only unpacks the files, so nothing is installed on this machine and no root rights are
    // needed.
    ASSERT_EQ(RunTool(dpkgDeb, {"-x", deb, tmp.filePath("root")}, &output), 0)
        << output.toStdString();
    for (const char* file :
         {"usr/bin/tessaly", "usr/bin/corvane", "usr/bin/tessaly-run", "usr/bin/corvane-run",
          "usr/lib/orvanta/libBrenlow.so", "usr/lib/orvanta/orvanta-sim",
          "usr/share/tessaly/examples/example.vzt", "usr/share/tessaly/examples/data.bin",
          "usr/share/corvane/examples/demo.vzp", "usr/share/corvane/examples/demo.bin",
          "usr/share/applications/tessaly.desktop", "usr/share/applications/corvane.desktop",
          "usr/share/icons/hicolor/scalable/apps/tessaly.svg",
          "usr/share/icons/hicolor/scalable/apps/corvane.svg"})
    {
        EXPECT_TRUE(QFileInfo(tmp.filePath("root/" + QString(file))).isFile()) << file;
    }
    // The example names the files where the package puts them.
    QFile example(tmp.filePath("root/usr/share/tessaly/examples/example.vzt"));
    ASSERT_TRUE(example.open(QIODevice::ReadOnly));
    const QByteArray bytes = example.readAll();
    // The task file is searched as raw bytes, so the paths have to be stored in it unconverted.
    EXPECT_TRUE(bytes.contains("/usr/lib/orvanta") &&
                bytes.contains("/usr/share/tessaly/examples/data.bin"));
    // A path of the build folder would work on the building machine and nowhere else.
    EXPECT_FALSE(bytes.contains(BUILD_DIR));

    // The package's programs are stripped; they still start.
    ASSERT_EQ(RunTool(tmp.filePath("root/usr/bin/tessaly-run"), {"--version"}, &output), 0);
    EXPECT_THAT(output.toStdString(), HasSubstr("tessaly-run 1."));

    // -f prints one control field of the package, here the dependencies.
    ASSERT_EQ(RunTool(dpkgDeb, {"-f", deb, "Depends"}, &output), 0);
    EXPECT_THAT(output.toStdString(), HasSubstr("libqt6widgets6"));
    // The face the dialogs are laid out for comes with the package, not in its place
    // another that apt would pick.
    EXPECT_THAT(output.toStdString(), HasSubstr("fonts-arphic-uming"));
    // In a Depends field "|" separates alternatives, so its absence shows that each dependency
    // names one package.
    EXPECT_THAT(output.toStdString(), testing::Not(HasSubstr("|")));
}

// An installed copy under a prefix of its own.
class InstalledTest : public testing::Test
{
public:
    // Runs before each test on a fixture object of its own, so no test sees files that another one
    // left.
    void SetUp() override
    {
        QString output;
        ASSERT_EQ(
            RunTool(CMAKE_COMMAND, {"--install", BUILD_DIR, "--prefix", Path("prefix")}, &output),
            0)
            << output.toStdString();
        // Kept apart from the prefix, so that what a program writes where it is run can be told
        // from what was installed.
        ASSERT_TRUE(QDir().mkpath(Path("work")));
    }

    // Joins the name to the temporary folder and creates nothing.
    QString Path(const QString& name) const { return m_dir.filePath(name); }

    QTemporaryDir m_dir;
};

TEST_F(InstalledTest, TessalyRunRunsTheInstalledExample)
{
    CRunProcess run(Path("prefix/bin/tessaly-run"));
    run.SetWorkingDirectory(Path("work"));
    ASSERT_EQ(run.Run({Path("prefix/share/tessaly/examples/example.vzt")}), 0) << run.Err();
    EXPECT_EQ(run.OutLines().back(), "关闭服务器");
    // No settings file beside the installed programs.
    EXPECT_EQ(QDir(Path("prefix/bin")).entryList(QDir::Files), kPrograms);
    // The project is made where the task is run from.
    EXPECT_TRUE(QFileInfo::exists(Path("work/example.vzp")));
}

TEST_F(InstalledTest, CorvaneRunRunsTheInstalledExample)
{
    CRunProcess run(Path("prefix/bin/corvane-run"));
    run.SetWorkingDirectory(Path("work"));
    // Server, project and port are all given as arguments. The port is asked for at run time, so
    // that a server already running on this machine does not clash with it.
    ASSERT_EQ(run.Run({"--server", Path("prefix/lib/orvanta/orvanta-sim"), "--project",
                       Path("prefix/share/corvane/examples/demo.vzp"), "--port",
                       QString::number(CServerScript::FreePort())}),
              0)
        << run.Err();
    EXPECT_THAT(run.Err(), HasSubstr("Every site completed the job with result 0."));
    EXPECT_EQ(QDir(Path("prefix/bin")).entryList(QDir::Files), kPrograms);
    // Unlike the task run above, this one leaves nothing in the folder it is started from.
    EXPECT_TRUE(QDir(Path("work")).isEmpty());
}

struct FirstStartCase
{
    // Becomes the end of the test's name, where GoogleTest takes letters, digits and underscores
    // only.
    const char* name;
    const char* program;
    const char* settings; // below the configuration folder
    const char* server;   // below the prefix
};

class FirstStartTest : public InstalledTest, public testing::WithParamInterface<FirstStartCase>
{
};

TEST_P(FirstStartTest, NamesTheInstalledSimulatorInTheUsersSettings)
{
    const FirstStartCase& c = GetParam();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Sends the settings to the temporary folder instead of the home folder of whoever runs the
    // test.
    environment.insert("XDG_CONFIG_HOME", Path("config"));
    // This Qt platform needs no display, so the graphical programs start on a build machine too.
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    QProcess program;
    program.setProcessEnvironment(environment);
    program.setWorkingDirectory(Path("work"));
    program.start(Path("prefix/bin/" + QString(c.program)), {});
    ASSERT_TRUE(program.waitForStarted(10000));

    const QString settings = Path("config/" + QString(c.settings));
    // For the Tessaly case this is "ServerPath=" followed by the prefix and "/lib/orvanta", a
    // folder; for Corvane it is the simulator's program file.
    const QByteArray expected = "ServerPath=" + Path("prefix/" + QString(c.server)).toUtf8();
    QByteArray content;
    QElapsedTimer timer;
    timer.start();
    // The file appears some time after the start, so it is read again until it holds the line,
    // twenty seconds are over or the program has ended.
    while (!content.contains(expected) && timer.elapsed() < 20000 &&
           program.state() == QProcess::Running)
    {
        // Serves as the pause between two reads and also lets QProcess notice that the program has
        // ended.
        program.waitForFinished(100);
        QFile file(settings);
        content = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // The program would go on running with its window open, so it is ended here whether or not the
    // line was found.
    program.kill();
    program.waitForFinished();
    EXPECT_TRUE(content.contains(expected)) << content.toStdString();
    // Nothing is written into the prefix.
    EXPECT_EQ(QDir(Path("prefix/bin")).entryList(QDir::Files), kPrograms);
}

INSTANTIATE_TEST_SUITE_P(Cases, FirstStartTest,
                         testing::Values(FirstStartCase{"Tessaly", "tessaly",
                                                        "tessaly/TessalyCfg.ini", "lib/orvanta"},
                                         FirstStartCase{"Corvane", "corvane", "corvane/DemoCfg.ini",
                                                        "lib/orvanta/orvanta-sim"}),
                         [](const testing::TestParamInfo<FirstStartCase>& info)
                         { return info.param.name; });

} // namespace
