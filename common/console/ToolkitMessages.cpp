#include "common/console/ToolkitMessages.h"

#include "common/platform/StandardOutput.h"

#include <QString>
#include <QtGlobal>

#include <cstdio>

namespace
{

void WriteMessage(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    WriteText(stderr, (qFormatLogMessage(type, context, message) + '\n').toStdString());
}

} // namespace

void WriteToolkitMessagesAsText()
{
    qInstallMessageHandler(&WriteMessage);
}
