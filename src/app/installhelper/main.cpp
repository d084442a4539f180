// ocellan-install-companion --install DESTINATION
//
// Installs the companion framework into the system folder for Ocellan, run as root through
// pkexec when that folder is not writable for the user. It takes nothing from its caller but
// the one destination it was built for, which the caller names so that a mismatch between the
// application and the helper shows: the source (the companion installed beside the
// application) and the destination are fixed when the helper is built. A relative one is fixed
// beside the helper itself, so that each copy of the helper the tests make has folders of its
// own. The copy is guarded against links and folders planted in the destination's parents (see
// companioncopy.h).
//
// Exit status: 0 installed, 1 failed (the reason on standard error), 2 wrong arguments. pkexec
// keeps 126 and 127 for its own refusals.
#include "app/companioncopy.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include <sys/stat.h>

namespace {

// The fixed path; a relative one from the folder of this program's file, as the system tells it.
std::string fixedPath(const char *path)
{
    if (path[0] == '/')
        return path;
    char self[PATH_MAX];
    if (!::realpath("/proc/self/exe", self))
        return {};
    std::string folder(self);
    folder.erase(folder.rfind('/'));
    return folder + '/' + path;
}

} // namespace

int main(int argc, char *argv[])
{
    constexpr const char *programName = "ocellan-install-companion";
    ::umask(022);
    const std::string destination = fixedPath(OCELLAN_HELPER_DESTINATION);
    if (destination.empty() || argc != 3 || std::string_view(argv[1]) != "--install"
        || argv[2] != destination) {
        std::fprintf(stderr, "usage: %s --install %s\n", programName, destination.c_str());
        return 2;
    }
    std::string warning;
    const std::string reason = PZCompanionCopy::replaceFolder(
        fixedPath(OCELLAN_HELPER_SOURCE), destination, true, &warning);
    if (!warning.empty())
        std::fprintf(stderr, "%s: %s\n", programName, warning.c_str());
    if (!reason.empty()) {
        std::fprintf(stderr, "%s: %s\n", programName, reason.c_str());
        return 1;
    }
    return 0;
}
