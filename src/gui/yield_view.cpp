/*
 * Reads yield charts from the record store and draws them. loadYieldChart makes a station-grouped
 * query for the list of stations and the totals, a second, ungrouped query when one station is
 * chosen, and an hour-grouped query for each station it shows. YieldLoader runs this on a worker
 * thread with a RecordStore of its own, keeping one read running and at most one waiting.
 * YieldChartView keeps the finished chart and paints it as hours or as a Pareto.
 */
#include "gui/yield_view.h"

#include "gui/logging.h"
#include "presentation/record_texts.h"

#include <QHash>
#include <QPainter>
#include <QThread>

std::optional<YieldLoad> loadYieldChart(RecordStore& store, const YieldQuery& query, QString* error)
{
    YieldFilter filter;
    filter.since = query.since;
    filter.until = query.until;
    filter.by = YieldGrouping::Station;
    // Any query that fails ends the whole load with nullopt, and error then holds that query's
    // message.
    const std::optional<YieldReport> all = store.yield(filter, error);
    if (!all)
        return std::nullopt;
    YieldLoad load;
    for (const YieldRow& row : all->rows)
        load.stations << row.key;

    // With no station chosen, the station-grouped report's totals and causes become the chart's;
    // with one chosen, a second query narrows them to that station.
    std::optional<YieldReport> chosen = all;
    if (!query.station.isEmpty()) {
        filter.station = query.station;
        filter.by = YieldGrouping::None;
        chosen = store.yield(filter, error);
        if (!chosen)
            return std::nullopt;
    }
    YieldChart& chart = load.chart;
    const YieldFigures& total = chosen->total;
    chart.units = total.units;
    chart.passed = total.passed;
    chart.failed = total.failed;
    chart.interrupted = total.interrupted;
    chart.retests = total.retests;
    chart.firstPassYield = total.firstPassYield();
    QList<YieldCauseCount> causes;
    for (const YieldCause& c : chosen->causes)
        causes.append({recordCauseText(c.code), c.failed});
    chart.pareto = paretoBars(causes);

    // A range without an end runs up to the current UTC time.
    chart.hours = hourStarts(query.since, query.until.isValid() ? query.until : QDateTime::currentDateTimeUtc());
    // Maps each hour's start to its column. A report row whose start is not one of these hours is
    // skipped.
    QHash<QDateTime, qsizetype> hourIndex;
    for (qsizetype h = 0; h < chart.hours.size(); ++h)
        hourIndex.insert(chart.hours[h], h);
    const QStringList shown = query.station.isEmpty() ? load.stations : QStringList{query.station};
    filter.by = YieldGrouping::Hour;
    for (const QString& station : shown) {
        filter.station = station;
        const std::optional<YieldReport> hours = store.yield(filter, error);
        if (!hours)
            return std::nullopt;
        YieldStationHours series{station, QList<YieldHourCell>(chart.hours.size())};
        bool any = false;
        for (const YieldRow& row : hours->rows) {
            const auto at = hourIndex.constFind(row.start);
            if (at == hourIndex.constEnd())
                continue;
            series.cells[*at] = {row.figures.passed, row.figures.failed};
            any = any || row.figures.units > 0;
        }
        // When every station is shown, a station with no units in any hour is left out; a chosen
        // station is kept even when it is empty.
        if (any || !query.station.isEmpty())
            chart.stations.append(series);
    }
    return load;
}

// --- the loader ----------------------------------------------------------------

YieldLoader::~YieldLoader()
{
    // Dropping the waiting query and waiting for the running one means no read is left running
    // once the loader is gone.
    waiting_.reset();
    if (running_) {
        running_->wait();
        delete running_;
    }
}

void YieldLoader::start(const DatabaseTarget& target, const YieldQuery& query)
{
    if (running_) {
        // A newer query replaces any query already waiting, so only the last one given is read
        // next.
        waiting_ = std::make_pair(target, query);
        return;
    }
    run(target, query);
}

void YieldLoader::run(const DatabaseTarget& target, const YieldQuery& query)
{
    // The worker and the finished handler share the result, so it lives until whichever of them
    // ends last.
    auto result = std::make_shared<Result>();
    result->query = query;
    QThread* thread = QThread::create([target, result] {
        // The store is opened inside the thread, which gives the read its own connection to the
        // database.
        RecordStore store;
        if (store.open(target, &result->error))
            result->load = loadYieldChart(store, result->query, &result->error);
    });
    running_ = thread;
    // This runs on the loader's thread. If a query is waiting, this result is dropped without
    // being emitted and the waiting query is read instead.
    connect(thread, &QThread::finished, this, [this, thread, result] {
        thread->deleteLater();
        running_ = nullptr;
        if (waiting_) {
            const auto [nextTarget, nextQuery] = *waiting_;
            waiting_.reset();
            run(nextTarget, nextQuery);
            return;
        }
        if (!result->load)
            qCDebug(lcGui).noquote() << "history: yield not read:" << result->error;
        emit loaded(*result);
    });
    thread->start(QThread::LowPriority);
}

// --- the drawing -------------------------------------------------------------------

YieldChartView::YieldChartView(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMinimumSize(200, 120);
    // Starting from an empty chart sets the accessible description before the first load.
    setChart({});
}

void YieldChartView::setKind(Kind kind)
{
    kind_ = kind;
    setChart(chart_);
}

void YieldChartView::setChart(const YieldChart& chart)
{
    chart_ = chart;
    setAccessibleDescription(kind_ == Kind::Hours ? yieldHoursDescription(chart_) : yieldParetoDescription(chart_));
    update();
}

void YieldChartView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (kind_ == Kind::Hours)
        paintYieldHours(painter, QRectF(rect()), chart_);
    else
        paintYieldPareto(painter, QRectF(rect()), chart_);
}
