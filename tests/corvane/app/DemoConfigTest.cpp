/*
 * Lets two writers with different settings save to one path and accepts only the complete text of
 * one or the other as the file's contents.
 */
#include "corvane/app/DemoConfig.h"
#include "tests/support/system/ConcurrentSaves.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string>

namespace
{

DemoConfig Config(const std::string& tag)
{
    return {"/srv/" + tag + "/orvanta-sim", "/p/" + tag + "1.vzp", tag + "-1,2",
            "/p/" + tag + "2.vzp", tag + "-3"};
}

// The file text for Config(tag), so both helpers have to change together: tag "a" gives
// Svc1ProjPath=/p/a1.vzp in both.
std::string Bytes(const std::string& tag)
{
    return "[Config]\nServerPath=/srv/" + tag + "/orvanta-sim\nSvc1ProjPath=/p/" + tag +
           "1.vzp\nSvc1SitesToConnect=" + tag + "-1,2\nSvc2ProjPath=/p/" + tag +
           "2.vzp\nSvc2SitesToConnect=" + tag + "-3\n";
}

// Two instances saving at the same time: the file always holds one instance's
// five keys, in their order.
TEST(DemoConfigTest, TwoInstancesSavingAtOnceNeverMixTheirValues)
{
    const QTemporaryDir dir;
    const std::string path = dir.filePath("DemoCfg.ini").toStdString();
    const DemoConfig first = Config("a");
    const DemoConfig second = Config("b");
    ExpectSavesNeverMix(
        path, [&] { return first.WriteDemoConfig(path) == 0; },
        [&] { return second.WriteDemoConfig(path) == 0; }, {Bytes("a"), Bytes("b")}, 40);

    DemoConfig read;
    read.ReadDemoConfig(path);
    // Either instance may have saved last, so both server paths are accepted; a failed read leaves
    // neither.
    EXPECT_TRUE(read.ServerPath == first.ServerPath || read.ServerPath == second.ServerPath);
}

} // namespace
