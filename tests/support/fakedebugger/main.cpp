// Replays a debugger transcript named by OCELLAN_FAKE_DEBUGGER_TRANSCRIPT, behaving as lldb
// does on a pipe: each line read is echoed after the prompt "(lldb) ", then the output
// recorded for it follows. Directives, one a line:
//   @input GLOB   read a line, which must match GLOB ('*' matches anything), and echo it
//   @bytes TEXT   write TEXT without a newline, \xHH escapes giving raw bytes
//   @repeat N TEXT  write TEXT and a newline N times
//   @sleep MS     wait
//   @hang         stop answering (until killed)
//   @hang-until-interrupt  stop answering until SIGINT comes, as lldb in an expression does
//   @ignore-term  ignore terminate requests from now on
//   @ignore-int   ignore interrupts (SIGINT) from now on
//   @mark PATH    create the file, to show the test how far the fake got
//   @spawn-helper PATH  start a helper in a session of its own, as lldb starts lldb-server,
//                 and write its process identifier to the file
//   @exit CODE    end now
// Every other line is output; "{pid}" stands for the -p argument. After the last directive
// the fake echoes what it reads until its input ends.
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>
#include <thread>

#include <unistd.h>

namespace {

volatile std::sig_atomic_t interrupted = 0;

void interruptHandler(int)
{
    interrupted = 1;
}

void spawnHelper(const std::string &path)
{
    const pid_t helper = fork();
    if (helper == 0) {
        setsid();
        for (;;)
            pause();
    }
    std::ofstream(path) << helper << "\n";
}

bool globMatches(const std::string &glob, const std::string &text)
{
    const std::size_t star = glob.find('*');
    if (star == std::string::npos)
        return glob == text;
    const std::string head = glob.substr(0, star);
    const std::string rest = glob.substr(star + 1);
    if (text.compare(0, head.size(), head) != 0)
        return false;
    for (std::size_t from = head.size(); from <= text.size(); ++from) {
        if (globMatches(rest, text.substr(from)))
            return true;
    }
    return false;
}

void write(const std::string &bytes)
{
    std::fwrite(bytes.data(), 1, bytes.size(), stdout);
    std::fflush(stdout);
}

std::string unescaped(const std::string &text)
{
    std::string bytes;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\\' && i + 3 < text.size() && text[i + 1] == 'x') {
            bytes.push_back(char(std::stoi(text.substr(i + 2, 2), nullptr, 16)));
            i += 3;
        } else {
            bytes.push_back(text[i]);
        }
    }
    return bytes;
}

std::string withPid(std::string line, const std::string &pid)
{
    for (std::size_t at = line.find("{pid}"); at != std::string::npos; at = line.find("{pid}"))
        line.replace(at, 5, pid);
    return line;
}

} // namespace

int main(int argc, char *argv[])
{
    const std::string pid = argc > 2 ? argv[2] : "0";
    const char *path = std::getenv("OCELLAN_FAKE_DEBUGGER_TRANSCRIPT");
    std::ifstream transcript(path ? path : "");
    if (!transcript) {
        write("fake debugger: no transcript\n");
        return 2;
    }
    std::string directive;
    std::string line;
    while (std::getline(transcript, directive)) {
        if (directive.rfind("@input ", 0) == 0) {
            if (!std::getline(std::cin, line))
                return 0;
            write("(lldb) " + line + "\n");
            if (!globMatches(withPid(directive.substr(7), pid), line)) {
                write("fake debugger: unexpected input\n");
                return 3;
            }
        } else if (directive.rfind("@bytes ", 0) == 0) {
            write(unescaped(directive.substr(7)));
        } else if (directive.rfind("@repeat ", 0) == 0) {
            const std::size_t blank = directive.find(' ', 8);
            const long count = std::stol(directive.substr(8, blank - 8));
            const std::string text = directive.substr(blank + 1) + "\n";
            for (long i = 0; i < count; ++i)
                write(text);
        } else if (directive.rfind("@sleep ", 0) == 0) {
            std::this_thread::sleep_for(std::chrono::milliseconds(std::stoi(directive.substr(7))));
        } else if (directive == "@ignore-term") {
            std::signal(SIGTERM, SIG_IGN);
        } else if (directive == "@ignore-int") {
            std::signal(SIGINT, SIG_IGN);
        } else if (directive == "@hang-until-interrupt") {
            std::signal(SIGINT, interruptHandler);
            while (!interrupted)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
        } else if (directive.rfind("@mark ", 0) == 0) {
            std::ofstream(directive.substr(6)) << "\n";
        } else if (directive.rfind("@spawn-helper ", 0) == 0) {
            spawnHelper(directive.substr(14));
        } else if (directive == "@hang") {
            for (;;)
                pause();
        } else if (directive.rfind("@exit ", 0) == 0) {
            return std::stoi(directive.substr(6));
        } else {
            write(withPid(directive, pid) + "\n");
        }
    }
    while (std::getline(std::cin, line))
        write("(lldb) " + line + "\n");
    return 0;
}
