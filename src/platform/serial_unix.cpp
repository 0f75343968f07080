// The Unix side of platform/serial.h: stat(2), the group database, flock(2),
// and on Linux the serial driver's ioctl and sysfs.
#include "platform/serial.h"

#include "platform/files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <grp.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#ifdef Q_OS_LINUX
#include <linux/serial.h>
#include <sys/ioctl.h>
#endif

namespace {

QString systemError(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

} // namespace

DeviceFacts deviceFacts(const QString& path)
{
    DeviceFacts facts;
    const QByteArray native = QFile::encodeName(path);
    struct stat st {};
    if (::stat(native.constData(), &st) != 0)
        return facts;
    facts.exists = true;
    facts.characterDevice = S_ISCHR(st.st_mode);
    facts.accessible = ::access(native.constData(), R_OK | W_OK) == 0;
    if (const struct group* g = ::getgrgid(st.st_gid))
        facts.group = QString::fromLocal8Bit(g->gr_name);
    return facts;
}

bool isNotATerminalError(const QString& errorText)
{
    return errorText == systemError(ENOTTY);
}

bool requestSerialLowLatency(int fd)
{
#ifdef Q_OS_LINUX
    if (fd < 0)
        return false;
    struct serial_struct serial {};
    if (::ioctl(fd, TIOCGSERIAL, &serial) != 0)
        return false;
    if (serial.flags & ASYNC_LOW_LATENCY)
        return true;
    serial.flags |= ASYNC_LOW_LATENCY;
    return ::ioctl(fd, TIOCSSERIAL, &serial) == 0;
#else
    Q_UNUSED(fd);
    return false;
#endif
}

FileLock takeFileLock(const QString& file)
{
    FileLock lock;
    const QByteArray native = QFile::encodeName(file);
    // Never through a link another user may have laid in a shared folder.
    int fd = ::open(native.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
    lock.writable = fd >= 0;
    if (fd < 0 && errno == EACCES) // another user's file: it can still be locked
        fd = ::open(native.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) {
        lock.status = FileLock::Status::CannotOpen;
        lock.error = systemError(errno);
        return lock;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        ::close(fd);
        if (error != EWOULDBLOCK) {
            lock.status = FileLock::Status::CannotLock;
            lock.error = systemError(error);
            return lock;
        }
        lock.status = FileLock::Status::Busy;
        return lock;
    }
    // The holder before us removes the file as it lets go: a file opened
    // just before that is locked in vain.
    struct stat locked {};
    struct stat named {};
    if (::fstat(fd, &locked) != 0 || ::stat(native.constData(), &named) != 0 || locked.st_ino != named.st_ino
        || locked.st_dev != named.st_dev) {
        ::close(fd);
        lock.status = FileLock::Status::Replaced;
        return lock;
    }
    lock.status = FileLock::Status::Held;
    lock.handle = fd;
    return lock;
}

QString writeFileLock(int handle, const QByteArray& content)
{
    if (::ftruncate(handle, 0) != 0
        || ::pwrite(handle, content.constData(), size_t(content.size()), 0) != content.size())
        return systemError(errno);
    return {};
}

void releaseFileLock(int handle, const QString& file)
{
    ::unlink(QFile::encodeName(file).constData());
    ::close(handle);
}

#ifdef Q_OS_LINUX

namespace {

// Enough for any sysfs text attribute (a page), and no more from a file that
// pretends to be one.
constexpr qint64 AttributeLimit = 4096;

// One "KEY=" value of a sysfs uevent file.
QString ueventValue(const QString& folder, const QByteArray& key)
{
    QFile file(folder + QLatin1String("/uevent"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QList<QByteArray> lines = file.read(AttributeLimit).split('\n');
    for (const QByteArray& line : lines)
        if (line.startsWith(key + '='))
            return printableSystemText(line.mid(key.size() + 1));
    return {};
}

QString attribute(const QString& folder, const QString& name)
{
    const QString path = folder + QLatin1Char('/') + name;
    if (!QFileInfo(path).isFile())
        return {};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return printableSystemText(file.read(AttributeLimit));
}

std::optional<quint16> hexId(const QString& folder, const QString& usbName, const QString& pciName)
{
    QString text = attribute(folder, usbName);
    if (text.isEmpty())
        text = attribute(folder, pciName);
    bool ok = false;
    const uint value = text.toUInt(&ok, 16);
    if (!ok || value > 0xffff)
        return std::nullopt;
    return quint16(value);
}

// Ports without a driver that are real serial lines all the same
// (Bluetooth, virtual null modem, USB gadget).
bool driverlessSerial(const QString& name)
{
    return name.startsWith(QLatin1String("rfcomm")) || name.startsWith(QLatin1String("tnt"))
           || name.startsWith(QLatin1String("ttyGS"));
}

// Built-in UARTs of the 8250 family: the kernel creates their ttyS nodes
// whether or not a UART is behind them. The tty's "type" attribute tells,
// without opening the device (0 is PORT_UNKNOWN, no UART).
bool isUart8250(const QString& driver)
{
    return driver == QLatin1String("serial8250") || driver == QLatin1String("port");
}

} // namespace

QString serialClassFolder()
{
    return QStringLiteral("/sys/class/tty");
}

std::optional<QList<SystemSerialPort>> listSystemSerialPorts(const QString& classFolder)
{
    QList<SystemSerialPort> result;
    const QDir classDir(classFolder);
    const QFileInfoList entries = classDir.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo& entry : entries) {
        const QString ttyDir = entry.canonicalFilePath();
        if (ttyDir.isEmpty())
            continue;
        const QString name = ueventValue(ttyDir, "DEVNAME");
        if (name.isEmpty())
            continue;
        const QString driver = ueventValue(ttyDir + QLatin1String("/device"), "DRIVER");
        if (driver.isEmpty() && !driverlessSerial(name))
            continue;
        if (isUart8250(driver)) {
            bool ok = false;
            const int type = attribute(ttyDir, QStringLiteral("type")).toInt(&ok);
            if (!ok || type == 0)
                continue;
        }

        SystemSerialPort port;
        port.name = name;
        // The USB device (or PCI card) that carries texts and ids lies some
        // levels above the tty: the first folder with any of them counts, up
        // to sysfs's "devices" folder.
        QDir dir(ttyDir);
        do {
            const QString folder = dir.absolutePath();
            port.description = attribute(folder, QStringLiteral("product"));
            port.manufacturer = attribute(folder, QStringLiteral("manufacturer"));
            port.serialNumber = attribute(folder, QStringLiteral("serial"));
            port.vendorId = hexId(folder, QStringLiteral("idVendor"), QStringLiteral("vendor"));
            port.productId = hexId(folder, QStringLiteral("idProduct"), QStringLiteral("device"));
            if (!port.description.isEmpty() || !port.manufacturer.isEmpty() || !port.serialNumber.isEmpty()
                || port.vendorId || port.productId)
                break;
        } while (dir.dirName() != QLatin1String("devices") && dir.cdUp() && !dir.isRoot());
        result.append(port);
    }
    return result;
}

#else

QString serialClassFolder()
{
    return {};
}

std::optional<QList<SystemSerialPort>> listSystemSerialPorts(const QString&)
{
    return std::nullopt;
}

#endif
