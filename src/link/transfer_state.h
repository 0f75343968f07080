#pragma once

#include <QString>
#include <QStringList>

#include <array>

constexpr int TransferBufferCells = 128;
constexpr quint16 StartByte = 0xA6;
constexpr int ReadExpectedCount = 66;
constexpr int WriteExpectedCount = 130;

using ParameterWords = std::array<quint16, 16>;

// Buffers and counters of the device link, shared by the transfer cycle, the
// frame builder and the reply check.
struct TransferState {
    std::array<quint16, TransferBufferCells> SendBuffer{};
    std::array<quint16, TransferBufferCells> ReceiveBuffer{};
    int ExpectedCount = 0;
    int ReceivedCount = 0;
    bool TransferRan = false;
    bool TransferOk = false;
    ParameterWords ReplyWords{};

    // Stores one received byte in cell ReceivedCount when that lies within the
    // buffer, and counts it in every case.
    void storeReceived(quint8 byte);
};

// Fills SendBuffer with the frame for `block` (start byte, 32 zero bytes, the
// 16 words low byte first) and clears ReceiveBuffer cells 0 and 1.
void BuildFrame(TransferState& s, const ParameterWords& block);
// Judges the last transfer: returns the status lines for the wizard's memo and
// sets TransferOk.
QStringList CheckReply(TransferState& s, const QString& portName);
// Decodes the reply of a read into ReplyWords and returns them.
ParameterWords DecodeReply(TransferState& s);
