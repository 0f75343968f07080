#pragma once

#include "records/record_store.h"
#include "report/yield_chart.h"

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QThread>
#include <QWidget>

#include <memory>
#include <optional>

// What the history window's "Auswertung" asks of the history: the runs
// started in [since, until), of one station or (empty) of every one.
struct YieldQuery {
    QDateTime since;
    QDateTime until;
    QString station;
};

// What it got: the chart, and every station with runs in the range (for
// choosing one).
struct YieldLoad {
    YieldChart chart;
    QStringList stations;
};

// Reads the chart of a query from the history: the yield by station (the
// stations and, without a station chosen, the totals and causes), the
// chosen station's totals and causes, and each station's yield by hour.
// The causes are worded as the command line's yield words them. nullopt
// with the store's `error`.
std::optional<YieldLoad> loadYieldChart(RecordStore& store, const YieldQuery& query, QString* error);

// Reads charts in a thread of its own, on a connection of its own to the
// database, so that the window stays responsive however long the history.
// One read at a time: a query given while one runs waits, and only the last
// one given is read then. The result comes back on the loader's thread.
class YieldLoader : public QObject {
    Q_OBJECT
public:
    struct Result {
        YieldQuery query;
        std::optional<YieldLoad> load;
        QString error; // when load is nullopt
    };

    using QObject::QObject;
    // Waits for a read still running.
    ~YieldLoader() override;

    void start(const DatabaseTarget& target, const YieldQuery& query);
    bool busy() const { return running_ != nullptr; }

signals:
    void loaded(const YieldLoader::Result& result);

private:
    void run(const DatabaseTarget& target, const YieldQuery& query);

    QPointer<QThread> running_;
    std::optional<std::pair<DatabaseTarget, YieldQuery>> waiting_;
};

// Draws a YieldChart: the hours (paintYieldHours) or the Pareto of the
// causes (paintYieldPareto). Its accessible description says the figures in
// words.
class YieldChartView : public QWidget {
    Q_OBJECT
public:
    enum class Kind { Hours, Pareto };

    explicit YieldChartView(QWidget* parent = nullptr);
    void setKind(Kind kind);
    void setChart(const YieldChart& chart);
    const YieldChart& chart() const { return chart_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Kind kind_ = Kind::Hours;
    YieldChart chart_;
};
