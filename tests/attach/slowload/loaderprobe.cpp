// ocellan-loaderprobe FILE: a target for the attach tests that, ten times a second, starts a
// thread that loads and unloads a library, and writes the number of rounds done to FILE. A
// loader left locked by an interrupted call stops the count. It links Qt Widgets, as every
// application Ocellan attaches to does. OCELLAN_PROBE_HANDLED names a signal the probe handles;
// the number of them it caught is FILE's second line. OCELLAN_PROBE_BLOCKED names a signal every
// thread of the probe blocks; OCELLAN_PROBE_MAIN_BLOCKED one only its first thread blocks.
#include <QWidget>

#include <csignal>
#include <cstdio>
#include <cstdlib>

#include <dlfcn.h>
#include <pthread.h>
#include <unistd.h>

namespace {

volatile std::sig_atomic_t caught = 0;

void countSignal(int)
{
    caught = caught + 1;
}

// The signal only the first thread blocks, 0 for none.
int mainBlocked = 0;

void setBlocked(int signal, int how)
{
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, signal);
    pthread_sigmask(how, &set, nullptr);
}

void *loadLibrary(void *)
{
    if (mainBlocked != 0)
        setBlocked(mainBlocked, SIG_UNBLOCK);
    if (void *library = dlopen("libz.so.1", RTLD_NOW | RTLD_LOCAL))
        dlclose(library);
    return nullptr;
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: ocellan-loaderprobe FILE\n");
        return 2;
    }
    std::printf("%s\n", QWidget::staticMetaObject.className());
    std::fflush(stdout);
    if (const char *handled = std::getenv("OCELLAN_PROBE_HANDLED"))
        std::signal(std::atoi(handled), countSignal);
    if (const char *blocked = std::getenv("OCELLAN_PROBE_BLOCKED"))
        setBlocked(std::atoi(blocked), SIG_BLOCK);
    if (const char *blocked = std::getenv("OCELLAN_PROBE_MAIN_BLOCKED")) {
        mainBlocked = std::atoi(blocked);
        setBlocked(mainBlocked, SIG_BLOCK);
    }
    for (long rounds = 1;; ++rounds) {
        pthread_t thread;
        if (pthread_create(&thread, nullptr, loadLibrary, nullptr) == 0)
            pthread_join(thread, nullptr);
        if (FILE *file = std::fopen(argv[1], "w")) {
            std::fprintf(file, "%ld\n%ld\n", rounds, long(caught));
            std::fclose(file);
        }
        usleep(100 * 1000);
    }
}
