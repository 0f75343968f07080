// The received bytes through a transfer cycle on a fake port and the manual
// clock, then through the reply check and the decoder.
//
// Input (bytes):
//   0      flags: bit 0 a write (130 bytes expected) instead of a read (66);
//          bit 1 a meter answers every byte sent (the interface's echo, then
//          the meter's byte from the script); bit 2 the port cannot be
//          opened; bit 3 the window is closed by hand at the first script
//          moment; bit 4 a second read follows on the same receive buffer
//   1..32  the sixteen words of the frame, low byte first
//   then   the script: chunks of [delay in 10 ms][count][count bytes]
//          that arrive on the line at their moment after the cycle's start
//          (with a meter, only the chunks' bytes count: the meter's answers)
//
// Properties, besides no crash and no undefined behaviour:
// - every cycle reports once, and nothing stays running after it;
// - a port that cannot be opened ends the cycle with one error and nothing
//   sent; a hand-back reports at once;
// - without a meter the cycle ends when and how the line says: silence
//   500 ms after the last byte, or Flooded at the byte that takes the reply
//   past the expected count plus TransferCycle::FloodMargin, or at
//   TransferCycle::LongestTransfer when the line has not fallen silent by
//   then;
// - the first byte sent is the start byte, every byte sent is a byte of the
//   frame, at most half of the expected count is sent; with a meter exactly
//   the frame's first half-count bytes go out in order and every answer comes
//   back;
// - the reply holds the bytes received from the first byte sent on, in order,
//   counted whether they fit the cells or not; cells no byte reached keep
//   what lay there before, the two echo cells excepted;
// - the gauge stays within 0..100;
// - the verdict follows the table of the reply check (lines, order, result),
//   and the decoded words are the meter's answers at their cells.
#include "fuzz_input.h"

#include "link/clock.h"
#include "link/line_control.h"
#include "link/transfer_cycle.h"
#include "link/transfer_frame.h"
#include "presentation/port_failure_text.h"
#include "recording_serial_port.h"

#include <QCoreApplication>

#include <chrono>
#include <memory>
#include <vector>

namespace {

// The fake port; with a meter attached, every byte written is answered by
// the interface's echo and the meter's next byte.
class LinePort : public RecordingSerialPort {
public:
    using RecordingSerialPort::RecordingSerialPort;

    bool meter = false;
    QByteArray meterBytes;
    int answered = 0;

    bool writeByte(quint8 byte) override
    {
        const bool ok = RecordingSerialPort::writeByte(byte);
        if (ok && meter) {
            const char answer = answered < meterBytes.size() ? meterBytes.at(answered) : '\0';
            ++answered;
            QByteArray pair;
            pair += char(byte);
            pair += answer;
            receive(pair);
        }
        return ok;
    }
};

struct Chunk {
    qint64 at; // ms after the cycle's start
    QByteArray bytes;
};

QString hex(const QByteArray& bytes)
{
    return QString::fromLatin1(bytes.left(160).toHex(' '));
}

struct Run {
    QList<TransferResult> results;
    QList<qint64> finishedAt;
    QStringList errors;
    int badGauges = 0;
};

void checkVerdict(const Frame& frame, const TransferResult& r, const QString& detail)
{
    const ReplyVerdict v = CheckReply(frame, r, QStringLiteral("COM1"));
    const bool interfaceEcho = r.reply[InterfaceEchoCell] == StartByte;
    const bool meterEcho = r.reply[MeterEchoCell] == StartByte;
    const bool count = r.receivedCount == r.expectedCount || r.receivedCount == r.expectedCount + 1;
    const bool flooded = r.outcome == TransferOutcome::Flooded;
    FUZZ_CHECK(v.ok == (interfaceEcho && meterEcho && count && !flooded), detail);
    FUZZ_CHECK((v.fault == ReplyFault::Flooded) == flooded, detail);
    QStringList lines;
    if (!interfaceEcho) {
        lines << QStringLiteral("kein Interface auf COM1 gefunden");
    } else {
        lines << QStringLiteral("Interface... O.K.");
        if (!meterEcho)
            lines << QString::fromUtf8("Fehler auf Übertragungsstrecke");
        else
            lines << QString::fromUtf8("Übertragungsstrecke... O.K.");
        if (meterEcho && !flooded)
            lines << (count ? QStringLiteral("Daten... O.K.") : QStringLiteral("Fehler Empfang"));
    }
    if (flooded)
        lines << QStringLiteral("Leitung sendet ununterbrochen");
    FUZZ_CHECK(v.lines == lines, detail + QStringLiteral(" => ") + v.lines.join(QLatin1Char('|')));

    const ParameterWords words = DecodeReply(r.reply);
    for (int i = 0; i < 16; ++i)
        FUZZ_CHECK(words[size_t(i)]
                       == quint16(r.reply[size_t(replyLowCell(i))] + 256 * r.reply[size_t(replyHighCell(i))]),
                   detail);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    // Queued port notifications need the application's event queue.
    static QCoreApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const int flags = data[0];
    const bool write = flags & 1;
    const bool withMeter = flags & 2;
    const bool openFails = flags & 4;
    const bool handBack = flags & 8;
    const bool secondRead = flags & 16;
    ParameterWords block{};
    for (size_t i = 0; i < 16; ++i) {
        const size_t at = 1 + 2 * i;
        block[i] = quint16((at < size ? data[at] : 0) | (at + 1 < size ? data[at + 1] << 8 : 0));
    }
    std::vector<Chunk> script;
    QByteArray scriptBytes;
    qint64 at = 0;
    for (size_t i = 33; i + 1 < size && script.size() < 64;) {
        at += qint64(data[i]) * 10;
        const size_t n = std::min<size_t>(data[i + 1], size - i - 2);
        const QByteArray bytes(reinterpret_cast<const char*>(data + i + 2), qsizetype(n));
        script.push_back({at, bytes});
        scriptBytes += bytes;
        i += 2 + n;
    }

    ManualClock clock;
    LinePort port(&clock);
    port.failOpen = openFails;
    port.meter = withMeter;
    port.meterBytes = scriptBytes;
    LineControl lines(port);
    lines.portName = QStringLiteral("COM1");
    TransferCycle cycle(port, lines, clock);
    Run run;
    QObject::connect(&cycle, &TransferCycle::finished, &cycle, [&](const TransferResult& r) {
        run.results << r;
        run.finishedAt << clock.now();
    });
    QObject::connect(&cycle, &TransferCycle::resetFailed, &cycle,
                     [&](const ResetFailure& f) { run.errors << resetFailureMessage(f); });
    QObject::connect(&cycle, &TransferCycle::gaugeChanged, &cycle, [&](int g) {
        if (g < 0 || g > 100)
            ++run.badGauges;
    });

    const Frame frame = BuildFrame(block);
    const int expected = write ? WriteExpectedCount : ReadExpectedCount;

    // How a line without a meter ends the cycle (ms after the start): silence
    // 500 ms after the last byte of the exchange, or a flood.
    const qint64 firstByte = std::chrono::milliseconds(TransferCycle::ResetChainTime).count();
    const qint64 longest = std::chrono::milliseconds(TransferCycle::LongestTransfer).count();
    qint64 lineEnd = firstByte + std::chrono::milliseconds(TransferCycle::SilenceTime).count();
    bool lineFloods = false;
    int lineCount = 0;
    for (const Chunk& chunk : script) {
        if (chunk.at < firstByte || chunk.bytes.isEmpty())
            continue;
        if (chunk.at >= lineEnd)
            break;
        if (chunk.at >= longest)
            break; // the bound falls due first
        lineCount += int(chunk.bytes.size());
        if (lineCount > expected + TransferCycle::FloodMargin) {
            lineFloods = true;
            lineEnd = chunk.at;
            break;
        }
        lineEnd = chunk.at + std::chrono::milliseconds(TransferCycle::SilenceTime).count();
    }
    if (!lineFloods && lineEnd > longest) {
        lineFloods = true;
        lineEnd = longest;
    }
    const qint64 t0 = clock.now();
    cycle.start(frame, expected);

    // Bytes arriving after the first byte was sent (at 2400 ms) and before
    // the report are the reply.
    QByteArray reply;
    if (!withMeter) {
        for (const Chunk& chunk : script) {
            clock.advanceTo(t0 + chunk.at);
            if (handBack && &chunk == &script.front())
                cycle.handBack();
            // Bytes that end the cycle by a flood still belong to its reply.
            const bool inReply = chunk.at >= 2400 && cycle.awaitingReport();
            port.receive(chunk.bytes);
            clock.advance(0);
            QCoreApplication::sendPostedEvents();
            if (inReply)
                reply += chunk.bytes;
        }
    } else {
        if (handBack && !script.empty()) {
            clock.advanceTo(t0 + script.front().at);
            cycle.handBack();
        }
    }
    // Each answer comes a millisecond after the byte it answers.
    clock.advanceTo(t0 + 2400);
    for (int step = 0; step < 400 && withMeter && cycle.isRunning(); ++step)
        clock.advance(1);
    clock.advance(5000);
    QCoreApplication::sendPostedEvents();
    clock.advance(1000);

    auto detail = [&] {
        return QStringLiteral("flags %1 written [%2] script [%3]").arg(flags).arg(hex(port.written), hex(scriptBytes));
    };
    FUZZ_CHECK(run.results.size() == 1, detail());
    FUZZ_CHECK(clock.activeTimers() == 0, detail());
    FUZZ_CHECK(run.badGauges == 0, detail());
    const TransferResult& r = run.results.front();
    FUZZ_CHECK(r.expectedCount == expected, detail());

    if (openFails) {
        FUZZ_CHECK(r.outcome == TransferOutcome::PortFailure || (handBack && r.outcome == TransferOutcome::HandedBack),
                   detail());
        FUZZ_CHECK(run.errors.size() == 1 || (handBack && run.errors.size() <= 1), detail());
        FUZZ_CHECK(port.written.isEmpty(), detail());
        return 0;
    }
    FUZZ_CHECK(run.errors.isEmpty(), detail());
    if (handBack && !script.empty()) {
        FUZZ_CHECK(r.outcome == TransferOutcome::HandedBack, detail());
        FUZZ_CHECK(run.finishedAt.front() == t0 + script.front().at, detail());
    } else if (withMeter) {
        FUZZ_CHECK(r.outcome == TransferOutcome::Silence, detail());
    } else {
        FUZZ_CHECK(r.outcome == (lineFloods ? TransferOutcome::Flooded : TransferOutcome::Silence), detail());
        FUZZ_CHECK(run.finishedAt.front() == t0 + lineEnd,
                   detail() + QStringLiteral(" ended at %1, not %2").arg(run.finishedAt.front() - t0).arg(lineEnd));
    }

    // What went out: bytes of the frame's first half-count cells only (bytes
    // during the reset may release a pacing send too); from the first send on
    // the start byte first and at most half the count.
    for (const char b : port.written) {
        bool inFrame = false;
        for (int k = 0; k < expected / 2 && !inFrame; ++k)
            inFrame = quint8(b) == (frame.cells[size_t(k)] & 0xFF);
        FUZZ_CHECK(inFrame, detail());
    }
    QStringList exchange; // the writes from 2400 ms on
    for (const QString& call : port.calls)
        if (call.section(QLatin1Char(' '), 1, 1) == QLatin1String("write")
            && call.section(QLatin1Char(' '), 0, 0).mid(2).toLongLong() >= t0 + 2400)
            exchange << call.section(QLatin1Char(' '), 2, 2);
    // (A hand-back leaves the remaining steps running unseen: the start byte
    // goes out all the same.)
    FUZZ_CHECK(!exchange.isEmpty() && exchange.front() == QLatin1String("a6"), detail());
    FUZZ_CHECK(exchange.size() <= expected / 2, detail());

    if (withMeter && r.outcome == TransferOutcome::Silence) {
        // The paced exchange: every frame byte once, in order, each answered.
        QByteArray sent;
        for (int k = 0; k < expected / 2; ++k)
            sent += char(frame.cells[size_t(k)] & 0xFF);
        FUZZ_CHECK(port.written == sent, detail());
        FUZZ_CHECK(r.receivedCount == expected, detail());
        reply.clear();
        for (int k = 0; k < expected / 2; ++k) {
            reply += sent.at(k);
            reply += k < scriptBytes.size() ? scriptBytes.at(k) : char(0);
        }
    }
    if (!(handBack && !script.empty())) {
        FUZZ_CHECK(r.receivedCount == reply.size(), detail() + QStringLiteral(" count %1").arg(r.receivedCount));
        for (qsizetype i = 0; i < std::min<qsizetype>(reply.size(), TransferBufferCells); ++i)
            FUZZ_CHECK(r.reply[size_t(i)] == quint8(reply.at(i)), detail() + QStringLiteral(" cell %1").arg(i));
    }
    checkVerdict(frame, r, detail());

    if (secondRead) {
        // A read that nothing answers: the echo cells cleared, the rest as the
        // first transfer left it.
        const TransferCells first = cycle.receiveBuffer().cells();
        port.meter = false;
        cycle.start(BuildFrame(ParameterWords{}), ReadExpectedCount);
        clock.advance(5000);
        FUZZ_CHECK(run.results.size() == 2, detail());
        const TransferResult& again = run.results.back();
        FUZZ_CHECK(again.receivedCount == 0, detail());
        FUZZ_CHECK(again.reply[InterfaceEchoCell] == 0 && again.reply[MeterEchoCell] == 0, detail());
        for (int i = 2; i < TransferBufferCells; ++i)
            FUZZ_CHECK(again.reply[size_t(i)] == first[size_t(i)], detail());
        checkVerdict(BuildFrame(ParameterWords{}), again, detail());
        FUZZ_CHECK(clock.activeTimers() == 0, detail());
    }
    return 0;
}
