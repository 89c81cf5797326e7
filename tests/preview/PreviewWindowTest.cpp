// The preview window: opened through the component printer on a link that
// builds coloured cells; its texts, painting, zoom box, page box, command
// enabling, margin dragging into the printer page, panes, progress from the
// event bus, shortcuts and closing.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QMimeData>
#include <QUrl>
#include <QDragEnterEvent>
#include <QProgressBar>
#include <QStandardItemModel>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QMouseEvent>
#include <memory>

#include "editors/DialogControls.h"
#include "engine/ComponentPrinter.h"
#include "platform/Application.h"
#include "platform/EnumBits.h"
#include "platform/MessageDialogs.h"
#include "platform/Registry.h"
#include "preview/PreviewWindow.h"
#include "report/EngineSettings.h"
#include "report/EventBus.h"
#include "tests/TestSupport.h"
#include "tests/engine/PrinterTestSupport.h"
#include "tests/layout/TestPage.h"
#include "tests/preview/PreviewTestSupport.h"
#include "tests/ModalAnswers.h"

// qt_sendShortcutOverrideEvent (declared by <QTest>) offers a key to the
// shortcut map as the window system's key delivery does.

namespace {

using preview_test::Grab;

// A report of one column of cells, 600 pixels wide: a red cell at (10, 10)
// 200 x 100 and a green cell at (300, 10) 100 x 100, then blue cells lower
// down; ReportHeightPx decides how many pages it takes.
class TColourCellsLink : public TBasedxReportLink {
  DX_CLASS(TColourCellsLink, TBasedxReportLink)

 public:
  int ReportHeightPx = 2400;
  // Cells only at the top and at the very bottom, and pages without cells
  // count as empty.
  bool EmptyMiddle = false;
  int Paints = 0;
  std::vector<int> PaintZooms;

  bool SupportsEmptyPages() const override { return EmptyMiddle; }
  void ConstructReport(TdxReportCells& cells) override {
    TBasedxReportLink::ConstructReport(cells);
    cells.ClearItems();
    cells.Cells()->SetBounds(0, 0, 600, ReportHeightPx);
    cells.Cells()->SetTransparent(true);
    auto add = [&](int x, int y, int w, int h, TColor color) {
      auto* cell = new TdxReportCell(cells.Cells());
      cell->SetBounds(x, y, w, h);
      cell->SetColor(color);
      cell->SetTransparent(false);
      cell->SetCellSides(0);
    };
    add(10, 10, 200, 100, clRed);
    add(300, 10, 100, 100, clLime);
    if (EmptyMiddle)
      add(10, ReportHeightPx - 100, 100, 100, clBlue);
    else
      for (int y = 400; y + 100 <= ReportHeightPx; y += 400) add(10, y, 100, 100, clBlue);
  }
  void PaintPage(TCanvas& canvas, const TRect& pageRect, int zoom, int pageIndex) override {
    ++Paints;
    PaintZooms.push_back(zoom);
    TBasedxReportLink::PaintPage(canvas, pageRect, zoom, pageIndex);
  }
};

class TestPrinter : public TdxComponentPrinter {
 public:
  void SetPrinting(bool value) { printing_ = value; }
  void SetBuilding(bool value) { building_ = value; }
  void ClearAbort() { abortRequested_ = false; }
};

void SetUpPage(TdxPrinterPage& page, TdxMeasurementUnits units) {
  page.BeginUpdate();
  page.SetMeasurementUnits(units);
  if (units == muMillimeters) {
    SetUpTestPage(page, kTestA4);
  } else {
    page.SetOrientation(poPortrait);
    page.SetDMPaper(1);
    page.SetPageSize({8500, 11000});
    page.SetMinMargins(TRect());
    page.SetMargins(TRect(500, 500, 500, 500));
    page.SetHeader(250);
    page.SetFooter(250);
  }
  page.SetScaleFactor(100);
  page.EndUpdate();
}

void Settle() {
  for (int i = 0; i < 3; ++i) QApplication::processEvents();
}

class PreviewWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    printer_ = std::make_unique<TestPrinter>();
    AnswerMessageBoxes([this](TMessageBoxKind, const std::string&, const std::string& text) {
      questions_.push_back(text);
      return answer_;
    });
    dxPSSetBeepHook([this] { ++beeps_; });
  }

  void TearDown() override {
    printer_.reset();
    AnswerMessageBoxes({});
    dxPSSetBeepHook({});
    dxPSPreviewWindowDialogs() = TdxPreviewWindowDialogs();
    Settle();
  }

  // A printer with one Letter printer, without unprintable margins unless
  // asked (hundredths of a millimetre).
  void AddPrinter(int unprintable = 0) {
    env_.Device().SetOnlyPrinter(HandLetterPrinter("Hand", 100, unprintable));
    env_.Device().RefreshPrinters();
  }

  TdxfmStdPreview* Open(int reportHeight = 2400, TdxMeasurementUnits units = muMillimeters) {
    link_ = new TColourCellsLink;
    link_->ReportHeightPx = reportHeight;
    link_->EmptyMiddle = emptyMiddle_;
    SetUpPage(link_->PrinterPage(), units);
    TdxfmStdPreview* window = preview_test::ShowPreview(*printer_, link_, component_);
    if (!window) return nullptr;
    window->activateWindow();
    Settle();
    return window;
  }

  QImage GrabPreview(TdxfmStdPreview& window) {
    window.PreviewControl()->repaint();
    return Grab(*window.PreviewControl());
  }

  // The widget rectangle of a preview page.
  static QRect PageRect(TdxPreview& preview, int index) {
    const TRect c = preview.ClientRect();
    const TRect& r = preview.Pages()[std::size_t(index)].Bounds;
    return QRect(r.Left + c.Left, r.Top + c.Top, r.Width(), r.Height());
  }

  preview_test::PreviewWindowEnvironment env_;
  QWidget component_;
  std::unique_ptr<TestPrinter> printer_;
  TColourCellsLink* link_ = nullptr;
  std::vector<std::string> questions_;
  bool answer_ = false;
  int beeps_ = 0;
  bool emptyMiddle_ = false;
};

}  // namespace

// ---- Texts and layout --------------------------------------------------------------

TEST_F(PreviewWindowTest, OpensWithCaptionBarsAndStatusTexts) {
  AddPrinter();
  TdxfmStdPreview* window = Open();
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->windowTitle().toStdString(), "Print Preview");
  EXPECT_EQ(link_->PageCount(), 3);
  EXPECT_EQ(window->PageCount(), 3);
  EXPECT_EQ(window->ThumbnailsPreview()->PageCount(), 3);
  EXPECT_EQ(window->SelectedPageIndex(), 0);

  TdxPSPanelBar& status = *window->Ui().StatusBar;
  ASSERT_EQ(status.PanelCount(), 10);
  EXPECT_EQ(status.PanelText(TCustomdxPSPreviewWindow::spPageCaption), "Page:");
  EXPECT_EQ(status.PanelText(TCustomdxPSPreviewWindow::spPage), "1");
  EXPECT_EQ(status.PanelText(TCustomdxPSPreviewWindow::spOfCaption), "of");
  EXPECT_EQ(status.PanelText(TCustomdxPSPreviewWindow::spPageCount), "3");
  EXPECT_EQ(status.PanelText(TCustomdxPSPreviewWindow::spPagesCaption), "Pages");
  EXPECT_EQ(status.PanelText(TCustomdxPSPreviewWindow::spPaperSizeCaption), "Paper Size:");
  EXPECT_EQ(status.PanelText(TCustomdxPSPreviewWindow::spPaperSize), "210 x 297 mm");
  EXPECT_EQ(status.PanelText(TCustomdxPSPreviewWindow::spStatusCaption), "Status:");
  EXPECT_EQ(status.PanelText(TCustomdxPSPreviewWindow::spStatus), "Ready");
  EXPECT_EQ(status.PanelWidth(TCustomdxPSPreviewWindow::spPage), 45);
  EXPECT_TRUE(status.PanelLowered(TCustomdxPSPreviewWindow::spPaperSize));
  EXPECT_FALSE(status.PanelLowered(TCustomdxPSPreviewWindow::spPaperSizeCaption));
  EXPECT_GE(status.PanelWidth(TCustomdxPSPreviewWindow::spPaperSizeCaption), 80);
  // The last panel takes the rest of the bar.
  const QRect last = status.PanelRect(TCustomdxPSPreviewWindow::spStatus);
  EXPECT_GT(last.width(), 100);

  TdxPSPanelBar& margins = *window->Ui().MarginBar;
  EXPECT_EQ(margins.PanelText(0), "Margins");
  EXPECT_EQ(margins.PanelText(1), "Left:");
  EXPECT_EQ(margins.PanelText(TCustomdxPSPreviewWindow::MarginValuePanel(pmLeft)), "12.7 mm");
  EXPECT_EQ(margins.PanelText(TCustomdxPSPreviewWindow::MarginValuePanel(pmHeader)), "6.4 mm");
  EXPECT_EQ(margins.PanelText(TCustomdxPSPreviewWindow::MarginValuePanel(pmFooter) - 1), "Footer:");
  EXPECT_EQ(margins.PanelWidth(TCustomdxPSPreviewWindow::MarginValuePanel(pmTop)), 70);

  // The parts carry the names the window gives them.
  for (const char* name : {"PreviewPane", "MarginBar", "PreviewControl", "ThumbnailsSplitter", "ThumbnailsPane",
                           "ThumbnailsPreview", "StatusBar", "ExplorerPane", "ZoomBox", "PageBox"})
    EXPECT_NE(window->findChild<QWidget*>(name), nullptr) << name;
  EXPECT_FALSE(window->Ui().ThumbnailsPane->isVisible());
  EXPECT_EQ(window->Ui().ZoomBox->toolTip().toStdString(), "Zoom");
  EXPECT_EQ(window->Ui().PageBox->toolTip().toStdString(), "Active Page");
  EXPECT_EQ(window->ToolButtonHint(pcZoomWholePage), "Whole Page (Ctrl+1)");
  EXPECT_EQ(window->ToolButtonHint(pcZoom100), "Zoom 100% (Ctrl+\\)");
  EXPECT_EQ(window->ToolButtonHint(pcPageSetup), "Page Setup");
  EXPECT_EQ(window->ToolButton(pcClose)->toolTip().toStdString(), "Close Preview (Alt+X)");
  EXPECT_EQ(window->Action(pcPrintDialog)->text().toStdString(), "&Print...");
  EXPECT_EQ(window->Action(pcZoomPageWidth)->shortcut(), QKeySequence("Ctrl+0"));
  EXPECT_EQ(window->Action(pcNextPage)->shortcut(), QKeySequence(Qt::Key_PageDown));
  EXPECT_GE(window->width(), 360);
}

TEST_F(PreviewWindowTest, ZoomListHoldsPercentagesAndModes) {
  TdxfmStdPreview* window = Open();
  ASSERT_NE(window, nullptr);
  QComboBox* box = window->Ui().ZoomBox;
  ASSERT_EQ(box->count(), 13);
  const char* expected[] = {"500%",
                            "200%",
                            "150%",
                            "100%",
                            "75%",
                            "50%",
                            "25%",
                            "10%",
                            "Page Width",
                            "Whole Page",
                            "Two Pages",
                            "Four Pages",
                            "Widen to Source Width"};
  for (int i = 0; i < 13; ++i) EXPECT_EQ(box->itemText(i).toStdString(), expected[i]);
  EXPECT_EQ(box->currentText().toStdString(), std::to_string(window->PreviewControl()->ZoomFactor()) + "%");
}

// ---- Painting -----------------------------------------------------------------------------

TEST_F(PreviewWindowTest, FirstPageShowsTheCellsAndTheMarginLines) {
  TdxfmStdPreview* window = Open();
  ASSERT_NE(window, nullptr);
  TdxPreview& preview = *window->PreviewControl();
  window->ZoomToPercent(100);
  Settle();
  ASSERT_EQ(preview.ZoomFactor(), 100);
  const QImage image = GrabPreview(*window);
  const QRect page = PageRect(preview, 0);
  // 12.7 mm margins are 48 pixels at 96 dpi and 100 %.
  const int left = page.left() + 48, top = page.top() + 48;
  EXPECT_EQ(PixelRGB(image, left + 110, top + 60), 0xFF0000u);  // inside the red cell
  EXPECT_EQ(PixelRGB(image, left + 350, top + 60), 0x00FF00u);  // inside the green cell
  EXPECT_EQ(PixelRGB(image, left + 250, top + 60), 0xFFFFFFu);  // between them
  EXPECT_EQ(PixelRGB(image, page.left() + 20, page.top() + 20), 0xFFFFFFu);
  // The page was painted at the preview's zoom on the screen.
  ASSERT_FALSE(link_->PaintZooms.empty());
  EXPECT_EQ(link_->PaintZooms.back(), 100);

  // The selected page shows dotted margin lines in the window-text colour.
  const TRect c = preview.ClientRect();
  const int lineX = preview.MarginPos(preview.Margins().Left()) + c.Left;
  const int lineY = preview.MarginPos(preview.Margins().Top()) + c.Top;
  auto darkAlongColumn = [&](int x, int y0, int y1) {
    int dark = 0;
    for (int y = y0; y < y1; ++y) dark += qGray(image.pixel(x, y)) < 80;
    return dark;
  };
  auto darkAlongRow = [&](int y, int x0, int x1) {
    int dark = 0;
    for (int x = x0; x < x1; ++x) dark += qGray(image.pixel(x, y)) < 80;
    return dark;
  };
  EXPECT_GE(darkAlongColumn(lineX, page.top() + 5, page.top() + 40), 5);
  EXPECT_GE(darkAlongRow(lineY, page.left() + 5, page.left() + 40), 5);
  EXPECT_EQ(darkAlongColumn(lineX + 3, page.top() + 5, page.top() + 40), 0);

  // Without margins shown the lines go.
  window->Action(pcMargins)->trigger();
  EXPECT_FALSE(window->ShowMargins());
  const QImage plain = GrabPreview(*window);
  int dark = 0;
  for (int y = page.top() + 5; y < page.top() + 40; ++y) dark += qGray(plain.pixel(lineX, y)) < 80;
  EXPECT_EQ(dark, 0);
}

TEST_F(PreviewWindowTest, ThumbnailsPaintAtTheThumbnailZoom) {
  TdxfmStdPreview* window = Open();
  ASSERT_NE(window, nullptr);
  window->Action(pcThumbnails)->trigger();
  Settle();
  ASSERT_TRUE(window->Ui().ThumbnailsPane->isVisible());
  EXPECT_EQ(window->Ui().ThumbnailsPane->width(), 400);
  link_->PaintZooms.clear();
  window->ThumbnailsPreview()->repaint();
  Grab(*window->ThumbnailsPreview());
  ASSERT_FALSE(link_->PaintZooms.empty());
  EXPECT_EQ(link_->PaintZooms.front(), 10);  // large thumbnails
  window->Action(pcSmallThumbnails)->trigger();
  EXPECT_EQ(window->ThumbnailsPreview()->ZoomFactor(), 5);
  link_->PaintZooms.clear();
  window->ThumbnailsPreview()->repaint();
  Grab(*window->ThumbnailsPreview());
  ASSERT_FALSE(link_->PaintZooms.empty());
  EXPECT_EQ(link_->PaintZooms.front(), 5);
}

// ---- Zoom box ---------------------------------------------------------------------------

TEST_F(PreviewWindowTest, ZoomBoxInputFollowsTheRules) {
  TdxfmStdPreview* window = Open();
  ASSERT_NE(window, nullptr);
  TdxPreview& preview = *window->PreviewControl();
  QComboBox* box = window->Ui().ZoomBox;
  auto type = [&](const char* text) {
    box->setFocus();
    box->lineEdit()->setText(text);
    box->lineEdit()->setModified(true);
    // The box takes the keys (its edit passes the focus on to it).
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(box, &enter);
  };
  type("75%");
  EXPECT_EQ(preview.ZoomFactor(), 75);
  EXPECT_EQ(preview.ZoomMode(), pzmNone);
  EXPECT_EQ(box->currentText().toStdString(), "75%");
  type("1000");
  EXPECT_EQ(preview.ZoomFactor(), 500);
  EXPECT_EQ(box->currentText().toStdString(), "500%");
  type("abc");
  EXPECT_EQ(preview.ZoomFactor(), 500);
  EXPECT_EQ(box->currentText().toStdString(), "500%");
  type("33.6");
  EXPECT_EQ(preview.ZoomFactor(), 34);
  EXPECT_EQ(box->currentText().toStdString(), "34%");
  type("60%%");
  EXPECT_EQ(preview.ZoomFactor(), 60);
  type("3");
  EXPECT_EQ(preview.ZoomFactor(), 10);

  window->ApplyZoomText("Page Width");
  EXPECT_EQ(preview.ZoomMode(), pzmPageWidth);
  window->ApplyZoomText("Two Pages");
  EXPECT_EQ(preview.ZoomMode(), pzmPages);
  EXPECT_EQ(preview.PageXCount(), 2);
  EXPECT_EQ(preview.PageYCount(), 1);
  window->ApplyZoomText("Widen to Source Width");
  EXPECT_EQ(preview.PageXCount(), link_->RenderInfo().ColumnCount());
  EXPECT_EQ(preview.PageYCount(), 1);
  // The box shows the zoom that resulted.
  EXPECT_EQ(box->currentText().toStdString(), std::to_string(preview.ZoomFactor()) + "%");

  // Esc puts the zoom back into the box and leaves the zoom alone.
  const int zoom = preview.ZoomFactor();
  box->setFocus();
  box->lineEdit()->setText("200");
  box->lineEdit()->setModified(true);
  QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  QApplication::sendEvent(box, &esc);
  EXPECT_EQ(preview.ZoomFactor(), zoom);
  EXPECT_EQ(box->currentText().toStdString(), std::to_string(zoom) + "%");
}

// ---- Enabling -----------------------------------------------------------------------------

TEST_F(PreviewWindowTest, OnePageReportDisablesMultiPageZoomAndNavigation) {
  TdxfmStdPreview* window = Open(300);
  ASSERT_NE(window, nullptr);
  ASSERT_EQ(window->PageCount(), 1);
  for (TdxPreviewCommand c : {pcZoomTwoPages, pcZoomFourPages, pcFirstPage, pcPrevPage, pcNextPage, pcLastPage}) {
    EXPECT_FALSE(window->Action(c)->isEnabled()) << c;
    EXPECT_FALSE(window->ToolButton(c)->isEnabled()) << c;
  }
  EXPECT_TRUE(window->Action(pcZoomWholePage)->isEnabled());
  EXPECT_TRUE(window->Action(pcZoomPageWidth)->isEnabled());
  auto* model = qobject_cast<QStandardItemModel*>(window->Ui().ZoomBox->model());
  ASSERT_NE(model, nullptr);
  EXPECT_FALSE(model->item(10)->isEnabled());  // Two Pages
  EXPECT_FALSE(model->item(11)->isEnabled());  // Four Pages
  EXPECT_TRUE(model->item(9)->isEnabled());
  EXPECT_FALSE(window->Ui().PageBox->isEnabled());
  EXPECT_TRUE(window->Ui().PageBox->text().isEmpty());
  // Typing a disabled entry does nothing either.
  const int zoom = window->PreviewControl()->ZoomFactor();
  window->ApplyZoomText("Four Pages");
  EXPECT_EQ(window->PreviewControl()->ZoomFactor(), zoom);
  EXPECT_NE(window->PreviewControl()->ZoomMode(), pzmPages);
}

TEST_F(PreviewWindowTest, NavigationAndPageBoxFollowTheSelection) {
  TdxfmStdPreview* window = Open();
  ASSERT_NE(window, nullptr);
  ASSERT_EQ(window->PageCount(), 3);
  EXPECT_FALSE(window->Action(pcFirstPage)->isEnabled());
  EXPECT_FALSE(window->Action(pcPrevPage)->isEnabled());
  EXPECT_TRUE(window->Action(pcNextPage)->isEnabled());
  EXPECT_TRUE(window->Action(pcZoomTwoPages)->isEnabled());
  EXPECT_FALSE(window->Action(pcZoomFourPages)->isEnabled());  // needs more than 3 pages
  EXPECT_TRUE(window->Ui().PageBox->isEnabled());
  EXPECT_EQ(window->Ui().PageBox->AsInteger(), 1);

  window->Action(pcLastPage)->trigger();
  EXPECT_EQ(window->SelectedPageIndex(), 2);
  EXPECT_FALSE(window->Action(pcNextPage)->isEnabled());
  EXPECT_TRUE(window->Action(pcFirstPage)->isEnabled());
  EXPECT_EQ(window->Ui().StatusBar->PanelText(TCustomdxPSPreviewWindow::spPage), "3");
  EXPECT_EQ(link_->CurrentPage(), 3);
  // The thumbnails follow the main preview, and the other way round.
  EXPECT_EQ(window->ThumbnailsPreview()->SelectedPageIndex(), 2);
  window->ThumbnailsPreview()->SetSelectedPageIndex(1);
  EXPECT_EQ(window->SelectedPageIndex(), 1);
  EXPECT_EQ(link_->CurrentPage(), 2);

  // Page box: typed number and Enter, then its keys.
  TdxPSSpinEdit* box = window->Ui().PageBox;
  box->setFocus();
  box->setText("3");
  QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
  QApplication::sendEvent(box, &enter);
  EXPECT_EQ(window->SelectedPageIndex(), 2);
  box->setFocus();
  QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
  QApplication::sendEvent(box, &down);
  EXPECT_EQ(window->SelectedPageIndex(), 1);
  QKeyEvent pageDown(QEvent::KeyPress, Qt::Key_PageDown, Qt::NoModifier);
  QApplication::sendEvent(box, &pageDown);
  EXPECT_EQ(window->SelectedPageIndex(), 2);
  QKeyEvent pageUp(QEvent::KeyPress, Qt::Key_PageUp, Qt::NoModifier);
  QApplication::sendEvent(box, &pageUp);
  EXPECT_EQ(window->SelectedPageIndex(), 1);
  QKeyEvent ctrlUp(QEvent::KeyPress, Qt::Key_Up, Qt::ControlModifier);
  QApplication::sendEvent(box, &ctrlUp);
  EXPECT_EQ(window->SelectedPageIndex(), 2);
  EXPECT_EQ(box->AsInteger(), 3);
  // A page number beyond the report selects nothing new.
  box->setText("9");
  QApplication::sendEvent(box, &enter);
  EXPECT_EQ(window->SelectedPageIndex(), 2);
}

TEST_F(PreviewWindowTest, PrintCommandsFollowEnableAndVisibleOptions) {
  AddPrinter();
  dxPSPreviewWindowDialogs().PrintDialog = true;
  TdxfmStdPreview* window = Open();
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(window->Action(pcPrintDialog)->isEnabled());
  EXPECT_TRUE(window->ToolButton(pcPrint)->isEnabled());
  EXPECT_TRUE(window->ToolButton(pcPrintDialog)->isEnabled());
  EXPECT_EQ(window->ToolButton(pcPrint)->toolTip().toStdString(), "Print (Hand)");

  const TdxPreviewEnableOptions all = window->EnableOptions();
  window->SetEnableOptions(all & ~(1u << unsigned(peoPrint)));
  EXPECT_FALSE(window->Action(pcPrintDialog)->isEnabled());
  EXPECT_FALSE(window->ToolButton(pcPrint)->isEnabled());
  EXPECT_FALSE(window->ToolButton(pcPrintDialog)->isEnabled());
  EXPECT_TRUE(window->Action(pcPrintDialog)->isVisible());

  window->SetEnableOptions(all);
  window->SetVisibleOptions(window->VisibleOptions() & ~(1u << unsigned(pvoPrint)));
  Settle();  // the tool bar lays its buttons out when it gets to it
  EXPECT_FALSE(window->Action(pcPrintDialog)->isVisible());
  EXPECT_FALSE(window->ToolButton(pcPrint)->isVisible());
  EXPECT_FALSE(window->ToolButton(pcPrintDialog)->isVisible());
  EXPECT_TRUE(window->ToolButton(pcPageSetup)->isVisible());

  // While a job runs nothing more can be printed and the window cannot be
  // closed from its commands.
  window->SetVisibleOptions(window->VisibleOptions() | (1u << unsigned(pvoPrint)));
  printer_->SetPrinting(true);
  window->UpdateControls();
  EXPECT_FALSE(window->ToolButton(pcPrint)->isEnabled());
  EXPECT_FALSE(window->Action(pcClose)->isEnabled());
  EXPECT_FALSE(window->CanChangeMargins());
  printer_->SetPrinting(false);
  window->UpdateControls();
  EXPECT_TRUE(window->ToolButton(pcPrint)->isEnabled());
}

TEST_F(PreviewWindowTest, CommandsWithoutTheirDialogsAreUnavailable) {
  AddPrinter();
  TdxfmStdPreview* window = Open();
  ASSERT_NE(window, nullptr);
  for (TdxPreviewCommand c : {pcPrintDialog, pcPageSetup, pcOptions, pcBackground, pcZoomSetup, pcTitle, pcDateTime,
                              pcPageNumbering, pcDesign, pcLoad, pcSave, pcUnload})
    EXPECT_FALSE(window->Action(c)->isEnabled()) << c;
  // Not offered by the defaults, or without an explorer.
  EXPECT_FALSE(window->Action(pcHelp)->isVisible());
  EXPECT_FALSE(window->Action(pcExplorer)->isVisible());
  EXPECT_FALSE(window->Action(pcAutoText)->isVisible());
  // The print button prints at once, without a dialog.
  EXPECT_TRUE(window->ToolButton(pcPrint)->isEnabled());

  // Given the dialogs, the commands come on and open them.
  int titles = 0, zooms = 0;
  dxPSPreviewWindowDialogs().Title = [&](TBasedxReportLink& link) {
    ++titles;
    EXPECT_EQ(&link, link_);
    return true;
  };
  dxPSPreviewWindowDialogs().ZoomSetup = [&](TCustomdxPreview& preview) {
    ++zooms;
    preview.SetZoomFactor(150);
    return true;
  };
  window->UpdateControls();
  ASSERT_TRUE(window->Action(pcTitle)->isEnabled());
  window->Action(pcTitle)->trigger();
  window->Action(pcZoomSetup)->trigger();
  EXPECT_EQ(titles, 1);
  EXPECT_EQ(zooms, 1);
  EXPECT_EQ(window->Ui().ZoomBox->currentText().toStdString(), "150%");
}

TEST_F(PreviewWindowTest, PreferencesApplyToThePreviewAndThePageUnit) {
  TdxfmStdPreview* window = Open();
  ASSERT_NE(window, nullptr);
  dxPSPreviewWindowDialogs().Preferences = [](TdxPreviewWindowPreferences& p) {
    EXPECT_EQ(p.MeasurementUnits, 2);  // the page's millimetres
    EXPECT_TRUE(p.ShowMargins);
    p.MeasurementUnits = 1;
    p.ShowMargins = false;
    p.ZoomStep = 25;
    p.MarginColor = clRed;
    p.ZoomOnMouseRoll = true;
    return true;
  };
  window->UpdateControls();
  window->Action(pcOptions)->trigger();
  TdxPreview& preview = *window->PreviewControl();
  EXPECT_EQ(preview.MeasurementUnits(), pmuInches);
  EXPECT_FALSE(window->ShowMargins());
  EXPECT_FALSE(preview.Margins().Gutter().Visible());
  EXPECT_EQ(preview.ZoomStep(), 25);
  EXPECT_EQ(preview.MarginColor(), clRed);
  EXPECT_TRUE(preview.OptionsZoom() & dxBit(pozZoomOnMouseRoll));
  EXPECT_EQ(link_->PrinterPage().MeasurementUnits(), muInches);
  // In inches the page keeps its size to a tenth of an inch.
  EXPECT_EQ(link_->PrinterPage().PageSize().X(), 8300);
  EXPECT_EQ(window->Ui().StatusBar->PanelText(TCustomdxPSPreviewWindow::spPaperSize), "8.3 x 11.7 \"");
}

// ---- Margins ---------------------------------------------------------------------------

namespace {

// Drags the left margin of the selected page to value (tenths of a
// millimetre) with the mouse.
void DragLeftMargin(TdxPreview& preview, int value) {
  TdxPreviewMargin& left = preview.Margins().Left();
  const TRect& page = preview.Pages()[std::size_t(preview.SelectedPageIndex())].Bounds;
  const int y = page.Top + 300;
  const int from = preview.MarginPos(left);
  // The pixel whose value is the one asked for.
  const int to = page.Left + MulDiv(value, preview.ScreenPixelsPerInch() * preview.ZoomFactor(), 25400);
  preview_test::Press(preview, {from, y});
  ASSERT_EQ(preview.DraggingMargin(), &left);
  preview_test::Move(preview, {(from + to) / 2, y}, Qt::LeftButton);
  preview_test::Move(preview, {to, y}, Qt::LeftButton);
  preview_test::Release(preview, {to, y});
  ASSERT_EQ(preview.DraggingMargin(), nullptr);
}

}  // namespace

TEST_F(PreviewWindowTest, DraggedMarginReachesTheMillimetrePageAndRepaginates) {
  AddPrinter();
  TdxfmStdPreview* window = Open();
  ASSERT_NE(window, nullptr);
  TdxPreview& preview = *window->PreviewControl();
  window->ZoomToPercent(200);
  Settle();
  ASSERT_TRUE(preview.isActiveWindow() || window->isActiveWindow());
  const int paintsBefore = link_->Paints;
  DragLeftMargin(preview, 300);
  EXPECT_EQ(preview.Margins().Left().Value(), 300);
  EXPECT_EQ(link_->PrinterPage().Margins().Left(), 30000);
  EXPECT_EQ(window->Ui().MarginBar->PanelText(TCustomdxPSPreviewWindow::MarginValuePanel(pmLeft)), "30 mm");

  // The report was laid out again: the red cell now starts 30 mm in.
  const QImage image = GrabPreview(*window);
  EXPECT_GT(link_->Paints, paintsBefore);
  const QRect page = PageRect(preview, 0);
  const int top = page.top() + 96 + 20;        // 12.7 mm at 200 % plus some
  const int oldLeft = page.left() + 96 + 20;   // 12.7 mm at 200 % = 96 pixels
  const int newLeft = page.left() + 227 + 20;  // 30 mm at 200 % = 227 pixels
  EXPECT_EQ(PixelRGB(image, newLeft + 10, top + 40), 0xFF0000u);
  EXPECT_NE(PixelRGB(image, oldLeft + 10, top + 40), 0xFF0000u);
  EXPECT_EQ(beeps_, 0);
  EXPECT_EQ(window->StatusText(), "Ready");
}

TEST_F(PreviewWindowTest, DraggedMarginIsStoredInThousandthsOfAnInchOnAnInchPage) {
  TdxfmStdPreview* window = Open(2400, muInches);
  ASSERT_NE(window, nullptr);
  TdxPreview& preview = *window->PreviewControl();
  EXPECT_EQ(preview.MeasurementUnits(), pmuInches);
  window->ZoomToPercent(200);
  Settle();
  DragLeftMargin(preview, 300);
  EXPECT_EQ(preview.Margins().Left().Value(), 300);
  EXPECT_EQ(link_->PrinterPage().Margins().Left(), 1181);
}

TEST_F(PreviewWindowTest, MarginLeavingThePrintableAreaBeepsOnceAndSaysSo) {
  AddPrinter(630);
  TdxfmStdPreview* window = Open();
  ASSERT_NE(window, nullptr);
  TdxPreview& preview = *window->PreviewControl();
  window->ZoomToPercent(200);
  Settle();
  DragLeftMargin(preview, 40);  // 4 mm: inside the 6.3 mm strip nobody can print on
  EXPECT_EQ(link_->PrinterPage().Margins().Left(), 4000);
  EXPECT_EQ(beeps_, 1);
  EXPECT_EQ(window->StatusText(), "One or more margins are set outside the printable area of the page");
  EXPECT_EQ(window->Ui().StatusBar->PanelText(TCustomdxPSPreviewWindow::spStatus), window->StatusText());
  DragLeftMargin(preview, 30);
  EXPECT_EQ(beeps_, 1);  // only the transition beeps
  DragLeftMargin(preview, 200);
  EXPECT_EQ(window->StatusText(), "Ready");
}

TEST_F(PreviewWindowTest, LoadingThePageValuesDoesNotWriteThemBack) {
  TdxfmStdPreview* window = Open();
  ASSERT_NE(window, nullptr);
  TdxPrinterPage& page = link_->PrinterPage();
  page.Margins().SetTop(20000);
  // The page's change came back into the preview, and nothing else moved.
  EXPECT_EQ(window->PreviewControl()->Margins().Top().Value(), 200);
  EXPECT_EQ(page.Margins().Left(), 12700);
  EXPECT_EQ(page.Header(), 6350);
}

// ---- Panes and focus ---------------------------------------------------------------------

TEST_F(PreviewWindowTest, HidingThumbnailsMovesTheFocusAndShowingRestoresTheWidth) {
  TdxfmStdPreview* window = Open();
  ASSERT_NE(window, nullptr);
  window->Action(pcThumbnails)->trigger();
  Settle();
  window->SetThumbnailsPaneWidth(300);
  EXPECT_EQ(window->Ui().ThumbnailsPane->width(), 300);
  window->ThumbnailsPreview()->setFocus();
  Settle();
  window->Action(pcThumbnails)->trigger();
  Settle();
  EXPECT_FALSE(window->Ui().ThumbnailsPane->isVisible());
  EXPECT_TRUE(window->PreviewControl()->hasFocus() || QApplication::focusWidget() == window->PreviewControl());
  EXPECT_FALSE(window->Action(pcThumbnails)->isChecked());
  window->Action(pcThumbnails)->trigger();
  Settle();
  EXPECT_EQ(window->Ui().ThumbnailsPane->width(), 300);
  // The preview keeps at least 200 pixels.
  window->SetThumbnailsPaneWidth(5000);
  EXPECT_GE(window->PreviewControl()->width(), 200);
  window->resize(400, 400);
  Settle();
  EXPECT_GE(window->PreviewControl()->width(), 200);
}

TEST_F(PreviewWindowTest, DraggingTheThumbnailsSplitterResizesThePane) {
  TdxfmStdPreview* window = Open();
  ASSERT_NE(window, nullptr);
  window->SetThumbnailsVisible(true);
  Settle();
  TdxPSPaneSplitter* splitter = window->Ui().ThumbnailsSplitter;
  const int before = window->Ui().ThumbnailsPane->width();
  const QPointF start(2, 50);
  QMouseEvent press(QEvent::MouseButtonPress, start, splitter->mapToGlobal(start), Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
  QApplication::sendEvent(splitter, &press);
  const QPointF moved(-48, 50);
  QMouseEvent move(QEvent::MouseMove, moved, splitter->mapToGlobal(moved), Qt::NoButton, Qt::LeftButton,
                   Qt::NoModifier);
  QApplication::sendEvent(splitter, &move);
  QMouseEvent release(QEvent::MouseButtonRelease, moved, splitter->mapToGlobal(moved), Qt::LeftButton, Qt::NoButton,
                      Qt::NoModifier);
  QApplication::sendEvent(splitter, &release);
  EXPECT_EQ(window->Ui().ThumbnailsPane->width(), before + 50);
}

TEST_F(PreviewWindowTest, BarsCanBeHidden) {
  TdxfmStdPreview* window = Open();
  ASSERT_NE(window, nullptr);
  const int previewTop = window->PreviewControl()->y();
  window->Action(pcMarginBar)->trigger();
  window->Action(pcStatusBar)->trigger();
  Settle();
  EXPECT_FALSE(window->Ui().MarginBar->isVisible());
  EXPECT_FALSE(window->Ui().StatusBar->isVisible());
  EXPECT_LT(window->PreviewControl()->y(), previewTop);
  EXPECT_FALSE(window->Action(pcMarginBar)->isChecked());
}

// ---- Shortcuts ----------------------------------------------------------------------------

TEST_F(PreviewWindowTest, KeyboardShortcutsZoom) {
  TdxfmStdPreview* window = Open();
  ASSERT_NE(window, nullptr);
  QApplication::setActiveWindow(window);
  window->PreviewControl()->setFocus();
  Settle();
  TdxPreview& preview = *window->PreviewControl();
  auto shortcut = [&](int key) {
    QObject* target = QApplication::focusWidget() ? static_cast<QObject*>(QApplication::focusWidget()) : window;
    return qt_sendShortcutOverrideEvent(target, 0, key, Qt::ControlModifier);
  };
  EXPECT_TRUE(shortcut(Qt::Key_1));
  EXPECT_EQ(preview.ZoomMode(), pzmPages);
  EXPECT_EQ(preview.PageXCount(), 1);
  EXPECT_EQ(preview.PageYCount(), 1);
  EXPECT_TRUE(shortcut(Qt::Key_0));
  EXPECT_EQ(preview.ZoomMode(), pzmPageWidth);
  EXPECT_TRUE(shortcut(Qt::Key_2));
  EXPECT_EQ(preview.PageXCount(), 2);
  EXPECT_TRUE(shortcut(Qt::Key_Backslash));
  EXPECT_EQ(preview.ZoomMode(), pzmNone);
  EXPECT_EQ(preview.ZoomFactor(), 100);
}

// ---- Progress --------------------------------------------------------------------------------

TEST_F(PreviewWindowTest, BuildAndPrintProgressShowInTheStatusBar) {
  AddPrinter();
  TdxfmStdPreview* window = Open();
  ASSERT_NE(window, nullptr);
  TdxPSPanelBar& status = *window->Ui().StatusBar;
  const int panels = status.PanelCount();
  auto bus = dxPSEventSystem();
  // The bar exists only while a build or print runs.
  auto progress = [&] { return status.findChild<QProgressBar*>("ProgressBar"); };

  // Another printer's notifications are not this window's.
  TdxComponentPrinter other;
  bus->ProcessEvent(std::make_unique<TdxPSBuildEvent>(&other, 0.0, nullptr, dxPSStageStart));
  EXPECT_EQ(progress(), nullptr);

  bus->ProcessEvent(std::make_unique<TdxPSBuildEvent>(printer_.get(), 0.0, link_, dxPSStageStart));
  ASSERT_NE(progress(), nullptr);
  EXPECT_EQ(progress()->maximum(), 100);
  EXPECT_EQ(status.PanelCount(), panels + 1);
  EXPECT_EQ(status.PanelText(TCustomdxPSPreviewWindow::spStatus), "0 %");
  EXPECT_EQ(status.PanelWidth(TCustomdxPSPreviewWindow::spStatus), status.TextWidth("  999 %  "));
  EXPECT_EQ(window->PageCount(), 0);
  EXPECT_FALSE(status.SizeGrip());
  bus->ProcessEvent(std::make_unique<TdxPSBuildEvent>(printer_.get(), 42.4, link_, dxPSStageProgress));
  EXPECT_EQ(status.PanelText(TCustomdxPSPreviewWindow::spStatus), "42 %");
  EXPECT_EQ(progress()->value(), 42);
  bus->ProcessEvent(std::make_unique<TdxPSBuildEvent>(printer_.get(), 100.0, link_, dxPSStageEnd));
  EXPECT_EQ(progress(), nullptr);
  EXPECT_EQ(status.PanelCount(), panels);
  EXPECT_EQ(status.PanelText(TCustomdxPSPreviewWindow::spStatus), "Ready");
  EXPECT_TRUE(status.SizeGrip());

  bus->ProcessEvent(std::make_unique<TdxPSPrintEvent>(printer_.get(), 3, 0, link_, dxPSStageStart));
  ASSERT_NE(progress(), nullptr);
  EXPECT_EQ(progress()->maximum(), 3);
  EXPECT_EQ(status.PanelText(TCustomdxPSPreviewWindow::spStatus), "1");
  bus->ProcessEvent(std::make_unique<TdxPSPrintEvent>(printer_.get(), 3, 1, link_, dxPSStageProgress));
  EXPECT_EQ(status.PanelText(TCustomdxPSPreviewWindow::spStatus), "2");
  bus->ProcessEvent(std::make_unique<TdxPSPrintEvent>(printer_.get(), 3, 3, link_, dxPSStageEnd));
  EXPECT_EQ(progress(), nullptr);
  EXPECT_EQ(status.PanelText(TCustomdxPSPreviewWindow::spStatus), "Ready");
}

TEST_F(PreviewWindowTest, RebuildKeepsTheSelectedPage) {
  AddPrinter();
  TdxfmStdPreview* window = Open();
  ASSERT_NE(window, nullptr);
  window->SelectPage(1);
  printer_->RebuildLink();
  EXPECT_EQ(window->PageCount(), 3);
  EXPECT_EQ(window->SelectedPageIndex(), 1);
  EXPECT_EQ(window->StatusText(), "Ready");
  // A shorter report moves the selection onto its last page.
  window->SelectPage(2);
  link_->ReportHeightPx = 1500;
  printer_->RebuildLink();
  EXPECT_EQ(window->PageCount(), 2);
  EXPECT_EQ(window->SelectedPageIndex(), 1);
}

TEST_F(PreviewWindowTest, ShrinkToPageAndHeaderSwitchesReachTheLink) {
  TdxfmStdPreview* window = Open();
  ASSERT_NE(window, nullptr);
  window->Action(pcFitToPage)->trigger();
  EXPECT_TRUE(link_->ShrinkToPageWidth());
  EXPECT_TRUE(window->Action(pcFitToPage)->isChecked());
  EXPECT_EQ(window->PageCount(), link_->PageCount());
  window->Action(pcPageHeaders)->trigger();
  EXPECT_FALSE(link_->ShowPageHeader());
  EXPECT_FALSE(window->Action(pcPageHeaders)->isChecked());
  window->Action(pcPageFooters)->trigger();
  EXPECT_FALSE(link_->ShowPageFooter());
}

// ---- Closing ---------------------------------------------------------------------------------

TEST_F(PreviewWindowTest, ClosingWhilePrintingAsksAndStaysOpen) {
  TdxfmStdPreview* window = Open();
  ASSERT_NE(window, nullptr);
  QPointer<QWidget> guard(window);
  printer_->SetPrinting(true);
  answer_ = false;
  EXPECT_FALSE(window->close());
  ASSERT_EQ(questions_.size(), 1u);
  EXPECT_EQ(questions_[0], "Abort printing ?");
  EXPECT_FALSE(printer_->AbortRequested());
  EXPECT_TRUE(window->isVisible());
  // Asked once: a second attempt while the job runs asks nothing more.
  EXPECT_FALSE(window->close());
  EXPECT_EQ(questions_.size(), 1u);
  EXPECT_TRUE(window->CloseRequested());
  // When the job is over the close goes through.
  printer_->SetPrinting(false);
  EXPECT_TRUE(window->close());
  Settle();
  EXPECT_TRUE(guard.isNull());
  EXPECT_FALSE(printer_->Previewing());
}

TEST_F(PreviewWindowTest, AnsweringYesAbortsThePrintJob) {
  TdxfmStdPreview* window = Open();
  ASSERT_NE(window, nullptr);
  printer_->SetPrinting(true);
  answer_ = true;
  EXPECT_FALSE(window->close());
  EXPECT_TRUE(printer_->AbortRequested());
  EXPECT_TRUE(window->isVisible());
  printer_->SetPrinting(false);
}

TEST_F(PreviewWindowTest, EscAbortsPrinting) {
  TdxfmStdPreview* window = Open();
  ASSERT_NE(window, nullptr);
  printer_->SetPrinting(true);
  QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  QApplication::sendEvent(window->PreviewControl(), &esc);
  EXPECT_TRUE(printer_->AbortRequested());
  printer_->SetPrinting(false);
  // Without a job the preview keeps the key (it ends a margin drag there).
  printer_->ClearAbort();
  QApplication::sendEvent(window->PreviewControl(), &esc);
  EXPECT_FALSE(printer_->AbortRequested());
}

TEST_F(PreviewWindowTest, ModalPreviewReturnsWhenTheWindowCloses) {
  link_ = new TColourCellsLink;
  SetUpPage(link_->PrinterPage(), muMillimeters);
  preview_test::AttachLink(*printer_, link_, component_);
  bool sawWindow = false;
  int afterPreview = 0;
  printer_->OnAfterPreview = [&](TCustomdxComponentPrinter&, TBasedxReportLink*) { ++afterPreview; };
  QTimer::singleShot(0, [&] {
    auto* window = dynamic_cast<TdxfmStdPreview*>(printer_->PreviewWindow());
    ASSERT_NE(window, nullptr);
    sawWindow = window->isVisible() && window->isModal() && window->PageCount() == 3;
    EXPECT_FALSE(window->HoldsWaitCursor());
    window->Action(pcClose)->trigger();
  });
  printer_->Preview(true);
  EXPECT_TRUE(sawWindow);
  EXPECT_FALSE(printer_->Previewing());
  EXPECT_EQ(printer_->PreviewWindow(), nullptr);
  EXPECT_EQ(afterPreview, 1);
  EXPECT_EQ(dxPSWaitDepth(), 0);
}

// ---- Persistence -----------------------------------------------------------------------------

TEST_F(PreviewWindowTest, SettingsAreKeptOnlyWithARegistryPath) {
  ScratchDir dir;
  SetRegistryFile(dir.Path("registry.ini"));
  const std::string key = "Software\\Test\\Preview\\FormLayouts\\dxfmStdPreview";
  {
    TdxfmStdPreview* window = Open();
    ASSERT_NE(window, nullptr);
    window->SetThumbnailsVisible(true);
    window->close();
    Settle();
  }
  {
    TRegistry r;
    EXPECT_FALSE(r.KeyExists("\\" + key));
  }

  dxPSEngine()->RegistryPath = "Software\\Test\\Preview";
  {
    auto* window = new TdxfmStdPreview;
    window->AfterConstruction();
    window->SetThumbnailsVisible(true);
    window->SetThumbnailsLarge(false);
    window->SetShowMarginBar(false);
    window->SetLargeButtons(true);
    delete window;
  }
  {
    TRegistry r;
    ASSERT_TRUE(r.OpenKeyReadOnly("\\" + key));
    EXPECT_EQ(r.ReadInteger("ThumbnailsVisibility"), 2);
    EXPECT_FALSE(r.ReadBool("MarginBar"));
    EXPECT_TRUE(r.ReadBool("LargeBtns"));
    EXPECT_TRUE(r.ValueExists("ThumbnailsPaneWidth"));
    EXPECT_TRUE(r.ValueExists("Left"));
    EXPECT_TRUE(r.KeyExists("\\" + key + "\\PreviewControl"));
  }
  {
    TdxfmStdPreview* window = Open();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->ThumbnailsVisible());
    EXPECT_FALSE(window->ShowMarginBar());
    EXPECT_TRUE(window->LargeButtons());
    EXPECT_EQ(window->Ui().ToolBar->height(), 54);
  }
  dxPSEngine()->RegistryPath.clear();
  printer_.reset();
  SetRegistryFile("");
}

// ---- Page setup, drops and the engine form ------------------------------------------------------

TEST_F(PreviewWindowTest, DoubleClicksOpenPageSetupOnTheirTabs) {
  std::vector<int> tabs;
  dxPSSetPageSetupDialog([&](TBasedxReportLink& link, int activeTab, bool*, bool*) {
    tabs.push_back(activeTab);
    link.RealPrinterPage().Margins().SetTop(25400);
    return true;
  });
  dxPSPreviewWindowDialogs().PageSetup = true;
  TdxfmStdPreview* window = Open();
  ASSERT_NE(window, nullptr);
  auto doubleClick = [](QWidget& w, QPoint p) {
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(p), QPointF(w.mapToGlobal(p)), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(&w, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(p), QPointF(w.mapToGlobal(p)), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(&w, &release);
    QMouseEvent dbl(QEvent::MouseButtonDblClick, QPointF(p), QPointF(w.mapToGlobal(p)), Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
    QApplication::sendEvent(&w, &dbl);
  };
  TdxPSPanelBar& status = *window->Ui().StatusBar;
  EXPECT_EQ(status.HintAt(status.PanelRect(TCustomdxPSPreviewWindow::spPaperSize).center()),
            "Double Click for Change Paper Size");
  doubleClick(status, status.PanelRect(TCustomdxPSPreviewWindow::spPaperSize).center());
  TdxPSPanelBar& bar = *window->Ui().MarginBar;
  doubleClick(bar, bar.PanelRect(TCustomdxPSPreviewWindow::MarginValuePanel(pmLeft)).center());
  TdxPreview& preview = *window->PreviewControl();
  const TRect c = preview.ClientRect();
  const int x = preview.MarginPos(preview.Margins().Left());
  doubleClick(preview, QPoint(x + c.Left, preview.Pages()[0].Bounds.Top + 300 + c.Top));
  EXPECT_EQ(tabs, (std::vector<int>{0, 1, 1}));
  // A confirmed page setup is taken into the preview.
  EXPECT_EQ(preview.Margins().Top().Value(), 254);
  EXPECT_EQ(window->Ui().MarginBar->PanelText(TCustomdxPSPreviewWindow::MarginValuePanel(pmTop)), "25.4 mm");

  // Without the margin permission the margin bar does not answer.
  window->SetEnableOptions(window->EnableOptions() & ~(1u << unsigned(peoCanChangeMargins)));
  doubleClick(bar, bar.PanelRect(TCustomdxPSPreviewWindow::MarginValuePanel(pmLeft)).center());
  EXPECT_EQ(tabs.size(), 3u);
  EXPECT_FALSE(preview.OptionsBehavior() & dxBit(pobAllowDragMargins));
  dxPSSetPageSetupDialog({});
}

TEST_F(PreviewWindowTest, DroppedReportFileIsLoadedWhenFileOperationsAreShown) {
  auto& storage = dxPSReportLinkStorage();
  storage.IsReportStream = [](TByteView data) {
    return data.size() >= 3 && data[0] == 'R' && data[1] == 'P' && data[2] == 'T';
  };
  storage.ReadReport = [](TBasedxReportLink& link, TByteView data) {
    link.SetReportTitleText(std::string(data.begin() + 3, data.end()));
  };
  storage.WriteReport = [](TBasedxReportLink&, TBytes& data) { data = {'R', 'P', 'T'}; };
  ScratchDir dir;
  const std::string file = dir.Write("stored.rps", std::string("RPTStored"));
  TdxfmStdPreview* window = Open();
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(window->Action(pcLoad)->isEnabled());
  EXPECT_TRUE(window->Action(pcSave)->isEnabled());
  EXPECT_FALSE(window->Action(pcUnload)->isEnabled());

  auto drop = [&](QEvent::Type type) {
    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile(QString::fromStdString(file))});
    if (type == QEvent::DragEnter) {
      QDragEnterEvent e(QPoint(50, 50), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
      QApplication::sendEvent(window->PreviewControl(), &e);
      return std::make_pair(e.isAccepted(), e.dropAction());
    }
    QDropEvent e(QPointF(50, 50), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window->PreviewControl(), &e);
    return std::make_pair(e.isAccepted(), e.dropAction());
  };

  window->SetVisibleOptions(window->VisibleOptions() & ~(1u << unsigned(pvoReportFileOperations)));
  auto refused = drop(QEvent::DragEnter);
  EXPECT_FALSE(refused.first);
  EXPECT_EQ(refused.second, Qt::IgnoreAction);

  window->SetVisibleOptions(window->VisibleOptions() | (1u << unsigned(pvoReportFileOperations)));
  auto accepted = drop(QEvent::DragEnter);
  EXPECT_TRUE(accepted.first);
  EXPECT_EQ(accepted.second, Qt::CopyAction);
  drop(QEvent::Drop);
  EXPECT_EQ(link_->StorageName(), file);
  EXPECT_TRUE(link_->IsExternalStorage());
  EXPECT_EQ(link_->ReportTitleText(), "Stored");
  EXPECT_EQ(window->windowTitle().toStdString(), "Print Preview - " + file);
  EXPECT_TRUE(window->Action(pcUnload)->isEnabled());
  window->Action(pcUnload)->trigger();
  EXPECT_FALSE(link_->IsExternalStorage());
  EXPECT_EQ(window->windowTitle().toStdString(), "Print Preview");
  storage = TdxReportLinkStorage();
}

TEST_F(PreviewWindowTest, EngineFormHoldsTheWaitCursorUntilShown) {
  const int depth = dxPSWaitDepth();
  {
    TdxfmStdPreview unshown;
    EXPECT_TRUE(unshown.HoldsWaitCursor());
    EXPECT_EQ(dxPSWaitDepth(), depth + 1);
  }
  EXPECT_EQ(dxPSWaitDepth(), depth);
  auto* shown = new TdxfmStdPreview;
  shown->show();
  EXPECT_FALSE(shown->HoldsWaitCursor());
  EXPECT_EQ(dxPSWaitDepth(), depth);
  EXPECT_EQ(shown->FormClassName(), "TdxfmStdPreview");
  EXPECT_TRUE(shown->Constructed());
  // The window cannot be made smaller than 360 x 300.
  shown->resize(100, 100);
  EXPECT_GE(shown->width(), 360);
  EXPECT_GE(shown->height(), 300);
  delete shown;
}

TEST_F(PreviewWindowTest, ClosingDuringABuildAsksNothingAndWaits) {
  TdxfmStdPreview* window = Open();
  ASSERT_NE(window, nullptr);
  printer_->SetBuilding(true);
  EXPECT_FALSE(window->close());
  EXPECT_TRUE(questions_.empty());
  EXPECT_TRUE(window->CloseRequested());
  printer_->SetBuilding(false);
  EXPECT_TRUE(window->close());
}

TEST_F(PreviewWindowTest, PrintButtonPrintsAndACloseAskedMeanwhileFollowsTheJob) {
  AddPrinter();
  ScratchDir dir;
  TdxfmStdPreview* window = Open();
  ASSERT_NE(window, nullptr);
  ASSERT_TRUE(window->ToolButton(pcPrint)->isEnabled());
  QPointer<QWidget> guard(window);
  const std::string out = dir.Path("preview.pdf");
  GetPrintDevice().JobOutputFile = out;
  std::vector<std::string> statuses;
  answer_ = false;  // printing goes on
  printer_->OnNewPage = [&](TCustomdxComponentPrinter&, TBasedxReportLink*, int) {
    statuses.push_back(window->StatusText());
    if (!window->CloseRequested()) window->close();
  };
  window->ToolButton(pcPrint)->click();
  EXPECT_EQ(PdfPageCount(out), 3);
  EXPECT_EQ(questions_, std::vector<std::string>{"Abort printing ?"});
  EXPECT_EQ(statuses, (std::vector<std::string>{"1", "2"}));
  Settle();
  EXPECT_TRUE(guard.isNull());
  EXPECT_FALSE(printer_->Previewing());
}

// ---- Zoom on new content, update brackets, more shortcuts, command errors -----------------

TEST_F(PreviewWindowTest, NewContentComesAtOneHundredPercentUnlessTheZoomIsKept) {
  AddPrinter();
  TdxfmStdPreview* window = Open();
  ASSERT_NE(window, nullptr);
  TdxPreview& preview = *window->PreviewControl();
  const struct {
    bool Keep;
    int ZoomAfterRebuild;
  } cases[] = {{true, 37}, {false, 100}, {true, 37}};
  for (const auto& c : cases) {
    window->SetSaveZoomPosition(c.Keep);
    EXPECT_EQ(bool(preview.OptionsStore() & dxBit(posZoom)), c.Keep);
    preview.SetZoomFactor(37);
    printer_->RebuildLink();
    EXPECT_EQ(preview.ZoomFactor(), c.ZoomAfterRebuild) << "keep " << c.Keep;
  }
}

TEST_F(PreviewWindowTest, CancelledUpdateEndsWithoutRefreshingTheCommands) {
  TdxfmStdPreview* window = Open();
  ASSERT_NE(window, nullptr);
  QAction* widen = window->Action(pcZoomWiden);
  ASSERT_TRUE(widen->isEnabled());
  window->BeginUpdate();
  window->BeginUpdate();
  widen->setEnabled(false);  // a state only a refresh puts right
  window->CancelUpdate();
  EXPECT_TRUE(window->IsUpdateLocked());
  window->CancelUpdate();
  EXPECT_FALSE(window->IsUpdateLocked());
  window->CancelUpdate();  // nothing left to cancel
  EXPECT_FALSE(window->IsUpdateLocked());
  EXPECT_FALSE(widen->isEnabled());
  window->BeginUpdate();
  window->EndUpdate();
  EXPECT_TRUE(widen->isEnabled());
}

TEST_F(PreviewWindowTest, FourPagesWidenAndTheFocusKeys) {
  TdxfmStdPreview* window = Open(4400);  // four pages
  ASSERT_NE(window, nullptr);
  ASSERT_EQ(window->PageCount(), 4);
  QApplication::setActiveWindow(window);
  window->PreviewControl()->setFocus();
  Settle();
  TdxPreview& preview = *window->PreviewControl();
  auto shortcut = [&](int key, Qt::KeyboardModifiers mods) {
    QObject* target = QApplication::focusWidget() ? static_cast<QObject*>(QApplication::focusWidget()) : window;
    return qt_sendShortcutOverrideEvent(target, 0, key, mods);
  };
  const struct {
    int Key;
    int Columns, Rows;
  } zooms[] = {{Qt::Key_4, 2, 2}, {Qt::Key_W, 1, 4}, {Qt::Key_1, 1, 1}};
  for (const auto& z : zooms) {
    EXPECT_TRUE(shortcut(z.Key, Qt::ControlModifier)) << z.Key;
    EXPECT_EQ(preview.ZoomMode(), pzmPages) << z.Key;
    EXPECT_EQ(preview.PageXCount(), z.Columns) << z.Key;
    EXPECT_EQ(preview.PageYCount(), z.Rows) << z.Key;
  }
  // The menu's Widen takes every row of the report; the zoom box's only one.
  QComboBox* box = window->Ui().ZoomBox;
  box->setFocus();
  box->lineEdit()->setText("Widen to Source Width");
  box->lineEdit()->setModified(true);
  QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
  QApplication::sendEvent(box, &enter);
  EXPECT_EQ(preview.PageYCount(), 1);
  window->Action(pcZoomWiden)->trigger();
  EXPECT_EQ(preview.PageYCount(), 4);

  auto focusIn = [](QWidget* w) {
    QWidget* focus = QApplication::focusWidget();
    return focus && (focus == w || w->isAncestorOf(focus));
  };
  window->PreviewControl()->setFocus();
  EXPECT_TRUE(shortcut(Qt::Key_Z, Qt::AltModifier));
  EXPECT_TRUE(focusIn(window->Ui().ZoomBox));
  EXPECT_TRUE(shortcut(Qt::Key_A, Qt::AltModifier));
  EXPECT_TRUE(focusIn(window->Ui().PageBox));
}

TEST_F(PreviewWindowTest, CommandErrorsShowInTheErrorBoxAndTheWindowStaysOpen) {
  const std::string oldTitle = Application::Title();
  Application::SetTitle("Ardel Sorvan");
  int designs = 0;
  dxPSPreviewWindowDialogs().CanDesign = [](TBasedxReportLink&) { return true; };
  dxPSPreviewWindowDialogs().Design = [&](TCustomdxComponentPrinter&, TBasedxReportLink&) -> bool {
    ++designs;
    throw EdxReportLink("The report cannot be designed");
  };
  dxPSPreviewWindowDialogs().Title = [](TBasedxReportLink&) -> bool { throw EdxReportLink("No title today"); };
  std::vector<std::pair<std::string, std::string>> boxes;
  AnswerModal<QMessageBox>("ErrorBox", [&](QMessageBox& box) {
    boxes.emplace_back(box.windowTitle().toStdString(), box.text().toStdString());
    EXPECT_EQ(box.icon(), QMessageBox::Critical);
  });
  TdxfmStdPreview* window = Open();
  ASSERT_NE(window, nullptr);
  TdxPreview& preview = *window->PreviewControl();
  // A double click on the background beside the pages asks for the design.
  const TRect c = preview.ClientRect();
  const QPoint beside(c.Left + 1, c.Top + 1);
  ASSERT_LT(preview.PageIndexFromPoint(TPoint{1, 1}), 0);
  QMouseEvent dbl(QEvent::MouseButtonDblClick, QPointF(beside), QPointF(preview.mapToGlobal(beside)), Qt::LeftButton,
                  Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&preview, &dbl);
  window->Action(pcTitle)->trigger();
  AnswerModal<QMessageBox>("ErrorBox", nullptr);
  Application::SetTitle(oldTitle);

  EXPECT_EQ(designs, 1);
  EXPECT_EQ(boxes, (std::vector<std::pair<std::string, std::string>>{{"Ardel Sorvan", "The report cannot be designed."},
                                                                     {"Ardel Sorvan", "No title today."}}));
  EXPECT_TRUE(window->isVisible());
  EXPECT_EQ(printer_->PreviewWindow(), window);
}

// ---- Commands that open a chooser, pressed buttons, application keys, empty pages -----

TEST_F(PreviewWindowTest, BackgroundChosenUnderTheButtonOrAtThePreviewReachesThePrinterPage) {
  TdxfmStdPreview* window = Open();
  ASSERT_NE(window, nullptr);
  struct Call {
    QPoint At;
    bool Down;
    QWidget* Owner;
  };
  std::vector<Call> calls;
  TColor next = clRed;
  dxPSPreviewWindowDialogs().ChooseBackground = [&](TdxBackground& background, QPoint at, QWidget* owner) {
    calls.push_back({at, window->ToolButton(pcBackground)->isDown(), owner});
    background.SetMode(bmBrush);
    background.SetBrushColor(next);
    return true;
  };
  window->UpdateControls();
  QToolButton* button = window->ToolButton(pcBackground);
  ASSERT_TRUE(button && button->isEnabled());
  const struct {
    bool FromButton;
    TColor Color;
    QPoint At;
  } cases[] = {{true, clRed, button->mapToGlobal(QPoint(0, button->height()))},
               {false, clLime, window->PreviewControl()->mapToGlobal(QPoint(0, 0))}};
  for (const auto& c : cases) {
    calls.clear();
    next = c.Color;
    if (c.FromButton)
      button->click();
    else
      window->Action(pcBackground)->trigger();
    ASSERT_EQ(calls.size(), 1u) << c.FromButton;
    EXPECT_EQ(calls[0].At, c.At) << c.FromButton;
    EXPECT_TRUE(calls[0].Down) << c.FromButton;
    EXPECT_EQ(calls[0].Owner, window);
    EXPECT_FALSE(button->isDown());
    // The palette edits the preview's background; the printer page gets a copy.
    const TdxBackground& page = link_->RealPrinterPage().Background();
    EXPECT_NE(static_cast<const void*>(&page), static_cast<const void*>(&window->PreviewControl()->PageBackground()));
    EXPECT_EQ(page.Mode(), bmBrush) << c.FromButton;
    EXPECT_EQ(page.Brush().Color, c.Color) << c.FromButton;
  }
}

TEST_F(PreviewWindowTest, MultiplePagesChooserOffersWhatFitsAtTheSmallestZoom) {
  TdxfmStdPreview* window = nullptr;
  struct {
    QPoint At;
    int ButtonHeight = 0, MaxColumns = 0, MaxRows = 0, Columns = 0, Rows = 0;
    bool Down = false;
  } seen;
  dxPSPreviewWindowDialogs().ChoosePages = [&](QPoint at, int buttonHeight, int maxColumns, int maxRows, int& columns,
                                               int& rows) {
    seen = {at, buttonHeight, maxColumns, maxRows, columns, rows, window->ToolButton(pcMultiplePages)->isDown()};
    columns = 2;
    rows = 2;
    return true;
  };
  window = Open(4400);
  ASSERT_NE(window, nullptr);
  QToolButton* button = window->ToolButton(pcMultiplePages);
  ASSERT_TRUE(button && button->isEnabled());
  TdxPreview& preview = *window->PreviewControl();
  const int indent = preview.Indent();
  const TPoint page = preview.PageSizeInPixels();
  const int smallest = preview.MinZoomFactor();
  const int fitColumns = std::max(1, (preview.ClientWidth() - 2 * indent) / (MulDiv(page.X, smallest, 100) + indent));
  const int fitRows = std::max(1, (preview.ClientHeight() - 2 * indent) / (MulDiv(page.Y, smallest, 100) + indent));
  button->click();
  EXPECT_EQ(seen.At, button->mapToGlobal(QPoint(0, button->height())));
  EXPECT_EQ(seen.ButtonHeight, button->height());
  EXPECT_TRUE(seen.Down);
  EXPECT_FALSE(button->isDown());
  EXPECT_EQ(seen.MaxColumns, fitColumns);
  EXPECT_EQ(seen.MaxRows, fitRows);
  EXPECT_GT(seen.MaxColumns, 3);  // the window is wide enough for the initial grid to be capped
  EXPECT_EQ(seen.Columns, std::min(seen.MaxColumns, 3));
  EXPECT_EQ(seen.Rows, std::min(seen.MaxRows, 2));
  EXPECT_EQ(preview.ZoomMode(), pzmPages);
  EXPECT_EQ(preview.PageXCount(), 2);
  EXPECT_EQ(preview.PageYCount(), 2);
}

TEST_F(PreviewWindowTest, LongCommandsPressTheirButtonAndIgnoreASecondStart) {
  AddPrinter();
  auto& storage = dxPSReportLinkStorage();
  storage.IsReportStream = [](TByteView) { return true; };
  storage.ReadReport = [](TBasedxReportLink&, TByteView) {};
  storage.WriteReport = [](TBasedxReportLink&, TBytes& data) { data = {'R'}; };
  TdxfmStdPreview* window = nullptr;
  TdxPreviewCommand current = pcCommandCount;
  std::vector<TdxPreviewCommand> again;
  int calls = 0;
  bool downInside = false;
  auto inside = [&] {
    if (++calls > 1) return;  // a second start got through
    QToolButton* button = window->ToolButton(current);
    downInside = button && button->isDown();
    for (TdxPreviewCommand c : again) window->Action(c)->trigger();
  };
  auto& dialogs = dxPSPreviewWindowDialogs();
  dialogs.LoadReport = [&](QWidget*, const std::string&) -> std::optional<std::string> {
    inside();
    return std::nullopt;
  };
  dialogs.SaveReport = dialogs.LoadReport;
  dialogs.Title = [&](TBasedxReportLink&) {
    inside();
    return false;
  };
  dialogs.CanDesign = [](TBasedxReportLink&) { return true; };
  dialogs.Design = [&](TCustomdxComponentPrinter&, TBasedxReportLink&) {
    inside();
    return false;
  };
  dialogs.PrintDialog = true;
  dxPSSetShowPrintDialog([&](TdxPrintDlgData&) {
    inside();
    return false;
  });
  window = Open();
  ASSERT_NE(window, nullptr);
  const struct {
    TdxPreviewCommand Command;
    bool Pressed;
    std::vector<TdxPreviewCommand> Again;  // started again while it runs, all ignored
  } cases[] = {
      {pcLoad, true, {pcLoad}},
      {pcSave, true, {pcSave}},
      {pcTitle, false, {pcTitle}},
      {pcDesign, true, {}},
      {pcPrintDialog, true, {pcPrintDialog, pcLoad, pcSave, pcTitle}},
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(window->Action(c.Command)->isEnabled()) << c.Command;
    current = c.Command;
    again = c.Again;
    calls = 0;
    downInside = false;
    window->Action(c.Command)->trigger();
    EXPECT_EQ(calls, 1) << c.Command;
    EXPECT_EQ(downInside, c.Pressed) << c.Command;
    if (QToolButton* button = window->ToolButton(c.Command)) EXPECT_FALSE(button->isDown()) << c.Command;
  }
  dxPSSetShowPrintDialog({});
  storage = TdxReportLinkStorage();
}

TEST_F(PreviewWindowTest, ApplicationCommandKeysPageAndRunTheirCommands) {
  AddPrinter();
  auto& storage = dxPSReportLinkStorage();
  storage.IsReportStream = [](TByteView) { return true; };
  storage.ReadReport = [](TBasedxReportLink&, TByteView) {};
  storage.WriteReport = [](TBasedxReportLink&, TBytes& data) { data = {'R'}; };
  int loads = 0, saves = 0, prints = 0;
  auto& dialogs = dxPSPreviewWindowDialogs();
  dialogs.LoadReport = [&](QWidget*, const std::string&) -> std::optional<std::string> {
    ++loads;
    return std::nullopt;
  };
  dialogs.SaveReport = [&](QWidget*, const std::string&) -> std::optional<std::string> {
    ++saves;
    return std::nullopt;
  };
  dialogs.PrintDialog = true;
  dxPSSetShowPrintDialog([&](TdxPrintDlgData&) {
    ++prints;
    return false;
  });
  TdxfmStdPreview* window = Open(4400);
  ASSERT_NE(window, nullptr);
  ASSERT_EQ(window->PageCount(), 4);
  TdxPreview& preview = *window->PreviewControl();
  preview.SetSelectedPageIndex(0);
  // Keys the preview control does not take go on to its window.
  auto key = [&](Qt::Key k) {
    QKeyEvent press(QEvent::KeyPress, k, Qt::NoModifier);
    QApplication::sendEvent(&preview, &press);
  };
  const struct {
    Qt::Key Key;
    int Selected, Loads, Saves, Prints;
  } cases[] = {
      {Qt::Key_Forward, 1, 0, 0, 0},  {Qt::Key_Forward, 2, 0, 0, 0}, {Qt::Key_Back, 1, 0, 0, 0},
      {Qt::Key_HomePage, 0, 0, 0, 0}, {Qt::Key_Open, 0, 1, 0, 0},    {Qt::Key_Save, 0, 1, 1, 0},
      {Qt::Key_Print, 0, 1, 1, 1},    {Qt::Key_Help, 0, 1, 1, 1},
  };
  for (const auto& c : cases) {
    key(c.Key);
    EXPECT_EQ(preview.SelectedPageIndex(), c.Selected) << c.Key;
    EXPECT_EQ(loads, c.Loads) << c.Key;
    EXPECT_EQ(saves, c.Saves) << c.Key;
    EXPECT_EQ(prints, c.Prints) << c.Key;
  }
  QPointer<QWidget> guard(window);
  key(Qt::Key_Close);
  Settle();
  EXPECT_TRUE(guard.isNull() || !guard->isVisible());
  EXPECT_EQ(printer_->PreviewWindow(), nullptr);
  dxPSSetShowPrintDialog({});
  storage = TdxReportLinkStorage();
}

TEST_F(PreviewWindowTest, EmptyPagesCannotBeSelectedWhileShown) {
  emptyMiddle_ = true;
  TdxfmStdPreview* window = Open(4400);
  ASSERT_NE(window, nullptr);
  TdxPreview& preview = *window->PreviewControl();
  EXPECT_EQ(window->PageCount(), 2);  // hidden at first
  ASSERT_TRUE(window->Action(pcShowEmptyPages)->isVisible());
  window->Action(pcShowEmptyPages)->trigger();
  ASSERT_TRUE(link_->ShowEmptyPages());
  const int last = window->PageCount() - 1;
  ASSERT_GE(last, 3);
  for (int i = 0; i <= last; ++i) ASSERT_EQ(link_->RenderInfo().Page(i).IsEmpty, i > 0 && i < last) << i;
  preview.SetSelectedPageIndex(0);
  preview.SetSelectedPageIndex(2);
  EXPECT_EQ(preview.SelectedPageIndex(), 0);
  const struct {
    TdxPreviewCommand Command;
    int Selected;
  } moves[] = {{pcNextPage, last}, {pcPrevPage, 0}, {pcLastPage, last}, {pcFirstPage, 0}};
  for (const auto& m : moves) {
    window->Action(m.Command)->trigger();
    EXPECT_EQ(preview.SelectedPageIndex(), m.Selected) << m.Command;
  }
  // A click on a thumbnail of an empty page selects nothing either.
  window->ThumbnailsPreview()->SetSelectedPageIndex(1);
  EXPECT_EQ(preview.SelectedPageIndex(), 0);
  EXPECT_EQ(window->ThumbnailsPreview()->SelectedPageIndex(), 0);
}

TEST_F(PreviewWindowTest, PrintHintIsRenewedAfterThePrintDialog) {
  HandPrintDevice& device = env_.Device();
  device.Printers = {{"Hand", true, false}, {"Other", false, false}};
  device.Descriptions = {HandLetterPrinter("Hand"), HandLetterPrinter("Other")};
  device.Default = "Hand";
  device.RefreshPrinters();
  dxPSPreviewWindowDialogs().PrintDialog = true;
  int dialogs = 0;
  dxPSSetShowPrintDialog([&](TdxPrintDlgData&) {
    ++dialogs;
    GetPrintDevice().SelectPrinter(1);
    return false;
  });
  TdxfmStdPreview* window = Open();
  ASSERT_NE(window, nullptr);
  QToolButton* print = window->ToolButton(pcPrint);
  EXPECT_EQ(print->toolTip().toStdString(), "Print (Hand)");
  window->Action(pcPrintDialog)->trigger();
  EXPECT_EQ(dialogs, 1);
  EXPECT_EQ(print->toolTip().toStdString(), "Print (Other)");
  // Another printer chosen elsewhere is not followed until the next print dialog.
  GetPrintDevice().SelectPrinter(0);
  window->UpdateControls();
  EXPECT_EQ(print->toolTip().toStdString(), "Print (Other)");
  dxPSSetShowPrintDialog({});
}
