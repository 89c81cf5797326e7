// The preferences dialog of the preview window: works on a copy of the
// record and writes it back only when closed with OK after a change.
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QPushButton>
#include <QTabWidget>
#include <algorithm>
#include <cmath>

#include "editors/DialogControls.h"
#include "platform/DialogWidgets.h"
#include "platform/EnumBits.h"
#include "platform/Fonts.h"
#include "platform/QtStrings.h"
#include "preview/PreviewDialogs.h"
#include "layout/TextLayout.h"

namespace T = dxPSPreviewDialogTexts;
using DialogWidgets::MakeButton;
using DialogWidgets::MakeGroup;

namespace {}  // namespace

TdxfmOptions::TdxfmOptions(QWidget* parent) : TdxPSDialogForm(parent) {
  TFont font;
  font.Name = "Tahoma";
  font.SetSize(8);
  setFont(MakeQFont(font));
  setFixedSize(456, 246);
  CreateControls();
  SetTexts();
  ArrangeHelpButton(dxPreferencesDialogHelpContext, ui_.btnOk, ui_.btnCancel, ui_.btnHelp);
}

TdxfmOptions::~TdxfmOptions() = default;

void TdxfmOptions::CreateControls() {
  ui_.pageControl = new QTabWidget(this);
  ui_.pageControl->setGeometry(8, 8, 440, 198);
  ui_.tshGeneral = new QWidget;
  ui_.pageControl->addTab(ui_.tshGeneral, QString());

  ui_.gbxShow = MakeGroup(T::Show, ui_.tshGeneral);
  ui_.gbxShow->setGeometry(8, 8, 206, 92);
  ui_.chbxShowMargins = new QCheckBox(ui_.gbxShow);
  ui_.chbxShowMargins->setGeometry(10, 20, 190, 17);
  ui_.chbxShowMarginsHints = new QCheckBox(ui_.gbxShow);
  ui_.chbxShowMarginsHints->setGeometry(10, 43, 190, 17);
  ui_.chbxShowMarginsHintsWhileDragging = new QCheckBox(ui_.gbxShow);
  ui_.chbxShowMarginsHintsWhileDragging->setGeometry(10, 66, 190, 17);

  ui_.gbxZoomOpt = MakeGroup(T::ZoomParameters, ui_.tshGeneral);
  ui_.gbxZoomOpt->setGeometry(8, 104, 206, 64);
  ui_.chbxZoomOnRoll = new QCheckBox(ui_.gbxZoomOpt);
  ui_.chbxZoomOnRoll->setGeometry(10, 18, 190, 17);
  ui_.lblZoomStep = new TdxPSFocusLabel(ui_.gbxZoomOpt);
  ui_.lblZoomStep->setGeometry(10, 40, 72, 17);
  ui_.bvlZoomStepHolder = new QFrame(ui_.gbxZoomOpt);
  ui_.bvlZoomStepHolder->setGeometry(86, 37, 65, 21);
  ui_.bvlZoomStepHolder->hide();

  ui_.gbxMeasurementUnits = MakeGroup("", ui_.tshGeneral);
  ui_.gbxMeasurementUnits->setGeometry(222, 8, 202, 56);
  ui_.lblMeasurementUnits = new TdxPSFocusLabel(ui_.gbxMeasurementUnits);
  ui_.lblMeasurementUnits->setGeometry(10, 24, 104, 17);
  ui_.cbxMeasurementUnits = new QComboBox(ui_.gbxMeasurementUnits);
  ui_.cbxMeasurementUnits->setGeometry(116, 20, 78, 21);

  ui_.gbxMarginsColor = MakeGroup("", ui_.tshGeneral);
  ui_.gbxMarginsColor->setGeometry(222, 72, 202, 56);
  ui_.lblMarginsColor = new TdxPSFocusLabel(ui_.gbxMarginsColor);
  ui_.lblMarginsColor->setGeometry(10, 24, 84, 17);
  ui_.bvlMarginColorHolder = new QFrame(ui_.gbxMarginsColor);
  ui_.bvlMarginColorHolder->setGeometry(96, 20, 98, 21);
  ui_.bvlMarginColorHolder->hide();

  // The colour box in its holder's place: "Auto" and the pure colours.
  ui_.colorBox = new TdxPSColorCombo(ui_.gbxMarginsColor);
  ui_.colorBox->setGeometry(ui_.bvlMarginColorHolder->geometry());
  ui_.colorBox->SetShowColorName(true);
  ui_.colorBox->SetColorTypes(dxBit(ctPure));
  ui_.colorBox->SetShowAutoColor(true);
  ui_.colorBox->SetAutoColor(clWindowText);
  ui_.colorBox->SetShowCustomColor(false);

  // The zoom-step box in its holder's place: 1 .. 20.
  ui_.zoomStepBox = new TdxPSSpinEdit(ui_.gbxZoomOpt);
  ui_.zoomStepBox->setGeometry(ui_.bvlZoomStepHolder->geometry());
  ui_.zoomStepBox->SetMaxValue(20);
  ui_.zoomStepBox->SetMinValue(1);
  ui_.zoomStepBox->SetDefaultValue(1);
  ui_.zoomStepBox->SetLegendText("%");

  ui_.lblZoomStep->setBuddy(ui_.zoomStepBox);
  ui_.lblZoomStep->OnClick = [this] { ui_.zoomStepBox->setFocus(Qt::MouseFocusReason); };
  ui_.lblMeasurementUnits->setBuddy(ui_.cbxMeasurementUnits);
  ui_.lblMeasurementUnits->OnClick = [this] {
    ui_.cbxMeasurementUnits->setFocus(Qt::MouseFocusReason);
    ui_.cbxMeasurementUnits->showPopup();
  };
  ui_.lblMarginsColor->setBuddy(ui_.colorBox);
  ui_.lblMarginsColor->OnClick = [this] {
    ui_.colorBox->setFocus(Qt::MouseFocusReason);
    ui_.colorBox->showPopup();
  };

  for (QCheckBox* box :
       {ui_.chbxShowMargins, ui_.chbxShowMarginsHints, ui_.chbxShowMarginsHintsWhileDragging, ui_.chbxZoomOnRoll})
    QObject::connect(box, &QCheckBox::toggled, this, [this] { MarkChanged(); });
  QObject::connect(ui_.cbxMeasurementUnits, &QComboBox::currentIndexChanged, this, [this] { MarkChanged(); });
  ui_.colorBox->OnChange = [this](TdxPSColorCombo&) { MarkChanged(); };
  ui_.zoomStepBox->OnChange = [this](TdxPSSpinEdit&) { MarkChanged(); };

  ui_.btnOk = MakeButton(T::OK, this);
  ui_.btnOk->setGeometry(212, 214, 75, 23);
  ui_.btnCancel = MakeButton(T::Cancel, this);
  ui_.btnCancel->setGeometry(292, 214, 75, 23);
  ui_.btnHelp = MakeButton(T::Help, this);
  ui_.btnHelp->setGeometry(372, 214, 75, 23);
  SetDefaultButton(ui_.btnOk);
  SetCancelButton(ui_.btnCancel);
  SetButtonResult(ui_.btnOk, mrOk);
  SetButtonResult(ui_.btnCancel, mrCancel);
}

void TdxfmOptions::SetTexts() {
  setWindowTitle(ToQ(T::OptionsCaption));
  ui_.pageControl->setTabText(0, ToQ(dxRemovePrefix(T::General)));
  ui_.chbxShowMargins->setText(ToQ(T::Margins));
  ui_.chbxShowMarginsHints->setText(ToQ(T::MarginsHints));
  ui_.chbxShowMarginsHintsWhileDragging->setText(ToQ(T::MarginsHintsWhileDragging));
  ui_.lblMeasurementUnits->setText(ToQ(T::MeasurementUnits));
  loading_ = true;
  ui_.cbxMeasurementUnits->clear();
  ui_.cbxMeasurementUnits->addItems({ToQ(T::UnitDefault), ToQ(T::UnitInches), ToQ(T::UnitMillimeters)});
  loading_ = false;
  ui_.lblMarginsColor->setText(ToQ(T::MarginsColor));
  ui_.chbxZoomOnRoll->setText(ToQ(T::ZoomOnRoll));
  ui_.lblZoomStep->setText(ToQ(T::ZoomStep));
}

void TdxfmOptions::Load(const TdxPreviewPreferences& preferences) {
  preferences_ = preferences;
  loading_ = true;
  ui_.chbxShowMargins->setChecked(preferences_.ShowMargins);
  ui_.chbxShowMarginsHints->setChecked(preferences_.ShowMarginHints);
  ui_.chbxShowMarginsHintsWhileDragging->setChecked(preferences_.ShowMarginHintsWhileDragging);
  ui_.chbxZoomOnRoll->setChecked(preferences_.ZoomOnMouseRoll);
  // A unit the list does not know shows as "Default" (and is written back
  // as such only when the user confirms a change).
  const int units = preferences_.MeasurementUnits;
  ui_.cbxMeasurementUnits->setCurrentIndex(units < ui_.cbxMeasurementUnits->count() ? units : 0);
  // A colour that is not in the list leaves "Auto" selected.
  ui_.colorBox->setCurrentIndex(ui_.colorBox->AutoColorIndex());
  ui_.colorBox->SetColorValue(preferences_.MarginColor);
  ui_.zoomStepBox->SetValue(preferences_.ZoomStep);
  loading_ = false;
  changed_ = false;
  UpdateControlsState();
}

TdxPreviewPreferences TdxfmOptions::Values() const {
  TdxPreviewPreferences result = preferences_;
  result.MeasurementUnits = static_cast<unsigned char>(std::max(0, ui_.cbxMeasurementUnits->currentIndex()));
  result.MarginColor = ui_.colorBox->ColorValue();
  // The box limits a typed value only when it loses the focus.
  const double step = std::clamp(ui_.zoomStepBox->Value(), ui_.zoomStepBox->MinValue(), ui_.zoomStepBox->MaxValue());
  result.ZoomStep = int(std::lround(step));
  result.ShowMargins = ui_.chbxShowMargins->isChecked();
  result.ShowMarginHints = ui_.chbxShowMarginsHints->isChecked();
  result.ShowMarginHintsWhileDragging = ui_.chbxShowMarginsHintsWhileDragging->isChecked();
  result.ZoomOnMouseRoll = ui_.chbxZoomOnRoll->isChecked();
  return result;
}

void TdxfmOptions::MarkChanged() {
  if (loading_) return;
  changed_ = true;
  UpdateControlsState();
}

void TdxfmOptions::UpdateControlsState() { ui_.chbxZoomOnRoll->setEnabled(dxPSMouseWheelPresent()); }

bool ShowPreferencesDialog(TdxPreviewPreferences* preferences) {
  if (!preferences) return false;
  TdxfmOptions dialog;
  dialog.Load(*preferences);
  if (dialog.ShowModal() != mrOk || !dialog.Changed()) return false;
  *preferences = dialog.Values();
  return true;
}
