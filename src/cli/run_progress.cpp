#include "cli/run_progress.h"

#include "presentation/phase_texts.h"

#include "link/clock.h"

#include <QCoreApplication>
#include <QLocale>
#include <QTextStream>

RunProgress::RunProgress(Clock& clock, QTextStream& err, Mode mode, QObject* parent)
    : QObject(parent), clock_(clock), err_(err), mode_(mode), refresh_(clock.createTimer(RefreshMs, this))
{
    connect(refresh_, &OneShotTimer::timeout, this, &RunProgress::refresh);
}

QString RunProgress::phaseText(RunPhase phase)
{
    return phaseProgressText(phase);
}

bool RunProgress::isLongStep(RunPhase phase)
{
    // The calibration's readings wait for the user, who gets a prompt.
    return phase != RunPhase::Ready && phase != RunPhase::OffsetReading && phase != RunPhase::GainReading;
}

QString RunProgress::seconds(qint64 ms) const
{
    return QCoreApplication::translate("RunProgress", "%1 s").arg(QLocale::c().toString(ms / 1000.0, 'f', 1));
}

void RunProgress::progressed(RunPhase phase, int percent)
{
    if (finished_)
        return;
    const qint64 now = clock_.now();
    const bool first = !started_;
    if (first) {
        started_ = true;
        start_ = now;
    } else if (phase == phase_) {
        percent_ = percent;
        if (lineShown_)
            refresh();
        return;
    }
    clearLine();
    if (mode_.verbose && !phaseText(phase).isEmpty()) {
        QString line = QCoreApplication::translate("RunProgress", "qmz4824: %1  %2")
                           .arg(seconds(now - start_).rightJustified(7), phaseText(phase));
        if (!first && !phaseText(phase_).isEmpty())
            line += QCoreApplication::translate("RunProgress", " (%1 dauerte %2)")
                        .arg(phaseText(phase_), seconds(now - phaseStart_));
        err_ << line << '\n';
        err_.flush();
    }
    phase_ = phase;
    phaseStart_ = now;
    percent_ = percent;
    if (mode_.progressLine && isLongStep(phase))
        refresh_->start();
    else
        refresh_->stop();
}

void RunProgress::refresh()
{
    refresh_->stop();
    if (finished_ || !mode_.progressLine || !isLongStep(phase_))
        return;
    const qint64 lasted = clock_.now() - phaseStart_;
    if (lasted > LineAfterMs) {
        const bool transfer = phase_ == RunPhase::Reading || phase_ == RunPhase::Writing
                              || phase_ == RunPhase::OffsetWriting || phase_ == RunPhase::GainWriting
                              || phase_ == RunPhase::ReadingBack;
        QString line = phaseText(phase_) + QLatin1String(" ... ") + seconds(lasted);
        if (transfer)
            line += QStringLiteral("  %1 %").arg(percent_, 3);
        err_ << "\r\033[K" << line;
        err_.flush();
        lineShown_ = true;
    }
    refresh_->start();
}

void RunProgress::clearLine()
{
    if (!lineShown_)
        return;
    err_ << "\r\033[K";
    err_.flush();
    lineShown_ = false;
}

void RunProgress::finish()
{
    if (finished_)
        return;
    refresh_->stop();
    clearLine();
    if (mode_.verbose && started_) {
        const qint64 now = clock_.now();
        QString line = QCoreApplication::translate("RunProgress", "qmz4824: %1  Ende")
                           .arg(seconds(now - start_).rightJustified(7));
        // The last step is named even when it ended within the same tick
        // (the restart after a read on a fast simulated meter).
        if (!phaseText(phase_).isEmpty())
            line += QCoreApplication::translate("RunProgress", " (%1 dauerte %2)")
                        .arg(phaseText(phase_), seconds(now - phaseStart_));
        err_ << line << '\n';
        err_.flush();
    }
    finished_ = true;
}
