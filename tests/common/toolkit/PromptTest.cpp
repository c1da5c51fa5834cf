/*
 * Checks the prompt functions from two sides: what they ask and return, and how a real message box
 * and picker filter are built. In the first four tests a CScriptedPrompts stands in as the
 * handler, so no window opens; answers are queued before the calls, used up in call order, and the
 * requests are read back afterwards. The handler is shared state, so each test must leave the
 * previous one in place. The last two tests need no handler, since they call CreatePromptBox and
 * PickerFilterToQt directly.
 */
#include "common/toolkit/Prompt.h"
#include "common/toolkit/PickerFilter.h"
#include "tests/support/doubles/prompts/ScriptedPrompts.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFont>
#include <QFontMetrics>
#include <QMessageBox>
#include <QThread>
#include <QWidget>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace
{

TEST(Prompt, ConvenienceFunctionsAskWhatTheySay)
{
    // The five answers below pair by position with the five calls: the first Accept goes to the
    // message box, the Cancel to AskOkCancel, and the three paths to the pickers. Adding or moving
    // a call shifts every later answer.
    CScriptedPrompts prompts;
    QWidget owner;
    prompts.Accept();
    prompts.Cancel();
    prompts.Accept("/data/image.bin");
    prompts.Accept("/data/out.vzt");
    prompts.Accept("/opt/orvanta");

    ShowMessageBox(&owner, "请选择服务器路径");
    EXPECT_FALSE(AskOkCancel(&owner, "继续吗？", "提示"));
    EXPECT_EQ(PickOpenFile(&owner, "Data File(*.bin)|*.bin||", "打开"), "/data/image.bin");
    EXPECT_EQ(PickSaveFile(&owner, "Task(*.vzt)|*.vzt||", ".vzt", true), "/data/out.vzt");
    EXPECT_EQ(PickFolder(&owner, "选择文件夹"), "/opt/orvanta");

    const std::vector<PromptRequest> asked = prompts.Requests();
    ASSERT_EQ(asked.size(), 5u);
    EXPECT_EQ(asked[0].kind, PromptKind::Message);
    EXPECT_EQ(asked[0].owner, &owner);
    EXPECT_EQ(asked[1].kind, PromptKind::Question);
    EXPECT_EQ(asked[1].caption, "提示");
    EXPECT_EQ(asked[2].kind, PromptKind::OpenFile);
    EXPECT_EQ(asked[2].filter, "Data File(*.bin)|*.bin||");
    EXPECT_EQ(asked[3].kind, PromptKind::SaveFile);
    EXPECT_EQ(asked[3].defaultExtension, ".vzt");
    EXPECT_TRUE(asked[3].confirmOverwrite);
    EXPECT_EQ(asked[4].kind, PromptKind::Folder);
    // The fourth text is empty because PickSaveFile was given no title, while the open picker's
    // third argument arrives as its text.
    EXPECT_EQ(prompts.Texts(),
              (std::vector<std::string>{"请选择服务器路径", "继续吗？", "打开", "", "选择文件夹"}));
}

TEST(Prompt, UnscriptedPromptsClickOkAndCancelPickers)
{
    // With nothing queued, a question counts as accepted but a picker yields no path; all four
    // prompts are still recorded.
    CScriptedPrompts prompts;
    EXPECT_TRUE(AskOkCancel(nullptr, "继续吗？", "提示"));
    EXPECT_EQ(PickOpenFile(nullptr, ""), std::nullopt);
    EXPECT_EQ(PickSaveFile(nullptr, "", "", false), std::nullopt);
    EXPECT_EQ(PickFolder(nullptr, ""), std::nullopt);
    EXPECT_EQ(prompts.Count(), 4u);
}

TEST(Prompt, ScriptsNestAndRestoreThePreviousHandler)
{
    CScriptedPrompts outer;
    {
        CScriptedPrompts inner;
        ShowMessageBox(nullptr, "inner");
        EXPECT_EQ(inner.Texts(), std::vector<std::string>{"inner"});
    }
    ShowMessageBox(nullptr, "outer");
    EXPECT_EQ(outer.Texts(), std::vector<std::string>{"outer"});

    int calls = 0;
    // The lambda holds a reference to the local count, so the saved handler has to be put back
    // before this test ends.
    const PromptHandler previous = SetPromptHandler(
        [&calls](const PromptRequest&)
        {
            ++calls;
            return PromptAnswer{};
        });
    // A default PromptAnswer reads as a refusal, unlike the script's own default for a question.
    EXPECT_FALSE(AskOkCancel(nullptr, "own handler", ""));
    EXPECT_EQ(calls, 1);
    SetPromptHandler(previous);
    ShowMessageBox(nullptr, "back");
    EXPECT_EQ(outer.Texts(), (std::vector<std::string>{"outer", "back"}));
}

TEST(Prompt, PromptFromAWorkerIsAnsweredOnTheUserInterfaceThread)
{
    CScriptedPrompts prompts;
    prompts.Cancel();
    prompts.Accept("/data/image.bin");

    // Starts at -1 so that an answer never received differs from a cancel (0) and an OK (1).
    std::atomic<int> okCancel{-1};
    std::optional<std::string> picked;
    std::atomic<bool> done{false};
    std::thread worker(
        [&]
        {
            okCancel = AskOkCancel(nullptr, "来自工作线程", "提示") ? 1 : 0;
            picked = PickOpenFile(nullptr, "Data File(*.bin)|*.bin||");
            // Set last: the loop below stops on it, and the plain optional is read only after the
            // join.
            done = true;
        });

    const QDeadlineTimer deadline(10000);
    // The worker's prompts are answered on this thread, so it must keep processing events; joining
    // straight away would leave both threads waiting for each other.
    while (!done && !deadline.hasExpired())
    {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    worker.join();

    ASSERT_TRUE(done);
    EXPECT_EQ(okCancel, 0);
    EXPECT_EQ(picked, "/data/image.bin");
    EXPECT_EQ(prompts.Threads(),
              (std::vector<QThread*>(2, QCoreApplication::instance()->thread())));
}

TEST(Prompt, MessageBoxIsAtLeastAsWideAsItsCaption)
{
    struct Case
    {
        PromptKind kind;
        const char* caption;
        const char* text;
        int buttons;
    };
    // The first two captions are much longer than their texts, so the text alone would not make
    // the box wide enough.
    const Case cases[] = {
        {PromptKind::Message, "Corvane 服务器启动失败提示信息", "OK", 1},
        {PromptKind::Question, "提示：是否继续烧录这一批芯片", "是?", 2},
        {PromptKind::Message, "提示", "服务器启动失败", 1},
    };
    for (const Case& c : cases)
    {
        PromptRequest request;
        request.kind = c.kind;
        request.caption = c.caption;
        request.text = c.text;
        // Shown rather than executed, so the box gets its size without waiting for a click.
        const std::unique_ptr<QMessageBox> box = CreatePromptBox(request);
        box->show();
        EXPECT_EQ(box->windowTitle(), QString::fromUtf8(c.caption));
        // Room for the caption in a bold title font, the window's icon and its
        // three title bar buttons.
        QFont titleFont = box->font();
        titleFont.setBold(true);
        EXPECT_GE(box->width(), QFontMetrics(titleFont).horizontalAdvance(box->windowTitle()) + 100)
            << c.caption;
        EXPECT_EQ(box->buttons().size(), c.buttons) << c.caption;
        box->close();
    }
}

TEST(Prompt, PickerFilterBecomesTheToolkitsForm)
{
    struct Case
    {
        const char* filter;
        const char* expected;
    };
    // Patterns may be split by semicolons with or without a space, "*.*" becomes "*", the closing
    // "||" may be missing, and a name without patterns gives no entry.
    const Case cases[] = {
        {"Data File(*.bin)|*.bin|All Files(*.*)|*.*||",
         "Data File(*.bin) (*.bin);;All Files(*.*) (*)"},
        {"HandlerTask(*.htask)|*.htask||", "HandlerTask(*.htask) (*.htask)"},
        {"Images|*.bin; *.hex;*.mbn||", "Images (*.bin *.hex *.mbn)"},
        {"Task(*.vzt)|*.vzt", "Task(*.vzt) (*.vzt)"},
        {"", ""},
        {"No patterns||", ""},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(PickerFilterToQt(c.filter), c.expected) << c.filter;
    }
}

} // namespace
