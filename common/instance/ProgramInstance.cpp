#include "common/instance/ProgramInstance.h"

#include "common/toolkit/Prompt.h"

#include <QCryptographicHash>
#include <QLocalServer>
#include <QLocalSocket>
#include <QWidget>

namespace
{

// How long a later copy waits for the first one's answer at each step.
constexpr int kAnswerMs = 3000;
constexpr char kRaise[] = "raise\n";

} // namespace

CProgramInstance::CProgramInstance(std::string program, const std::string& settingsPath)
    : m_program(std::move(program))
{
    // The path in the name would be too long for a socket file and holds
    // characters a pipe name does not take.
    const QByteArray hash = QCryptographicHash::hash(QByteArray::fromStdString(settingsPath),
                                                     QCryptographicHash::Sha256)
                                .toHex()
                                .left(24);
    m_name = QString::fromStdString(m_program).toLower() + QStringLiteral("-") +
             QString::fromLatin1(hash);
}

CProgramInstance::~CProgramInstance() = default;

bool CProgramInstance::Claim()
{
    QLocalSocket first;
    first.connectToServer(m_name);
    if (first.waitForConnected(kAnswerMs))
    {
        first.write(kRaise);
        first.waitForBytesWritten(kAnswerMs);
        // The first copy closes the connection once it has raised its window.
        first.waitForDisconnected(kAnswerMs);
        ShowMessageBox(nullptr,
                       m_program + "已经在运行（从同一个文件夹启动），已把它的窗口移到最前面。");
        return false;
    }
    m_pServer = std::make_unique<QLocalServer>();
    // Only the same user's copies share a settings file in the user's folders.
    m_pServer->setSocketOptions(QLocalServer::UserAccessOption);
    QObject::connect(m_pServer.get(), &QLocalServer::newConnection, m_pServer.get(),
                     [this] { OnNewConnection(); });
    if (!m_pServer->listen(m_name))
    {
        // A socket file left by a copy that was killed (Linux): nobody answered on it.
        QLocalServer::removeServer(m_name);
        if (!m_pServer->listen(m_name))
        {
            qWarning("%s: no check for a second copy: %s", m_program.c_str(),
                     qPrintable(m_pServer->errorString()));
        }
    }
    return true;
}

void CProgramInstance::OnNewConnection()
{
    while (QLocalSocket* later = m_pServer->nextPendingConnection())
    {
        QObject::connect(later, &QLocalSocket::disconnected, later, &QObject::deleteLater);
        QObject::connect(later, &QLocalSocket::readyRead, later,
                         [this, later]
                         {
                             if (!later->readAll().contains(kRaise))
                             {
                                 return;
                             }
                             if (m_pWindow != nullptr)
                             {
                                 m_pWindow->setWindowState(m_pWindow->windowState() &
                                                           ~Qt::WindowMinimized);
                                 m_pWindow->show();
                                 m_pWindow->raise();
                                 m_pWindow->activateWindow();
                             }
                             later->disconnectFromServer();
                         });
    }
}
