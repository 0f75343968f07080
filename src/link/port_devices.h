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
// Stored assignment of port number 1 or 2 (port_assignment.h), empty when none.
using AssignmentLookup = std::function<QString(int number)>;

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
// interface, any other non-empty value is the device path to open. Next
// counts the user's stored assignment: "sim" again, or an adapter; on Linux a
// link (a /dev/serial/by-id name) leads to the device it points at now, and a
// link that points nowhere stays as it is, so opening it fails as missing
// under that name. Without either, on Linux COM1 is /dev/ttyUSB0 and COM2
// /dev/ttyUSB1, on Windows the device of that name. Any other name, and an
// empty one, leads nowhere on either platform (a settings file must not be
// able to make the program open an arbitrary device or file).
PortDevice resolvePortDevice(const QString& name, const EnvironmentLookup& environment,
                             const AssignmentLookup& assignment, PortPlatform platform = hostPortPlatform);

// The same without stored assignments.
PortDevice resolvePortDevice(const QString& name, const EnvironmentLookup& environment,
                             PortPlatform platform = hostPortPlatform);

// The same with the process environment and the user's assignments.
PortDevice resolvePortDevice(const QString& name);

// The port number of "COM1"/"COM2" (any letter case): 1 or 2, else 0.
int portNumber(const QString& name);
