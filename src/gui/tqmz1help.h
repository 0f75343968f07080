#pragma once

#include <QDialog>

namespace Ui {
class QMZ1Help;
}

// The help window: a fixed text and a button that closes it. Shown modally
// by the main window; it keeps no state between showings.
class TQMZ1Help : public QDialog {
    Q_OBJECT

public:
    explicit TQMZ1Help(QWidget* parent = nullptr);
    ~TQMZ1Help() override;

    Ui::QMZ1Help* ui() const { return ui_; }

public slots:
    void EndeClick();

private:
    Ui::QMZ1Help* ui_;
};
