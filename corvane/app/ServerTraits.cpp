/*
 * Builds one constant table per server, each a function-local static that is filled on the first
 * call and returned by reference, so all callers share one object. Both tables set the fields in
 * the order in which ServerTraits declares them, as designated initializers require. A field left
 * out here would silently keep its default from the struct, such as 0 for a control id.
 */
#include "corvane/app/ServerTraits.h"

#include "corvane/res/CorvaneIds.h"
#include "corvane/sites/SiteMessages.h"

// The two DemoConfig entries are pointers to members: they name a field, and a caller must apply
// them to a DemoConfig object to get a value.
const ServerTraits& Server1Traits()
{
    static const ServerTraits traits{
        .nServer = 1,
        .nDefaultPort = 60000,
        .pProjPath = &DemoConfig::Svc1ProjPath,
        .pSitesToConnect = &DemoConfig::Svc1SitesToConnect,
        .nProgressMessage = WM_SVC1_PROGRESS,
        .bStatusChange = true,
        .idSvc = IDC_SVC_1,
        .idStartStop = IDC_BUTTON_START_SERVER_1,
        .idMonitor = IDC_BUTTON_MONITOR_1,
        .idBrowseProject = IDC_BUTTON_BROWSE_PROJECT_1,
        .idConnect = IDC_BUTTON_CONNECT_1,
        .idLoadProject = IDC_BUTTON_LOAD_PROJECT_1,
        .idInitSiteEnv = IDC_BUTTON_INIT_SITE_ENV_1,
        .idDoJob = IDC_BUTTON_DO_JOB_1,
        .idDisconnect = IDC_BUTTON_DISCONNECT_1,
        .idProjPath = IDC_EDIT_PROJECT_PATH_1,
        .idSites = IDC_EDIT_SITES_1,
        .idPort = IDC_EDIT_PORT_1,
        .idDemo = IDC_CHECK_DEMO_1,
        .idProgress = IDC_PROGRESS_SERVER_1,
        .idAnchorLine = IDC_LINE_SITES_1,
        .portLabel = "服务器1的连接端口号",
        .logPrefix = "服务器1：",
    };
    return traits;
}

// With bStatusChange false, CServiceEventDispatch skips this server's "StatusChange" events
// without reading them.
const ServerTraits& Server2Traits()
{
    static const ServerTraits traits{
        .nServer = 2,
        .nDefaultPort = 60005,
        .pProjPath = &DemoConfig::Svc2ProjPath,
        .pSitesToConnect = &DemoConfig::Svc2SitesToConnect,
        .nProgressMessage = WM_SVC2_PROGRESS,
        .bStatusChange = false,
        .idSvc = IDC_SVC_2,
        .idStartStop = IDC_BUTTON_START_SERVER_2,
        .idMonitor = IDC_BUTTON_MONITOR_2,
        .idBrowseProject = IDC_BUTTON_BROWSE_PROJECT_2,
        .idConnect = IDC_BUTTON_CONNECT_2,
        .idLoadProject = IDC_BUTTON_LOAD_PROJECT_2,
        .idInitSiteEnv = IDC_BUTTON_INIT_SITE_ENV_2,
        .idDoJob = IDC_BUTTON_DO_JOB_2,
        .idDisconnect = IDC_BUTTON_DISCONNECT_2,
        .idProjPath = IDC_EDIT_PROJECT_PATH_2,
        .idSites = IDC_EDIT_SITES_2,
        .idPort = IDC_EDIT_PORT_2,
        .idDemo = IDC_CHECK_DEMO_2,
        .idProgress = IDC_PROGRESS_SERVER_2,
        .idAnchorLine = IDC_LINE_SITES_2,
        .portLabel = "服务器2的连接端口号",
        .logPrefix = "服务器2：",
    };
    return traits;
}
