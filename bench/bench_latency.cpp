// Models on paper how long the paced exchange of a read and of a write takes
// on the pure line and behind a USB serial adapter whose latency timer is
// 16 ms (the usual default) or 1 ms (what the driver sets when the program
// asks for low latency). No hardware, no port: figures of a model only.
//
// The model:
// - Line: 9600 baud, 10 bits per byte (start, 8 data, stop), so one byte
//   takes T = 10 / 9600 s = 1.0417 ms on the wire.
// - Pacing rule of the transfer cycle: frame byte k+1 goes out as soon as
//   both answers to byte k are in the program (never more than one byte
//   outstanding). Byte k leaves at s; it is on the wire until s + T; the
//   interface's echo follows one byte time later (in at s + 2T) and the
//   meter's answer one byte time after that (in at s + 3T). On the pure line
//   the next byte leaves at once, so a byte costs 3T.
// - USB adapter: the program's write reaches the adapter with the next USB
//   frame (1 ms for a full-speed device). Received bytes wait in the adapter
//   until its latency timer runs out; the timer restarts whenever the adapter
//   has handed bytes to the computer. (It would also hand them over when its
//   buffer fills, which two bytes never do.) So an answer reaches the program
//   at the first timer tick after it came in over the wire.
// - The program's own reaction (microseconds) is left out; the reset steps
//   (2400 ms) and the silence time-out (500 ms) are the same in every case
//   and left out too.

#include <cmath>
#include <cstdio>

namespace {

constexpr double kByteMs = 10.0 * 1000.0 / 9600.0; // 1.0417 ms
constexpr double kUsbFrameMs = 1.0;

// Exchange time of `frameBytes` paced bytes: from the first byte's send to
// the moment the program holds the last answer. latencyMs 0 is the pure line.
double exchangeMs(int frameBytes, double latencyMs)
{
    double t = 0.0; // the program sends the next frame byte now
    for (int k = 0; k < frameBytes; ++k) {
        if (latencyMs <= 0.0) {
            t += 3.0 * kByteMs;
            continue;
        }
        // The adapter's timer restarted when it handed over the previous
        // answers, which is when this byte was sent.
        const double atAdapter = t + kUsbFrameMs;
        const double secondAnswerIn = atAdapter + 3.0 * kByteMs;
        const double ticks = std::ceil((secondAnswerIn - t) / latencyMs - 1e-9);
        t += ticks * latencyMs;
    }
    return t;
}

void row(const char* kind, int frameBytes)
{
    const double line = exchangeMs(frameBytes, 0.0);
    const double slow = exchangeMs(frameBytes, 16.0);
    const double fast = exchangeMs(frameBytes, 1.0);
    std::printf("%-6s %6d %8d %11.1f ms %11.1f ms %11.1f ms %8.1fx\n", kind, frameBytes, 2 * frameBytes, line, slow,
                fast, slow / fast);
}

} // namespace

int main()
{
    std::printf("Paced exchange, modelled: each frame byte goes out once both answers to the one before are in.\n");
    std::printf("Byte time 10 bits / 9600 baud = %.4f ms; echo and meter answer follow one byte time apart;\n",
                kByteMs);
    std::printf("USB: write reaches the adapter with the next %.0f ms frame, answers reach the program at the\n",
                kUsbFrameMs);
    std::printf("adapter's next latency tick (the timer restarts at each hand-over).\n\n");
    std::printf("%-6s %6s %8s %14s %14s %14s %9s\n", "", "sent", "answers", "line only", "USB 16 ms", "USB 1 ms",
                "16 vs 1");
    row("read", 33);
    row("write", 65);
    std::printf("\nPer frame byte: line %.3f ms, USB 16 ms %.3f ms, USB 1 ms %.3f ms.\n", exchangeMs(1, 0.0),
                exchangeMs(1, 16.0), exchangeMs(1, 1.0));
    std::printf("Not included: reset steps (2400 ms) and silence time-out (500 ms), equal in every case.\n");
    return 0;
}
