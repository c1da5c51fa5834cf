#include "common/platform/QuitQuestion.h"

#include "common/platform/Prompt.h"

bool ConfirmQuitWhileBusy(QWidget* owner)
{
    return AskOkCancel(owner, "任务正在进行，确定要退出吗？", "提示");
}
