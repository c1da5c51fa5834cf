#include "tests/support/doubles/simclient/PayloadWriter.h"
#include "tests/support/doubles/simclient/SimClient.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

#include <vector>

// Small commands per second that orvanta-sim answers over loopback, one call
// waiting for its return before the next is sent.
static void SmallCommands(benchmark::State& state)
{
    CSimClient client;
    if (!client.Start())
    {
        state.SkipWithError("orvanta-sim did not start");
        return;
    }
    if (client.Command("SiteScanAndConnect", std::nullopt, true).value_or(SReturn{}).nResult <= 0)
    {
        state.SkipWithError("no site connected");
        return;
    }
    const std::string input = CPayloadWriter().Text("Site01").Bytes();
    for (auto _ : state)
    {
        const auto ret = client.Command("GetAdapterEn", input, true);
        if (!ret || ret->nResult != 0)
        {
            state.SkipWithError("a call failed");
            return;
        }
    }
    state.SetItemsProcessed(state.iterations());
    client.StopServer();
}
BENCHMARK(SmallCommands)->MinTime(1.0)->UseRealTime();

// The same commands sent in batches of 100 before the returns are read: what the
// server answers per second when the client's own round trip is not in the way.
static void SmallCommandsPipelined(benchmark::State& state)
{
    constexpr int kBatch = 100;
    CSimClient client;
    if (!client.Start() ||
        client.Command("SiteScanAndConnect", std::nullopt, true).value_or(SReturn{}).nResult <= 0)
    {
        state.SkipWithError("orvanta-sim did not start with a site");
        return;
    }
    const std::string alias = CPayloadWriter().Text("Site01").Bytes();
    CPayloadWriter rest;
    rest.Text("GetAdapterEn").U8(1).U32(static_cast<std::uint32_t>(alias.size())).Raw(alias).U8(1);
    for (auto _ : state)
    {
        std::vector<std::uint32_t> sequences;
        for (int i = 0; i < kBatch; ++i)
        {
            sequences.push_back(client.SendCall("Command", rest.Bytes()));
        }
        for (const std::uint32_t seq : sequences)
        {
            const auto ret = client.WaitForReturn(seq);
            if (!ret || ret->nResult != 0)
            {
                state.SkipWithError("a call failed");
                return;
            }
        }
    }
    state.SetItemsProcessed(state.iterations() * kBatch);
    client.StopServer();
}
BENCHMARK(SmallCommandsPipelined)->MinTime(1.0)->UseRealTime();

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
