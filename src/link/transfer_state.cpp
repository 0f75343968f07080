/*
 * Free functions on the shared TransferState cover one cycle: BuildFrame fills the send buffer and
 * clears the two echo cells, storeReceived stores each incoming byte, then CheckReply judges the
 * echoes and the count and sets TransferOk, and DecodeReply rebuilds the sixteen words from the
 * reply.
 */
#include "link/transfer_state.h"

#include <limits>

void TransferState::storeReceived(quint8 byte)
{
    // Bytes beyond the buffer (the tail of a write's reply, a noisy line) are
    // only counted; no rule reads them.
    if (ReceivedCount >= 0 && ReceivedCount < TransferBufferCells)
        ReceiveBuffer[size_t(ReceivedCount)] = byte;
    // The count stops at the int maximum rather than overflowing.
    if (ReceivedCount < std::numeric_limits<int>::max())
        ++ReceivedCount;
}

void BuildFrame(TransferState& s, const ParameterWords& block)
{
    // Old echoes must not pass the next check.
    s.ReceiveBuffer[0] = 0;
    s.ReceiveBuffer[1] = 0;
    s.SendBuffer[0] = StartByte;
    for (size_t i = 1; i <= 32; ++i)
        s.SendBuffer[i] = 0;
    for (size_t i = 0; i < block.size(); ++i) {
        s.SendBuffer[33 + 2 * i] = block[i] % 256;
        s.SendBuffer[34 + 2 * i] = block[i] / 256;
    }
}

QStringList CheckReply(TransferState& s, const QString& portName)
{
    QStringList lines;
    s.TransferOk = false;
    if (s.ReceiveBuffer[0] != s.SendBuffer[0]) {
        lines << QStringLiteral("kein Interface auf ") + portName + QStringLiteral(" gefunden");
        return lines;
    }
    lines << QStringLiteral("Interface... O.K.");
    if (s.ReceiveBuffer[1] != s.SendBuffer[0]) {
        lines << QString::fromUtf8("Fehler auf Übertragungsstrecke");
        return lines;
    }
    lines << QString::fromUtf8("Übertragungsstrecke... O.K.");
    // For 66 expected, 66 or 67 received pass.
    if (s.ReceivedCount == s.ExpectedCount || s.ReceivedCount - 1 == s.ExpectedCount) {
        lines << QStringLiteral("Daten... O.K.");
        s.TransferOk = true;
    } else {
        lines << QStringLiteral("Fehler Empfang");
    }
    return lines;
}

ParameterWords DecodeReply(TransferState& s)
{
    for (size_t i = 0; i < s.ReplyWords.size(); ++i)
        s.ReplyWords[i] = quint16(s.ReceiveBuffer[4 * i + 3] + 256 * s.ReceiveBuffer[4 * i + 5]);
    return s.ReplyWords;
}
