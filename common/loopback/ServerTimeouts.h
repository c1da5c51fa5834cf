#pragma once

// Bounds of the loopback client's waits, in milliseconds. Tests shorten them.
struct ServerTimeouts
{
    int callMs = 10000;    // the wait for a call's return; the sink's time not counted
    int connectMs = 10000; // StartServer's connect retries
    int stopMs = 5000;     // StopServer: the wait for its answer, then for the process to end
};
