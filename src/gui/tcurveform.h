#pragma once

#include <QWidget>

#include <memory>

class TForm1;

namespace Ui {
class CurveForm;
}

// "Kennlinie": the characteristic curve of the main window's configuration,
// drawn again whenever the main window shows a changed configuration.
class TCurveForm : public QWidget {
    Q_OBJECT
public:
    explicit TCurveForm(TForm1& mainWindow, QWidget* parent = nullptr);
    ~TCurveForm() override;

private:
    std::unique_ptr<Ui::CurveForm> ui_;
};
