#pragma once

#include "config/meter_configuration.h"

#include <optional>

// Where a programming run takes the configuration it encodes and where it
// puts the configuration decoded from a read (the main window in the program;
// a settings file's configuration on the command line; a plain holder in a
// test).
class ConfigurationAccess {
public:
    virtual ~ConfigurationAccess() = default;
    // The configuration to encode.
    virtual const MeterConfiguration& configuration() const = 0;
    // The words read were decoded onto a copy of configuration() (the preview
    // recomputed): take it, with the feedback of the decoding (memo lines,
    // beeps). Also after a decoding that stopped half-way on a conversion
    // error: what was decoded until then.
    virtual void configurationDecoded(const MeterConfiguration& decoded, const Feedback& fb) = 0;
};

// A configuration held by value: what a run encodes, and the last
// configuration decoded from a read (a settings file's configuration on the
// command line).
class HeldConfiguration : public ConfigurationAccess {
public:
    MeterConfiguration held;
    std::optional<MeterConfiguration> decoded;

    const MeterConfiguration& configuration() const override { return held; }
    void configurationDecoded(const MeterConfiguration& configuration, const Feedback&) override
    {
        decoded = configuration;
    }
};
