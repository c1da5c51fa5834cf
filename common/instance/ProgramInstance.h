#pragma once

#include <QString>

#include <memory>
#include <string>

class QLocalServer;
class QWidget;

// One copy of a program per settings file. A second copy started from the same
// folder would open exactly on top of the first and write the same settings file,
// and its server buttons would compete for the same ports. The first copy listens
// on a local socket named after the program and its settings file (a socket file
// on Linux, a named pipe on Windows); a later copy reaches it there, asks it to
// bring its window to the front, tells the operator and ends.
class CProgramInstance
{
public:
    // `program`: the name the operator knows ("Tessaly", "Corvane").
    CProgramInstance(std::string program, const std::string& settingsPath);
    ~CProgramInstance();
    CProgramInstance(const CProgramInstance&) = delete;
    CProgramInstance& operator=(const CProgramInstance&) = delete;

    // True when no other copy runs: this one answers later copies from now on
    // (also when the socket cannot be made, so that the program still starts).
    // False when another copy runs: it was asked to come to the front, and a box
    // owned by nothing said so.
    bool Claim();
    // The window a later copy brings to the front; none until set.
    void SetWindow(QWidget* window) { m_pWindow = window; }
    const QString& SocketName() const { return m_name; }

private:
    void OnNewConnection();

    std::string m_program;
    QString m_name;
    std::unique_ptr<QLocalServer> m_pServer;
    QWidget* m_pWindow = nullptr;
};
