#pragma once

#include <QString>

#include <functional>

// Where a port name of the program ("COM1", "COM2") leads on this computer.
enum class PortKind {
    None,      // nothing usable: opening fails
    Device,    // a serial device at `path`
    Simulated, // the simulated programming interface with its meter
};

struct PortDevice {
    PortKind kind = PortKind::None;
    QString path; // device path for PortKind::Device, empty otherwise

    friend bool operator==(const PortDevice&, const PortDevice&) = default;
};

enum class PortPlatform { Linux, Windows };

// Value of an environment variable, empty when it is unset.
using EnvironmentLookup = std::function<QString(const QString& variable)>;

// Reads the process environment.
QString systemEnvironment(const QString& variable);

#ifdef Q_OS_WIN
inline constexpr PortPlatform hostPortPlatform = PortPlatform::Windows;
#else
inline constexpr PortPlatform hostPortPlatform = PortPlatform::Linux;
#endif

// Maps a port name to a device.
//
// "COM1" and "COM2" (any letter case) may be redirected by the environment
// variables QMZ4824_COM1 / QMZ4824_COM2: the value "sim" selects the simulated
// interface, any other non-empty value is the device path to open. Without
// such a variable, on Linux COM1 is /dev/ttyUSB0 and COM2 /dev/ttyUSB1, on
// Windows the device of that name. Any other name, and an empty one, leads
// nowhere on either platform (a settings file must not be able to make the
// program open an arbitrary device or file).
PortDevice resolvePortDevice(const QString& name, const EnvironmentLookup& environment,
                             PortPlatform platform = hostPortPlatform);

// The same with the process environment.
PortDevice resolvePortDevice(const QString& name);
