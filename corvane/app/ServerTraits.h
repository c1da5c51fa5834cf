#pragma once

#include "corvane/app/DemoConfig.h"

#include <cstdint>
#include <string>

// What tells server 1's section of the main dialog from server 2's: its controls,
// its settings keys, its default port and the features only server 1 has. One
// CServerPanel implementation serves both with these as data.
struct ServerTraits
{
    int nServer = 1;
    std::uint32_t nDefaultPort = 0;
    std::string DemoConfig::*pProjPath = nullptr;
    std::string DemoConfig::*pSitesToConnect = nullptr;
    std::uint32_t nProgressMessage = 0; // posted to the dialog for the alias "ALL"
    bool bStatusChange = false;         // logs the "StatusChange" event

    // Controls of the section.
    int idSvc = 0;
    int idStartStop = 0;
    int idMonitor = 0;
    int idBrowseProject = 0;
    int idConnect = 0;
    int idLoadProject = 0;
    int idInitSiteEnv = 0;
    int idDoJob = 0;
    int idDisconnect = 0;
    int idProjPath = 0;
    int idSites = 0;
    int idPort = 0;
    int idDemo = 0;
    int idProgress = 0;
    int idAnchorLine = 0;  // the line the site panels go under
    std::string portLabel; // names the port field in its message
    // Begins every log line about this server's sites or operations: both
    // servers can have sites of the same name and serial.
    std::string logPrefix;
};

const ServerTraits& Server1Traits();
const ServerTraits& Server2Traits();
