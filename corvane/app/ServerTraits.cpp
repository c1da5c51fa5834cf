#include "corvane/app/ServerTraits.h"

#include "corvane/sites/SiteMessages.h"

const ServerTraits& Server1Traits()
{
    static const ServerTraits traits{
        .nServer = 1,
        .nDefaultPort = 60000,
        .pProjPath = &DemoConfig::Svc1ProjPath,
        .pSitesToConnect = &DemoConfig::Svc1SitesToConnect,
        .nProgressMessage = WM_SVC1_PROGRESS,
        .bStatusChange = true,
        .idSvc = 1003,
        .idStartStop = 1002,
        .idMonitor = 1004,
        .idBrowseProject = 1008,
        .idConnect = 1010,
        .idLoadProject = 1009,
        .idInitSiteEnv = 1019,
        .idDoJob = 1020,
        .idDisconnect = 1021,
        .idProjPath = 1007,
        .idSites = 1039,
        .idPort = 1049,
        .idDemo = 1056,
        .idProgress = 1038,
        .idAnchorLine = 1014,
        .portLabel = "服务器1的连接端口号",
        .logPrefix = "服务器1：",
    };
    return traits;
}

const ServerTraits& Server2Traits()
{
    static const ServerTraits traits{
        .nServer = 2,
        .nDefaultPort = 60005,
        .pProjPath = &DemoConfig::Svc2ProjPath,
        .pSitesToConnect = &DemoConfig::Svc2SitesToConnect,
        .nProgressMessage = WM_SVC2_PROGRESS,
        .bStatusChange = false,
        .idSvc = 1016,
        .idStartStop = 1005,
        .idMonitor = 1006,
        .idBrowseProject = 1012,
        .idConnect = 1015,
        .idLoadProject = 1013,
        .idInitSiteEnv = 1022,
        .idDoJob = 1023,
        .idDisconnect = 1024,
        .idProjPath = 1011,
        .idSites = 1042,
        .idPort = 1050,
        .idDemo = 1057,
        .idProgress = 1041,
        .idAnchorLine = 1017,
        .portLabel = "服务器2的连接端口号",
        .logPrefix = "服务器2：",
    };
    return traits;
}
