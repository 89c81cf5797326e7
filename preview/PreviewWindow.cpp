// The preview window: its dialogs, the working window's construction and
// parts, its interface, settings, layout, refresh, state, window events and
// registry settings. The panel bar and the pane splitter are in
// PreviewWindowParts.cpp; the commands, selection and margins and the
// progress in PreviewWindowCommands.cpp.
#include "preview/PreviewWindow.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QKeyEvent>
#include <QFileInfo>
#include <QLabel>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QProgressBar>
#include <QSizeGrip>
#include <QToolButton>
#include <QToolTip>
#include <QUrl>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "editors/DialogControls.h"
#include "layout/PrintDevice.h"
#include "platform/Application.h"
#include "platform/MessageDialogs.h"
#include "platform/QtStrings.h"
#include "platform/Registry.h"
#include "platform/Units.h"
#include "report/EngineSettings.h"
#include "report/EventBus.h"
#include "platform/ScopeExit.h"
#include "preview/PreviewWindowHelpers.h"
#include "platform/ModalRun.h"

using namespace dxPSPreviewWindowTexts;
using namespace PreviewWindowHelpers;

TdxPreviewWindowDialogs& dxPSPreviewWindowDialogs() {
  static TdxPreviewWindowDialogs dialogs;
  return dialogs;
}

namespace {

constexpr int kMinPreviewWidth = 200;

// The number part of a length as the preview shows it ("210" of "210 mm").
std::string LengthNumber(int tenthsOfMM, TdxPreviewMeasurementUnits units) {
  std::string text = dxPreviewLengthText(tenthsOfMM, units);
  const std::string suffix = " " + dxPreviewUnitText(units);
  if (text.size() >= suffix.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0)
    text.resize(text.size() - suffix.size());
  return text;
}

TdxPreviewMeasurementUnits PreviewUnitsOf(TdxMeasurementUnits units) {
  switch (units) {
    case muInches: return pmuInches;
    case muMillimeters: return pmuMillimeters;
    default: return pmuDefault;
  }
}

// The caption texts of the margin bar, ampersands removed.
struct MarginCaption {
  TdxPreviewMarginType Kind;
  const char* Text;
  int Width;
};
constexpr MarginCaption kMarginCaptions[] = {
    {pmLeft, "Left:", 40},     {pmTop, "Top:", 40},       {pmRight, "Right:", 50},
    {pmBottom, "Bottom:", 60}, {pmHeader, "Header:", 50}, {pmFooter, "Footer:", 50},
};
constexpr int kMarginValueWidth = 70;

}  // namespace

// ---- The working window ----------------------------------------------------------------

TCustomdxPSPreviewWindow::TCustomdxPSPreviewWindow(QWidget* parent) : TBasedxPreviewWindow(parent) {
  const TdxPreviewOptions defaults;
  enableOptions_ = defaults.EnableOptions;
  visibleOptions_ = defaults.VisibleOptions;
  setWindowTitle(ToQ(caption_));
  setMinimumSize(360, 300);
  CreateParts();
  ConnectPreviews();

  buildSubscriber_ = std::make_unique<TdxPSBuildReportSubscriber>();
  buildSubscriber_->OnStartBuild = [this](TdxObject* sender, TdxObject*) {
    if (IsOwnEvent(sender)) BuildStarted();
  };
  buildSubscriber_->OnBuildProgress = [this](TdxObject* sender, TdxObject*, double percent) {
    if (IsOwnEvent(sender)) BuildProgress(percent);
  };
  buildSubscriber_->OnEndBuild = [this](TdxObject* sender, TdxObject*) {
    if (IsOwnEvent(sender)) BuildEnded();
  };
  printSubscriber_ = std::make_unique<TdxPSPrintReportSubscriber>();
  printSubscriber_->OnStartPrint = [this](TdxObject* sender, TdxObject*, int pageCount) {
    if (IsOwnEvent(sender)) PrintStarted(pageCount);
  };
  printSubscriber_->OnNewPage = [this](TdxObject* sender, TdxObject*, int pageIndex) {
    if (IsOwnEvent(sender)) PrintProgress(pageIndex);
  };
  printSubscriber_->OnEndPrint = [this](TdxObject* sender, TdxObject*) {
    if (IsOwnEvent(sender)) PrintEnded();
  };
  styleListSubscriber_ = std::make_unique<TdxStyleListChangedSubscriber>();
  styleListSubscriber_->OnStyleListChanged = [this](TdxObject*) { RebuildPrintStyles(); };
  hfTextSubscriber_ = std::make_unique<TdxHFTextEntriesChangedSubscriber>();
  hfTextSubscriber_->OnHFTextEntriesChanged = [this] {
    InvalidatePagesHeaderContent();
    InvalidatePagesFooterContent();
  };
}

TCustomdxPSPreviewWindow::~TCustomdxPSPreviewWindow() {
  SaveSettings();
  // No notification reaches a window that is going.
  buildSubscriber_.reset();
  printSubscriber_.reset();
  styleListSubscriber_.reset();
  hfTextSubscriber_.reset();
  for (TdxPreview* p : {ui_.PreviewControl, ui_.ThumbnailsPreview}) {
    p->OnDrawPageContent = nullptr;
    p->OnSelectingPage = nullptr;
    p->OnSelectedPageChanged = nullptr;
    p->OnMarginChanged = nullptr;
    p->OnDragMargin = nullptr;
    p->OnAfterDragMargin = nullptr;
    p->OnZoomFactorChanged = nullptr;
    p->OnZoomModeChanged = nullptr;
  }
  ui_.MarginBar->OnPanelDblClick = nullptr;
  ui_.MarginBar->OnPanelHint = nullptr;
  ui_.StatusBar->OnPanelDblClick = nullptr;
  ui_.StatusBar->OnPanelHint = nullptr;
  ui_.PreviewControl->removeEventFilter(this);
  ui_.ThumbnailsPreview->removeEventFilter(this);
  ui_.ClientHost->removeEventFilter(this);
  ui_.PreviewPane->removeEventFilter(this);
}

void TCustomdxPSPreviewWindow::CreateParts() {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);

  ui_.TopHost = new QWidget(this);
  auto* topLayout = new QVBoxLayout(ui_.TopHost);
  topLayout->setContentsMargins(0, 0, 0, 0);
  topLayout->setSpacing(0);
  layout->addWidget(ui_.TopHost);

  ui_.ClientHost = new QWidget(this);
  layout->addWidget(ui_.ClientHost, 1);

  ui_.ExplorerPane = new QFrame(ui_.ClientHost);
  ui_.ExplorerPane->setObjectName("ExplorerPane");
  static_cast<QFrame*>(ui_.ExplorerPane)->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  {
    auto* paneLayout = new QVBoxLayout(ui_.ExplorerPane);
    paneLayout->setContentsMargins(1, 1, 1, 1);
    paneLayout->setSpacing(0);
    auto* bar = new QWidget(ui_.ExplorerPane);
    bar->setObjectName("ExplorerToolBar");
    bar->setFixedHeight(fontMetrics().height() * 3 / 2);
    auto* barLayout = new QHBoxLayout(bar);
    barLayout->setContentsMargins(0, 0, 0, 0);
    barLayout->addWidget(new QLabel(" Explorer", bar), 1);
    auto* closeButton = new QToolButton(bar);
    closeButton->setObjectName("ExplorerCloseButton");
    closeButton->setText("x");
    closeButton->setToolTip("Close Explorer");
    closeButton->setAutoRaise(true);
    connect(closeButton, &QToolButton::clicked, this, [this] { SetShowExplorer(false); });
    barLayout->addWidget(closeButton);
    paneLayout->addWidget(bar);
    auto* treeHost = new QWidget(ui_.ExplorerPane);
    treeHost->setObjectName("ExplorerTreeHost");
    paneLayout->addWidget(treeHost, 1);
  }
  ui_.ExplorerPane->hide();
  ui_.ExplorerSplitter = new TdxPSPaneSplitter(ui_.ClientHost, true);
  ui_.ExplorerSplitter->setObjectName("ExplorerSplitter");
  ui_.ExplorerSplitter->PaneWidth = [this] { return ui_.ExplorerPane->width(); };
  ui_.ExplorerSplitter->OnDragged = [this](int w) { SetPaneWidthChecked(false, w); };
  ui_.ExplorerSplitter->hide();

  ui_.PreviewPane = new QWidget(ui_.ClientHost);
  ui_.PreviewPane->setObjectName("PreviewPane");

  ui_.MarginBar = new TdxPSPanelBar(ui_.PreviewPane);
  ui_.MarginBar->setObjectName("MarginBar");
  ui_.MarginBar->AddPanel("Margins", 55, false, true);
  for (const MarginCaption& c : kMarginCaptions) {
    ui_.MarginBar->AddPanel(c.Text, c.Width, false, true);
    ui_.MarginBar->AddPanel("", kMarginValueWidth, true);
  }
  ui_.MarginBar->AddPanel("", 0, false);
  ui_.MarginBar->OnPanelDblClick = [this](TdxPSPanelBar&, int) {
    if (CanChangeMargins() && CanPageSetup()) Guarded([&] { DoPageSetup(1); });
  };
  ui_.MarginBar->OnPanelHint = [this](const TdxPSPanelBar&, int panel) -> std::string {
    if (!CanChangeMargins()) return std::string();
    for (int k = 0; k < 6; ++k)
      if (MarginValuePanel(kMarginCaptions[k].Kind) == panel || MarginValuePanel(kMarginCaptions[k].Kind) - 1 == panel)
        return ui_.PreviewControl->Margins()[kMarginCaptions[k].Kind].Hint();
    return std::string();
  };

  ui_.PreviewControl = new TdxPreview(ui_.PreviewPane);
  ui_.PreviewControl->setObjectName("PreviewControl");
  ui_.ThumbnailsSplitter = new TdxPSPaneSplitter(ui_.PreviewPane, false);
  ui_.ThumbnailsSplitter->setObjectName("ThumbnailsSplitter");
  ui_.ThumbnailsSplitter->PaneWidth = [this] { return ui_.ThumbnailsPane->width(); };
  ui_.ThumbnailsSplitter->OnDragged = [this](int w) { SetPaneWidthChecked(true, w); };
  ui_.ThumbnailsPane = new QWidget(ui_.PreviewPane);
  ui_.ThumbnailsPane->setObjectName("ThumbnailsPane");
  auto* thumbsLayout = new QVBoxLayout(ui_.ThumbnailsPane);
  thumbsLayout->setContentsMargins(0, 0, 0, 0);
  ui_.ThumbnailsPreview = new TdxPreview(ui_.ThumbnailsPane);
  ui_.ThumbnailsPreview->setObjectName("ThumbnailsPreview");
  thumbsLayout->addWidget(ui_.ThumbnailsPreview);
  ui_.ThumbnailsSplitter->hide();
  ui_.ThumbnailsPane->hide();

  ui_.StatusBar = new TdxPSPanelBar(this);
  ui_.StatusBar->setObjectName("StatusBar");
  ui_.StatusBar->AddPanel("Page:", 40, false, true);
  ui_.StatusBar->AddPanel("", 45, true);
  ui_.StatusBar->AddPanel("of", 30, false, true);
  ui_.StatusBar->AddPanel("", 45, true);
  ui_.StatusBar->AddPanel("Pages", 50, false, true);
  ui_.StatusBar->AddPanel("", 4, false);
  ui_.StatusBar->AddPanel("Paper Size:", 80, false, true);
  ui_.StatusBar->AddPanel("", 150, true);
  ui_.StatusBar->AddPanel("Status:", 60, false, true);
  ui_.StatusBar->AddPanel(Ready, 0, true);
  ui_.StatusBar->SetSizeGrip(true);
  ui_.StatusBar->OnPanelDblClick = [this](TdxPSPanelBar&, int panel) {
    if (panel == spPaperSize && CanPageSetup()) Guarded([&] { DoPageSetup(0); });
  };
  ui_.StatusBar->OnPanelHint = [this](const TdxPSPanelBar&, int panel) -> std::string {
    return panel == spPaperSize && CanPageSetup() ? PaperSizeHint : std::string();
  };
  layout->addWidget(ui_.StatusBar);

  ui_.ClientHost->installEventFilter(this);
  ui_.PreviewPane->installEventFilter(this);
}

void TCustomdxPSPreviewWindow::ConnectPreviews() {
  ui_.PreviewControl->SetLookAndFeel(plfStandard);
  ui_.PreviewControl->setFocusPolicy(Qt::StrongFocus);
  ui_.PreviewControl->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(ui_.PreviewControl, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& pos) { ShowPopupMenu(ui_.PreviewControl, ui_.PreviewControl->mapToGlobal(pos)); });
  ui_.PreviewControl->setAcceptDrops(true);
  ui_.PreviewControl->installEventFilter(this);
  ui_.PreviewControl->OnDrawPageContent = [this](TCustomdxPreview&, TCanvas& canvas, TRect& rect, int page) {
    PaintPage(canvas, page, rect);
  };
  ui_.PreviewControl->OnSelectingPage = [this](TCustomdxPreview&, int page, bool& canSelect) {
    canSelect = CanSelectPage(page);
  };
  ui_.PreviewControl->OnSelectedPageChanged = [this](TCustomdxPreview&, int page) { PreviewSelectedPageChanged(page); };
  ui_.PreviewControl->OnMarginChanged = [this](TCustomdxPreview&, TdxPreviewMargin& margin) { MarginChanged(margin); };
  ui_.PreviewControl->OnDragMargin = [this](TCustomdxPreview&, TdxPreviewMargin& margin) {
    const int panel = MarginValuePanel(margin.Kind());
    if (panel >= 0) ui_.MarginBar->SetPanelText(panel, MarginText(margin, true));
  };
  ui_.PreviewControl->OnAfterDragMargin = [this](TCustomdxPreview&, TdxPreviewMargin&) {
    UpdateMarginBar();
    CheckMarginsInPrintableArea(true);
  };
  ui_.PreviewControl->OnZoomFactorChanged = [this](TCustomdxPreview&) { UpdateControls(); };
  ui_.PreviewControl->OnZoomModeChanged = [this](TCustomdxPreview&) { UpdateControls(); };

  ui_.ThumbnailsPreview->SetLookAndFeel(plfStandard);
  ui_.ThumbnailsPreview->SetMinZoomFactor(5);
  ui_.ThumbnailsPreview->SetOptionsBehavior(ui_.ThumbnailsPreview->OptionsBehavior() | dxBit(pobNonCenterizePages));
  ui_.ThumbnailsPreview->SetOptionsView(ui_.ThumbnailsPreview->OptionsView() & ~dxBit(povMargins));
  ui_.ThumbnailsPreview->SetOptionsZoom(ui_.ThumbnailsPreview->OptionsZoom() & ~dxBit(pozZoomOnClick));
  ui_.ThumbnailsPreview->SetSelectionFrameWidth(4);
  ui_.ThumbnailsPreview->SetZoomFactor(thumbnailsLarge_ ? 10 : 5);
  ui_.ThumbnailsPreview->setFocusPolicy(Qt::StrongFocus);
  ui_.ThumbnailsPreview->installEventFilter(this);
  ui_.ThumbnailsPreview->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(ui_.ThumbnailsPreview, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& pos) { ShowPopupMenu(ui_.ThumbnailsPreview, ui_.ThumbnailsPreview->mapToGlobal(pos)); });
  ui_.ThumbnailsPreview->OnDrawPageContent = [this](TCustomdxPreview&, TCanvas& canvas, TRect& rect, int page) {
    PaintThumbnail(canvas, page, rect);
  };
  ui_.ThumbnailsPreview->OnSelectingPage = [this](TCustomdxPreview&, int page, bool& canSelect) {
    canSelect = CanSelectPage(page);
  };
  ui_.ThumbnailsPreview->OnSelectedPageChanged = [this](TCustomdxPreview&, int page) {
    ThumbnailSelectedPageChanged(page);
  };
}

// ---- Interface ----

void TCustomdxPSPreviewWindow::SetComponentPrinter(TCustomdxComponentPrinter* printer) {
  printer_ = printer;
  BeginUpdate();
  ScopeExit end([this] { EndUpdate(); });
  const std::string key = LayoutKey();
  if (!key.empty()) LoadFromRegistry(key);
  LayoutPanes();
  InitializeFromPage();
  if (TBasedxReportLink* link = ReportLink())
    marginsInPrintableArea_ = link->RealPrinterPage().MarginsInPrintableArea();
  UpdateStatusText();
  RebuildPrintStyles();
}

int TCustomdxPSPreviewWindow::SelectedPageIndex() const { return ui_.PreviewControl->SelectedPageIndex(); }

void TCustomdxPSPreviewWindow::SelectPage(int index) { ui_.PreviewControl->SetSelectedPageIndex(index); }

int TCustomdxPSPreviewWindow::PageCount() const { return ui_.PreviewControl->PageCount(); }

void TCustomdxPSPreviewWindow::SetPageCount(int count) {
  ui_.PreviewControl->SetPageCount(count);
  ui_.ThumbnailsPreview->SetPageCount(count);
  UpdateControls();
}

int TCustomdxPSPreviewWindow::ZoomFactor() const { return ui_.PreviewControl->ZoomFactor(); }

void TCustomdxPSPreviewWindow::SetZoomFactor(int zoom) { ui_.PreviewControl->SetZoomFactor(zoom); }

void TCustomdxPSPreviewWindow::BeginUpdate() { ++updateCount_; }

void TCustomdxPSPreviewWindow::EndUpdate() {
  if (updateCount_ == 0) return;
  if (--updateCount_ == 0) UpdateControls();
}

void TCustomdxPSPreviewWindow::CancelUpdate() {
  if (updateCount_ > 0) --updateCount_;
}

void TCustomdxPSPreviewWindow::ContentRebuilt() {
  if (!saveZoomPosition_) ui_.PreviewControl->SetZoomFactor(100);
}

void TCustomdxPSPreviewWindow::InitializeFromPage() {
  TBasedxReportLink* link = ReportLink();
  if (!link) return;
  TdxPrinterPage& page = link->RealPrinterPage();
  BeginUpdate();
  ui_.PreviewControl->BeginUpdate();
  ui_.ThumbnailsPreview->BeginUpdate();
  ScopeExit end([this] {
    ui_.ThumbnailsPreview->EndUpdate();
    ui_.PreviewControl->EndUpdate();
    EndUpdate();
  });

  const TPoint size = page.PageSizeLoMetric();
  const auto orientation = page.Orientation() == poLandscape ? ppoLandscape : ppoPortrait;
  for (TdxPreview* p : {ui_.PreviewControl, ui_.ThumbnailsPreview}) {
    p->OriginalPageSize().SetPoint(size);
    p->SetOrientation(orientation);
  }
  ui_.PreviewControl->SetMinUsefulSize(TPoint{500, 500});

  const int pages = link->PageCount();
  ui_.PreviewControl->SetPageCount(pages);
  ui_.ThumbnailsPreview->SetPageCount(pages);

  ui_.PreviewControl->SetMaxZoomFactor(500);
  ui_.PreviewControl->SetMinZoomFactor(10);
  ui_.PreviewControl->SetMinHeaderSize(0);
  ui_.PreviewControl->SetMinFooterSize(0);
  ui_.PreviewControl->SetMeasurementUnits(PreviewUnitsOf(page.MeasurementUnits()));

  // All seven at once, so that no margin is clamped against a stale one.
  TdxPreviewMargins margins(nullptr);
  margins.Assign(ui_.PreviewControl->Margins());
  const TRect minMargins = page.MinMarginsLoMetric();
  const TRect values = page.MarginsLoMetric();
  margins.Left().SetMinValue(minMargins.Left);
  margins.Top().SetMinValue(minMargins.Top);
  margins.Right().SetMinValue(minMargins.Right);
  margins.Bottom().SetMinValue(minMargins.Bottom);
  margins.Gutter().SetVisible(false);
  margins.Header().SetValue(page.HeaderLoMetric());
  margins.Footer().SetValue(page.FooterLoMetric());
  margins.Left().SetValue(values.Left);
  margins.Top().SetValue(values.Top);
  margins.Right().SetValue(values.Right);
  margins.Bottom().SetValue(values.Bottom);
  ui_.PreviewControl->SetMargins(margins);

  ui_.PreviewControl->SetPageBackground(page.Background());
  if (!saveZoomPosition_) ui_.PreviewControl->SetZoomFactor(100);
  // The content may differ even where the page count did not.
  ui_.PreviewControl->InvalidatePages();
  ui_.ThumbnailsPreview->InvalidatePages();
  UpdateStatusText();
}

void TCustomdxPSPreviewWindow::InvalidateContent() {
  ui_.PreviewControl->InvalidatePages();
  ui_.ThumbnailsPreview->InvalidatePages();
}

void TCustomdxPSPreviewWindow::InvalidatePage(int index) {
  ui_.PreviewControl->InvalidatePage(index);
  ui_.ThumbnailsPreview->InvalidatePage(index);
}

void TCustomdxPSPreviewWindow::InvalidateAllPages() { InvalidateContent(); }

// The bands lie inside the pages; the pages are painted again whole.
void TCustomdxPSPreviewWindow::InvalidatePagesHeaderContent() { InvalidateContent(); }

void TCustomdxPSPreviewWindow::InvalidatePagesFooterContent() { InvalidateContent(); }

void TCustomdxPSPreviewWindow::GoToFirstPage() { ui_.PreviewControl->SelectFirstPage(); }
void TCustomdxPSPreviewWindow::GoToLastPage() { ui_.PreviewControl->SelectLastPage(); }
void TCustomdxPSPreviewWindow::GoToNextPage() { ui_.PreviewControl->SelectNextPage(); }
void TCustomdxPSPreviewWindow::GoToPrevPage() { ui_.PreviewControl->SelectPrevPage(); }

void TCustomdxPSPreviewWindow::PaintPage(TCanvas& canvas, int pageIndex, const TRect& rect) {
  if (printer_ && ReportLink()) printer_->PaintLinkPage(canvas, GridPageIndex(pageIndex), rect);
}

void TCustomdxPSPreviewWindow::PaintThumbnail(TCanvas& canvas, int pageIndex, const TRect& rect) {
  if (!printer_ || !ReportLink()) return;
  // The canvas counts device pixels: on a high-density screen the page
  // number's font (sized in points for the screen) takes the device's
  // density for the paint, so that the number keeps its size and is drawn
  // at the device's resolution.
  const double ratio = ui_.ThumbnailsPreview->PaintPixelRatio();
  if (ratio == 1.0) {
    printer_->PaintThumbnail(canvas, GridPageIndex(pageIndex), rect);
    return;
  }
  TFont& font = printer_->PreviewOptions().ThumbnailsOptions.Font;
  const TFont saved = font;
  ScopeExit restore([&] { font = saved; });
  font.SetPixelsPerInch(int(std::lround(font.PixelsPerInch * ratio)));
  printer_->PaintThumbnail(canvas, GridPageIndex(pageIndex), rect);
}

void TCustomdxPSPreviewWindow::ApplyOptions(const TdxPreviewOptions& options) {
  BeginUpdate();
  ScopeExit end([this] { EndUpdate(); });
  if (!dxPSIsDesignTime) {
    const TRect& b = options.Bounds;
    if (!b.IsEmpty())
      setGeometry(b.Left, b.Top, std::max(b.Width(), minimumWidth()), std::max(b.Height(), minimumHeight()));
    SetEnableOptions(options.EnableOptions);
    helpContext_ = options.HelpContext;
    SetVisibleOptions(options.VisibleOptions);
    switch (options.WindowState) {
      case wsMaximized: setWindowState(Qt::WindowMaximized); break;
      case wsMinimized: setWindowState(Qt::WindowMinimized); break;
      default: setWindowState(Qt::WindowNoState); break;
    }
  }
  SetCaption(options.Caption);
  if (options.Icon && !options.Icon->Empty()) setWindowIcon(QIcon(QPixmap::fromImage(options.Icon->ToImage())));
  SetSaveZoomPosition(options.SaveZoomPosition);
  SetShowExplorer(options.ShowExplorer);
}

void TCustomdxPSPreviewWindow::Execute(bool modal) {
  if (!modal) {
    setAttribute(Qt::WA_DeleteOnClose, true);
    show();
    activateWindow();
    return;
  }
  // The window keeps the bounds its options gave.
  if (!RunModal({}, false)) return;
  hide();
}

// ---- Settings ----

void TCustomdxPSPreviewWindow::SetEnableOptions(TdxPreviewEnableOptions value) {
  // Design needs a link that can be designed.
  if (!CanDesign()) value &= ~(1u << unsigned(peoReportDesign));
  enableOptions_ = value;
  UpdateControls();
}

void TCustomdxPSPreviewWindow::SetVisibleOptions(TdxPreviewVisibleOptions value) {
  visibleOptions_ = value;
  UpdateControls();
}

void TCustomdxPSPreviewWindow::SetSaveZoomPosition(bool value) {
  saveZoomPosition_ = value;
  const auto store = ui_.PreviewControl->OptionsStore();
  ui_.PreviewControl->SetOptionsStore(value ? store | dxBit(posZoom) : store & ~dxBit(posZoom));
  UpdateControls();
}

void TCustomdxPSPreviewWindow::SetShowExplorer(bool value) {
  // There is no explorer in this engine: the pane stays hidden.
  value = false;
  if (explorerVisible_ == value) return;
  explorerVisible_ = value;
  LayoutPanes();
  UpdateControls();
}

void TCustomdxPSPreviewWindow::SetThumbnailsVisible(bool value) {
  if (thumbnailsVisible_ == value) return;
  thumbnailsVisible_ = value;
  LayoutPanes();
  if (!value) ui_.PreviewControl->setFocus(Qt::OtherFocusReason);
  UpdateControls();
}

void TCustomdxPSPreviewWindow::SetThumbnailsLarge(bool value) {
  if (thumbnailsLarge_ == value) return;
  thumbnailsLarge_ = value;
  ui_.ThumbnailsPreview->SetZoomFactor(value ? 10 : 5);
  ui_.ThumbnailsPreview->InvalidatePages();
  UpdateControls();
}

void TCustomdxPSPreviewWindow::SetThumbnailsPaneWidth(int value) { SetPaneWidthChecked(true, value); }

void TCustomdxPSPreviewWindow::SetExplorerPaneWidth(int value) { SetPaneWidthChecked(false, value); }

int TCustomdxPSPreviewWindow::MaxPaneWidth(bool thumbnails) const {
  // The preview keeps at least 200 pixels next to the pane and its splitter.
  int room = thumbnails ? ui_.PreviewPane->width() : ui_.ClientHost->width();
  if (!thumbnails && thumbnailsVisible_) room -= ui_.ThumbnailsPane->width() + kSplitterWidth;
  return std::max(0, room - kMinPreviewWidth - kSplitterWidth);
}

void TCustomdxPSPreviewWindow::SetPaneWidthChecked(bool thumbnails, int width) {
  width = std::max(0, width);
  if (isVisible() || testAttribute(Qt::WA_Resized)) width = std::min(width, MaxPaneWidth(thumbnails));
  (thumbnails ? thumbnailsPaneWidth_ : explorerPaneWidth_) = width;
  LayoutPanes();
}

void TCustomdxPSPreviewWindow::SetShowMarginBar(bool value) {
  if (showMarginBar_ == value) return;
  showMarginBar_ = value;
  LayoutPanes();
  UpdateControls();
}

void TCustomdxPSPreviewWindow::SetShowStatusBar(bool value) {
  if (showStatusBar_ == value) return;
  showStatusBar_ = value;
  ui_.StatusBar->setVisible(value);
  UpdateControls();
}

bool TCustomdxPSPreviewWindow::ShowMargins() const { return ui_.PreviewControl->OptionsView() & dxBit(povMargins); }

void TCustomdxPSPreviewWindow::SetShowMargins(bool value) {
  const auto view = ui_.PreviewControl->OptionsView();
  ui_.PreviewControl->SetOptionsView(value ? view | dxBit(povMargins) : view & ~dxBit(povMargins));
  ui_.PreviewControl->Margins().Gutter().SetVisible(false);
  UpdateControls();
}

void TCustomdxPSPreviewWindow::SetCaption(const std::string& value) {
  caption_ = value;
  UpdateCaption();
}

int TCustomdxPSPreviewWindow::MarginValuePanel(TdxPreviewMarginType kind) {
  for (int k = 0; k < 6; ++k)
    if (kMarginCaptions[k].Kind == kind) return 2 + 2 * k;
  return -1;
}

// ---- Layout ----

void TCustomdxPSPreviewWindow::LayoutPanes() {
  const int w = ui_.ClientHost->width(), h = ui_.ClientHost->height();
  int x = 0;
  ui_.ExplorerPane->setVisible(explorerVisible_);
  ui_.ExplorerSplitter->setVisible(explorerVisible_);
  if (explorerVisible_) {
    const int ew = std::min(explorerPaneWidth_, std::max(0, w - kMinPreviewWidth - kSplitterWidth));
    ui_.ExplorerPane->setGeometry(0, 0, ew, h);
    ui_.ExplorerSplitter->setGeometry(ew, 0, kSplitterWidth, h);
    x = ew + kSplitterWidth;
  }
  ui_.PreviewPane->setGeometry(x, 0, std::max(0, w - x), h);

  const int pw = ui_.PreviewPane->width(), ph = ui_.PreviewPane->height();
  int y = 0;
  ui_.MarginBar->setVisible(showMarginBar_);
  if (showMarginBar_) {
    ui_.MarginBar->setGeometry(0, 0, pw, ui_.MarginBar->height());
    y = ui_.MarginBar->height();
  }
  const int rest = std::max(0, ph - y);
  ui_.ThumbnailsPane->setVisible(thumbnailsVisible_);
  ui_.ThumbnailsSplitter->setVisible(thumbnailsVisible_);
  if (thumbnailsVisible_) {
    // A narrow window takes the room from the thumbnails first.
    const int tw = std::min(thumbnailsPaneWidth_, std::max(0, pw - kMinPreviewWidth - kSplitterWidth));
    ui_.ThumbnailsPane->setGeometry(pw - tw, y, tw, rest);
    ui_.ThumbnailsSplitter->setGeometry(pw - tw - kSplitterWidth, y, kSplitterWidth, rest);
    ui_.PreviewControl->setGeometry(0, y, std::max(0, pw - tw - kSplitterWidth), rest);
  } else {
    ui_.PreviewControl->setGeometry(0, y, pw, rest);
  }
}

void TCustomdxPSPreviewWindow::resizeEvent(QResizeEvent* e) {
  TBasedxPreviewWindow::resizeEvent(e);
  LayoutPanes();
}

bool TCustomdxPSPreviewWindow::eventFilter(QObject* watched, QEvent* event) {
  if ((watched == ui_.ClientHost || watched == ui_.PreviewPane) && event->type() == QEvent::Resize) {
    LayoutPanes();
    return false;
  }
  if ((watched == ui_.PreviewControl || watched == ui_.ThumbnailsPreview) && event->type() == QEvent::KeyPress &&
      static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape && IsPrinting()) {
    // Esc stops the job even where the preview would take the key.
    printer_->AbortPrint();
    return true;
  }
  if (watched == ui_.PreviewControl) {
    switch (event->type()) {
      case QEvent::MouseButtonDblClick: {
        auto* e = static_cast<QMouseEvent*>(event);
        if (e->button() == Qt::LeftButton) {
          const TRect c = ui_.PreviewControl->ClientRect();
          const QPoint p = e->position().toPoint();
          PreviewDoubleClick(TPoint{p.x() - c.Left, p.y() - c.Top});
        }
        return false;
      }
      case QEvent::DragEnter:
      case QEvent::DragMove:
      case QEvent::Drop: {
        auto* e = static_cast<QDropEvent*>(event);
        std::string file;
        const QMimeData* mime = e->mimeData();
        if (mime && mime->hasUrls() && mime->urls().size() == 1 && mime->urls().front().isLocalFile())
          file = FromQ(mime->urls().front().toLocalFile());
        const auto& storage = dxPSReportLinkStorage();
        TBasedxReportLink* link = ReportLink();
        const bool accepted = !file.empty() && link && IsVisible(pvoReportFileOperations) && storage.IsReportStream &&
                              storage.ReadReport && QFileInfo(ToQ(file)).isFile() &&
                              (!storage.IsReportFile || storage.IsReportFile(file));
        if (!accepted) {
          e->setDropAction(Qt::IgnoreAction);
          e->ignore();
          return true;
        }
        e->setDropAction(Qt::CopyAction);
        e->accept();
        if (event->type() == QEvent::Drop) {
          Guarded([&] { link->LoadFromFile(file); });
          UpdateControls();
        }
        return true;
      }
      default: break;
    }
  }
  return TBasedxPreviewWindow::eventFilter(watched, event);
}

void TCustomdxPSPreviewWindow::PreviewDoubleClick(TPoint clientPoint) {
  const int page = ui_.PreviewControl->PageIndexFromPoint(clientPoint);
  if (page < 0) {
    if (CanDesign() && IsEnabled(peoReportDesign) && IsVisible(pvoReportDesign)) Guarded([&] { DoDesign(); });
    return;
  }
  if (page == ui_.PreviewControl->SelectedPageIndex() && ui_.PreviewControl->MarginFromPoint(clientPoint) &&
      CanChangeMargins() && CanPageSetup())
    Guarded([&] { DoPageSetup(1); });
}

// ---- Refresh ----

void TCustomdxPSPreviewWindow::UpdateControls() {
  if (updateCount_ > 0) return;
  UpdateCaption();
  auto behavior = ui_.PreviewControl->OptionsBehavior();
  const bool drag = CanChangeMargins();
  ui_.PreviewControl->SetOptionsBehavior(drag ? behavior | dxBit(pobAllowDragMargins)
                                              : behavior & ~dxBit(pobAllowDragMargins));
  LayoutPanes();
  ui_.StatusBar->setVisible(showStatusBar_);
  ui_.StatusBar->SetSizeGrip(!progressShown_ && !isMaximized());
  UpdateMarginBar();
  UpdateStatusBar();
  DoUpdateControls();
}

void TCustomdxPSPreviewWindow::UpdateCaption() {
  std::string caption = caption_;
  if (TBasedxReportLink* link = ReportLink())
    if (link->IsExternalStorage() && !link->StorageName().empty()) caption += " - " + link->StorageName();
  setWindowTitle(ToQ(caption));
}

std::string TCustomdxPSPreviewWindow::MarginText(const TdxPreviewMargin& margin, bool dragging) const {
  const int value = dragging && margin.IsDragged() ? margin.DraggingValue() : margin.Value();
  return dxPreviewLengthText(value, ui_.PreviewControl->MeasurementUnits());
}

void TCustomdxPSPreviewWindow::UpdateMarginBar() {
  for (const MarginCaption& c : kMarginCaptions)
    ui_.MarginBar->SetPanelText(MarginValuePanel(c.Kind), MarginText(ui_.PreviewControl->Margins()[c.Kind], true));
}

void TCustomdxPSPreviewWindow::UpdateStatusBar() {
  const int selected = ui_.PreviewControl->SelectedPageIndex();
  ui_.StatusBar->SetPanelText(spPage, selected >= 0 ? std::to_string(ReportPageNumber(selected)) : std::string());
  ui_.StatusBar->SetPanelText(spPageCount, std::to_string(ReportPageCount()));
  ui_.StatusBar->SetPanelText(spPaperSize, PaperSizeText());
  ui_.StatusBar->SetPanelText(spStatus, StatusText());
}

void TCustomdxPSPreviewWindow::UpdateStatusText() { ui_.StatusBar->SetPanelText(spStatus, StatusText()); }

std::string TCustomdxPSPreviewWindow::StatusText() const {
  if (progressShown_) return progressText_;
  // Without a printer there is no printable area to measure the margins by.
  if (!PrinterExists()) return NoPrinters;
  return marginsInPrintableArea_ ? Ready : OutsideMargins;
}

std::string TCustomdxPSPreviewWindow::PaperSizeText() const {
  const TPoint size = ui_.PreviewControl->PageSize();
  const TdxPreviewMeasurementUnits units = ui_.PreviewControl->MeasurementUnits();
  return LengthNumber(size.X, units) + " x " + LengthNumber(size.Y, units) + " " +
         dxPreviewUnitText(dxPreviewActualUnits(units));
}

void TCustomdxPSPreviewWindow::CheckMarginsInPrintableArea(bool beep) {
  TBasedxReportLink* link = ReportLink();
  if (!link) return;
  const bool inside = link->RealPrinterPage().MarginsInPrintableArea();
  if (beep && marginsInPrintableArea_ && !inside) dxPSBeep();
  marginsInPrintableArea_ = inside;
  UpdateStatusText();
}

// ---- State ----

TBasedxReportLink* TCustomdxPSPreviewWindow::ReportLink() const { return printer_ ? printer_->CurrentLink() : nullptr; }

bool TCustomdxPSPreviewWindow::IsBuilding() const { return printer_ && printer_->Building(); }

bool TCustomdxPSPreviewWindow::IsPrinting() const { return printer_ && printer_->Printing(); }

int TCustomdxPSPreviewWindow::ReportPageCount() const {
  TBasedxReportLink* link = ReportLink();
  return link ? link->PageCount() : 0;
}

// The preview shows the pages the link shows, in order, so a preview page's
// report page number is its position plus one.
int TCustomdxPSPreviewWindow::ReportPageNumber(int previewPage) const { return previewPage + 1; }

int TCustomdxPSPreviewWindow::PreviewPageOfReportPage(int reportPage) const { return reportPage - 1; }

int TCustomdxPSPreviewWindow::GridPageIndex(int previewPage) const {
  TBasedxReportLink* link = ReportLink();
  if (!link || link->ShowEmptyPages() || !link->ReportCells()) return previewPage;
  const int index = link->RenderInfo().VisiblePageToIndex(previewPage);
  return index >= 0 ? index : previewPage;
}

bool TCustomdxPSPreviewWindow::CanSelectPage(int previewPage) const {
  TBasedxReportLink* link = ReportLink();
  if (!link || !link->SupportsEmptyPages() || !link->ShowEmptyPages() || !link->ReportCells()) return true;
  TdxPSReportRenderInfo& info = link->RenderInfo();
  if (previewPage < 0 || previewPage >= info.GridPageCount()) return true;
  return !info.Page(previewPage).IsEmpty;
}

bool TCustomdxPSPreviewWindow::IsOwnEvent(TdxObject* sender) const {
  return printer_ && sender == static_cast<TdxObject*>(printer_);
}

bool TCustomdxPSPreviewWindow::PrinterExists() const { return GetPrintDevice().HasPrinters(); }

bool TCustomdxPSPreviewWindow::CanChangeMargins() const {
  return IsEnabled(peoCanChangeMargins) && !IsBuilding() && !IsPrinting();
}

bool TCustomdxPSPreviewWindow::CanPageSetup() const {
  return ReportLink() && dxPSPreviewWindowDialogs().PageSetup && IsVisible(pvoPageSetup) && IsEnabled(peoPageSetup) &&
         !IsPrinting();
}

bool TCustomdxPSPreviewWindow::CanPrint() const {
  return ReportLink() && IsVisible(pvoPrint) && IsEnabled(peoPrint) && ReportPageCount() > 0 && !IsPrinting() &&
         PrinterExists();
}

bool TCustomdxPSPreviewWindow::CanDesign() const {
  const auto& dialogs = dxPSPreviewWindowDialogs();
  TBasedxReportLink* link = ReportLink();
  if (!link) return false;
  if (dialogs.Design) return dialogs.CanDesign && dialogs.CanDesign(*link);
  // Without a design entry: the design window registered for the link.
  return printer_ && link->CanDesign();
}

// ---- Window events ----

void TCustomdxPSPreviewWindow::closeEvent(QCloseEvent* e) {
  const bool ours = printer_ && printer_->PreviewWindow() == this;
  if (!QCoreApplication::closingDown() && ours && (IsBuilding() || IsPrinting())) {
    // The job runs on below this window's handlers: the window stays until
    // it returns, and is then closed. A build is not asked to stop: the
    // component printer offers no stop for a build (only AbortPrint for a
    // job), and a build here is short and ends on its own.
    e->ignore();
    if (closeRequested_) return;
    closeRequested_ = true;
    if (IsPrinting() && MessageQuestion(AbortPrinting)) printer_->AbortPrint();
    return;
  }
  e->accept();
  EndRun();
}

void TCustomdxPSPreviewWindow::keyPressEvent(QKeyEvent* e) {
  switch (e->key()) {
    case Qt::Key_Escape:
      if (IsPrinting()) {
        printer_->AbortPrint();
        e->accept();
        return;
      }
      break;
    case Qt::Key_Back: GoToPrevPage(); return;
    case Qt::Key_Forward: GoToNextPage(); return;
    case Qt::Key_HomePage: GoToFirstPage(); return;
    default: break;
  }
  TBasedxPreviewWindow::keyPressEvent(e);
}

void TCustomdxPSPreviewWindow::showEvent(QShowEvent* e) {
  TBasedxPreviewWindow::showEvent(e);
  ui_.MarginBar->update();
  LayoutPanes();
}

void TCustomdxPSPreviewWindow::changeEvent(QEvent* e) {
  TBasedxPreviewWindow::changeEvent(e);
  if (e->type() == QEvent::ActivationChange && isActiveWindow())
    ui_.PreviewControl->setFocus(Qt::ActiveWindowFocusReason);
  if (e->type() == QEvent::WindowStateChange) ui_.StatusBar->SetSizeGrip(!progressShown_ && !isMaximized());
}

// ---- Registry ----

void TCustomdxPSPreviewWindow::SaveSettings() {
  if (settingsSaved_) return;
  settingsSaved_ = true;
  const std::string key = Constructed() ? LayoutKey() : std::string();
  if (!key.empty()) SaveToRegistry(key);
}

void TCustomdxPSPreviewWindow::LoadFromRegistry(const std::string& key) {
  ui_.PreviewControl->LoadFromRegistry("\\" + key + "\\PreviewControl");
  ui_.PreviewControl->Margins().Gutter().SetVisible(false);
  try {
    TRegistry r;
    if (!r.OpenKeyReadOnly("\\" + key)) return;
    auto readBool = [&r](const char* name, auto apply) {
      if (r.ValueExists(name)) apply(r.ReadBool(name));
    };
    auto readInt = [&r](const char* name, auto apply) {
      if (r.ValueExists(name)) apply(r.ReadInteger(name));
    };
    readBool("MarginBar", [this](bool v) { showMarginBar_ = v; });
    readBool("StatusBar", [this](bool v) {
      showStatusBar_ = v;
      ui_.StatusBar->setVisible(v);
    });
    readInt("ExplorerVisibility", [this](int v) { SetShowExplorer(v == 2); });
    readInt("ThumbnailsVisibility", [this](int v) { thumbnailsVisible_ = v == 2; });
    readInt("ExplorerPaneWidth", [this](int v) { explorerPaneWidth_ = std::clamp(v, 0, 1 << 16); });
    readInt("ThumbnailsPaneWidth", [this](int v) { thumbnailsPaneWidth_ = std::clamp(v, 0, 1 << 16); });
  } catch (const ERegistryException&) {
  }
  LayoutPanes();
}

void TCustomdxPSPreviewWindow::SaveToRegistry(const std::string& key) {
  ui_.PreviewControl->SaveToRegistry("\\" + key + "\\PreviewControl");
  try {
    TRegistry r;
    if (!r.OpenKey("\\" + key, true)) return;
    r.WriteBool("MarginBar", showMarginBar_);
    r.WriteBool("StatusBar", showStatusBar_);
    r.WriteInteger("ExplorerVisibility", explorerVisible_ ? 2 : 1);
    r.WriteInteger("ThumbnailsVisibility", thumbnailsVisible_ ? 2 : 1);
    if (explorerVisible_) r.WriteInteger("ExplorerPaneWidth", explorerPaneWidth_);
    if (thumbnailsVisible_) r.WriteInteger("ThumbnailsPaneWidth", thumbnailsPaneWidth_);
  } catch (const ERegistryException&) {
  }
}
