// The preferences dialog: the record goes in, is edited through clicks and
// keys on the running dialog, and comes back only when OK follows a change.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <functional>

#include "editors/DialogControls.h"
#include "preview/PreviewDialogs.h"
#include "tests/TestSupport.h"
#include "tests/preview/PreviewTestSupport.h"
#include "tests/ModalAnswers.h"

namespace {

using preview_test::ClickButton;
using preview_test::WaitFor;

// A key as the window system delivers it: to the focused widget.
void Key(Qt::Key key) {
  QWidget* target = QApplication::focusWidget();
  ASSERT_NE(target, nullptr);
  QTest::keyClick(target, key);
}

void Type(const QString& digits) {
  QWidget* target = QApplication::focusWidget();
  ASSERT_NE(target, nullptr);
  QTest::keyClicks(target, digits);
}

TdxPreviewPreferences SampleRecord() {
  TdxPreviewPreferences p;
  p.MarginColor = 0x000080;  // "Maroon"
  p.MeasurementUnits = 2;
  p.ShowMarginHintsWhileDragging = true;
  p.ShowMarginHints = false;
  p.ShowMargins = true;
  p.ZoomOnMouseRoll = false;
  p.ZoomStep = 7;
  return p;
}

bool Same(const TdxPreviewPreferences& a, const TdxPreviewPreferences& b) {
  return a.MarginColor == b.MarginColor && a.MeasurementUnits == b.MeasurementUnits &&
         a.ShowMarginHintsWhileDragging == b.ShowMarginHintsWhileDragging && a.ShowMarginHints == b.ShowMarginHints &&
         a.ShowMargins == b.ShowMargins && a.ZoomOnMouseRoll == b.ZoomOnMouseRoll && a.ZoomStep == b.ZoomStep;
}

class PreferencesDialogTest : public ::testing::Test {
 protected:
  void SetUp() override { dxPSSetMouseWheelPresent(true); }
  void TearDown() override {
    AnswerModal<TdxPSDialogForm>({});
    dxPSSetMouseWheelPresent(std::nullopt);
  }

  bool Run(TdxPreviewPreferences* record, const std::function<void(TdxfmOptions&)>& script) {
    runs_ = 0;
    AnswerModal<TdxPSDialogForm>([&](TdxPSDialogForm& form) {
      auto* dialog = dynamic_cast<TdxfmOptions*>(&form);
      ASSERT_NE(dialog, nullptr);
      ++runs_;
      QApplication::setActiveWindow(dialog);
      ASSERT_TRUE(WaitFor([&] { return dialog->isActiveWindow(); }));
      script(*dialog);
    });
    return ShowPreferencesDialog(record);
  }

  int runs_ = 0;
};

TEST_F(PreferencesDialogTest, ControlsShowTheRecord) {
  TdxfmOptions dialog;
  const TdxPreviewPreferences record = SampleRecord();
  dialog.Load(record);
  EXPECT_TRUE(dialog.Ui().chbxShowMargins->isChecked());
  EXPECT_FALSE(dialog.Ui().chbxShowMarginsHints->isChecked());
  EXPECT_TRUE(dialog.Ui().chbxShowMarginsHintsWhileDragging->isChecked());
  EXPECT_FALSE(dialog.Ui().chbxZoomOnRoll->isChecked());
  EXPECT_EQ(dialog.Ui().cbxMeasurementUnits->currentIndex(), 2);
  EXPECT_EQ(dialog.Ui().cbxMeasurementUnits->currentText(), "Millimeters");
  EXPECT_EQ(dialog.Ui().colorBox->currentIndex(), 14);
  EXPECT_EQ(dialog.Ui().colorBox->ColorValue(), TColor(0x000080));
  EXPECT_EQ(dialog.Ui().zoomStepBox->Value(), 7);
  EXPECT_FALSE(dialog.Changed());
  EXPECT_TRUE(Same(dialog.Values(), record));
}

TEST_F(PreferencesDialogTest, TextsAndLayout) {
  TdxfmOptions dialog;
  dialog.Load(SampleRecord());
  EXPECT_EQ(dialog.windowTitle(), "Options");
  EXPECT_EQ(dialog.Ui().pageControl->tabText(0), "General");
  EXPECT_EQ(dialog.Ui().chbxShowMargins->text(), "&Margins ");
  EXPECT_EQ(dialog.Ui().chbxZoomOnRoll->text(), "&Zoom on roll with IntelliMouse");
  ASSERT_EQ(dialog.Ui().cbxMeasurementUnits->count(), 3);
  EXPECT_EQ(dialog.Ui().cbxMeasurementUnits->itemText(0), "Default");
  EXPECT_EQ(dialog.Ui().cbxMeasurementUnits->itemText(1), "Inches");
  // "Auto" and the twenty pure colours, no custom entry.
  ASSERT_EQ(dialog.Ui().colorBox->EntryCount(), 21);
  EXPECT_EQ(dialog.Ui().colorBox->EntryName(0), "Auto");
  EXPECT_EQ(dialog.Ui().colorBox->EntryColor(0), clWindowText);
  EXPECT_EQ(dialog.Ui().colorBox->EntryName(1), "Black");
  EXPECT_EQ(dialog.Ui().colorBox->EntryName(20), "White");
  EXPECT_EQ(dialog.Ui().colorBox->CustomColorIndex(), -1);
  EXPECT_EQ(dialog.Ui().zoomStepBox->text(), "7 %");
  EXPECT_EQ(dialog.size(), QSize(456, 246));
  EXPECT_TRUE(dialog.Ui().btnHelp->isHidden());
  EXPECT_EQ(dialog.Ui().btnOk->x(), 292);
  EXPECT_EQ(dialog.Ui().btnCancel->x(), 372);
}

TEST_F(PreferencesDialogTest, WithAHelpContextHelpKeepsTheRightPlace) {
  const int old = dxPreferencesDialogHelpContext;
  dxPreferencesDialogHelpContext = 7;
  TdxfmOptions dialog;
  dxPreferencesDialogHelpContext = old;
  EXPECT_FALSE(dialog.Ui().btnHelp->isHidden());
  EXPECT_TRUE(dialog.windowFlags() & Qt::WindowContextHelpButtonHint);
  EXPECT_EQ(dialog.Ui().btnOk->x(), 212);
  EXPECT_EQ(dialog.Ui().btnCancel->x(), 292);
  EXPECT_EQ(dialog.Ui().btnHelp->x(), 372);
}

TEST_F(PreferencesDialogTest, ConfirmedChangesComeBack) {
  TdxPreviewPreferences record = SampleRecord();
  EXPECT_TRUE(Run(&record, [](TdxfmOptions& dialog) {
    ClickButton(dialog.Ui().chbxShowMargins);
    ClickButton(dialog.Ui().chbxShowMarginsHints);
    ClickButton(dialog.Ui().chbxZoomOnRoll);
    EXPECT_TRUE(dialog.Changed());
    dialog.Ui().cbxMeasurementUnits->setFocus(Qt::TabFocusReason);
    Key(Qt::Key_Up);  // Millimeters -> Inches
    dialog.Ui().colorBox->setFocus(Qt::TabFocusReason);
    Key(Qt::Key_Down);  // Maroon -> Purple
    dialog.Ui().zoomStepBox->setFocus(Qt::TabFocusReason);
    Type("15");
    Key(Qt::Key_Return);
  }));
  EXPECT_EQ(runs_, 1);
  EXPECT_FALSE(record.ShowMargins);
  EXPECT_TRUE(record.ShowMarginHints);
  EXPECT_TRUE(record.ShowMarginHintsWhileDragging);
  EXPECT_TRUE(record.ZoomOnMouseRoll);
  EXPECT_EQ(record.MeasurementUnits, 1);
  EXPECT_EQ(record.MarginColor, TColor(0x800080));
  EXPECT_EQ(record.ZoomStep, 15);
}

TEST_F(PreferencesDialogTest, CancelEscapeAndCloseKeepTheRecord) {
  const std::function<void(TdxfmOptions&)> leaves[] = {
      [](TdxfmOptions& d) { ClickButton(d.Ui().btnCancel); },
      [](TdxfmOptions&) { Key(Qt::Key_Escape); },
      [](TdxfmOptions& d) { d.close(); },
  };
  for (const auto& leave : leaves) {
    TdxPreviewPreferences record = SampleRecord();
    EXPECT_FALSE(Run(&record, [&](TdxfmOptions& dialog) {
      ClickButton(dialog.Ui().chbxShowMargins);
      dialog.Ui().zoomStepBox->ButtonClick(btLine, true);
      EXPECT_TRUE(dialog.Changed());
      leave(dialog);
    }));
    EXPECT_TRUE(Same(record, SampleRecord()));
  }
}

TEST_F(PreferencesDialogTest, OkWithoutChangeAnswersFalse) {
  TdxPreviewPreferences record = SampleRecord();
  EXPECT_FALSE(Run(&record, [](TdxfmOptions& dialog) { ClickButton(dialog.Ui().btnOk); }));
  EXPECT_EQ(runs_, 1);
  EXPECT_TRUE(Same(record, SampleRecord()));
}

TEST_F(PreferencesDialogTest, NoRecordNoDialog) {
  EXPECT_FALSE(Run(nullptr, [](TdxfmOptions& dialog) { ClickButton(dialog.Ui().btnOk); }));
  EXPECT_EQ(runs_, 0);
}

TEST_F(PreferencesDialogTest, UnlistedColourComesBackAsAuto) {
  TdxPreviewPreferences record = SampleRecord();
  record.MarginColor = 0x123456;
  EXPECT_TRUE(Run(&record, [](TdxfmOptions& dialog) {
    EXPECT_EQ(dialog.Ui().colorBox->currentIndex(), 0);
    EXPECT_EQ(dialog.Ui().colorBox->currentText().toStdString(), "Auto");
    ClickButton(dialog.Ui().chbxShowMargins);
    ClickButton(dialog.Ui().btnOk);
  }));
  EXPECT_EQ(record.MarginColor, clWindowText);
  EXPECT_FALSE(record.ShowMargins);
}

TEST_F(PreferencesDialogTest, ZoomStepIsLimited) {
  TdxPreviewPreferences record = SampleRecord();
  record.ZoomStep = 0;  // as in a zeroed record
  EXPECT_TRUE(Run(&record, [](TdxfmOptions& dialog) {
    EXPECT_EQ(dialog.Ui().zoomStepBox->Value(), 1);
    dialog.Ui().zoomStepBox->setFocus(Qt::TabFocusReason);
    Type("35");
    ClickButton(dialog.Ui().btnOk);
  }));
  EXPECT_EQ(record.ZoomStep, 20);

  EXPECT_TRUE(Run(&record, [](TdxfmOptions& dialog) {
    dialog.Ui().zoomStepBox->setFocus(Qt::TabFocusReason);
    Key(Qt::Key_Backspace);
    Key(Qt::Key_Return);
  }));
  EXPECT_EQ(record.ZoomStep, 1);
}

TEST_F(PreferencesDialogTest, ZoomOnRollNeedsAWheel) {
  dxPSSetMouseWheelPresent(false);
  TdxfmOptions without;
  without.Load(SampleRecord());
  EXPECT_FALSE(without.Ui().chbxZoomOnRoll->isEnabled());
  dxPSSetMouseWheelPresent(true);
  TdxfmOptions with;
  with.Load(SampleRecord());
  EXPECT_TRUE(with.Ui().chbxZoomOnRoll->isEnabled());
}

TEST_F(PreferencesDialogTest, LabelsFocusTheirControls) {
  TdxPreviewPreferences record = SampleRecord();
  Run(&record, [](TdxfmOptions& dialog) {
    QTest::mousePress(dialog.Ui().lblZoomStep, Qt::LeftButton, {}, QPoint(3, 3));
    EXPECT_EQ(QApplication::focusWidget(), dialog.Ui().zoomStepBox);
    QTest::mouseRelease(dialog.Ui().lblZoomStep, Qt::LeftButton, {}, QPoint(3, 3));
    QTest::mousePress(dialog.Ui().lblMeasurementUnits, Qt::LeftButton, {}, QPoint(3, 3));
    EXPECT_EQ(dialog.Ui().cbxMeasurementUnits->view()->isVisible(), true);
    QTest::mouseRelease(dialog.Ui().lblMeasurementUnits, Qt::LeftButton, {}, QPoint(3, 3));
    dialog.Ui().cbxMeasurementUnits->hidePopup();
    EXPECT_EQ(QApplication::focusWidget(), dialog.Ui().cbxMeasurementUnits);
    Key(Qt::Key_Escape);
  });
}

}  // namespace
