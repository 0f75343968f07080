/*
 * Shows the characteristic curve of the main window's model, read through a callback and repainted
 * each time the main window emits modelShown.
 */
#include "gui/tcurveform.h"

#include "gui/tform1.h"
#include "ui_tcurveform.h"

#include <QPushButton>

TCurveForm::TCurveForm(TForm1& mainWindow, QWidget* parent)
    : QWidget(parent, Qt::Window), ui_(std::make_unique<Ui::CurveForm>())
{
    ui_->setupUi(this);
    ui_->Kurve->setSource([&mainWindow]() -> const MeterConfiguration& { return mainWindow.model(); });
    connect(&mainWindow, &TForm1::modelShown, ui_->Kurve, qOverload<>(&QWidget::update));
    connect(ui_->SchliessenButton, &QPushButton::clicked, this, &QWidget::close);
}

TCurveForm::~TCurveForm() = default;
