/*
 * Compares the unit on the wizard's port with the window's configuration without writing to the
 * unit. start() runs the sequence's read-only task behind the start gate. onFinished takes only
 * that run's report, decodes the words onto a copy of the window's configuration and keeps both.
 * refresh() compares that copy with the window setting by setting, and adopt() decodes the kept
 * words again onto the window's current configuration.
 */
#include "programming/device_comparison.h"

#include "config/number_syntax.h"
#include "programming/configuration_access.h"

DeviceComparison::DeviceComparison(ProgrammingSequence& sequence, ConfigurationAccess& window, QObject* parent)
    : QObject(parent), sequence_(sequence), window_(window)
{
    connect(&sequence_, &ProgrammingSequence::finished, this, &DeviceComparison::onFinished);
}

bool DeviceComparison::start(QString* error)
{
    if (active_ || sequence_.underWay()) {
        if (error)
            *error = tr("Es läuft gerade ein anderer Lauf; bitte erst den Assistenten schließen.");
        return false;
    }
    sequence_.start(ProgrammingTask::ReadOnly);
    // The gate is asked after the sequence is set up but before proceed(). A refusal cancels the
    // sequence, so nothing reaches the unit.
    if (gate_ && !gate_(error)) {
        sequence_.cancel();
        return false;
    }
    active_ = true;
    state_ = ComparisonState::Reading;
    portName_ = sequence_.portName();
    emit changed();
    sequence_.proceed();
    return true;
}

void DeviceComparison::onFinished(const RunReport& report)
{
    // Reports of other runs on the shared sequence, such as the wizard's, are ignored.
    if (!active_ || report.task != ProgrammingTask::ReadOnly)
        return;
    active_ = false;
    if (report.outcome != RunOutcome::Succeeded || !report.wordsRead) {
        state_ = ComparisonState::ReadFailed;
        failedRun_ = report;
        emit changed();
        return;
    }
    MeterConfiguration unit = window_.configuration();
    Feedback fb;
    try {
        DecodeParameterBlock(*report.wordsRead, unit, fb);
    } catch (const ConversionError&) {
        // The window's test input is no number: what was decoded stays.
    }
    words_ = report.wordsRead;
    unit_ = unit;
    decodeFeedback_ = fb;
    refresh();
}

void DeviceComparison::refresh()
{
    if (!unit_)
        return;
    rows_ = settingDifferences(window_.configuration(), *unit_);
    state_ = ComparisonState::Compared;
    emit changed();
}

void DeviceComparison::adopt()
{
    // Decoding again, instead of reusing unit_, keeps the settings the words do not carry as the
    // window has them now.
    if (!unit_ || !words_)
        return;
    // As a device read does: the words decoded onto the window's
    // configuration as it is now.
    MeterConfiguration unit = window_.configuration();
    Feedback fb;
    try {
        DecodeParameterBlock(*words_, unit, fb);
    } catch (const ConversionError&) {
    }
    unit_ = unit;
    window_.configurationDecoded(unit, fb);
    refresh();
}
