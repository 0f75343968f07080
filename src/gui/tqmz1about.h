#pragma once

#include <QDialog>

namespace Ui {
class QMZ1about;
}

// The About window: program name, code and version, the maker's address and
// a button that closes it. Shown modally by the main window.
class TQMZ1about : public QDialog {
    Q_OBJECT

public:
    explicit TQMZ1about(QWidget* parent = nullptr);
    ~TQMZ1about() override;

    Ui::QMZ1about* ui() const { return ui_; }

public slots:
    void backClick();

private:
    Ui::QMZ1about* ui_;
};
