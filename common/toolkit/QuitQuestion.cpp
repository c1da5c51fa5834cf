#include "common/toolkit/QuitQuestion.h"

#include "common/toolkit/Prompt.h"

bool ConfirmQuitWhileBusy(QWidget* owner)
{
    return AskOkCancel(owner, "任务正在进行，确定要退出吗？", "提示");
}
