#include "common/platform/Cp936Codec.h"
#include "tessaly/app/TessalyDlg.h"
#include "tessaly/res/TessalyIds.h"
#include "tests/support/doubles/prompts/ScriptedPrompts.h"

#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <string>

namespace
{

std::string ReadBytes(const QString& path)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    return file.readAll().toStdString();
}

// Paths typed with forward slashes, as the toolkit's pickers give them, are kept
// with backslashes: in the settings file (with Windows' line ends) and in a task
// file, both in code page 936.
TEST(TessalyDlgWindowsTest, SettingsAndTaskFilesHoldBackslashPathsInCodePage936)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString server = dir.filePath(QStringLiteral("服务器/Orvanta"));
    const QString data = dir.filePath(QStringLiteral("数据/烧录档案.bin"));
    ASSERT_TRUE(server.contains('/') && !server.contains('\\'));
    const QString settings = dir.filePath(QStringLiteral("TessalyCfg.ini"));
    CScriptedPrompts prompts;
    CTessalyDlg dlg(nullptr, settings.toStdString());
    dlg.show();
    dlg.findChild<QLineEdit*>(QString::number(IDC_EDIT_SERVER_PATH))->setText(server);
    dlg.findChild<QLineEdit*>(QString::number(IDC_EDIT_DATA_FILE))->setText(data);
    dlg.findChild<QLineEdit*>(QString::number(IDC_EDIT_PROJECT_FILE))
        ->setText(dir.filePath("lot.vzp"));
    ASSERT_EQ(dlg.CollectTask(), 1);
    dlg.SaveSettings();

    const std::string serverBytes =
        Utf8ToCp936(QDir::toNativeSeparators(server).toStdString()).text;
    const std::string dataBytes = Utf8ToCp936(QDir::toNativeSeparators(data).toStdString()).text;
    ASSERT_NE(serverBytes.find('\\'), std::string::npos);
    EXPECT_NE(ReadBytes(settings).find("\r\nServerPath=" + serverBytes + "\r\n"), std::string::npos)
        << ReadBytes(settings);

    const QString task = dir.filePath(QStringLiteral("任务.vzt"));
    prompts.Accept(task.toStdString());
    QTest::mouseClick(dlg.findChild<QAbstractButton*>(QString::number(IDC_BUTTON_SAVE_TASK)),
                      Qt::LeftButton);
    EXPECT_EQ(prompts.Texts().back(), "保存任务文件成功");
    const std::string bytes = ReadBytes(task);
    EXPECT_EQ(bytes.rfind("VXTK" + serverBytes + '\0', 0), 0u);
    EXPECT_NE(bytes.find('\0' + dataBytes + '\0'), std::string::npos);
}

} // namespace
