// ROM loading of an image whose layout is worst for a chunked copy: 700,000
// one-byte Intel HEX records at one address (a 9.8 MB file). Prints the load
// rate and the process's peak resident size, which stays near the ROM's 4 MiB
// plus the program whatever the record layout.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <fcntl.h>
#include <cstdlib>
#include <fstream>
#include <string>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

#include "RomLoader.h"

namespace {

constexpr int kRecords = 700000;

// Writes the image once into a temporary file; removed at exit.
const std::string& imagePath()
{
    static const std::string path = [] {
        char templ[] = "/tmp/rom-load-bench-XXXXXX";
        const int fd = ::mkstemp(templ);
        if (fd < 0)
            std::abort();
        ::close(fd);
        const std::string named = std::string(templ) + ".ihex";
        {
            std::ofstream out(named);
            for (int i = 0; i < kRecords; ++i)
                out << ":0100000011EE\n";
            out << ":00000001FF\n";
        }
        ::unlink(templ);
        static const std::string removeAtExit = named;
        std::atexit([] { ::unlink(removeAtExit.c_str()); });
        return named;
    }();
    return path;
}

void BM_LoadOneByteRecordsAtOneAddress(benchmark::State& state)
{
    const std::string& path = imagePath();
    std::vector<std::uint32_t> rom(kRomWords, 0);
    // The loading line goes nowhere while the loads run.
    std::fflush(stdout);
    const int savedOutput = ::dup(STDOUT_FILENO);
    const int nowhere = ::open("/dev/null", O_WRONLY);
    ::dup2(nowhere, STDOUT_FILENO);
    for (auto _ : state)
        benchmark::DoNotOptimize(loadRomImage(rom.data(), rom.size(), path));
    std::fflush(stdout);
    ::dup2(savedOutput, STDOUT_FILENO);
    ::close(savedOutput);
    ::close(nowhere);
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    state.counters["records_per_second"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * kRecords, benchmark::Counter::kIsRate);
    state.counters["peak_resident_MiB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
}
BENCHMARK(BM_LoadOneByteRecordsAtOneAddress)->Unit(benchmark::kMillisecond);

} // namespace
