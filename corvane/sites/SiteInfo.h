#pragma once

#include <list>
#include <string>

class CDlgSite;

// One connected site of a server. The texts are the code page 936 bytes the
// server sent: they are routing keys, compared and sent back byte for byte, and
// converted only where they are shown.
struct SiteInfo
{
    std::string Alias;
    std::string Model;
    std::string Detail;
    int EnvReady = 0;          // 1 once "SetInitResult" reported the site ready
    CDlgSite* Panel = nullptr; // the site's panel; owned by the list
};

// A server's connected sites in reply order. A list, so that the panels' pointers
// to their records stay valid while the list lives.
using SiteList = std::list<SiteInfo>;
