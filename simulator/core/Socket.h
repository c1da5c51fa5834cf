#pragma once

#include <string>

// One socket of a site, with the adapter that sits in it.
struct CSocket
{
    // The error code a socket shows after a failed device.
    static constexpr int kFailErrCode = 0x001F;

    std::string m_strAdapterSerial;
    int m_nLimit = 100000; // the adapter's count limit; 0 means no limit
    int m_nCurrent = 0;    // devices the adapter has taken
    int m_nFail = 0;       // of those, the failed ones
    int m_nErrCode = 0;    // error code of the last device; 0 when it passed
    bool m_bEnabled = true;

    // The adapter can take one more device.
    bool CanTake() const { return m_bEnabled && (m_nLimit <= 0 || m_nCurrent < m_nLimit); }
    // Counts one device the adapter has taken, passed or failed.
    void Take(bool pass)
    {
        ++m_nCurrent;
        m_nFail += pass ? 0 : 1;
        m_nErrCode = pass ? 0 : kFailErrCode;
    }
};
