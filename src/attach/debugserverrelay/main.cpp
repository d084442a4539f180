// ocellan-debugserver: the debug server lldb starts for Ocellan's attach (lldb runs the program
// named by LLDB_DEBUGSERVER_PATH). It starts the real lldb-server (OCELLAN_LLDB_SERVER) on a
// socket of its own and relays the two ends, passing lldb's packets through
// PZDebugServerFilter, so that lldb never has the server step the target to allocate memory.
// Plain POSIX: it sits between the debugger and the target for the whole attach. When either
// end closes it closes the other; lldb-server then lets the target go, as it does when lldb
// ends. A connection it cannot relay (no --fd) is left to lldb-server alone.
#include "attach/debugserverfilter.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr std::string_view fdOption = "--fd=";

bool writeAll(int fd, std::string_view bytes)
{
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        bytes.remove_prefix(size_t(written));
    }
    return true;
}

// Reads what there is; false at the end or on an error.
bool readSome(int fd, std::string *bytes)
{
    char buffer[65536];
    ssize_t count = 0;
    do {
        count = ::read(fd, buffer, sizeof buffer);
    } while (count < 0 && errno == EINTR);
    if (count <= 0)
        return false;
    bytes->assign(buffer, size_t(count));
    return true;
}

[[noreturn]] void runServer(const char *server, std::vector<std::string> arguments)
{
    std::vector<char *> argv;
    argv.push_back(const_cast<char *>(server));
    for (std::string &argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    ::execv(server, argv.data());
    _exit(127);
}

// Relays until either end closes.
void relay(int client, int server)
{
    PZDebugServerFilter filter;
    std::string bytes;
    for (;;) {
        pollfd ends[] = { { client, POLLIN, 0 }, { server, POLLIN, 0 } };
        if (::poll(ends, 2, -1) < 0) {
            if (errno == EINTR)
                continue;
            return;
        }
        if (ends[1].revents != 0) {
            if (!readSome(server, &bytes) || !writeAll(client, bytes))
                return;
        }
        if (ends[0].revents != 0) {
            if (!readSome(client, &bytes))
                return;
            const PZDebugServerFilter::Output output = filter.feed(bytes);
            if (!writeAll(server, output.toServer) || !writeAll(client, output.toClient))
                return;
        }
    }
}

int exitStatus(int status)
{
    if (WIFEXITED(status))
        return WEXITSTATUS(status);
    return WIFSIGNALED(status) ? 128 + WTERMSIG(status) : 1;
}

} // namespace

int main(int argc, char *argv[])
{
    const char *server = std::getenv("OCELLAN_LLDB_SERVER");
    if (!server || !*server)
        server = "/usr/bin/lldb-server";
    std::vector<std::string> arguments(argv + 1, argv + argc);
    int client = -1;
    std::string *connection = nullptr;
    for (std::string &argument : arguments) {
        if (std::string_view(argument).substr(0, fdOption.size()) == fdOption) {
            client = std::atoi(argument.c_str() + fdOption.size());
            connection = &argument;
        }
    }
    if (client < 0)
        runServer(server, std::move(arguments));

    int pair[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0)
        runServer(server, std::move(arguments));
    // A write to a closed end is an error to return, not a signal to die of.
    std::signal(SIGPIPE, SIG_IGN);
    ::fcntl(client, F_SETFD, FD_CLOEXEC);
    *connection = std::string(fdOption) + std::to_string(pair[1]);
    const pid_t child = ::fork();
    if (child < 0)
        return 1;
    if (child == 0) {
        ::fcntl(pair[1], F_SETFD, 0);
        std::signal(SIGPIPE, SIG_DFL);
        runServer(server, std::move(arguments));
    }
    ::close(pair[1]);
    relay(client, pair[0]);
    ::shutdown(pair[0], SHUT_RDWR);
    ::close(pair[0]);
    ::shutdown(client, SHUT_RDWR);
    ::close(client);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) { }
    return exitStatus(status);
}
