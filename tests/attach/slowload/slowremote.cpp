// Stands in for the companion library in the attach tests: its initialisation outlasts the
// debugger's answer timeout (OCELLAN_SLOW_INIT_MS milliseconds, 8000 unless set), all the while
// inside the loader, as a companion loading into a busy application may. It exports the
// companion's marker, so that an attach that loaded it ends as one that loaded the companion.
#include <chrono>
#include <cstdlib>
#include <thread>

namespace {

struct SlowInitialisation
{
    SlowInitialisation()
    {
        const char *value = std::getenv("OCELLAN_SLOW_INIT_MS");
        const long milliseconds = value ? std::strtol(value, nullptr, 10) : 8000;
        std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
    }
};

const SlowInitialisation slowInitialisation;

} // namespace

extern "C" __attribute__((visibility("default"), used)) const char PZOcellanRemote[] = "stand-in";
