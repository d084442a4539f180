#pragma once

#include <string>
#include <string_view>

// Reads what lldb sends its debug server (gdb-remote packets) and answers the requests to
// allocate or free memory in the target (_M, _m) itself, as unsupported; every other byte goes
// on unchanged. lldb-server serves those requests by single-stepping an injected system call,
// and a signal that stops that step is never given back to the target: a Ctrl+C pressed then
// would be lost. Told that the server cannot allocate, lldb calls mmap in the target as it
// calls any function, and a signal that comes meanwhile is passed on to the target as every
// other signal is. Plain C++: the relay that runs it links nothing else. The relay owns one.
class PZDebugServerFilter
{
public:
    struct Output
    {
        // Bytes for the server, in the order lldb sent them.
        std::string toServer;
        // Answers the filter made for lldb itself.
        std::string toClient;
    };

    // Takes the next bytes lldb sent, whatever their boundaries.
    Output feed(std::string_view bytes);

private:
    void endPacket(Output *output);

    // A packet from its '$' to the end of its two checksum digits.
    std::string m_packet;
    bool m_inPacket = false;
    // Checksum digits still to come once the packet's '#' was read.
    int m_checksumLeft = 0;
    // Once lldb asked for it, neither side acknowledges packets.
    bool m_noAcknowledgements = false;
    // lldb's acknowledgement of an answer made here, not the server's to see.
    int m_acknowledgementsToDrop = 0;
};
