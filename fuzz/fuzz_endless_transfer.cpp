// A line that never stops sending: a transfer cycle on a fake port whose
// receive queue is refilled with the input's pattern at every step of the
// manual clock, for as long as the cycle runs (and past its bound).
//
// Input (bytes):
//   0      flags: bit 0 a write (130 bytes expected) instead of a read (66)
//   1      the chunk's length (1..256) that arrives at each step
//   2      the step in ms (1..1021, 4 per unit); a step longer than the silence time
//          makes the line fall silent between chunks
//   then   the pattern the chunks are cut from, repeated without end
//
// Properties, besides no crash and no undefined behaviour:
// - the cycle reports exactly once, by TransferCycle::LongestTransfer at the
//   latest, and no timer stays running after it;
// - it takes at most the expected count plus TransferCycle::FloodMargin plus
//   one chunk (the chunk that crossed the bound) into its count: the bytes
//   it accepts are bounded whatever the line sends, and so is what it keeps;
// - a line that never falls silent ends the cycle as Flooded;
// - the gauge stays within 0..100.
#include "fuzz_input.h"

#include "link/clock.h"
#include "link/line_control.h"
#include "link/transfer_cycle.h"
#include "link/transfer_frame.h"
#include "recording_serial_port.h"

#include <QCoreApplication>

#include <chrono>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    static QCoreApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 4)
        return 0;
    const bool write = data[0] & 1;
    const int chunkLength = int(data[1]) + 1;
    const int step = int(data[2]) * 4 + 1;
    const QByteArray pattern(reinterpret_cast<const char*>(data + 3), qsizetype(size - 3));
    QByteArray chunk;
    while (chunk.size() < chunkLength)
        chunk += pattern;
    chunk.truncate(chunkLength);

    ManualClock clock;
    RecordingSerialPort port(&clock);
    LineControl lines(port);
    lines.portName = QStringLiteral("COM1");
    TransferCycle cycle(port, lines, clock);
    QList<TransferResult> results;
    qint64 endedAt = -1;
    int badGauges = 0;
    QObject::connect(&cycle, &TransferCycle::finished, &cycle, [&](const TransferResult& r) {
        results << r;
        endedAt = clock.now();
    });
    QObject::connect(&cycle, &TransferCycle::gaugeChanged, &cycle, [&](int g) {
        if (g < 0 || g > 100)
            ++badGauges;
    });

    const int expected = write ? WriteExpectedCount : ReadExpectedCount;
    const qint64 longest = std::chrono::milliseconds(TransferCycle::LongestTransfer).count();
    const qint64 silence = std::chrono::milliseconds(TransferCycle::SilenceTime).count();
    const qint64 t0 = clock.now();
    cycle.start(BuildFrame(ParameterWords{}), expected);
    // Until a second after the report (the line goes on sending), or past
    // the bound when no report comes.
    qint64 fed = 0;
    while (clock.now() - t0 < longest + 2000 && (endedAt < 0 || clock.now() - endedAt < 1000)) {
        clock.advance(step);
        port.receive(chunk);
        fed += chunk.size();
        clock.advance(0);
        QCoreApplication::sendPostedEvents();
    }
    clock.advance(longest);
    QCoreApplication::sendPostedEvents();

    const QString detail =
        QStringLiteral("write %1 chunk %2 step %3 fed %4").arg(write).arg(chunkLength).arg(step).arg(fed);
    FUZZ_CHECK(results.size() == 1, detail);
    FUZZ_CHECK(endedAt - t0 <= longest, detail + QStringLiteral(" ended at %1").arg(endedAt - t0));
    FUZZ_CHECK(clock.activeTimers() == 0, detail);
    FUZZ_CHECK(badGauges == 0, detail);
    const TransferResult& r = results.front();
    FUZZ_CHECK(r.receivedCount >= 0 && r.receivedCount <= expected + TransferCycle::FloodMargin + chunkLength,
               detail + QStringLiteral(" count %1").arg(r.receivedCount));
    if (step <= silence)
        FUZZ_CHECK(r.outcome == TransferOutcome::Flooded, detail);
    return 0;
}
