// The Scaling tab of the page setup dialog: adjust to a percentage of normal
// size or fit to a number of pages wide and tall.
#include "dialogs/PageSetupDialog.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QEventLoop>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTextCursor>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <limits>

#include "editors/DialogControls.h"
#include "dialogs/BackgroundPalette.h"
#include "dialogs/FormatDialogs.h"
#include "dialogs/FunctionToolBar.h"
#include "engine/ComponentPrinter.h"
#include "layout/HeaderFooterFunctions.h"
#include "layout/PrintDevice.h"
#include "platform/Application.h"
#include "platform/Exceptions.h"
#include "platform/MessageDialogs.h"
#include "preview/PreviewControl.h"
#include "preview/PreviewWindow.h"
#include "report/EngineUtilities.h"
#include "dialogs/PageSetupDialogTabs.h"

using namespace dxPSPageSetupTexts;
using namespace PageSetupDialogTabs;

namespace {

TdxPSSpinEdit* NewIntegerBox(QWidget* parent, int minValue, int maxValue) {
  auto* box = new TdxPSSpinEdit(parent);
  box->SetValueType(svtInteger);
  box->SetMinValue(minValue);
  box->SetMaxValue(maxValue);
  box->SetIncrement(1);
  box->setMinimumWidth(60);
  return box;
}

}  // namespace

QWidget* TdxfmPageSetupDialog::CreateScalingTab() {
  auto* sheet = new QWidget;
  auto* col = new QVBoxLayout(sheet);
  auto* group = DialogWidgets::MakeGroup(Scaling, sheet);
  auto* grid = new QGridLayout(group);
  ui_.adjustTo = new QRadioButton(ToQ(AdjustTo), group);
  ui_.fitTo = new QRadioButton(ToQ(FitTo), group);
  ui_.scaleFactor = NewIntegerBox(group, 10, 500);
  ui_.fitWide = NewIntegerBox(group, 1, 100);
  ui_.fitTall = NewIntegerBox(group, 1, 100);
  auto* normal = DialogWidgets::MakeLabel(NormalSize, group);
  auto* wideBy = DialogWidgets::MakeLabel(PagesWideBy, group);
  auto* tall = DialogWidgets::MakeLabel(Tall, group);
  wideBy->setBuddy(ui_.fitTall);
  tall->setBuddy(ui_.fitTall);
  grid->addWidget(ui_.adjustTo, 0, 0);
  grid->addWidget(ui_.scaleFactor, 0, 1);
  grid->addWidget(normal, 0, 2, 1, 3);
  grid->addWidget(ui_.fitTo, 1, 0);
  grid->addWidget(ui_.fitWide, 1, 1);
  grid->addWidget(wideBy, 1, 2);
  grid->addWidget(ui_.fitTall, 1, 3);
  grid->addWidget(tall, 1, 4);
  grid->setColumnStretch(5, 1);
  col->addWidget(group);
  col->addStretch(1);

  connect(ui_.adjustTo, &QRadioButton::clicked, this, [this] {
    SetModified();
    SetScaleMode(smAdjust, true);
  });
  connect(ui_.fitTo, &QRadioButton::clicked, this, [this] {
    SetModified();
    SetScaleMode(smFit, true);
  });
  // The boxes take their values into the page when they are left after an
  // edit; typing chooses the matching mode.
  ui_.scaleFactor->OnChange = [this](TdxPSSpinEdit& box) {
    if (loading_) return;
    SetModified();
    box.setProperty("dxEdited", true);
    if (!ui_.adjustTo->isChecked()) SetScaleMode(smAdjust, false);
  };
  ui_.scaleFactor->OnExit = [this](TdxPSSpinEdit& box) {
    if (loading_ || !working_ || !box.property("dxEdited").toBool()) return;
    box.setProperty("dxEdited", false);
    SetScaleMode(smAdjust, false);
    WorkingPage().SetScaleFactor(box.AsInteger());
  };
  for (TdxPSSpinEdit* box : {ui_.fitWide, ui_.fitTall}) {
    box->OnChange = [this](TdxPSSpinEdit& b) {
      if (loading_) return;
      SetModified();
      b.setProperty("dxEdited", true);
      if (!ui_.fitTo->isChecked()) SetScaleMode(smFit, false);
    };
    box->OnExit = [this](TdxPSSpinEdit& b) {
      if (loading_ || !working_ || !b.property("dxEdited").toBool()) return;
      b.setProperty("dxEdited", false);
      TdxPrinterPage& page = WorkingPage();
      page.SetFitToPagesByWide(ui_.fitWide->AsInteger());
      page.SetFitToPagesByTall(ui_.fitTall->AsInteger());
      // The counts alone do not change the chosen mode.
      page.SetScaleMode(ui_.adjustTo->isChecked() ? smAdjust : smFit);
    };
  }
  return sheet;
}

// ---- Scaling ----

void TdxfmPageSetupDialog::SetScaleMode(TdxScaleMode mode, bool focus) {
  if (!working_) return;
  if (!loading_) WorkingPage().SetScaleMode(mode);
  const bool wasLoading = loading_;
  loading_ = true;
  (mode == smAdjust ? ui_.adjustTo : ui_.fitTo)->setChecked(true);
  loading_ = wasLoading;
  if (!focus) return;
  if (mode == smAdjust)
    ui_.scaleFactor->setFocus();
  else
    (ui_.fitWide->isEnabled() ? ui_.fitWide : ui_.fitTall)->setFocus();
}
