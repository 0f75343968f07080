#pragma once

#include <QDialog>

#include <memory>

class RunRecorder;

namespace Ui {
class UnitDialog;
}

// "Gerätekennung und Bearbeiter": the unit (a serial number or label) and
// the operator that the next wizard run is recorded with. Every showing
// starts from what the recorder holds; OK hands both to it, Abbrechen
// leaves them.
class TUnitDialog : public QDialog {
    Q_OBJECT
public:
    explicit TUnitDialog(RunRecorder& recorder, QWidget* parent = nullptr);
    ~TUnitDialog() override;

public slots:
    void accept() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    std::unique_ptr<Ui::UnitDialog> ui_;
    RunRecorder& recorder_;
};
