#pragma once

#include <QWidget>

#include <memory>

class DeviceComparison;

namespace Ui {
class CompareForm;
}

// "Gerät vergleichen": shows a DeviceComparison, setting by setting: the
// window's value, the unit's value and whether they differ. "Werte
// übernehmen" takes the unit's values into the main window; "Erneut lesen"
// reads the unit again. Showing the window starts a read.
class TCompareForm : public QWidget {
    Q_OBJECT
public:
    explicit TCompareForm(DeviceComparison& comparison, QWidget* parent = nullptr);
    ~TCompareForm() override;

    // Starts a read of the unit; a refusal is shown in the status line.
    void readUnit();

private:
    void showComparison();

    std::unique_ptr<Ui::CompareForm> ui_;
    DeviceComparison& comparison_;
};
