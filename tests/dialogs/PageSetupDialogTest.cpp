// The page setup dialog, driven through its controls on the offscreen
// platform: margin limits and the two margin checks, "Fix" and "Restore
// Original", paper choice and orientation, permissions and options, header
// and footer texts, fonts and backgrounds, scaling, the closing rules, the
// write-back to the style (only after OK with a change) and to a report link,
// and the background palette.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "dialogs/FillEffectsDialog.h"
#include "dialogs/BackgroundPalette.h"
#include "editors/ColorDialog.h"
#include "dialogs/FormatDialogs.h"
#include "dialogs/FunctionToolBar.h"
#include "dialogs/PageSetupDialog.h"
#include "engine/ComponentPrinter.h"
#include "layout/HeaderFooterFunctions.h"
#include "layout/PrintDevice.h"
#include "platform/Clipboard.h"
#include "platform/EnumBits.h"
#include "platform/MessageDialogs.h"
#include "preview/PreviewControl.h"
#include "report/EngineUtilities.h"
#include "tests/TestSupport.h"
#include "tests/editors/DialogControlsSupport.h"
#include "tests/ModalAnswers.h"
#include "tests/dialogs/DialogAnswers.h"

namespace {

using namespace PrintBackend;

// ---- A printer described by hand ---------------------------------------------------------

class PgsPrintDevice : public TdxPrintDevice {
 public:
  std::vector<TPrinterEntry> Printers;
  std::map<std::string, TPrinter> Descriptions;
  std::string Default;

  void Add(const TPrinter& printer) {
    Printers.push_back({printer.Name(), true, false});
    Descriptions.insert_or_assign(printer.Name(), printer);
    Default = printer.Name();
  }
  std::string DefaultPrinterName() const override { return Default; }

 protected:
  std::vector<TPrinterEntry> EnumPrinters() override { return Printers; }
  std::unique_ptr<TPrinter> OpenPrinter(const std::string& name) override {
    auto it = Descriptions.find(name);
    return it == Descriptions.end() ? nullptr : std::make_unique<TPrinter>(it->second);
  }
};

TPrinterPaper MakePaper(int kind, const std::string& name, int width, int height, int margin) {
  TPrinterPaper p;
  p.Kind = kind;
  p.Name = name;
  p.Width = width;
  p.Height = height;
  p.Margins = TRect(margin, margin, margin, margin);
  p.Media = "media-" + std::to_string(kind);
  return p;
}

// A4 first (its default paper), 5 mm unprintable on every side at 300 dpi;
// custom sizes from 90 x 120 mm to 400 x 600 mm.
TPrinter MakeTestPrinter() {
  std::vector<TPrinterPaper> papers = {
      MakePaper(9, "A4", 2100, 2970, 500),
      MakePaper(1, "Letter", 2159, 2794, 500),
      MakePaper(20, "Envelope #10", 1048, 2413, 500),
      MakePaper(256, "Custom Size", 2100, 2970, 500),
  };
  std::vector<TPrinterBin> bins = {{7, "Automatically Select", ""}, {1, "Upper Tray", "upper"}};
  TPrinterSettings s;
  s.Fields = DM_ORIENTATION | DM_PAPERSIZE | DM_PAPERLENGTH | DM_PAPERWIDTH | DM_COPIES | DM_DEFAULTSOURCE |
             DM_PRINTQUALITY | DM_COLOR;
  s.PaperSize = 9;
  s.DefaultSource = 7;
  s.PrintQuality = 300;
  TPrinter printer("Test Printer", s, std::move(papers), std::move(bins));
  printer.SetLimits(99, TSize{4000, 6000}, TSize{900, 1200});
  return printer;
}

// ---- A report link with a counted pagination ---------------------------------------------

class TPgsTestRenderInfo : public TdxPSReportRenderInfo {
  DX_CLASS(TPgsTestRenderInfo, TdxPSReportRenderInfo)

 public:
  void Calculate() override { ++Calculations; }
  int Calculations = 0;
};

class TPgsTestLink : public TBasedxReportLink {
  DX_CLASS(TPgsTestLink, TBasedxReportLink)

 public:
  void ConstructReport(TdxReportCells& cells) override {
    TBasedxReportLink::ConstructReport(cells);
    cells.ClearItems();
    cells.Cells()->SetBounds(0, 0, 200, 100);
  }
  TdxClass RenderInfoClass() const override { return TPgsTestRenderInfo::StaticClass(); }
  int Calculations() { return dynamic_cast<TPgsTestRenderInfo&>(RenderInfo()).Calculations; }
};

// ---- Input ------------------------------------------------------------------------------

// Replaces the box's text as typing would.
void TypeInto(QLineEdit* box, const std::string& text) {
  box->setFocus();
  box->selectAll();
  QTest::keyClicks(box, QString::fromStdString(text));
}

int RowOfKind(QListWidget* list, int kind) {
  for (int i = 0; i < list->count(); ++i)
    if (list->item(i)->data(Qt::UserRole + 2).toInt() == kind) return i;
  return -1;
}

// The window system activates a shown window a little later.
void Activate(QWidget& w) {
  w.activateWindow();
  for (int i = 0; i < 50 && !w.isActiveWindow(); ++i) QApplication::processEvents();
}

// The focus is on w or inside it.
bool FocusIn(QWidget* w) {
  QWidget* focus = QApplication::focusWidget();
  return focus && (focus == w || w->isAncestorOf(focus));
}

struct WarningCall {
  TdxPageSetupWarning Kind;
  std::string Text;
  std::vector<std::string> Buttons;
};

// ---- Fixture ----------------------------------------------------------------------------

class PageSetupDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dxPSRegisterPrintStyles();
    savedStyleDialog_ = dxPSPrintStyleDialogs().PageSetup;
    dxPSRegisterPageSetupDialog();
    auto device = std::make_unique<PgsPrintDevice>();
    if (withPrinter_) device->Add(MakeTestPrinter());
    savedDevice_ = dxReplacePrintDevice(std::move(device));
    AnswerMessageBoxes([this](TMessageBoxKind, const std::string&, const std::string& text) {
      Messages.push_back(text);
      return false;
    });
    dxPSSetBeepHook([this] { ++Beeps; });
    AnswerPageSetupWarnings(
        [this](TdxPageSetupWarning kind, const std::string& text, const std::vector<std::string>& buttons) {
          Warnings.push_back({kind, text, buttons});
          return WarningAnswer;
        });
    style.PrinterPage().SetMeasurementUnits(muMillimeters);
    style.PrinterPage().SetDMPaper(9);
    style.PrinterPage().SetOrientation(poPortrait);
  }
  void TearDown() override {
    AnswerModal<TdxfmPageSetupDialog>(nullptr);
    AnswerPageSetupWarnings(nullptr);
    AnswerFontDialogs(nullptr);
    AnswerModal<TdxfmColorPalette>(nullptr);
    AnswerMessageBoxes(nullptr);
    dxPSSetBeepHook(nullptr);
    dxPSUnregisterPageSetupDialog();
    dxPSPrintStyleDialogs().PageSetup = savedStyleDialog_;
    dxReplacePrintDevice(std::move(savedDevice_));
  }

  // Runs the style's page setup; body drives the shown window.
  bool RunDialog(TBasedxPrintStyle& s, const std::function<void(TdxfmPageSetupDialog&)>& body, int page = 0,
                 bool* preview = nullptr, bool* print = nullptr) {
    bool ran = false;
    AnswerModal<TdxfmPageSetupDialog>([&](TdxfmPageSetupDialog& w) {
      ran = true;
      Activate(w);
      w.Ui().warningPane->SetAnimationSpeed(0);
      body(w);
    });
    const bool result = s.PageSetup(page, preview, print);
    AnswerModal<TdxfmPageSetupDialog>(nullptr);
    EXPECT_TRUE(ran);
    return result;
  }
  bool RunDialog(const std::function<void(TdxfmPageSetupDialog&)>& body, int page = 0) {
    return RunDialog(style, body, page);
  }

  static double Box(TdxfmPageSetupDialog& w, TdxMarginBox box) { return w.Ui().marginBoxes[box]->Value(); }
  // Types a value into a margin box and leaves it.
  static void SetMargin(TdxfmPageSetupDialog& w, TdxMarginBox box, const std::string& text) {
    TypeInto(w.Ui().marginBoxes[box], text);
    w.Ui().cancel->setFocus();
  }

  bool withPrinter_ = true;
  LocaleScope locale_{QLocale::c()};
  QObject owner;
  TdxPSPrintStyle style;
  std::vector<std::string> Messages;
  std::vector<WarningCall> Warnings;
  int WarningAnswer = 0;
  int Beeps = 0;

 private:
  std::function<bool(TBasedxPrintStyle&, int, bool*, bool*)> savedStyleDialog_;
  std::unique_ptr<TdxPrintDevice> savedDevice_;
};

// ---- Captions and the component --------------------------------------------------------

TEST_F(PageSetupDialogTest, CaptionTellsTheStyleOnlyUnderAManager) {
  TdxPageSetupDialog dialog;
  EXPECT_EQ(dialog.DialogCaption(style), "Page Setup");
  EXPECT_FALSE(dialog.IsTitleStored());
  TdxPrintStyleManager manager(&owner);
  TBasedxPrintStyle* managed = manager.AddStyle(TdxPSPrintStyle::StaticClass());
  managed->SetStyleCaption("Standard");
  EXPECT_EQ(dialog.DialogCaption(*managed), "Page Setup: Standard");
  managed->SetStyleCaption("");
  EXPECT_EQ(dialog.DialogCaption(*managed), "Page Setup ");

  // The window shows it, and forgets a style that is destroyed.
  managed->SetStyleCaption("Standard");
  std::string caption;
  RunDialog(*managed, [&](TdxfmPageSetupDialog& w) { caption = w.windowTitle().toStdString(); });
  EXPECT_EQ(caption, "Page Setup: Standard");
  dialog.SetPrintStyle(managed);
  delete managed;
  EXPECT_EQ(dialog.PrintStyle(), nullptr);
  EXPECT_FALSE(dialog.Execute());
}

// ---- Margins ----------------------------------------------------------------------------

TEST_F(PageSetupDialogTest, A4MillimetreMarginLimitsAndTheMarginCheck) {
  RunDialog(
      [&](TdxfmPageSetupDialog& w) {
        EXPECT_EQ(w.Ui().tabs->currentIndex(), int(pstMargins));
        EXPECT_EQ(w.Ui().marginBoxes[mbTop]->LegendText(), "mm");
        EXPECT_EQ(w.Ui().paperWidth->LegendText(), "mm");
        for (TdxMarginBox box : {mbTop, mbBottom, mbHeader, mbFooter}) {
          EXPECT_DOUBLE_EQ(w.Ui().marginBoxes[box]->MinValue(), 0);
          EXPECT_DOUBLE_EQ(w.Ui().marginBoxes[box]->MaxValue(), 247);
        }
        EXPECT_DOUBLE_EQ(w.Ui().marginBoxes[mbLeft]->MaxValue(), 160);
        EXPECT_DOUBLE_EQ(Box(w, mbTop), 12.7);
        EXPECT_DOUBLE_EQ(Box(w, mbHeader), 6.35);
        EXPECT_FALSE(w.MarginsInvalid());
        EXPECT_FALSE(w.Ui().fix->isEnabled());

        // With header 10 the footer may go up to 237.
        SetMargin(w, mbHeader, "10");
        SetMargin(w, mbFooter, "238");
        EXPECT_TRUE(w.MarginsInvalid());
        EXPECT_EQ(w.FirstInvalidMargin(), std::optional<TdxMarginBox>(mbFooter));
        EXPECT_TRUE(w.Ui().warningPane->State());
        EXPECT_EQ(w.Ui().warningPane->Text(), "One or more margins has invalid values");
        EXPECT_TRUE(w.Ui().fix->isEnabled());
        SetMargin(w, mbFooter, "237");
        SetMargin(w, mbTop, "10");
        SetMargin(w, mbBottom, "237");
        EXPECT_FALSE(w.MarginsInvalid());
        EXPECT_FALSE(w.Ui().warningPane->State());

        // With header 10 and bottom 20 the top may range 10 .. 227.
        SetMargin(w, mbFooter, "5");
        SetMargin(w, mbBottom, "20");
        SetMargin(w, mbTop, "227");
        EXPECT_FALSE(w.MarginsInvalid());
        SetMargin(w, mbTop, "228");
        EXPECT_EQ(w.FirstInvalidMargin(), std::optional<TdxMarginBox>(mbTop));
        SetMargin(w, mbTop, "9");
        EXPECT_EQ(w.FirstInvalidMargin(), std::optional<TdxMarginBox>(mbTop));
        SetMargin(w, mbTop, "10");
        EXPECT_FALSE(w.MarginsInvalid());
        EXPECT_TRUE(w.MarginsEdited());
        EXPECT_TRUE(w.Modified());
        // A box takes nothing beyond its limits.
        SetMargin(w, mbLeft, "500");
        EXPECT_DOUBLE_EQ(Box(w, mbLeft), 160);
        w.CloseWithCancel();
      },
      pstMargins);
}

TEST_F(PageSetupDialogTest, FixBringsInvalidValuesBackAndRestorePutsTheOriginalsBack) {
  RunDialog(
      [&](TdxfmPageSetupDialog& w) {
        EXPECT_FALSE(w.Ui().restore->isEnabled());
        SetMargin(w, mbHeader, "100");
        SetMargin(w, mbTop, "50");
        ASSERT_TRUE(w.MarginsInvalid());
        EXPECT_FALSE(w.MarginsOutside());
        EXPECT_TRUE(w.Ui().restore->isEnabled());
        // The sample hides its lines while the values are invalid.
        EXPECT_FALSE(w.Ui().sample->Margins().Top().Visible());
        w.Ui().fix->click();
        EXPECT_FALSE(w.MarginsInvalid());
        EXPECT_FALSE(w.FirstInvalidMargin());
        EXPECT_DOUBLE_EQ(Box(w, mbHeader), 100);
        EXPECT_DOUBLE_EQ(Box(w, mbTop), 100);
        EXPECT_FALSE(w.Ui().fix->isEnabled());
        EXPECT_TRUE(w.Ui().sample->Margins().Top().Visible());
        EXPECT_EQ(w.Ui().sample->Margins().Top().Value(), 1000);
        EXPECT_EQ(w.Ui().sample->Margins().Header().Value(), 1000);

        w.Ui().restore->click();
        EXPECT_DOUBLE_EQ(Box(w, mbHeader), 6.35);
        EXPECT_DOUBLE_EQ(Box(w, mbTop), 12.7);
        EXPECT_EQ(w.Ui().sample->Margins().Header().Value(), 64);
        EXPECT_FALSE(w.MarginsInvalid());
        w.CloseWithCancel();
      },
      pstMargins);
  EXPECT_EQ(style.PrinterPage().Header(), 6350);
}

TEST_F(PageSetupDialogTest, PrintableCheckUsesThePrintersOffsetsAndFixRaisesToThem) {
  RunDialog(
      [&](TdxfmPageSetupDialog& w) {
        TdxPrintDevice& device = GetPrintDevice();
        const TDeviceCaps& caps = device.InfoContext();
        const double x = device.PhysicalOffset(0) * 25.4 / caps.LogPixelsX;
        const double y = device.PhysicalOffset(1) * 25.4 / caps.LogPixelsY;
        EXPECT_NEAR(x, 5.0, 0.1);
        EXPECT_DOUBLE_EQ(w.PrintableOffsets().first, x);
        EXPECT_DOUBLE_EQ(w.PrintableOffsets().second, y);
        EXPECT_FALSE(w.MarginsOutside());

        SetMargin(w, mbLeft, "3");
        EXPECT_TRUE(w.MarginsOutside());
        EXPECT_FALSE(w.MarginsInvalid());
        EXPECT_EQ(w.FirstOutsideMargin(), std::optional<TdxMarginBox>(mbLeft));
        EXPECT_EQ(w.Ui().warningPane->Text(), "One or more margins are set outside the printable area of the page");
        SetMargin(w, mbFooter, "2");
        EXPECT_EQ(w.FirstOutsideMargin(), std::optional<TdxMarginBox>(mbFooter));
        // Top and bottom are not measured against the printer.
        SetMargin(w, mbTop, "7");
        w.Ui().fix->click();
        EXPECT_FALSE(w.MarginsOutside());
        EXPECT_GE(Box(w, mbLeft), x);
        EXPECT_LT(Box(w, mbLeft), x + 0.2);
        EXPECT_GE(Box(w, mbFooter), y);
        EXPECT_DOUBLE_EQ(Box(w, mbRight), 12.7);  // was inside already
        EXPECT_FALSE(w.Ui().warningPane->State());
        w.CloseWithCancel();
      },
      pstMargins);
}

TEST_F(PageSetupDialogTest, OKWithMarginsOutsideThePrintableAreaOffersFixOrIgnore) {
  WarningAnswer = 0;  // "&Fix"
  EXPECT_TRUE(RunDialog(
      [&](TdxfmPageSetupDialog& w) {
        SetMargin(w, mbLeft, "2");
        w.Ui().ok->click();
        EXPECT_FALSE(w.Running());
      },
      pstMargins));
  ASSERT_EQ(Warnings.size(), 1u);
  EXPECT_EQ(Warnings[0].Kind, pswOutsidePrintableArea);
  EXPECT_EQ(Warnings[0].Text,
            "One or more margins are set outside the printable area of the page.\n"
            "Choose the Fix button to increase the appropriate margins.");
  EXPECT_EQ(Warnings[0].Buttons, (std::vector<std::string>{"&Fix", "&Ignore"}));
  EXPECT_GE(style.PrinterPage().Margins().Left(), 4900);
  EXPECT_GT(Beeps, 0);

  // Ignore goes on to the margin check: "Restore Original" there, and the
  // dialog closes with the source's values.
  Warnings.clear();
  int answers = 0;
  AnswerPageSetupWarnings([&](TdxPageSetupWarning kind, const std::string&, const std::vector<std::string>& b) {
    Warnings.push_back({kind, "", b});
    return answers++ == 0 ? 1 : 1;  // Ignore, then Restore Original
  });
  const int leftBefore = style.PrinterPage().Margins().Left();
  EXPECT_TRUE(RunDialog(
      [&](TdxfmPageSetupDialog& w) {
        SetMargin(w, mbHeader, "2");
        SetMargin(w, mbTop, "1");
        ASSERT_TRUE(w.MarginsInvalid());
        w.Ui().ok->click();
      },
      pstMargins));
  ASSERT_EQ(Warnings.size(), 2u);
  EXPECT_EQ(Warnings[1].Kind, pswInvalidMargins);
  EXPECT_EQ(Warnings[1].Buttons, (std::vector<std::string>{"&Fix", "Restore &Original", "Close"}));
  EXPECT_EQ(style.PrinterPage().Header(), 6350);
  EXPECT_EQ(style.PrinterPage().Margins().Top(), 12700);
  EXPECT_EQ(style.PrinterPage().Margins().Left(), leftBefore);
}

TEST_F(PageSetupDialogTest, LeavingTheMarginsTabWithInvalidValuesIsRefused) {
  RunDialog(
      [&](TdxfmPageSetupDialog& w) {
        SetMargin(w, mbHeader, "100");
        SetMargin(w, mbTop, "50");
        WarningAnswer = 2;  // "Close": nothing changes
        w.Ui().tabs->setCurrentIndex(pstPage);
        EXPECT_EQ(w.Ui().tabs->currentIndex(), int(pstMargins));
        ASSERT_EQ(Warnings.size(), 1u);
        EXPECT_EQ(Warnings[0].Kind, pswInvalidMargins);
        EXPECT_TRUE(w.MarginsInvalid());
        EXPECT_EQ(QApplication::focusWidget(), w.Ui().marginBoxes[mbTop]);
        WarningAnswer = 0;  // "&Fix": fixed, but the tab still stays
        w.Ui().tabs->setCurrentIndex(pstPage);
        EXPECT_EQ(w.Ui().tabs->currentIndex(), int(pstMargins));
        EXPECT_FALSE(w.MarginsInvalid());
        w.Ui().tabs->setCurrentIndex(pstPage);
        EXPECT_EQ(w.Ui().tabs->currentIndex(), int(pstPage));
        w.CloseWithCancel();
      },
      pstMargins);
}

TEST_F(PageSetupDialogTest, SampleDrawsTheGridBetweenTheMarginLinesOnlyWhileValid) {
  RunDialog(
      [&](TdxfmPageSetupDialog& w) {
        TdxPreview* sample = w.Ui().sample;
        ASSERT_EQ(sample->PageCount(), 1);
        const TRect page = sample->Pages()[0].Bounds;
        auto px = [&](int tenths) { return sample->LengthToZoomedPixels(tenths); };
        const TdxPreviewMargins& m = sample->Margins();
        const int left = page.Left + px(m[pmLeft].Value()), top = page.Top + px(m[pmTop].Value());
        auto paint = [&] {
          QImage image(sample->width(), sample->height(), QImage::Format_RGB32);
          image.fill(Qt::white);
          QPainter painter(&image);
          {
            TCanvas canvas(painter);
            w.DrawSampleContent(canvas, page);
          }
          painter.end();
          return image;
        };
        QImage image = paint();
        EXPECT_EQ(PixelRGB(image, left, top), kBtnFace);
        EXPECT_EQ(PixelRGB(image, left + 15, top + 3), kBtnFace);  // the second column
        EXPECT_EQ(PixelRGB(image, left + 5, top + 7), kBtnFace);   // the second row
        EXPECT_EQ(PixelRGB(image, left + 7, top + 3), 0xFFFFFFu);  // inside a cell
        EXPECT_EQ(PixelRGB(image, left - 2, top + 3), 0xFFFFFFu);  // the left margin stays empty

        // Centring moves the grid.
        w.Ui().centerH->click();
        EXPECT_TRUE(w.WorkingPage().CenterOnPageH());
        const int width = page.Right - px(m[pmRight].Value()) - left;
        const int shift = (width - (width - 1) / 15 * 15) / 2;
        image = paint();
        EXPECT_EQ(PixelRGB(image, left + shift, top + 3), kBtnFace);
        if (shift > 0) {
          EXPECT_EQ(PixelRGB(image, left, top + 3), 0xFFFFFFu);
        }

        SetMargin(w, mbHeader, "100");
        SetMargin(w, mbTop, "50");
        image = paint();
        EXPECT_EQ(PixelRGB(image, left, top), 0xFFFFFFu);
        w.CloseWithCancel();
      },
      pstMargins);
}

TEST_F(PageSetupDialogTest, DraggingASampleLineSetsItsBoxAndHoldsTheWindowOpen) {
  EXPECT_TRUE(RunDialog(
      [&](TdxfmPageSetupDialog& w) {
        TdxPreview* sample = w.Ui().sample;
        TdxPreviewMargin& left = sample->Margins().Left();
        ASSERT_TRUE(sample->OptionsBehavior() & dxBit(pobAllowDragMargins));
        const TRect page = sample->Pages()[0].Bounds;
        const TPoint start{sample->MarginPos(left), (page.Top + page.Bottom) / 2};
        sample->BeginDragMargin(&left, start);
        // No closing in the middle of a drag.
        EXPECT_FALSE(w.CloseWithOK());
        w.CloseWithCancel();
        EXPECT_TRUE(w.Running());
        const TRect client = sample->ClientRect();
        DragTo(*sample, QPoint(start.X + client.Left + 10, start.Y + client.Top));
        sample->EndDragMargin(true);
        EXPECT_GT(left.Value(), 127);
        EXPECT_DOUBLE_EQ(Box(w, mbLeft), std::round(left.Value() * 10.0) / 100.0);
        EXPECT_TRUE(w.MarginsEdited());
        EXPECT_TRUE(w.Ui().restore->isEnabled());
        w.Ui().ok->click();
        EXPECT_FALSE(w.Running());
      },
      pstMargins));
  EXPECT_GT(style.PrinterPage().Margins().Left(), 12700);
}

TEST_F(PageSetupDialogTest, CustomDrawingGetsTheContentAndTheBands) {
  TdxPageSetupDialog dialog;
  dialog.SetPrintStyle(&style);
  dialog.ActivePageIndex = pstMargins;
  TRect content, header, footer, page;
  TBasedxPrintStyle* drawn = nullptr;
  dialog.OnCustomDrawPreview = [&](TBasedxPrintStyle& s, TCanvas&, const TRect& p, const TRect& c, const TRect& h,
                                   const TRect& f) {
    drawn = &s;
    page = p, content = c, header = h, footer = f;
  };
  AnswerModal<TdxfmPageSetupDialog>([&](TdxfmPageSetupDialog& w) {
    QImage image(200, 200, QImage::Format_RGB32);
    QPainter painter(&image);
    {
      TCanvas canvas(painter);
      w.DrawSampleContent(canvas, w.Ui().sample->Pages()[0].Bounds);
    }
    painter.end();
    EXPECT_EQ(drawn, &w.WorkingStyle());
    w.CloseWithCancel();
  });
  EXPECT_FALSE(dialog.Execute());
  EXPECT_EQ(header.Bottom, content.Top);
  EXPECT_EQ(footer.Top, content.Bottom);
  EXPECT_LT(header.Top, header.Bottom);
  EXPECT_GT(footer.Bottom, footer.Top);
  EXPECT_GT(content.Left, page.Left);
}

// ---- Page tab ---------------------------------------------------------------------------

TEST_F(PageSetupDialogTest, PaperListFollowsThePrinterAndAChoiceSetsSizeAndLimits) {
  RunDialog([&](TdxfmPageSetupDialog& w) {
    QListWidget* list = w.Ui().paperList;
    ASSERT_EQ(list->count(), 4);
    EXPECT_TRUE(list->isEnabled());
    EXPECT_EQ(list->currentRow(), RowOfKind(list, 9));
    EXPECT_TRUE(list->item(RowOfKind(list, 20))->data(Qt::UserRole + 1).toBool());  // an envelope
    EXPECT_FALSE(list->item(RowOfKind(list, 9))->data(Qt::UserRole + 1).toBool());
    // The user-defined paper took the page's size.
    EXPECT_EQ(GetPrintDevice().PaperEntries()->back().Size(), (TPoint{2100, 2970}));
    EXPECT_DOUBLE_EQ(w.Ui().paperWidth->Value(), 210);
    EXPECT_DOUBLE_EQ(w.Ui().paperHeight->Value(), 297);
    EXPECT_DOUBLE_EQ(w.Ui().paperWidth->MinValue(), 90);
    EXPECT_DOUBLE_EQ(w.Ui().paperWidth->MaxValue(), 400);
    EXPECT_DOUBLE_EQ(w.Ui().paperHeight->MinValue(), 120);
    EXPECT_DOUBLE_EQ(w.Ui().paperHeight->MaxValue(), 600);
    EXPECT_EQ(w.Ui().paperSource->count(), 2);
    EXPECT_EQ(w.Ui().paperSource->currentIndex(), 0);

    list->setCurrentRow(RowOfKind(list, 1));  // Letter
    EXPECT_EQ(w.WorkingPage().DMPaper(), 1);
    EXPECT_DOUBLE_EQ(w.Ui().paperWidth->Value(), 215.9);
    EXPECT_DOUBLE_EQ(w.Ui().marginBoxes[mbLeft]->MaxValue(), 165.9);
    EXPECT_EQ(w.Ui().sample->OriginalPageSize().Point(), (TPoint{2159, 2794}));
    EXPECT_TRUE(w.Modified());

    // A size typed by hand takes the page to the matching paper.
    TypeInto(w.Ui().paperWidth, "210");
    TypeInto(w.Ui().paperHeight, "297");
    w.Ui().paperSource->setFocus();
    EXPECT_EQ(w.WorkingPage().DMPaper(), 9);
    EXPECT_EQ(list->currentRow(), RowOfKind(list, 9));
    TypeInto(w.Ui().paperWidth, "150");
    w.Ui().paperSource->setFocus();
    EXPECT_EQ(w.WorkingPage().OrientedPageSize(), (TPoint{150000, 297000}));
    EXPECT_DOUBLE_EQ(w.Ui().marginBoxes[mbLeft]->MaxValue(), 100);

    // A paper source choice goes to the page.
    w.Ui().paperSource->setCurrentIndex(1);
    emit w.Ui().paperSource->activated(1);
    EXPECT_EQ(w.WorkingPage().PaperSource(), 1);
    w.CloseWithCancel();
  });
  EXPECT_EQ(style.PrinterPage().DMPaper(), 9);
}

TEST_F(PageSetupDialogTest, LandscapeExchangesWidthAndHeightWithTheirLimits) {
  EXPECT_TRUE(RunDialog([&](TdxfmPageSetupDialog& w) {
    EXPECT_TRUE(w.Ui().portrait->isChecked());
    w.Ui().landscape->click();
    EXPECT_EQ(w.WorkingPage().Orientation(), poLandscape);
    EXPECT_EQ(w.Ui().orientationPreview->Orientation(), ppoLandscape);
    EXPECT_EQ(w.Ui().sample->Orientation(), ppoLandscape);
    EXPECT_DOUBLE_EQ(w.Ui().paperWidth->Value(), 297);
    EXPECT_DOUBLE_EQ(w.Ui().paperHeight->Value(), 210);
    EXPECT_DOUBLE_EQ(w.Ui().paperWidth->MinValue(), 120);
    EXPECT_DOUBLE_EQ(w.Ui().paperWidth->MaxValue(), 600);
    EXPECT_DOUBLE_EQ(w.Ui().paperHeight->MinValue(), 90);
    EXPECT_DOUBLE_EQ(w.Ui().paperHeight->MaxValue(), 400);
    EXPECT_DOUBLE_EQ(w.Ui().marginBoxes[mbLeft]->MaxValue(), 247);
    EXPECT_DOUBLE_EQ(w.Ui().marginBoxes[mbTop]->MaxValue(), 160);
    w.Ui().portrait->click();
    EXPECT_DOUBLE_EQ(w.Ui().paperWidth->Value(), 210);
    EXPECT_DOUBLE_EQ(w.Ui().paperWidth->MaxValue(), 400);
    w.Ui().landscape->click();
    w.Ui().ok->click();
  }));
  EXPECT_EQ(style.PrinterPage().Orientation(), poLandscape);
  EXPECT_EQ(style.PrinterPage().OrientedPageSize(), (TPoint{297000, 210000}));
}

TEST_F(PageSetupDialogTest, DoubleClickOnAnOrientationButtonClosesWithOK) {
  EXPECT_TRUE(RunDialog([&](TdxfmPageSetupDialog& w) {
    w.Ui().landscape->click();
    DoubleClick(*w.Ui().landscape, QPoint(5, 5));
    EXPECT_FALSE(w.Running());
  }));
  EXPECT_EQ(style.PrinterPage().Orientation(), poLandscape);
}

TEST_F(PageSetupDialogTest, PrintOrderAndShadingGoToThePage) {
  EXPECT_TRUE(RunDialog([&](TdxfmPageSetupDialog& w) {
    EXPECT_TRUE(w.Ui().overThenDown->isChecked());
    DoubleClick(*w.Ui().orderPicture, QPoint(5, 5));
    EXPECT_TRUE(w.Ui().downThenOver->isChecked());
    w.Ui().grayShading->click();
    w.Ui().ok->click();
  }));
  EXPECT_EQ(style.PrinterPage().PageOrder(), poDownThenOver);
  EXPECT_TRUE(style.PrinterPage().GrayShading());
}

TEST_F(PageSetupDialogTest, WithoutPrintersOnlyTheCustomPaperIsOfferedAndTheCheckPasses) {
  dxReplacePrintDevice(std::make_unique<PgsPrintDevice>());
  RunDialog(
      [&](TdxfmPageSetupDialog& w) {
        ASSERT_EQ(w.Ui().paperList->count(), 1);
        EXPECT_EQ(RowOfKind(w.Ui().paperList, 256), 0);
        EXPECT_EQ(w.WorkingPage().OrientedPageSize(), (TPoint{210000, 297000}));
        EXPECT_EQ(w.PrintableOffsets(), (std::pair<double, double>{0, 0}));
        SetMargin(w, mbLeft, "0");
        SetMargin(w, mbHeader, "0");
        EXPECT_FALSE(w.MarginsOutside());
        w.CloseWithCancel();
      },
      pstMargins);
  // Without custom sizes nothing is left: the list is empty and disabled.
  style.AllowCustomPaperSizes = false;
  RunDialog([&](TdxfmPageSetupDialog& w) {
    EXPECT_EQ(w.Ui().paperList->count(), 0);
    EXPECT_FALSE(w.Ui().paperList->isEnabled());
    EXPECT_EQ(w.WorkingPage().DMPaper(), 9);
    w.CloseWithCancel();
  });
}

// ---- Permissions and options ------------------------------------------------------------

TEST_F(PageSetupDialogTest, PermissionsLockTheirControls) {
  style.AllowChangePaper = false;
  style.AllowChangeOrientation = false;
  style.AllowChangeMargins = false;
  style.AllowCustomPaperSizes = false;
  style.AllowChangeHFText = false;
  style.AllowChangeScale = false;
  RunDialog(
      [&](TdxfmPageSetupDialog& w) {
        // The Scaling tab is gone, so the Page tab opens.
        EXPECT_FALSE(w.TabVisible(pstScaling));
        EXPECT_EQ(w.Ui().tabs->currentIndex(), int(pstPage));
        EXPECT_FALSE(w.Ui().paperList->isEnabled());
        EXPECT_EQ(RowOfKind(w.Ui().paperList, 256), -1);  // no user-defined paper
        EXPECT_EQ(w.Ui().paperList->count(), 3);
        EXPECT_FALSE(w.Ui().portrait->isEnabled());
        EXPECT_FALSE(w.Ui().landscape->isEnabled());
        EXPECT_TRUE(w.Ui().paperWidth->isReadOnly());
        for (TdxMarginBox box : {mbTop, mbBottom, mbLeft, mbRight, mbHeader, mbFooter}) {
          EXPECT_TRUE(w.Ui().marginBoxes[box]->isReadOnly());
          EXPECT_EQ(w.Ui().marginBoxes[box]->focusPolicy(), Qt::ClickFocus);
          EXPECT_EQ(w.Ui().marginBoxes[box]->palette().color(QPalette::Base), ColorToQColor(clBtnFace));
        }
        EXPECT_FALSE(w.Ui().sample->OptionsBehavior() & dxBit(pobAllowDragMargins));
        // A spin step on a locked box only beeps.
        const int beeps = Beeps;
        w.Ui().marginBoxes[mbTop]->Step(1, btLine, btNext);
        EXPECT_EQ(Beeps, beeps + 1);
        EXPECT_DOUBLE_EQ(Box(w, mbTop), 12.7);
        EXPECT_FALSE(w.Ui().restore->isEnabled());
        EXPECT_TRUE(w.Ui().textBoxes[hfbHeaderLeft]->isReadOnly());
        w.CloseWithCancel();
      },
      pstScaling);
}

TEST_F(PageSetupDialogTest, OptionsHideAndDisableGroupsAndTabs) {
  TdxPageSetupDialog dialog;
  dialog.SetPrintStyle(&style);
  dialog.OptionsVisible = dxAllPageSetupDlgOptions & ~(dxBit(psoMargins) | dxBit(psoCenterOnPage) |
                                                       dxBit(psoStyleCaption) | dxBit(psoHFFunctions));
  dialog.OptionsEnabled = dxAllPageSetupDlgOptions & ~(dxBit(psoPageOrder) | dxBit(psoHFBackground));
  dialog.HFMode = hfmOneSection;
  dialog.ActivePageIndex = pstMargins;
  AnswerModal<TdxfmPageSetupDialog>([&](TdxfmPageSetupDialog& w) {
    EXPECT_FALSE(w.TabVisible(pstMargins));
    EXPECT_EQ(w.Ui().tabs->currentIndex(), int(pstPage));
    EXPECT_TRUE(w.TabVisible(pstHeaderFooter));
    EXPECT_FALSE(w.Ui().overThenDown->isEnabled());
    EXPECT_FALSE(w.Ui().orderPicture->isEnabled());
    EXPECT_FALSE(w.Ui().backgroundButtons[0]->isEnabled());
    EXPECT_TRUE(w.Ui().fontButtons[0]->isEnabled());
    EXPECT_TRUE(w.Ui().stylePanel->isHidden());
    EXPECT_TRUE(w.Ui().functionsGroup->isHidden());
    EXPECT_FALSE(w.Ui().textBoxes[hfbHeaderLeft]->isHidden());
    EXPECT_TRUE(w.Ui().textBoxes[hfbHeaderCenter]->isHidden());
    EXPECT_TRUE(w.Ui().textBoxes[hfbFooterRight]->isHidden());
    w.CloseWithCancel();
  });
  dialog.Execute();

  // The header and footer tab goes when everything on it is hidden.
  dialog.OptionsVisible = dxAllPageSetupDlgOptions &
                          ~(dxBit(psoHFText) | dxBit(psoHFFont) | dxBit(psoHFBackground) | dxBit(psoHFFunctions) |
                            dxBit(psoHFVertAlignment) | dxBit(psoHFReverse));
  AnswerModal<TdxfmPageSetupDialog>([&](TdxfmPageSetupDialog& w) {
    EXPECT_FALSE(w.TabVisible(pstHeaderFooter));
    EXPECT_TRUE(w.TabVisible(pstMargins));
    w.CloseWithCancel();
  });
  dialog.Execute();
}

TEST_F(PageSetupDialogTest, HiddenStyleNamePanelMakesTheWindowShorter) {
  TdxPageSetupDialog dialog;
  dialog.SetPrintStyle(&style);
  int withPanel = 0, withoutPanel = 0, panel = 0;
  AnswerModal<TdxfmPageSetupDialog>([&](TdxfmPageSetupDialog& w) {
    withPanel = w.height();
    panel = w.Ui().stylePanel->height();
    w.CloseWithCancel();
  });
  dialog.Execute();
  dialog.OptionsVisible &= ~dxBit(psoStyleCaption);
  AnswerModal<TdxfmPageSetupDialog>([&](TdxfmPageSetupDialog& w) {
    withoutPanel = w.height();
    w.CloseWithCancel();
  });
  dialog.Execute();
  EXPECT_GT(panel, 0);
  EXPECT_EQ(withPanel - withoutPanel, panel);
}

TEST_F(PageSetupDialogTest, ButtonsMoveWhenTheirNeighboursAreHidden) {
  TdxPageSetupDialog dialog;
  dialog.SetPrintStyle(&style);
  QRect print, preview, ok, cancel, help;
  AnswerModal<TdxfmPageSetupDialog>([&](TdxfmPageSetupDialog& w) {
    print = w.Ui().print->geometry();
    preview = w.Ui().preview->geometry();
    ok = w.Ui().ok->geometry();
    cancel = w.Ui().cancel->geometry();
    help = w.Ui().help->geometry();
    EXPECT_TRUE(w.Ui().help->isHidden());
    EXPECT_TRUE(w.Ui().options->isHidden());  // the standard style has no options dialog
    EXPECT_FALSE(w.Ui().preview->isHidden());
    w.CloseWithCancel();
  });
  dialog.Execute();
  EXPECT_NE(print.x(), preview.x());
  // Without a help context OK and Cancel take the places of Cancel and Help.
  EXPECT_EQ(cancel.x(), help.x());

  dialog.ButtonsVisible &= ~dxBit(psbPrint);
  dialog.HelpContext = 7;
  AnswerModal<TdxfmPageSetupDialog>([&](TdxfmPageSetupDialog& w) {
    EXPECT_TRUE(w.Ui().print->isHidden());
    EXPECT_EQ(w.Ui().preview->geometry().x(), print.x());
    EXPECT_FALSE(w.Ui().help->isHidden());
    EXPECT_EQ(w.Ui().ok->geometry().x() + w.Ui().ok->width() + 6, w.Ui().cancel->geometry().x());
    EXPECT_EQ(w.Ui().cancel->geometry().x(), ok.x());
    w.CloseWithCancel();
  });
  dialog.Execute();

  // Without a wish for a preview result the style's entry hides the button.
  RunDialog(style, [&](TdxfmPageSetupDialog& w) {
    EXPECT_TRUE(w.Ui().preview->isHidden());
    EXPECT_TRUE(w.Ui().print->isHidden());
    w.CloseWithCancel();
  });
}

// ---- Header\Footer ----------------------------------------------------------------------

TEST_F(PageSetupDialogTest, HeaderAndFooterTextsAreEditedAndStored) {
  EXPECT_TRUE(RunDialog(
      [&](TdxfmPageSetupDialog& w) {
        QToolBar* bar = w.Ui().functionBar;
        const std::vector<QToolButton*> functions = dxHFToolBarFunctionButtons(*bar);
        ASSERT_EQ(int(functions.size()), GetHFFunctionLibrary()->Count());
        EXPECT_EQ(dxHFToolBarAutoTextButton(*bar), nullptr);  // no manager
        EXPECT_FALSE(bar->isEnabled());
        EXPECT_EQ(functions[0]->toolTip().toStdString(), GetHFFunctionLibrary()->Functions(0)->Hint());

        QPlainTextEdit* left = w.Ui().textBoxes[hfbHeaderLeft];
        left->setFocus();
        EXPECT_EQ(w.ActiveTextBox(), std::optional<TdxHFSectionBox>(hfbHeaderLeft));
        EXPECT_TRUE(bar->isEnabled());
        EXPECT_TRUE(w.AlignmentButton(taCenterY)->isChecked());
        left->insertPlainText("Report\nPage ");
        functions[0]->click();  // the page number
        w.AlignmentButton(taBottom)->click();

        // Moving to another text box keeps the tool bars.
        QPlainTextEdit* right = w.Ui().textBoxes[hfbFooterRight];
        right->setFocus();
        right->selectAll();
        EXPECT_TRUE(bar->isEnabled());
        EXPECT_EQ(w.ActiveTextBox(), std::optional<TdxHFSectionBox>(hfbFooterRight));
        right->insertPlainText("Footer text");
        w.Ui().reverse->setFocus();
        EXPECT_FALSE(bar->isEnabled());
        EXPECT_FALSE(w.AlignmentButton(taTop)->isEnabled());
        EXPECT_FALSE(w.ActiveTextBox());
        w.Ui().reverse->click();
        w.Ui().ok->click();
      },
      pstHeaderFooter));
  const TdxPrinterPage& page = style.PrinterPage();
  EXPECT_EQ(page.PageHeader().LeftTitle(), (TdxStrings{"Report", "Page [Page #]"}));
  EXPECT_EQ(page.PageHeader().LeftTextAlignY(), taBottom);
  EXPECT_EQ(page.PageFooter().RightTitle(), (TdxStrings{"Footer text"}));
  EXPECT_TRUE(page.ReverseTitlesOnEvenPages());
}

TEST_F(PageSetupDialogTest, EscapeInATextBoxCancels) {
  const TdxStrings before = style.PrinterPage().PageFooter().CenterTitle();
  EXPECT_FALSE(RunDialog(
      [&](TdxfmPageSetupDialog& w) {
        w.Ui().textBoxes[hfbFooterCenter]->setFocus();
        w.Ui().textBoxes[hfbFooterCenter]->insertPlainText("changed");
        QTest::keyClick(w.Ui().textBoxes[hfbFooterCenter], Qt::Key_Escape);
        EXPECT_FALSE(w.Running());
      },
      pstHeaderFooter));
  EXPECT_EQ(style.PrinterPage().PageFooter().CenterTitle(), before);
}

TEST_F(PageSetupDialogTest, AutoTextFillsTheFooterBoxesOrTheFocusedBox) {
  TdxPrintStyleManager manager(&owner);
  TBasedxPrintStyle* managed = manager.AddStyle(TdxPSPrintStyle::StaticClass());
  managed->SetStyleCaption("Standard");
  const std::vector<std::string>& entries = manager.AutoHFTextEntries();
  const auto three = std::find(entries.begin(), entries.end(), "[User Name], Page [Page #], [Date Printed]");
  const auto one = std::find(entries.begin(), entries.end(), "Created By [User Name]");
  ASSERT_NE(three, entries.end());
  ASSERT_NE(one, entries.end());
  EXPECT_TRUE(RunDialog(
      *managed,
      [&](TdxfmPageSetupDialog& w) {
        EXPECT_FALSE(w.Ui().stylePanel->isHidden());
        EXPECT_EQ(w.Ui().styleName->text(), "Standard");
        QToolButton* autoText = dxHFToolBarAutoTextButton(*w.Ui().functionBar);
        ASSERT_NE(autoText, nullptr);
        ASSERT_NE(autoText->menu(), nullptr);
        EXPECT_EQ(autoText->menu()->actions().size(), qsizetype(entries.size()));
        for (int i = 0; i < 6; ++i) w.Ui().textBoxes[(TdxHFSectionBox(i))]->clear();

        w.Ui().textBoxes[hfbFooterLeft]->setFocus();
        autoText->menu()->actions()[int(three - entries.begin())]->trigger();
        EXPECT_EQ(w.Ui().textBoxes[hfbFooterLeft]->toPlainText(), "[User Name]");
        EXPECT_EQ(w.Ui().textBoxes[hfbFooterCenter]->toPlainText(), "Page [Page #]");
        EXPECT_EQ(w.Ui().textBoxes[hfbFooterRight]->toPlainText(), "[Date Printed]");
        EXPECT_EQ(w.Ui().textBoxes[hfbHeaderLeft]->toPlainText(), "");

        w.Ui().textBoxes[hfbHeaderCenter]->setFocus();
        w.InsertAutoText(int(one - entries.begin()));
        EXPECT_EQ(w.Ui().textBoxes[hfbHeaderCenter]->toPlainText(), "Created By [User Name]");
        EXPECT_EQ(w.Ui().textBoxes[hfbHeaderLeft]->toPlainText(), "");
        w.Ui().ok->click();
      },
      pstHeaderFooter));
  EXPECT_EQ(managed->PrinterPage().PageFooter().CenterTitle(), (TdxStrings{"Page [Page #]"}));
  EXPECT_EQ(managed->PrinterPage().PageHeader().CenterTitle(), (TdxStrings{"Created By [User Name]"}));
}

TEST_F(PageSetupDialogTest, FontsAndBackgroundsOfTheBands) {
  TFont chosen;
  chosen.Name = "Arial";
  chosen.SetSize(14);
  chosen.Style = fsBold;
  chosen.Color = clRed;
  TFont offered;
  AnswerFontDialogs([&](const TFont& initial) -> std::optional<TFont> {
    offered = initial;
    return chosen;
  });
  AnswerModal<TdxfmColorPalette>([](TdxfmColorPalette& palette) {
    EXPECT_TRUE(palette.Options().BorderNone);
    EXPECT_TRUE(palette.Ui().btnNoFill->isChecked());  // the band had no fill
    palette.Ui().btnColors[16]->click();               // "Red"
  });
  EXPECT_TRUE(RunDialog(
      [&](TdxfmPageSetupDialog& w) {
        const QImage before = w.BackgroundPicture(false);
        EXPECT_EQ(before.width(), 95);
        EXPECT_EQ(before.height(), w.Ui().backgroundButtons[0]->height() - 10);
        // No fill: button face behind the "[No Fill]" text, and the arrow part.
        EXPECT_EQ(PixelRGB(before, 2, 1), kBtnFace);
        EXPECT_EQ(PixelRGB(before, 75 + 2, 1), kBtnShadow);
        EXPECT_EQ(PixelRGB(before, 75 + 3, 1), kBtnHighlight);

        w.Ui().fontButtons[0]->click();
        EXPECT_EQ(w.Ui().fontBoxes[0]->text().toStdString(), FormatFontInfo(chosen));
        EXPECT_EQ(w.Ui().fontBoxes[0]->palette().color(QPalette::Text), ColorToQColor(clRed));
        w.Ui().backgroundButtons[0]->click();
        const QImage after = w.BackgroundPicture(false);
        EXPECT_EQ(PixelRGB(after, 37, after.height() / 2), 0xFF0400u);
        EXPECT_EQ(PixelRGB(after, 1, 1), kBtnShadow);
        w.Ui().ok->click();
      },
      pstHeaderFooter));
  EXPECT_EQ(offered.Name, "Tahoma");
  EXPECT_EQ(style.PrinterPage().PageHeader().Font(), chosen);
  EXPECT_EQ(style.PrinterPage().PageHeader().Background().Mode(), bmBrush);
  EXPECT_EQ(ColorToRGB(style.PrinterPage().PageHeader().Background().Brush().Color), RGBValue(255, 4, 0));
  EXPECT_EQ(style.PrinterPage().PageFooter().Background().Mode(), bmNone);
}

// ---- Scaling ------------------------------------------------------------------------------

TEST_F(PageSetupDialogTest, ScalingToFitAndBackToAPercentage) {
  EXPECT_TRUE(RunDialog(
      [&](TdxfmPageSetupDialog& w) {
        EXPECT_TRUE(w.Ui().adjustTo->isChecked());
        EXPECT_EQ(w.Ui().scaleFactor->AsInteger(), 100);
        w.Ui().fitTo->click();
        EXPECT_EQ(QApplication::focusWidget(), w.Ui().fitWide);
        EXPECT_EQ(w.WorkingPage().ScaleMode(), smFit);
        TypeInto(w.Ui().fitWide, "2");
        TypeInto(w.Ui().fitTall, "3");
        w.Ui().ok->setFocus();
        w.Ui().ok->click();
      },
      pstScaling));
  EXPECT_EQ(style.PrinterPage().ScaleMode(), smFit);
  EXPECT_EQ(style.PrinterPage().FitToPagesByWide(), 2);
  EXPECT_EQ(style.PrinterPage().FitToPagesByTall(), 3);

  EXPECT_TRUE(RunDialog(
      [&](TdxfmPageSetupDialog& w) {
        EXPECT_TRUE(w.Ui().fitTo->isChecked());
        TypeInto(w.Ui().scaleFactor, "50");
        EXPECT_TRUE(w.Ui().adjustTo->isChecked());
        // Enter takes the focused box's value before closing.
        QTest::keyClick(w.Ui().scaleFactor, Qt::Key_Return);
        EXPECT_FALSE(w.Running());
      },
      pstScaling));
  EXPECT_EQ(style.PrinterPage().ScaleMode(), smAdjust);
  EXPECT_EQ(style.PrinterPage().ScaleFactor(), 50);
  EXPECT_EQ(style.PrinterPage().FitToPagesByWide(), 2);
}

// ---- Closing and writing back ------------------------------------------------------------

TEST_F(PageSetupDialogTest, OnlyOKAfterAChangeWritesBack) {
  int changes = 0;
  style.PrinterPage().OnPageParamsChanged = [&](TdxPrinterPage&, TdxPageUpdateCodes) { ++changes; };

  // Cancel after a change: nothing.
  EXPECT_FALSE(RunDialog(
      [&](TdxfmPageSetupDialog& w) {
        SetMargin(w, mbLeft, "30");
        w.Ui().grayShading->click();
        w.Ui().cancel->click();
      },
      pstMargins));
  EXPECT_EQ(changes, 0);
  EXPECT_EQ(style.PrinterPage().Margins().Left(), 12700);
  EXPECT_FALSE(style.PrinterPage().GrayShading());

  // OK without a change: nothing either.
  EXPECT_TRUE(RunDialog([&](TdxfmPageSetupDialog& w) {
    EXPECT_FALSE(w.Modified());
    w.Ui().ok->click();
  }));
  EXPECT_EQ(changes, 0);

  // OK after a change: the values arrive in one notification.
  EXPECT_TRUE(RunDialog(
      [&](TdxfmPageSetupDialog& w) {
        SetMargin(w, mbLeft, "30");
        SetMargin(w, mbRight, "25.5");
        w.Ui().ok->click();
      },
      pstMargins));
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(style.PrinterPage().Margins().Left(), 30000);
  EXPECT_EQ(style.PrinterPage().Margins().Right(), 25500);
  style.PrinterPage().OnPageParamsChanged = nullptr;
}

TEST_F(PageSetupDialogTest, ShowAndCloseAreReportedByTheComponent) {
  TdxPageSetupDialog dialog;
  dialog.SetPrintStyle(&style);
  std::vector<std::string> events;
  dialog.OnShow = [&](TdxPageSetupDialog& sender) {
    EXPECT_EQ(&sender, &dialog);
    events.push_back("show");
  };
  dialog.OnClose = [&](TdxPageSetupDialog&) { events.push_back("close"); };
  AnswerModal<TdxfmPageSetupDialog>([&](TdxfmPageSetupDialog& w) {
    events.push_back("run");
    w.CloseWithCancel();
  });
  EXPECT_FALSE(dialog.Execute());
  EXPECT_EQ(events, (std::vector<std::string>{"show", "run", "close"}));
}

TEST_F(PageSetupDialogTest, PreviewButtonClosesWithOKAndMakesTheStyleCurrent) {
  TdxPrintStyleManager manager(&owner);
  TBasedxPrintStyle* a = manager.AddStyle(TdxPSPrintStyle::StaticClass());
  TBasedxPrintStyle* b = manager.AddStyle(TdxPSPrintStyle::StaticClass());
  a->SetStyleCaption("A");
  b->SetStyleCaption("B");
  ASSERT_EQ(manager.CurrentStyle(), a);
  bool preview = false, print = false;
  EXPECT_TRUE(RunDialog(
      *b,
      [&](TdxfmPageSetupDialog& w) {
        EXPECT_FALSE(w.Ui().preview->isHidden());
        w.Ui().preview->click();
      },
      0, &preview, &print));
  EXPECT_TRUE(preview);
  EXPECT_FALSE(print);
  EXPECT_EQ(manager.CurrentStyle(), b);
}

TEST_F(PageSetupDialogTest, DuplicateStyleNameIsRefused) {
  TdxPrintStyleManager manager(&owner);
  TBasedxPrintStyle* a = manager.AddStyle(TdxPSPrintStyle::StaticClass());
  TBasedxPrintStyle* b = manager.AddStyle(TdxPSPrintStyle::StaticClass());
  a->SetStyleCaption("Alpha");
  b->SetStyleCaption("Beta");
  bool preview = false;
  EXPECT_TRUE(RunDialog(
      *a,
      [&](TdxfmPageSetupDialog& w) {
        EXPECT_EQ(QApplication::focusWidget(), w.Ui().styleName);
        TypeInto(w.Ui().styleName, "beta");
        w.Ui().preview->click();
        EXPECT_TRUE(w.Running());
        EXPECT_FALSE(w.PreviewChosen());
        ASSERT_EQ(Messages.size(), 1u);
        EXPECT_EQ(Messages[0], "The style name \"beta\" already exists. Please supply another name.");
        EXPECT_EQ(QApplication::focusWidget(), w.Ui().styleName);
        TypeInto(w.Ui().styleName, "Gamma");
        w.Ui().ok->setFocus();
        EXPECT_EQ(w.windowTitle(), "Page Setup: Gamma");
        w.Ui().ok->click();
      },
      pstMargins, &preview));
  EXPECT_FALSE(preview);
  EXPECT_EQ(a->StyleCaption(), "Gamma");
  EXPECT_EQ(b->StyleCaption(), "Beta");
}

TEST_F(PageSetupDialogTest, ACopyBeingMadeCountsAsModified) {
  TdxPrintStyleManager manager(&owner);
  manager.AddStyle(TdxPSPrintStyle::StaticClass());
  TBasedxPrintStyle* copy = manager.CloneStyle(0);
  ASSERT_TRUE(copy && copy->IsCloning());
  RunDialog(*copy, [&](TdxfmPageSetupDialog& w) {
    EXPECT_TRUE(w.Modified());
    w.CloseWithCancel();
  });
  manager.FinishClone(copy);
}

// ---- The report link -------------------------------------------------------------------

// ---- Inch pages, the paper rows, label clicks and the first focus -------------------------

TEST_F(PageSetupDialogTest, InchPagesShowAndTakeInches) {
  TdxPrinterPage& page = style.PrinterPage();
  page.SetMeasurementUnits(muInches);
  page.SetDMPaper(1);
  page.Margins().SetLeft(750);
  ASSERT_EQ(page.StoredUnits(), muInches);
  EXPECT_TRUE(RunDialog(
      [&](TdxfmPageSetupDialog& w) {
        EXPECT_EQ(w.Ui().marginBoxes[mbLeft]->LegendText(), "\"");
        EXPECT_EQ(w.Ui().paperWidth->LegendText(), "\"");
        EXPECT_DOUBLE_EQ(w.Ui().paperWidth->Value(), 8.5);
        EXPECT_DOUBLE_EQ(w.Ui().paperHeight->Value(), 11);
        // The printer's custom sizes (90 .. 400 mm wide) in inches.
        EXPECT_NEAR(w.Ui().paperWidth->MinValue(), 900 / 254.0, 1e-9);
        EXPECT_NEAR(w.Ui().paperWidth->MaxValue(), 4000 / 254.0, 1e-9);
        EXPECT_DOUBLE_EQ(Box(w, mbLeft), 0.75);
        // An inch page keeps at least 2" between its left and right margins.
        EXPECT_DOUBLE_EQ(w.Ui().marginBoxes[mbLeft]->MaxValue(), 6.5);
        SetMargin(w, mbLeft, "1.25");
        w.Ui().ok->click();
      },
      pstMargins));
  EXPECT_EQ(page.StoredUnits(), muInches);
  EXPECT_EQ(page.Margins().Left(), 1250);
}

TEST_F(PageSetupDialogTest, PaperRowsShowTheirIconAndTheNameBesideIt) {
  RunDialog([&](TdxfmPageSetupDialog& w) {
    QListWidget* list = w.Ui().paperList;
    const QRect letter = list->visualItemRect(list->item(RowOfKind(list, 1)));
    const QRect envelope = list->visualItemRect(list->item(RowOfKind(list, 20)));
    ASSERT_FALSE(list->item(RowOfKind(list, 1))->isSelected());
    const QColor window = ColorToQColor(clWindow);
    // The colours of a row's columns from x to x + width.
    auto colours = [](const QImage& image, const QRect& row, int x, int width) {
      std::vector<QRgb> out;
      for (int cx = x; cx < x + width; ++cx)
        for (int y = row.top(); y <= row.bottom(); ++y) out.push_back(image.pixel(cx, y) & 0xFFFFFF);
      return out;
    };
    auto firstInk = [&](const QImage& image, const QRect& row, int from) {
      for (int x = from; x < row.right(); ++x)
        for (int y = row.top(); y <= row.bottom(); ++y)
          if ((image.pixel(x, y) & 0xFFFFFF) != (window.rgb() & 0xFFFFFF)) return x;
      return -1;
    };
    for (bool enabled : {true, false}) {
      list->setEnabled(enabled);
      const QImage image = list->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
      // An envelope has its own picture in the 16 pixels after a 2-pixel inset.
      EXPECT_NE(colours(image, letter, 2, 16), colours(image, envelope, 2, 16)) << enabled;
      EXPECT_GE(firstInk(image, letter, 0), 2) << enabled;
      // The name starts 2 pixels after the picture.
      const int text = firstInk(image, letter, 18);
      EXPECT_GE(text, 20) << enabled;
      EXPECT_LE(text, 22) << enabled;
      const std::vector<QRgb> name = colours(image, letter, 20, letter.width() - 26);
      auto has = [&](TColor c) {
        return std::find(name.begin(), name.end(), ColorToQColor(c).rgb() & 0xFFFFFF) != name.end();
      };
      EXPECT_EQ(has(clWindowText), enabled);
      EXPECT_EQ(has(clGrayText), !enabled);
    }
    w.CloseWithCancel();
  });
}

TEST_F(PageSetupDialogTest, ClickingALabelFocusesItsBoxOrOpensItsList) {
  RunDialog(
      [&](TdxfmPageSetupDialog& w) {
        auto press = [](QWidget* label) { QTest::mouseClick(label, Qt::LeftButton, {}, QPoint(2, 2)); };
        for (int box = 0; box < 6; ++box) {
          w.Ui().cancel->setFocus();
          press(w.Ui().marginLabels[box]);
          EXPECT_TRUE(FocusIn(w.Ui().marginBoxes[box])) << box;
        }
        w.Ui().tabs->setCurrentIndex(int(pstPage));
        QApplication::processEvents();
        w.Ui().cancel->setFocus();
        press(w.Ui().paperSourceLabel);
        EXPECT_TRUE(w.Ui().paperSource->view()->isVisible());
        w.Ui().paperSource->hidePopup();
        EXPECT_TRUE(FocusIn(w.Ui().paperSource));
        w.CloseWithCancel();
      },
      pstMargins);
}

TEST_F(PageSetupDialogTest, WithoutAManagerTheTabDecidesTheFirstFocus) {
  const struct {
    TdxPageSetupTab Tab;
    std::function<QWidget*(TdxfmPageSetupDialog&)> Focused;
  } cases[] = {{pstPage, [](TdxfmPageSetupDialog& w) -> QWidget* { return w.Ui().paperList; }},
               {pstMargins, [](TdxfmPageSetupDialog& w) -> QWidget* { return w.Ui().marginBoxes[mbTop]; }}};
  for (const auto& c : cases) {
    RunDialog(
        [&](TdxfmPageSetupDialog& w) {
          EXPECT_TRUE(FocusIn(c.Focused(w))) << c.Tab;
          w.CloseWithCancel();
        },
        c.Tab);
  }
}

class PageSetupLinkTest : public PageSetupDialogTest {
 protected:
  void SetUp() override {
    PageSetupDialogTest::SetUp();
    componentClass_ = dxComponentClassOf(&widget);
    dxPSRegisterReportLink(TPgsTestLink::StaticClass(), componentClass_, nullptr);
    link = new TPgsTestLink;
    link->SetComponentPrinter(&printer);
    link->SetComponent(&widget);
    link->SetActive(true);
    link->PrinterPage().SetMeasurementUnits(muMillimeters);
  }
  void TearDown() override {
    dxPSUnregisterReportLink(TPgsTestLink::StaticClass(), componentClass_, nullptr);
    PageSetupDialogTest::TearDown();
  }

  QWidget widget;
  TdxComponentPrinter printer;
  TPgsTestLink* link = nullptr;

 private:
  TdxClass componentClass_ = nullptr;
};

TEST_F(PageSetupLinkTest, AcceptedChangesReachTheLinksPageAndRepaginate) {
  ASSERT_TRUE(link->Active());
  int calculations = link->Calculations();
  std::vector<bool> pageSetupEvents;
  printer.OnPageSetup = [&](TCustomdxComponentPrinter& p, TBasedxReportLink*, bool done) {
    EXPECT_FALSE(p.InPageSetup());
    pageSetupEvents.push_back(done);
  };

  // Cancel: the link's page stays and nothing is laid out again.
  AnswerModal<TdxfmPageSetupDialog>([&](TdxfmPageSetupDialog& w) {
    EXPECT_TRUE(printer.InPageSetup());
    EXPECT_EQ(w.windowTitle(), "Page Setup");
    SetMargin(w, mbLeft, "40");
    w.CloseWithCancel();
  });
  EXPECT_FALSE(printer.PageSetup(pstMargins));
  EXPECT_EQ(link->PrinterPage().Margins().Left(), 12700);
  EXPECT_EQ(link->Calculations(), calculations);

  // OK after a change: taken back, laid out once.
  bool preview = true, print = true;
  AnswerModal<TdxfmPageSetupDialog>([&](TdxfmPageSetupDialog& w) {
    EXPECT_FALSE(w.Ui().preview->isHidden());
    SetMargin(w, mbLeft, "40");
    w.Ui().ok->click();
  });
  EXPECT_TRUE(printer.PageSetup(pstMargins, &preview, &print));
  EXPECT_FALSE(preview);
  EXPECT_FALSE(print);
  EXPECT_EQ(link->PrinterPage().Margins().Left(), 40000);
  EXPECT_EQ(link->Calculations(), calculations + 1);
  EXPECT_EQ(pageSetupEvents, (std::vector<bool>{false, true}));

  // OK without a change: nothing to take back.
  calculations = link->Calculations();
  AnswerModal<TdxfmPageSetupDialog>([&](TdxfmPageSetupDialog& w) { w.Ui().ok->click(); });
  EXPECT_TRUE(printer.PageSetup(0));
  EXPECT_EQ(link->Calculations(), calculations);
}

TEST_F(PageSetupLinkTest, LinkWithAManagerEditsTheCurrentStyle) {
  TdxPrintStyleManager manager(&owner);
  TBasedxPrintStyle* current = manager.AddStyle(TdxPSPrintStyle::StaticClass());
  current->PrinterPage().SetMeasurementUnits(muMillimeters);
  link->SetStyleManager(&manager);
  const int calculations = link->Calculations();
  AnswerModal<TdxfmPageSetupDialog>([&](TdxfmPageSetupDialog& w) {
    EXPECT_EQ(w.SourceStyle(), current);
    SetMargin(w, mbRight, "33");
    w.Ui().ok->click();
  });
  EXPECT_TRUE(printer.PageSetup(pstMargins));
  EXPECT_EQ(current->PrinterPage().Margins().Right(), 33000);
  EXPECT_EQ(link->PrinterPage().Margins().Right(), 12700);
  EXPECT_EQ(link->Calculations(), calculations + 1);
}

// ---- The background palette ---------------------------------------------------------------

TEST(BackgroundPaletteTest, OpensWithTheMatchingButtonDown) {
  TdxBackground background;
  background.SetMode(bmBrush);
  background.SetBrushColor(TColor(RGBValue(255, 4, 0)));
  {
    TdxfmColorPalette palette(background, TdxBackgroundDlgData{});
    EXPECT_EQ(palette.DownColorIndex(), 16);
    EXPECT_EQ(std::string(dxPSPaletteColors[16].Hint), "Red");
    EXPECT_FALSE(palette.Ui().btnNoFill->isChecked());
    EXPECT_EQ(palette.width(), 148);
  }
  background.SetBrushColor(TColor(RGBValue(255, 0, 0)));
  {
    TdxfmColorPalette palette(background, TdxBackgroundDlgData{});
    EXPECT_EQ(palette.DownColorIndex(), -1);
  }
  background.SetMode(bmNone);
  TdxfmColorPalette palette(background, TdxBackgroundDlgData{});
  EXPECT_TRUE(palette.Ui().btnNoFill->isChecked());
  EXPECT_FALSE(palette.Ui().btnFillEffects->isHidden());
  EXPECT_FALSE(palette.Ui().btnMoreColors->isHidden());
  EXPECT_EQ(palette.height(), 182);
}

TEST(BackgroundPaletteTest, SwitchesDecideTheRowOfButtonsAndTheHeight) {
  TdxBackground background;
  const struct {
    bool More, Effects;
    int Height;
  } cases[] = {{true, true, 182}, {true, false, 156}, {false, true, 156}, {false, false, 120}};
  for (const auto& c : cases) {
    TdxBackgroundDlgData options;
    options.ShowMoreColors = c.More;
    options.ShowFillEffects = c.Effects;
    TdxfmColorPalette palette(background, options);
    EXPECT_EQ(palette.Ui().btnMoreColors->isHidden(), !c.More) << c.More << c.Effects;
    EXPECT_EQ(palette.Ui().btnFillEffects->isHidden(), !c.Effects) << c.More << c.Effects;
    EXPECT_EQ(palette.height(), c.Height) << c.More << c.Effects;
    // The first shown button of the row comes 5 pixels below the grid.
    if (c.More) EXPECT_EQ(palette.Ui().btnMoreColors->y(), 123);
    if (c.Effects) EXPECT_EQ(palette.Ui().btnFillEffects->y(), c.More ? 149 : 123);
  }
}

TEST(BackgroundPaletteTest, ButtonsDrawTheirGlyphsAndTheNoFillEdge) {
  TdxBackground background;
  auto rgb = [](TColor c) { return ColorToQColor(c).rgb() & 0xFFFFFF; };
  auto at = [](const QImage& image, int x, int y) { return image.pixel(x, y) & 0xFFFFFF; };
  TdxfmColorPalette palette(background, TdxBackgroundDlgData{});
  // A colour: button face, a button-shadow frame inset by 2, the colour inside.
  const QImage glyph =
      palette.Ui().btnColors[16]->icon().pixmap(16, 16).toImage().convertToFormat(QImage::Format_RGB32);
  EXPECT_EQ(at(glyph, 0, 0), rgb(clBtnFace));
  EXPECT_EQ(at(glyph, 2, 2), rgb(clBtnShadow));
  EXPECT_EQ(at(glyph, 8, 8), rgb(dxPSPaletteColor(16)));
  // No fill: a black swatch framed in button shadow, beside the text.
  QToolButton* noFill = palette.Ui().btnNoFill;
  EXPECT_EQ(noFill->toolButtonStyle(), Qt::ToolButtonTextBesideIcon);
  const QSize swatchSize = noFill->iconSize();
  EXPECT_EQ(swatchSize, QSize(18, 18));
  const QImage swatch = noFill->icon().pixmap(swatchSize).toImage().convertToFormat(QImage::Format_RGB32);
  EXPECT_EQ(at(swatch, 0, 0), rgb(clBtnShadow));
  EXPECT_EQ(at(swatch, 9, 9), rgb(clBlack));
  // Its sunken edge, 2 pixels in: shadow above and left, highlight below and right.
  const QImage button = noFill->grab().toImage().convertToFormat(QImage::Format_RGB32);
  const int w = button.width(), h = button.height();
  EXPECT_EQ(at(button, w / 2, 2), rgb(clBtnShadow));
  EXPECT_EQ(at(button, 2, h / 2), rgb(clBtnShadow));
  EXPECT_EQ(at(button, w / 2, h - 3), rgb(clBtnHighlight));
  EXPECT_EQ(at(button, w - 3, h / 2), rgb(clBtnHighlight));
  EXPECT_NE(at(button, w / 2, 1), rgb(clBtnShadow));

  TdxBackgroundDlgData plain;
  plain.NoFillSwatchColor = clNone;
  TdxfmColorPalette withoutSwatch(background, plain);
  EXPECT_EQ(withoutSwatch.Ui().btnNoFill->toolButtonStyle(), Qt::ToolButtonTextOnly);
  EXPECT_TRUE(withoutSwatch.Ui().btnNoFill->icon().isNull());
}

TEST(BackgroundPaletteTest, StaysInsideTheWorkArea) {
  const QRect work(0, 0, 1000, 800);
  const QSize size(148, 182);
  EXPECT_EQ(TdxfmColorPalette::PlaceWithin({950, 100}, size, work), QPoint(852, 100));
  EXPECT_EQ(TdxfmColorPalette::PlaceWithin({-20, 100}, size, work), QPoint(0, 100));
  EXPECT_EQ(TdxfmColorPalette::PlaceWithin({10, 700}, size, work), QPoint(10, 618));
}

TEST(BackgroundPaletteTest, ChoicesChangeTheBackgroundAndDismissingDoesNot) {
  TdxBackground background;
  background.SetMode(bmBrush);
  background.SetBrushColor(clBlue);
  AnswerModal<TdxfmColorPalette>([](TdxfmColorPalette& palette) { palette.Ui().btnNoFill->click(); });
  EXPECT_TRUE(ChooseBackground(background, QPoint(10, 10)));
  EXPECT_EQ(background.Mode(), bmNone);

  AnswerModal<TdxfmColorPalette>([](TdxfmColorPalette& palette) { QTest::keyClick(&palette, Qt::Key_Escape); });
  EXPECT_FALSE(ChooseBackground(background, QPoint(10, 10)));
  EXPECT_EQ(background.Mode(), bmNone);

  // "More Colors..." through the colour dialog; a hatched brush becomes solid.
  background.SetMode(bmBrush);
  background.SetBrushStyle(bsCross);
  AnswerColorDialogs([](TColor) -> std::optional<TColor> { return TColor(0x123456); });
  AnswerModal<TdxfmColorPalette>([](TdxfmColorPalette& palette) { palette.Ui().btnMoreColors->click(); });
  EXPECT_TRUE(ChooseBackground(background, QPoint(10, 10)));
  EXPECT_EQ(background.Brush().Color, TColor(0x123456));
  EXPECT_EQ(background.Brush().Style, bsSolid);
  AnswerColorDialogs([](TColor) -> std::optional<TColor> { return std::nullopt; });
  EXPECT_FALSE(ChooseBackground(background, QPoint(10, 10)));
  AnswerColorDialogs(nullptr);

  // "Fill Effects..." runs the fill-effects dialog and answers what it did.
  AnswerModal<TdxPSDialogForm>([](TdxPSDialogForm& form) {
    auto& dialog = dynamic_cast<TdxFEFDialog&>(form);
    dialog.Ui().tabs->setCurrentIndex(TdxFEFDialog::fpPicture);
    dialog.PastePicture();
    dialog.Ui().ok->click();
  });
  TBitmap pasted;
  pasted.SetImage(MakeTestImage(20, 10));
  CopyGraphicToClipboard(pasted);
  AnswerModal<TdxfmColorPalette>([](TdxfmColorPalette& palette) {
    EXPECT_FALSE(palette.Ui().btnFillEffects->isHidden());
    palette.Ui().btnFillEffects->click();
  });
  EXPECT_TRUE(ChooseBackground(background, QPoint(10, 10)));
  EXPECT_EQ(background.Mode(), bmPicture);
  AnswerModal<TdxPSDialogForm>(nullptr);
  AnswerModal<TdxfmColorPalette>(nullptr);
}

}  // namespace
