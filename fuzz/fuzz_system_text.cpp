// What sysfs and /proc hand over, read from a fake tree built from the input:
// the serial port inventory (uevent values and USB attributes) and the
// holder of a port (/proc/PID/comm, found through a lock file and through
// /proc/PID/fd), and the text they become on the terminal and in a port
// failure's line.
//
// Input: lines (split at '\n'); a missing line is empty.
//   0  the tty's folder name under class/tty (a '/' in it is dropped)
//   1  its uevent's DEVNAME value
//   2  its device's uevent DRIVER value
//   3  product, 4 manufacturer, 5 serial, 6 idVendor, 7 idProduct
//   8  /proc/PID/comm of the process that holds the port
//
// Properties, besides no crash, no undefined behaviour and no hang:
// - no text that comes out holds a control character (C0, DEL, C1) or a
//   lone surrogate: an escape sequence or invalid UTF-8 shows as \xNN;
// - valid UTF-8 without control characters comes out as it went in (white
//   space simplified), so "Jürgen" stays "Jürgen";
// - the holder found through the lock file and through /proc/PID/fd is the
//   same, and the "belegt" line names it printably.
#include "fuzz_input.h"

#include "link/port_failure.h"
#include "link/port_inventory.h"
#include "link/port_lock.h"
#include "platform/files.h"
#include "presentation/port_failure_text.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStringDecoder>
#include <QTemporaryDir>

#include <unistd.h>

namespace {

bool printable(const QString& text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        if (c < 0x20 || c == 0x7f || (c >= 0x80 && c <= 0x9f))
            return false;
        if (QChar::isHighSurrogate(c)) {
            if (i + 1 >= text.size() || !QChar::isLowSurrogate(text.at(i + 1).unicode()))
                return false;
            ++i;
        } else if (QChar::isLowSurrogate(c)) {
            return false;
        }
    }
    return true;
}

// What a clean attribute reads as: valid UTF-8 without control characters
// shows as it is, white space simplified.
std::optional<QString> cleanText(const QByteArray& bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8.decode(bytes);
    if (utf8.hasError() || text.contains(QChar::ReplacementCharacter))
        return std::nullopt;
    const QString simple = text.simplified();
    if (!printable(simple))
        return std::nullopt;
    return simple;
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(bytes);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    static QCoreApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const fuzz::Lines in(data, size);
    QTemporaryDir tree;
    FUZZ_CHECK(tree.isValid(), QStringLiteral("no temporary folder"));
    const QString root = tree.path();

    QByteArray folder = in.raw(0);
    folder.replace('/', "");
    folder.replace('\0', "");
    if (folder.isEmpty() || folder == "." || folder == ".." || folder.size() > 200)
        folder = "ttyUSB0";
    const QString tty = root + QStringLiteral("/sys/class/tty/") + fileNameFromNative(folder);
    QDir().mkpath(tty + QStringLiteral("/device"));
    QDir().mkpath(root + QStringLiteral("/dev"));
    QDir().mkpath(root + QStringLiteral("/by-id"));
    writeFile(tty + QStringLiteral("/uevent"), "MAJOR=188\nDEVNAME=" + in.raw(1) + "\n");
    writeFile(tty + QStringLiteral("/device/uevent"), "DRIVER=" + in.raw(2) + "\n");
    const char* const names[] = {"product", "manufacturer", "serial", "idVendor", "idProduct"};
    for (int i = 0; i < 5; ++i)
        writeFile(tty + QLatin1Char('/') + QLatin1String(names[i]), in.raw(3 + i) + "\n");

    InventoryPaths paths;
    paths.sysClassTty = root + QStringLiteral("/sys/class/tty");
    paths.deviceFolder = root + QStringLiteral("/dev");
    paths.byIdFolder = root + QStringLiteral("/by-id");
    const QList<SerialAdapter> adapters = listSerialAdapters(paths);
    FUZZ_CHECK(adapters.size() <= 1, QString::number(adapters.size()));
    for (const SerialAdapter& a : adapters) {
        for (const QString& text : {a.device, a.description, a.manufacturer, a.serialNumber})
            FUZZ_CHECK(printable(text), text);
        // (With all three empty the search goes on in the folders above.)
        bool here = false;
        for (int i = 0; i < 3; ++i)
            here = here || !in.raw(3 + i).simplified().isEmpty();
        const QString fields[] = {a.description, a.manufacturer, a.serialNumber};
        for (int i = 0; i < 3 && here; ++i) {
            if (const std::optional<QString> clean = cleanText(in.raw(3 + i)))
                FUZZ_CHECK(fields[i] == *clean, fields[i] + QStringLiteral(" != ") + *clean);
        }
    }

    // The holder: a process folder with its comm and a descriptor on the
    // device, and a lock file naming it.
    const QString device = root + QStringLiteral("/dev/ttyFUZZ");
    writeFile(device, QByteArray());
    const QString proc = root + QStringLiteral("/proc");
    QDir().mkpath(proc + QStringLiteral("/4242/fd"));
    writeFile(proc + QStringLiteral("/4242/comm"), in.raw(8) + "\n");
    FUZZ_CHECK(::symlink(QFile::encodeName(device).constData(),
                         QFile::encodeName(proc + QStringLiteral("/4242/fd/3")).constData())
                   == 0,
               QStringLiteral("no link"));
    writeFile(root + QStringLiteral("/LCK..ttyFUZZ"), "      4242\n");
    const PortHolder byFd = findPortHolder(device, proc);
    const PortHolder byLock = PortLock::holderOf(root + QStringLiteral("/LCK..ttyFUZZ"), proc);
    FUZZ_CHECK(byFd.pid == 4242 && byLock.pid == 4242, QString::number(byFd.pid));
    FUZZ_CHECK(byFd.name == byLock.name, byFd.name + QStringLiteral(" != ") + byLock.name);
    FUZZ_CHECK(printable(byFd.name), byFd.name);
    if (const std::optional<QString> clean = cleanText(in.raw(8)))
        FUZZ_CHECK(byFd.name == *clean, byFd.name);
    const QString line = portFailureLine(PortFailure::busy(device, byFd.pid, byFd.name));
    FUZZ_CHECK(printable(line), line);
    return 0;
}
