#include "tessaly/app/AppSettings.h"
#include "tests/support/system/ConcurrentSaves.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace
{

// Two instances saving at the same time: the file always holds one instance's
// four keys, in their order and as code page 936 bytes.
TEST(AppSettingsConcurrencyTest, TwoInstancesSavingAtOnceNeverMixTheirValues)
{
    const QTemporaryDir dir;
    const std::string path = dir.filePath("TessalyCfg.ini").toStdString();
    AppSettings first;
    first.strServerPath = "/opt/服务器";
    first.nFuncMode = 1;
    first.nLotNum = 111;
    AppSettings second;
    second.strServerPath = "/srv/second";
    second.nFuncMode = 4;
    second.nLotNum = 222;
    second.bLoadDirect = 1;
    const std::set<std::string> wholeSets = {
        "[Config]\nServerPath=/opt/"
        "\xB7\xFE\xCE\xF1\xC6\xF7\nFuncMode=1\nVzpLoadDirect=0\nLotNum=111\n",
        "[Config]\nServerPath=/srv/second\nFuncMode=4\nVzpLoadDirect=1\nLotNum=222\n",
    };
    ExpectSavesNeverMix(
        path, [&] { return first.WriteSettings(path) == 0; },
        [&] { return second.WriteSettings(path) == 0; }, wholeSets, 40);
}

} // namespace
