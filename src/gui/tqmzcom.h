#pragma once

#include <QWidget>

#include <memory>

class TransferCycle;

namespace Ui {
class QMZCom;
}

// The transfer window: shows the transfer cycle it watches. A cycle's start
// shows it, its memo and gauge follow the cycle, its end hides it. Closing it
// by hand hands the transfer back at once; the cycle's remaining steps go on
// unseen.
class TQMZCom : public QWidget {
    Q_OBJECT
public:
    explicit TQMZCom(TransferCycle& cycle, QWidget* parent = nullptr);
    ~TQMZCom() override;

    // The window that starts the transfers (the wizard): this window stays
    // above it and lives as long as it (Qt parent). The frame keeps its
    // position.
    void setStarter(QWidget* starter);

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void cycleStarted();
    void showGauge(int value);

    std::unique_ptr<Ui::QMZCom> ui;
    TransferCycle& cycle_;
    int gauge_ = 0;
    bool gaugeUpdatePending_ = false;
};
