#pragma once

#include "link/port_failure.h"

#include <QString>
#include <QStringList>

#include <array>

// What travels on the serial line in one transfer cycle: the frame the PC
// sends, the reply cells that come back, and the check and decoding of a
// reply. Frames and replies are values; the functions here are pure.

// Send and receive buffers hold 128 cells, one byte value per cell.
constexpr int TransferBufferCells = 128;
using TransferCells = std::array<quint16, TransferBufferCells>;
using ParameterWords = std::array<quint16, 16>;

// Frame layout: cell 0 the start byte, cells 1..32 zero, from cell 33 the
// sixteen parameter words, low byte first.
constexpr quint16 StartByte = 0xA6;
constexpr int FrameStartCell = 0;
constexpr int FrameZeroCells = 32;
constexpr int FrameParameterOffset = 33;

// Reply layout: two answers per frame byte, first the interface's, then the
// meter's. Cells 0 and 1 answer the start byte; the meter's answers to the
// zero bytes carry its stored words (low byte in cell 4i+3, high in 4i+5).
constexpr int InterfaceEchoCell = 0;
constexpr int MeterEchoCell = 1;
constexpr int replyLowCell(int word)
{
    return 4 * word + 3;
}
constexpr int replyHighCell(int word)
{
    return 4 * word + 5;
}

// Bytes expected back: a read sends 33 frame bytes, a write 65.
constexpr int ReadExpectedCount = 66;
constexpr int WriteExpectedCount = 130;

// The frame the PC sends; the cycle sends the low byte of cell k as byte k.
struct Frame {
    TransferCells cells{};
    friend bool operator==(const Frame&, const Frame&) = default;
};

// The link's receive buffer. It persists from cycle to cycle: cells that a
// transfer does not reach keep what an earlier one left there, except the
// two echo cells, which every new frame clears.
class ReceiveBuffer {
public:
    // Stores one byte in cell count() when that lies within the buffer, and
    // counts it in every case (bytes beyond the cells are only counted).
    void store(quint8 byte);
    // The first frame byte is sent: counting starts again from cell 0.
    void restartCount() { count_ = 0; }
    // A new frame goes out: its echo cells must not show an earlier echo.
    void clearEchoCells();

    const TransferCells& cells() const { return cells_; }
    int count() const { return count_; }

private:
    TransferCells cells_{};
    int count_ = 0;
};

// How a transfer cycle ended.
enum class TransferOutcome {
    Silence,     // the line fell silent (the normal end, whatever came back)
    HandedBack,  // the transfer window was closed by hand; the rest runs on hidden
    PortFailure, // a reset step could not reach the port; nothing was sent
    Flooded,     // the line never fell silent: more bytes than the frame can bring back, or
                 // longer than a transfer can last (TransferCycle::FloodMargin, LongestTransfer)
};

// The end of one transfer cycle: how it ended, the receive cells as they
// stand then, the number of bytes received and the number expected; after a
// PortFailure, why the port could not be used as far as the port can tell
// (Kind::None when it cannot).
struct TransferResult {
    TransferOutcome outcome = TransferOutcome::Silence;
    TransferCells reply{};
    int receivedCount = 0;
    int expectedCount = 0;
    PortFailure portFailure;
};

// The verdict of a reply check: its status lines, in order, and whether the
// transfer passed.
// What a failed check found first.
enum class ReplyFault {
    None,        // the check passed
    NoInterface, // nothing echoed the start byte: no interface on the port
    NoMeter,     // the interface echoed, the meter did not
    ByteCount,   // both echoed, but not the bytes expected came back
    Flooded,     // the line kept sending: the cycle was ended before it fell silent
};

struct ReplyVerdict {
    QStringList lines;
    bool ok = false;
    ReplyFault fault = ReplyFault::None;
};

// The frame for `block`: start byte, 32 zero bytes, the 16 words low byte
// first. The same frame serves a read (only its first 33 bytes are sent) and
// a write (65 bytes).
Frame BuildFrame(const ParameterWords& block);
// Judges a finished transfer: interface echo, meter echo, byte count
// (expected or one more). A flooded transfer fails whatever its echoes say:
// its last line is "Leitung sendet ununterbrochen" in place of the count's.
ReplyVerdict CheckReply(const Frame& frame, const TransferResult& result, const QString& portName);
// The sixteen words the meter sent in reply to a read. Cells the transfer did
// not reach give what an earlier transfer left there.
ParameterWords DecodeReply(const TransferCells& reply);
