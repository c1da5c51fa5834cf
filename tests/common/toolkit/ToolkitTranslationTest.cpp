/*
 * Checks that the texts Qt supplies for its own buttons and file dialog turn Chinese once the
 * toolkit translation is installed on the application, even with US English as the default locale.
 * The same prompt request is built into a box before and after the install, so the change in its
 * buttons comes from that call.
 */
#include "common/toolkit/ToolkitTranslation.h"
#include "common/toolkit/Prompt.h"

#include <QCoreApplication>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>

#include <gtest/gtest.h>

#include <memory>

namespace
{

// The only test of its executable: the translation stays installed for the
// process, so no other test sees the state before it.
TEST(ToolkitTranslation, ToolkitTextsAreChineseWhateverTheLocale)
{
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    PromptRequest request;
    request.kind = PromptKind::Question;
    request.text = "继续吗?";
    EXPECT_EQ(CreatePromptBox(request)->button(QMessageBox::Ok)->text(), "OK");

    ASSERT_TRUE(InstallToolkitTranslation(*QCoreApplication::instance()));

    struct Case
    {
        const char* context;
        const char* source;
        const char* chinese;
    };
    const Case cases[] = {
        {"QPlatformTheme", "OK", "确定"},
        {"QPlatformTheme", "Cancel", "取消"},
        {"QFileDialog", "Look in:", "查找范围："},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(QCoreApplication::translate(c.context, c.source), QString::fromUtf8(c.chinese))
            << c.source;
    }

    const std::unique_ptr<QMessageBox> box = CreatePromptBox(request);
    // Comparing the start alone leaves room for a mnemonic or other suffix after the Chinese word.
    EXPECT_TRUE(box->button(QMessageBox::Ok)->text().startsWith("确定"));
    EXPECT_TRUE(box->button(QMessageBox::Cancel)->text().startsWith("取消"));
}

} // namespace
