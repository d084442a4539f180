#include "attach/debugserverfilter.h"

namespace {

// The packets whose work lldb-server does by stepping the target: allocate and free memory.
bool isMemoryAllocation(std::string_view packet)
{
    return packet.size() >= 3 && packet[0] == '$' && packet[1] == '_'
        && (packet[2] == 'M' || packet[2] == 'm');
}

bool startsNoAcknowledgementMode(std::string_view packet)
{
    return packet.substr(0, 17) == "$QStartNoAckMode#";
}

} // namespace

PZDebugServerFilter::Output PZDebugServerFilter::feed(std::string_view bytes)
{
    Output output;
    for (const char byte : bytes) {
        if (m_inPacket) {
            m_packet.push_back(byte);
            if (m_checksumLeft > 0) {
                if (--m_checksumLeft == 0)
                    endPacket(&output);
            } else if (byte == '#') {
                // Inside a packet '#' is escaped, so the first one ends the data.
                m_checksumLeft = 2;
            }
            continue;
        }
        if (byte == '$') {
            m_inPacket = true;
            m_packet.assign(1, byte);
            continue;
        }
        if (byte == '+' && m_acknowledgementsToDrop > 0) {
            --m_acknowledgementsToDrop;
            continue;
        }
        // Acknowledgements and the interrupt byte go on as they come.
        output.toServer.push_back(byte);
    }
    return output;
}

void PZDebugServerFilter::endPacket(Output *output)
{
    m_inPacket = false;
    if (isMemoryAllocation(m_packet)) {
        // The empty answer: "not supported". With acknowledgements on, the request is
        // acknowledged first, and lldb's acknowledgement of the answer is kept from the server.
        if (!m_noAcknowledgements) {
            output->toClient.push_back('+');
            ++m_acknowledgementsToDrop;
        }
        output->toClient.append("$#00");
        m_packet.clear();
        return;
    }
    if (startsNoAcknowledgementMode(m_packet))
        m_noAcknowledgements = true;
    output->toServer.append(m_packet);
    m_packet.clear();
}
