/*
 * Times the configuration store at 10,000 keys: reading a file, writing one, and looking up a
 * single key in memory. Each benchmark builds the same generated store before its timed loop, so
 * generation is not measured; the load case also saves it to a temporary folder first.
 */
#include "config/ConfigFile.h"

#include <benchmark/benchmark.h>

#include <QTemporaryDir>

namespace {

// A store of 10,000 keys spread over 20 sections, with list values and comments like the
// real file's, written once so Load reads a file exactly as Save produces it.
CConfigFile MakeStore(int keys) {
    CConfigFile config;
    for (int i = 0; i < keys; ++i) {
        const QString section = QStringLiteral("SECTION_%1").arg(i % 20);
        const QString key = QStringLiteral("key%1").arg(i);
        // Key 3 gets "value 3,item,21," and the fixed tail, so values differ from key to key.
        config.SetString(section, key, QStringLiteral("value %1,item,%2,usb\\vid_1778&pid_0206").arg(i).arg(i * 7));
    }
    return config;
}

void BM_Load10000Keys(benchmark::State& state) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("config.cfg"));
    if (!MakeStore(10000).Save(path)) {
        state.SkipWithError("cannot write the test file");
        return;
    }
    for (auto _ : state) {
        // A fresh object for each pass keeps keys of the previous load out; its construction and
        // destruction are timed too.
        CConfigFile config;
        benchmark::DoNotOptimize(config.Load(path));
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_Load10000Keys)->Unit(benchmark::kMillisecond);

void BM_Save10000Keys(benchmark::State& state) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("config.cfg"));
    const CConfigFile config = MakeStore(10000);
    for (auto _ : state)
        benchmark::DoNotOptimize(config.Save(path));
    state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_Save10000Keys)->Unit(benchmark::kMillisecond);

void BM_GetString(benchmark::State& state) {
    const CConfigFile config = MakeStore(10000);
    const QString section = QStringLiteral("SECTION_7");
    // Exists in this section because 5007 % 20 is 7, so the lookup measured is a hit.
    const QString key = QStringLiteral("key5007");
    for (auto _ : state)
        benchmark::DoNotOptimize(config.GetString(section, key));
}
BENCHMARK(BM_GetString);

} // namespace

BENCHMARK_MAIN();
