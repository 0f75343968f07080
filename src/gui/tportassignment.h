#pragma once

#include "link/port_devices.h"
#include "link/port_inventory.h"

#include <QDialog>
#include <QList>
#include <QString>

#include <functional>

class QComboBox;

namespace Ui {
class PortAssignment;
}

// "Adapter zuordnen": lists the serial adapters of this computer (never
// opening one) and the simulated meter, and lets the user assign one of them
// to COM1 and one to COM2. OK stores the choice in the user's settings; it
// takes effect at the next open of the port. Every showing starts from the
// stored assignment and a fresh list; "Aktualisieren" lists again.
class TPortAssignment : public QDialog {
    Q_OBJECT

public:
    // Where the dialog gets its adapters and keeps its choice.
    struct Backend {
        std::function<QList<SerialAdapter>()> list;
        std::function<QString(int number)> load;
        // Empty when stored, else why not (German).
        std::function<QString(int number, const QString& value)> store;
        EnvironmentLookup environment;
        PortPlatform platform = hostPortPlatform;
    };
    // This computer's adapters and the user's settings.
    static Backend systemBackend();

    explicit TPortAssignment(QWidget* parent = nullptr, Backend backend = systemBackend());
    ~TPortAssignment() override;

    Ui::PortAssignment* ui() const { return ui_; }

    // Lists the adapters again; the choices stay where they are.
    void refresh();
    // The value chosen for port 1 or 2: "" (the built-in default), "sim" or
    // an adapter's assignment name.
    QString choice(int number) const;
    // Selects the entry with that value (added as "nicht gefunden" when the
    // list lacks it).
    void setChoice(int number, const QString& value);

public slots:
    // Stores both choices, emits assignmentsChanged, closes (accepted).
    void accept() override;

signals:
    void assignmentsChanged();

protected:
    void showEvent(QShowEvent* event) override;

private:
    QComboBox* combo(int number) const;
    void fillTable();
    void fillCombo(int number, const QString& keep);
    void updateNote();

    Ui::PortAssignment* ui_;
    Backend backend_;
    QList<SerialAdapter> adapters_;
};
