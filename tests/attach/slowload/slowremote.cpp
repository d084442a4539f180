// Stands in for the companion library in the attach tests: its initialisation outlasts the
// debugger's answer timeout (OCELLAN_SLOW_INIT_MS milliseconds, 8000 unless set), all the while
// inside the loader, as a companion loading into a busy application may. With
// OCELLAN_SLOW_INIT_RELEASE, the path of a named pipe, it lasts instead until the test closes
// the pipe's other end, whatever signals come meanwhile. It exports the companion's marker, so
// that an attach that loaded it ends as one that loaded the companion.
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <thread>

#include <fcntl.h>
#include <unistd.h>

namespace {

// Blocks until the pipe's writer has come and gone.
void waitForRelease(const char *pipe)
{
    int descriptor = -1;
    do
        descriptor = ::open(pipe, O_RDONLY);
    while (descriptor < 0 && errno == EINTR);
    if (descriptor < 0)
        return;
    char byte = 0;
    while (::read(descriptor, &byte, 1) < 0 && errno == EINTR) { }
    ::close(descriptor);
}

struct SlowInitialisation
{
    SlowInitialisation()
    {
        if (const char *pipe = std::getenv("OCELLAN_SLOW_INIT_RELEASE")) {
            waitForRelease(pipe);
            return;
        }
        const char *value = std::getenv("OCELLAN_SLOW_INIT_MS");
        const long milliseconds = value ? std::strtol(value, nullptr, 10) : 8000;
        std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
    }
};

const SlowInitialisation slowInitialisation;

} // namespace

extern "C" __attribute__((visibility("default"), used)) const char PZOcellanRemote[] = "stand-in";
