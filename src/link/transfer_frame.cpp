#include "link/transfer_frame.h"

#include <QCoreApplication>

#include <limits>

void ReceiveBuffer::store(quint8 byte)
{
    // Bytes beyond the buffer (the tail of a write's reply, a noisy line) are
    // only counted; no rule reads them.
    if (count_ >= 0 && count_ < TransferBufferCells)
        cells_[size_t(count_)] = byte;
    if (count_ < std::numeric_limits<int>::max())
        ++count_;
}

void ReceiveBuffer::clearEchoCells()
{
    cells_[InterfaceEchoCell] = 0;
    cells_[MeterEchoCell] = 0;
}

Frame BuildFrame(const ParameterWords& block)
{
    Frame f;
    f.cells[FrameStartCell] = StartByte;
    for (size_t i = 0; i < block.size(); ++i) {
        f.cells[FrameParameterOffset + 2 * i] = block[i] % 256;
        f.cells[FrameParameterOffset + 2 * i + 1] = block[i] / 256;
    }
    return f;
}

ReplyVerdict CheckReply(const Frame& frame, const TransferResult& result, const QString& portName)
{
    ReplyVerdict v;
    const quint16 start = frame.cells[FrameStartCell];
    // The echoes are judged as on any line; a line that kept sending ends the
    // verdict after them, whatever they said.
    const auto flooded = [&result](ReplyVerdict& verdict) {
        if (result.outcome != TransferOutcome::Flooded)
            return false;
        verdict.lines << QCoreApplication::translate("TransferFrame", "Leitung sendet ununterbrochen");
        verdict.fault = ReplyFault::Flooded;
        return true;
    };
    if (result.reply[InterfaceEchoCell] != start) {
        v.lines << QCoreApplication::translate("TransferFrame", "kein Interface auf ") + portName
                       + QCoreApplication::translate("TransferFrame", " gefunden");
        v.fault = ReplyFault::NoInterface;
        flooded(v);
        return v;
    }
    v.lines << QCoreApplication::translate("TransferFrame", "Interface... O.K.");
    if (result.reply[MeterEchoCell] != start) {
        v.lines << QCoreApplication::translate("TransferFrame", "Fehler auf Übertragungsstrecke");
        v.fault = ReplyFault::NoMeter;
        flooded(v);
        return v;
    }
    v.lines << QCoreApplication::translate("TransferFrame", "Übertragungsstrecke... O.K.");
    if (flooded(v))
        return v;
    // One extra byte after the last expected one is tolerated.
    if (result.receivedCount == result.expectedCount || result.receivedCount - 1 == result.expectedCount) {
        v.lines << QCoreApplication::translate("TransferFrame", "Daten... O.K.");
        v.ok = true;
    } else {
        v.lines << QCoreApplication::translate("TransferFrame", "Fehler Empfang");
        v.fault = ReplyFault::ByteCount;
    }
    return v;
}

ParameterWords DecodeReply(const TransferCells& reply)
{
    ParameterWords words{};
    for (int i = 0; i < int(words.size()); ++i)
        words[size_t(i)] = quint16(reply[size_t(replyLowCell(i))] + 256 * reply[size_t(replyHighCell(i))]);
    return words;
}
