#pragma once

#include <QDialog>
#include <QString>

namespace Ui {
class ComPreSelect;
}

// The port selection window shown at the very first start: the user picks
// "COM 1" or "COM 2" and confirms with "Auswahl O.K."; "Adapter zuordnen..."
// below the memo asks for the adapter assignment (adapterAssignmentRequested).
// Escape does nothing here: the window stays until a port is chosen or its
// close box is used.
class TComPreSelect : public QDialog {
    Q_OBJECT

public:
    explicit TComPreSelect(QWidget* parent = nullptr);
    ~TComPreSelect() override;

    Ui::ComPreSelect* ui() const { return ui_; }

public slots:
    // Without a choice: beep, the window stays open. Otherwise emits
    // portChosen ("COM1" or "COM2") and then closes the window (accepted).
    void okbuttonClick();

signals:
    void portChosen(const QString& portName);
    void adapterAssignmentRequested();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    Ui::ComPreSelect* ui_;
};
