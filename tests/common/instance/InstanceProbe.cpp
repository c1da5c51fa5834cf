// A program with one window that claims its copy as Tessaly and Corvane do, and
// tells on standard output what happened: "first" once its window is shown
// (minimised), "raised" when a later copy brought it to the front (then it ends),
// "second" when another copy ran already, and each box as "box: <text>".
//   program_instance_probe SETTINGS_PATH

#include "common/instance/ProgramInstance.h"
#include "common/toolkit/Prompt.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>

#include <cstdio>

namespace
{

void Say(const std::string& line)
{
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

class CProbeWindow : public QWidget
{
protected:
    void changeEvent(QEvent* event) override
    {
        QWidget::changeEvent(event);
        if (event->type() == QEvent::WindowStateChange && !isMinimized())
        {
            Say("raised");
            QApplication::quit();
        }
    }
};

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (argc < 2)
    {
        return 2;
    }
    SetPromptHandler(
        [](const PromptRequest& request)
        {
            Say("box: " + request.text);
            return PromptAnswer{true, {}};
        });
    CProgramInstance instance("Probe", argv[1]);
    if (!instance.Claim())
    {
        Say("second");
        return 3;
    }
    CProbeWindow window;
    instance.SetWindow(&window);
    window.showMinimized();
    Say("first");
    return QApplication::exec();
}
