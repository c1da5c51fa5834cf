/*
 * Checks how AppSettings reads and writes its ini file: defaults, number parsing, key order, path
 * encoding and failed writes. The fixture gives every test a temporary folder and one file path in
 * it. Tests put a file there with WriteRaw or WriteSettings and read it back into a fresh
 * AppSettings, so a value left in the writing object cannot pass for one that reached the file.
 */
#include "tessaly/app/AppSettings.h"

#include "common/toolkit/NativePath.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string>

namespace
{

class AppSettingsTest : public testing::Test
{
protected:
    // WriteOnly empties an existing file, so a second call replaces the first content. The QFile
    // closes at the end of the call, which flushes the bytes before a test reads them.
    void WriteRaw(const QByteArray& bytes)
    {
        QFile file(QString::fromStdString(m_path));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    QTemporaryDir m_dir;
    // Built from m_dir, so it must stay declared after it. The folder exists by then, the file
    // does not.
    std::string m_path = m_dir.filePath("TessalyCfg.ini").toStdString();
};

TEST_F(AppSettingsTest, MissingFileGivesTheDefaults)
{
    AppSettings settings;
    // Set beforehand to show that reading overwrites an old value even when there is no file.
    settings.strServerPath = "left over";
    EXPECT_EQ(settings.ReadSettings(m_path), 0);
    EXPECT_EQ(settings.strServerPath, "");
    EXPECT_EQ(settings.nFuncMode, 3);
    EXPECT_EQ(settings.nLotNum, 1000);
    EXPECT_EQ(settings.bLoadDirect, 0);
    EXPECT_EQ(settings.strLibraryConvention, "");
}

TEST_F(AppSettingsTest, LibraryConventionIsReadAndKeptByAWrite)
{
    WriteRaw("[Config]\nLibraryConvention=stdcall\nLotNum=9\n");
    AppSettings settings;
    settings.ReadSettings(m_path);
    EXPECT_EQ(settings.strLibraryConvention, "stdcall");

    settings.strLibraryConvention = "cdecl";
    // LotNum was read as 9 and goes back as 9, while the stdcall line has to survive the write.
    ASSERT_EQ(settings.WriteSettings(m_path), 0);
    AppSettings read;
    read.ReadSettings(m_path);
    EXPECT_EQ(read.strLibraryConvention, "stdcall") << "the program never writes the key";
    EXPECT_EQ(read.nLotNum, 9);
}

TEST_F(AppSettingsTest, WrittenValuesReadBackInTheFileOrder)
{
    AppSettings written;
    written.strServerPath = "/opt/服务器";
    written.nFuncMode = 0;
    written.nLotNum = -5;
    written.bLoadDirect = 1;
    ASSERT_EQ(written.WriteSettings(m_path), 0);

    // The raw bytes are checked as well as the values, because a reader and a writer that shared a
    // wrong encoding would still agree with each other.
    QFile file(QString::fromStdString(m_path));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    EXPECT_LT(bytes.indexOf("ServerPath"), bytes.indexOf("FuncMode"));
    EXPECT_LT(bytes.indexOf("FuncMode"), bytes.indexOf("VzpLoadDirect"));
    EXPECT_LT(bytes.indexOf("VzpLoadDirect"), bytes.indexOf("LotNum"));
    EXPECT_TRUE(bytes.contains("/opt/\xB7\xFE\xCE\xF1\xC6\xF7"))
        << "the path is stored in code page 936";

    AppSettings read;
    read.ReadSettings(m_path);
    // Read in the system's form.
    EXPECT_EQ(read.strServerPath, NativePath(written.strServerPath));
    EXPECT_EQ(read.nFuncMode, 0);
    EXPECT_EQ(read.nLotNum, -5);
    EXPECT_EQ(read.bLoadDirect, 1);
}

TEST_F(AppSettingsTest, ServerPathIsReadThroughItsBuffer)
{
    // Of the 300 characters only the first 259 come back; the rest is cut off.
    WriteRaw("[Config]\nServerPath=" + QByteArray(300, 'a') + "\n");
    AppSettings settings;
    settings.ReadSettings(m_path);
    EXPECT_EQ(settings.strServerPath, std::string(259, 'a'));
}

struct BadFileCase
{
    const char* name;
    const char* bytes;
    const char* serverPath;
    int funcMode;
    int lotNum;
    int loadDirect;
};

// Missing keys give their defaults; a value that does not start with a number
// reads as 0, one that does as its leading number.
TEST_F(AppSettingsTest, BadFilesGiveTheDefaultsAndLimits)
{
    // The lower-case row shows that section and key names match in any case. A key with nothing
    // after the equals sign counts as present, so LotNum gives 0 there and not 1000.
    const BadFileCase cases[] = {
        {"empty", "", "", 3, 1000, 0},
        {"other section", "[Other]\nFuncMode=1\n", "", 3, 1000, 0},
        {"only a path", "[config]\nserverpath=/srv\n", "/srv", 3, 1000, 0},
        {"not numbers", "[Config]\nFuncMode=x\nLotNum=\nVzpLoadDirect=on\n", "", 0, 0, 0},
        {"leading numbers", "[Config]\nFuncMode=2abc\nLotNum= 40 \nVzpLoadDirect=-1\n", "", 2, 40,
         -1},
        {"no line end", "[Config]\nLotNum=7", "", 3, 7, 0},
    };
    for (const BadFileCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        WriteRaw(c.bytes);
        AppSettings settings;
        settings.ReadSettings(m_path);
        EXPECT_EQ(settings.strServerPath, NativePath(c.serverPath));
        EXPECT_EQ(settings.nFuncMode, c.funcMode);
        EXPECT_EQ(settings.nLotNum, c.lotNum);
        EXPECT_EQ(settings.bLoadDirect, c.loadDirect);
    }
}

// The server path is written first; when it cannot be stored, the numbers after
// it are not written either and the file keeps its earlier values.
TEST_F(AppSettingsTest, WritingStopsAtTheFirstFailedWrite)
{
    WriteRaw("[Config]\nFuncMode=4\nLotNum=9\n");
    AppSettings settings;
    settings.strServerPath = "/srv/\xF0\x9F\x98\x80"; // no code page 936 form
    settings.nFuncMode = 1;
    settings.nLotNum = 2;
    EXPECT_EQ(settings.WriteSettings(m_path), -1);

    // The file must still give 4 and 9, not the 1 and 2 of the failed write.
    AppSettings read;
    read.ReadSettings(m_path);
    EXPECT_EQ(read.strServerPath, "");
    EXPECT_EQ(read.nFuncMode, 4);
    EXPECT_EQ(read.nLotNum, 9);
}

TEST_F(AppSettingsTest, UnwritableFileFailsTheWrite)
{
    const std::string inMissingFolder = m_dir.filePath("missing/TessalyCfg.ini").toStdString();
    EXPECT_EQ(AppSettings{}.WriteSettings(inMissingFolder), -1);
}

} // namespace
