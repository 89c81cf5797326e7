// The standard preview window: menus, tool bar, zoom box, page box and the
// commands behind them.
#include <QAbstractItemView>
#include <QActionGroup>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QShortcut>
#include <QStandardItemModel>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "editors/DialogControls.h"
#include "layout/PrintDevice.h"
#include "platform/Application.h"
#include "platform/Dialogs.h"
#include "platform/MessageDialogs.h"
#include "platform/QtStrings.h"
#include "platform/Registry.h"
#include "preview/PageSetupMenu.h"
#include "preview/PreviewWindow.h"

namespace {

struct CommandInfo {
  TdxPreviewCommand Command;
  const char* MenuText;  // the menu caption (empty: no menu item)
  const char* Shortcut;  // the key of the menu item
  const char* Hint;      // the tool button's text (empty: no tool button)
  const char* ShortcutHint;
  bool Checkable;
};

const CommandInfo kCommands[] = {
    {pcDesign, "&Design...", "Ctrl+D", "Design Report", "Ctrl+D", false},
    {pcLoad, "&Load", "Ctrl+O", "Load Report", "Ctrl+O", false},
    {pcUnload, "U&nload", "Ctrl+F4", "Unload Report", "", false},
    {pcSave, "&Save", "Ctrl+S", "Save Report", "Ctrl+S", false},
    {pcPrint, "Print", "", "Print", "", false},
    {pcPrintDialog, "&Print...", "Ctrl+P", "Print Dialog", "Ctrl+P", false},
    {pcPageSetup, "Page Set&up...", "", "Page Setup", "", false},
    {pcOptions, "&Options...", "", "", "", false},
    {pcClose, "&Close", "", "Close Preview", "Alt+X", false},
    {pcMargins, "&Margins", "Ctrl+M", "", "", true},
    {pcFlatButtons, "&Flat ToolBar Buttons", "", "", "", true},
    {pcLargeButtons, "&Large ToolBar Buttons", "", "", "", true},
    {pcMarginBar, "M&argins Bar", "", "", "", true},
    {pcStatusBar, "&Status Bar", "", "", "", true},
    {pcExplorer, "E&xplorer", "Ctrl+X", "Show Explorer", "", true},
    {pcThumbnails, "Th&umbnails", "Ctrl+U", "Show Thumbnails", "", true},
    {pcSmallThumbnails, "&Small Thumbnails", "", "", "", true},
    {pcLargeThumbnails, "&Large Thumbnails", "", "", "", true},
    {pcZoom100, "Percent &100", "Ctrl+\\", "Zoom 100%", "Ctrl+\\", false},
    {pcZoomPageWidth, "Page &Width", "Ctrl+0", "Zoom Page Width", "Ctrl+0", false},
    {pcZoomWholePage, "W&hole Page", "Ctrl+1", "Whole Page", "Ctrl+1", false},
    {pcZoomTwoPages, "&Two Pages", "Ctrl+2", "Two Pages", "Ctrl+2", false},
    {pcZoomFourPages, "&Four Pages", "Ctrl+4", "Four Pages", "Ctrl+4", false},
    {pcZoomWiden, "Widen To S&ource Width", "Ctrl+W", "Widen To Source Width", "Ctrl+W", false},
    {pcZoomSetup, "&Setup...", "", "", "", false},
    {pcMultiplePages, "Multiple Pages", "", "Multiple Pages", "", false},
    {pcPageHeaders, "Page &Headers", "", "", "", true},
    {pcPageFooters, "Page Foote&rs", "", "", "", true},
    {pcAutoText, "AutoTe&xt...", "", "", "", false},
    {pcTitle, "T&itle...", "", "", "", false},
    {pcDateTime, "Date And &Time...", "", "", "", false},
    {pcPageNumbering, "Page &Numbering...", "", "", "", false},
    {pcShowEmptyPages, "Show &Empty Pages", "", "", "", true},
    {pcFitToPage, "&Fit to Page", "", "Shrink To Page", "", true},
    {pcBackground, "Bac&kground...", "Ctrl+K", "Background", "Ctrl+K", false},
    {pcFirstPage, "&First Page", "Home", "First Page", "Ctrl+Home", false},
    {pcPrevPage, "&Previous Page", "PgUp", "Previous Page", "Ctrl+Up", false},
    {pcNextPage, "&Next Page", "PgDown", "Next Page", "Ctrl+Down", false},
    {pcLastPage, "&Last Page", "End", "Last Page", "Ctrl+End", false},
    {pcHelp, "Help &Topics...", "", "Help Topics", "F1", false},
};

// The zoom list: eight percentages, then the fitting modes.
struct ZoomEntry {
  const char* Text;
  int Percent;  // 0 for the modes
};
const ZoomEntry kZoomList[] = {
    {"500%", 500},
    {"200%", 200},
    {"150%", 150},
    {"100%", 100},
    {"75%", 75},
    {"50%", 50},
    {"25%", 25},
    {"10%", 10},
    {"Page Width", 0},
    {"Whole Page", 0},
    {"Two Pages", 0},
    {"Four Pages", 0},
    {"Widen to Source Width", 0},
};
constexpr int kZoomPercentEntries = 8;
constexpr int kZoomTwoPagesEntry = 10;
constexpr int kZoomFourPagesEntry = 11;

// Simple drawn glyphs for the tool buttons.
void PaintCommandIcon(QPainter& p, TdxPreviewCommand command) {
  p.setRenderHint(QPainter::Antialiasing);
  const QPen ink(QColor(40, 40, 40), 2);
  p.setPen(ink);
  auto page = [&](QRectF r, QColor fill = Qt::white) {
    p.setBrush(fill);
    p.drawRect(r);
  };
  auto triangle = [&](bool left, qreal x) {
    QPainterPath path;
    if (left) {
      path.moveTo(x + 10, 6);
      path.lineTo(x, 16);
      path.lineTo(x + 10, 26);
    } else {
      path.moveTo(x, 6);
      path.lineTo(x + 10, 16);
      path.lineTo(x, 26);
    }
    path.closeSubpath();
    p.setBrush(QColor(30, 90, 180));
    p.drawPath(path);
  };
  auto text = [&](const char* s) {
    QFont f = p.font();
    f.setPixelSize(14);
    f.setBold(true);
    p.setFont(f);
    p.drawText(QRectF(0, 0, 32, 32), Qt::AlignCenter, s);
  };
  switch (command) {
    case pcPrint:
    case pcPrintDialog:
      page(QRectF(9, 3, 14, 10));
      page(QRectF(3, 12, 26, 12), QColor(200, 200, 200));
      page(QRectF(9, 20, 14, 9));
      if (command == pcPrintDialog) text("...");
      break;
    case pcPageSetup:
      page(QRectF(6, 2, 20, 28));
      p.setPen(QPen(QColor(30, 90, 180), 1, Qt::DotLine));
      p.drawRect(QRectF(10, 6, 12, 20));
      break;
    case pcDesign:
      page(QRectF(4, 4, 20, 24));
      p.setPen(QPen(QColor(180, 90, 30), 4));
      p.drawLine(QPointF(28, 6), QPointF(14, 22));
      break;
    case pcLoad:
      page(QRectF(3, 10, 26, 18), QColor(240, 200, 90));
      page(QRectF(3, 6, 10, 5), QColor(240, 200, 90));
      break;
    case pcSave:
      page(QRectF(4, 4, 24, 24), QColor(70, 100, 170));
      page(QRectF(9, 4, 14, 9));
      break;
    case pcUnload:
      page(QRectF(6, 3, 20, 26));
      p.setPen(QPen(QColor(200, 30, 30), 3));
      p.drawLine(QPointF(10, 10), QPointF(22, 22));
      p.drawLine(QPointF(22, 10), QPointF(10, 22));
      break;
    case pcExplorer:
      page(QRectF(3, 3, 10, 8), QColor(240, 200, 90));
      page(QRectF(13, 13, 10, 8), QColor(240, 200, 90));
      p.drawLine(QPointF(8, 11), QPointF(8, 17));
      p.drawLine(QPointF(8, 17), QPointF(13, 17));
      break;
    case pcThumbnails:
      for (int i = 0; i < 3; ++i) page(QRectF(10, 2 + 10 * i, 12, 8));
      break;
    case pcFitToPage:
      page(QRectF(6, 2, 20, 28));
      p.drawLine(QPointF(2, 16), QPointF(12, 16));
      p.drawLine(QPointF(20, 16), QPointF(30, 16));
      break;
    case pcBackground: page(QRectF(6, 2, 20, 28), QColor(150, 200, 240)); break;
    case pcZoom100: text("1:1"); break;
    case pcZoomPageWidth:
      page(QRectF(2, 6, 28, 22));
      p.drawLine(QPointF(5, 17), QPointF(27, 17));
      break;
    case pcZoomWholePage: page(QRectF(8, 2, 16, 28)); break;
    case pcZoomTwoPages:
      page(QRectF(2, 6, 13, 20));
      page(QRectF(17, 6, 13, 20));
      break;
    case pcZoomFourPages:
      for (int i = 0; i < 4; ++i) page(QRectF(3 + 14 * (i % 2), 2 + 15 * (i / 2), 12, 13));
      break;
    case pcMultiplePages:
      for (int i = 0; i < 6; ++i) page(QRectF(1 + 10 * (i % 3), 4 + 13 * (i / 3), 9, 11));
      break;
    case pcZoomWiden: page(QRectF(1, 9, 30, 14)); break;
    case pcFirstPage:
      p.drawLine(QPointF(6, 6), QPointF(6, 26));
      triangle(true, 10);
      break;
    case pcPrevPage: triangle(true, 10); break;
    case pcNextPage: triangle(false, 11); break;
    case pcLastPage:
      triangle(false, 12);
      p.setPen(ink);
      p.drawLine(QPointF(26, 6), QPointF(26, 26));
      break;
    case pcHelp: text("?"); break;
    case pcClose:
      p.setPen(QPen(QColor(40, 40, 40), 3));
      p.drawLine(QPointF(8, 8), QPointF(24, 24));
      p.drawLine(QPointF(24, 8), QPointF(8, 24));
      break;
    default: break;
  }
}

QIcon CommandIcon(TdxPreviewCommand command) {
  return QIcon(ScreenPixmap(32, 32, [command](QPainter& p) { PaintCommandIcon(p, command); }));
}

void Guarded(const std::function<void()>& f) {
  try {
    f();
  } catch (const std::exception& e) {
    Application::ShowException(e);
  }
}

// The long commands, whose tool button shows pressed while they run.
bool ShowsPressedWhileRunning(TdxPreviewCommand command) {
  switch (command) {
    case pcDesign:
    case pcBackground:
    case pcPrint:
    case pcPrintDialog:
    case pcPageSetup:
    case pcMultiplePages:
    case pcLoad:
    case pcSave: return true;
    default: return false;
  }
}

}  // namespace

// ---- Construction ----

TdxfmStdPreview::TdxfmStdPreview(QWidget* parent) : TCustomdxPSPreviewWindow(parent) {
  static_cast<TCustomdxPSPreviewWindow::Controls&>(ui_) = TCustomdxPSPreviewWindow::Ui();
  CreateActions();
  CreateMenus();
  CreateToolBar();
  auto* top = static_cast<QVBoxLayout*>(ui_.TopHost->layout());
  top->addWidget(ui_.MainMenu);
  top->addWidget(ui_.ToolBar);

  auto* focusZoom = new QShortcut(QKeySequence("Alt+Z"), this);
  connect(focusZoom, &QShortcut::activated, this, [this] {
    if (ui_.ZoomBox->isEnabled()) ui_.ZoomBox->setFocus(Qt::ShortcutFocusReason);
  });
  auto* focusPage = new QShortcut(QKeySequence("Alt+A"), this);
  connect(focusPage, &QShortcut::activated, this, [this] {
    if (ui_.PageBox->isEnabled()) ui_.PageBox->setFocus(Qt::ShortcutFocusReason);
  });

  setWindowIcon(CommandIcon(pcPrint));
  ApplyToolBarLook();
  UpdatePrintHint();
  UpdateControls();
}

TdxfmStdPreview::~TdxfmStdPreview() {
  SaveSettings();
  // Focus moves while the children go; nothing may reach this window then.
  ui_.ZoomBox->removeEventFilter(this);
  ui_.ZoomBox->blockSignals(true);
  disconnect(ui_.ZoomBox, nullptr, this, nullptr);
  ui_.PageBox->OnKeyDown = nullptr;
  ui_.PageBox->OnExit = nullptr;
  ui_.PageBox->OnButtonClick = nullptr;
}

void TdxfmStdPreview::CreateActions() {
  for (const CommandInfo& info : kCommands) {
    const TdxPreviewCommand command = info.Command;
    auto* action = new QAction(ToQ(info.MenuText), this);
    if (*info.Shortcut) action->setShortcut(QKeySequence(ToQ(info.Shortcut)));
    action->setCheckable(info.Checkable);
    connect(action, &QAction::triggered, this, [this, command] { RunCommand(command); });
    actions_[command] = action;
    hints_[command] = info.Hint;
    shortcutHints_[command] = info.ShortcutHint;
    if (*info.Hint) {
      auto* tool = new QAction(CommandIcon(command), ToQ(info.Hint), this);
      tool->setCheckable(info.Checkable);
      tool->setToolTip(ToQ(ToolButtonHint(command)));
      connect(tool, &QAction::triggered, this, [this, command] {
        if (command == pcBackground)
          ChooseBackground(false);
        else
          RunCommand(command);
      });
      toolActions_[command] = tool;
    }
  }
  // Load and save open a file dialog here (there is no explorer).
  actions_[pcLoad]->setText("&Load...");
  actions_[pcSave]->setText("&Save...");
  thumbnailSizeGroup_ = new QActionGroup(this);
  thumbnailSizeGroup_->addAction(actions_[pcSmallThumbnails]);
  thumbnailSizeGroup_->addAction(actions_[pcLargeThumbnails]);
}

std::string TdxfmStdPreview::ToolButtonHint(TdxPreviewCommand command) const {
  std::string hint = hints_[command];
  if (!shortcutHints_[command].empty()) hint += " (" + shortcutHints_[command] + ")";
  return hint;
}

void TdxfmStdPreview::CreateMenus() {
  ui_.MainMenu = new QMenuBar(this);
  ui_.MainMenu->setObjectName("MainMenu");
  auto add = [this](QMenu* menu, TdxPreviewCommand command) { menu->addAction(actions_[command]); };

  ui_.FileMenu = ui_.MainMenu->addMenu("&File");
  add(ui_.FileMenu, pcDesign);
  ui_.FileMenu->addSeparator();
  add(ui_.FileMenu, pcLoad);
  add(ui_.FileMenu, pcUnload);
  add(ui_.FileMenu, pcSave);
  ui_.FileMenu->addSeparator();
  add(ui_.FileMenu, pcPrintDialog);
  add(ui_.FileMenu, pcPageSetup);
  ui_.PrintStylesMenu = ui_.FileMenu->addMenu("Print Styles");
  ui_.FileMenu->addSeparator();
  add(ui_.FileMenu, pcOptions);
  ui_.FileMenu->addSeparator();
  add(ui_.FileMenu, pcClose);

  ui_.ViewMenu = ui_.MainMenu->addMenu("&View");
  add(ui_.ViewMenu, pcMargins);
  add(ui_.ViewMenu, pcMarginBar);
  add(ui_.ViewMenu, pcStatusBar);
  ui_.ViewMenu->addSeparator();
  add(ui_.ViewMenu, pcFlatButtons);
  add(ui_.ViewMenu, pcLargeButtons);
  ui_.ViewMenu->addSeparator();
  add(ui_.ViewMenu, pcExplorer);
  add(ui_.ViewMenu, pcThumbnails);
  ui_.ViewMenu->addSeparator();
  ui_.ZoomMenu = ui_.ViewMenu->addMenu("&Zoom");
  add(ui_.ZoomMenu, pcZoom100);
  add(ui_.ZoomMenu, pcZoomPageWidth);
  add(ui_.ZoomMenu, pcZoomWholePage);
  add(ui_.ZoomMenu, pcZoomTwoPages);
  add(ui_.ZoomMenu, pcZoomFourPages);
  ui_.ZoomMenu->addSeparator();
  add(ui_.ZoomMenu, pcZoomWiden);
  ui_.ZoomMenu->addSeparator();
  add(ui_.ZoomMenu, pcZoomSetup);
  ui_.ViewMenu->addSeparator();
  add(ui_.ViewMenu, pcPageHeaders);
  add(ui_.ViewMenu, pcPageFooters);

  ui_.FormatMenu = ui_.MainMenu->addMenu("F&ormat");
  add(ui_.FormatMenu, pcAutoText);
  ui_.FormatMenu->addSeparator();
  add(ui_.FormatMenu, pcTitle);
  add(ui_.FormatMenu, pcDateTime);
  add(ui_.FormatMenu, pcPageNumbering);
  ui_.FormatMenu->addSeparator();
  add(ui_.FormatMenu, pcShowEmptyPages);
  add(ui_.FormatMenu, pcFitToPage);
  ui_.FormatMenu->addSeparator();
  add(ui_.FormatMenu, pcBackground);

  ui_.GoMenu = ui_.MainMenu->addMenu("&Go");
  add(ui_.GoMenu, pcFirstPage);
  add(ui_.GoMenu, pcPrevPage);
  add(ui_.GoMenu, pcNextPage);
  add(ui_.GoMenu, pcLastPage);

  ui_.HelpMenu = ui_.MainMenu->addMenu("&Help");
  add(ui_.HelpMenu, pcHelp);

  ui_.PreviewPopupMenu = new QMenu(this);
  add(ui_.PreviewPopupMenu, pcDesign);
  ui_.PreviewPopupMenu->addSeparator();
  add(ui_.PreviewPopupMenu, pcPageSetup);
  ui_.PreviewPopupMenu->addMenu(ui_.PrintStylesMenu);
  ui_.PreviewPopupMenu->addSeparator();
  ui_.PreviewPopupMenu->addMenu(ui_.ZoomMenu);
  add(ui_.PreviewPopupMenu, pcFitToPage);
  ui_.PreviewPopupMenu->addSeparator();
  add(ui_.PreviewPopupMenu, pcFirstPage);
  add(ui_.PreviewPopupMenu, pcPrevPage);
  add(ui_.PreviewPopupMenu, pcNextPage);
  add(ui_.PreviewPopupMenu, pcLastPage);

  ui_.ThumbnailsPopupMenu = new QMenu(this);
  add(ui_.ThumbnailsPopupMenu, pcSmallThumbnails);
  add(ui_.ThumbnailsPopupMenu, pcLargeThumbnails);

  ui_.ToolBarPopupMenu = new QMenu(this);
  add(ui_.ToolBarPopupMenu, pcFlatButtons);
  add(ui_.ToolBarPopupMenu, pcLargeButtons);

  for (QMenu* menu :
       {ui_.FileMenu, ui_.ViewMenu, ui_.ZoomMenu, ui_.FormatMenu, ui_.GoMenu, ui_.HelpMenu, ui_.PreviewPopupMenu})
    menu->setSeparatorsCollapsible(true);
}

void TdxfmStdPreview::CreateToolBar() {
  ui_.ToolBar = new QToolBar(this);
  ui_.ToolBar->setObjectName("ToolBar");
  ui_.ToolBar->setMovable(false);
  ui_.ToolBar->setFloatable(false);
  ui_.ToolBar->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(ui_.ToolBar, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& pos) { ui_.ToolBarPopupMenu->popup(ui_.ToolBar->mapToGlobal(pos)); });
  auto add = [this](TdxPreviewCommand command) { ui_.ToolBar->addAction(toolActions_[command]); };
  add(pcDesign);
  ui_.ToolBar->addSeparator();
  add(pcLoad);
  add(pcSave);
  add(pcUnload);
  ui_.ToolBar->addSeparator();
  add(pcPrint);
  add(pcPrintDialog);
  add(pcPageSetup);
  ui_.ToolBar->addSeparator();
  add(pcExplorer);
  add(pcThumbnails);
  ui_.ToolBar->addSeparator();
  add(pcFitToPage);
  add(pcBackground);
  ui_.ToolBar->addSeparator();
  add(pcZoom100);
  add(pcZoomPageWidth);
  add(pcZoomWholePage);
  add(pcZoomTwoPages);
  add(pcZoomFourPages);
  add(pcMultiplePages);
  add(pcZoomWiden);
  CreateZoomBox();
  ui_.ToolBar->addSeparator();
  add(pcFirstPage);
  add(pcPrevPage);
  CreatePageBox();
  add(pcNextPage);
  add(pcLastPage);
  ui_.ToolBar->addSeparator();
  add(pcHelp);
  add(pcClose);
}

void TdxfmStdPreview::CreateZoomBox() {
  ui_.ZoomBox = new QComboBox(ui_.ToolBar);
  ui_.ZoomBox->setObjectName("ZoomBox");
  ui_.ZoomBox->setEditable(true);
  ui_.ZoomBox->setInsertPolicy(QComboBox::NoInsert);
  ui_.ZoomBox->setToolTip("Zoom");
  ui_.ZoomBox->setMaxVisibleItems(13);
  for (const ZoomEntry& entry : kZoomList) ui_.ZoomBox->addItem(entry.Text, entry.Percent);
  // Keys and focus changes reach the box itself (its edit passes the focus
  // on to it), so that is where typed text is taken.
  ui_.ZoomBox->installEventFilter(this);
  connect(ui_.ZoomBox, &QComboBox::activated, this, [this](int index) {
    if (index >= 0) ApplyZoomText(FromQ(ui_.ZoomBox->itemText(index)));
    PreviewControl()->setFocus(Qt::OtherFocusReason);
  });
  ui_.ZoomBoxAction = ui_.ToolBar->addWidget(ui_.ZoomBox);
}

void TdxfmStdPreview::CreatePageBox() {
  ui_.PageBox = new TdxPSSpinEdit(ui_.ToolBar);
  ui_.PageBox->setObjectName("PageBox");
  ui_.PageBox->setToolTip("Active Page");
  ui_.PageBox->SetValueType(svtInteger);
  ui_.PageBox->SetMinValue(1);
  ui_.PageBox->SetMaxValue(1);
  ui_.PageBox->SetIncrement(1);
  ui_.PageBox->SetPageIncrement(1);
  ui_.PageBox->setFixedWidth(60);
  ui_.PageBox->OnKeyDown = [this](TdxPSSpinEdit&, int& key, Qt::KeyboardModifiers) {
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      ApplyPageBox();
      PreviewControl()->setFocus(Qt::OtherFocusReason);
      key = 0;
    } else if (key == Qt::Key_Escape) {
      UpdatePageBox();
      PreviewControl()->setFocus(Qt::OtherFocusReason);
      key = 0;
    }
  };
  ui_.PageBox->OnExit = [this](TdxPSSpinEdit&) { ApplyPageBox(); };
  // The box's buttons and keys report which way to go.
  ui_.PageBox->OnButtonClick = [this](TdxPSSpinEdit&, TdxButtonType, TUDBtnType button) {
    if (button == btNext)
      GoToNextPage();
    else
      GoToPrevPage();
    UpdatePageBox();
  };
  ui_.PageBoxAction = ui_.ToolBar->addWidget(ui_.PageBox);
}

// ---- Look of the tool bar ----

void TdxfmStdPreview::SetFlatButtons(bool value) {
  if (flatButtons_ == value) return;
  flatButtons_ = value;
  ApplyToolBarLook();
  UpdateControls();
}

void TdxfmStdPreview::SetLargeButtons(bool value) {
  if (largeButtons_ == value) return;
  largeButtons_ = value;
  ApplyToolBarLook();
  UpdateControls();
}

void TdxfmStdPreview::ApplyToolBarLook() {
  const int iconSize = largeButtons_ ? 32 : 16;
  const QSize buttonSize = largeButtons_ ? QSize(40, 40) : QSize(25, 24);
  ui_.ToolBar->setIconSize(QSize(iconSize, iconSize));
  ui_.ToolBar->setFixedHeight(largeButtons_ ? 54 : 38);
  for (QAction* action : ui_.ToolBar->actions()) {
    if (auto* button = qobject_cast<QToolButton*>(ui_.ToolBar->widgetForAction(action))) {
      // A button that drops a menu down has its arrow beside the glyph.
      const int arrow = button->popupMode() == QToolButton::MenuButtonPopup
                            ? button->style()->pixelMetric(QStyle::PM_MenuButtonIndicator, nullptr, button)
                            : 0;
      button->setFixedSize(buttonSize.width() + arrow, buttonSize.height());
      button->setAutoRaise(flatButtons_);
    }
  }
  ui_.ZoomBox->setFixedWidth(largeButtons_ ? 160 : 140);
  ui_.ZoomBox->setFrame(!flatButtons_);
  // The open list is as wide as its longest entry, even where the box is narrower.
  QAbstractItemView* list = ui_.ZoomBox->view();
  list->setMinimumWidth(list->sizeHintForColumn(0) + 2 * list->frameWidth() +
                        list->style()->pixelMetric(QStyle::PM_ScrollBarExtent));
  ui_.PageBox->SetFlat(flatButtons_);
}

QToolButton* TdxfmStdPreview::ToolButton(TdxPreviewCommand command) const {
  if (!toolActions_[command]) return nullptr;
  return qobject_cast<QToolButton*>(ui_.ToolBar->widgetForAction(toolActions_[command]));
}

// ---- Refresh ----

void TdxfmStdPreview::DoUpdateControls() {
  if (!ui_.ToolBar || !ui_.ZoomBox || !ui_.PageBox) return;  // still being made
  TBasedxReportLink* link = ReportLink();
  const auto& dialogs = dxPSPreviewWindowDialogs();
  const auto& storage = dxPSReportLinkStorage();
  const int pages = PageCount();
  const bool hasPages = pages > 0;
  const bool building = IsBuilding(), printing = IsPrinting();
  const int selected = SelectedPageIndex();

  bool visible[pcCommandCount], enabled[pcCommandCount];
  std::fill(std::begin(visible), std::end(visible), true);
  std::fill(std::begin(enabled), std::end(enabled), true);

  visible[pcDesign] = IsVisible(pvoReportDesign);
  enabled[pcDesign] = IsEnabled(peoReportDesign) && CanDesign() && !building && !printing;

  const bool files = IsVisible(pvoReportFileOperations);
  visible[pcLoad] = visible[pcSave] = visible[pcUnload] = files;
  const bool idle = link && !building && !printing;
  enabled[pcLoad] = idle && storage.IsReportStream && storage.ReadReport;
  enabled[pcSave] = idle && storage.WriteReport && (link->ReportCells() || link->DataProviderPresent());
  enabled[pcUnload] = idle && link->IsExternalStorage();

  visible[pcPrint] = visible[pcPrintDialog] = IsVisible(pvoPrint);
  enabled[pcPrint] = CanPrint();
  enabled[pcPrintDialog] = CanPrint() && dialogs.PrintDialog;
  visible[pcPageSetup] = IsVisible(pvoPageSetup);
  enabled[pcPageSetup] = CanPageSetup();
  visible[pcOptions] = IsVisible(pvoPreferences);
  enabled[pcOptions] = IsEnabled(peoPreferences) && bool(dialogs.Preferences);
  enabled[pcClose] = !printing;
  visible[pcBackground] = IsVisible(pvoPageBackground);
  enabled[pcBackground] = IsEnabled(peoPageBackground) && !printing && bool(dialogs.ChooseBackground) && link;
  visible[pcHelp] = IsVisible(pvoHelp);
  enabled[pcHelp] = IsEnabled(peoHelp);
  // There is no report explorer in this engine.
  visible[pcExplorer] = false;
  enabled[pcExplorer] = false;

  enabled[pcFitToPage] = hasPages && !printing;
  for (TdxPreviewCommand c : {pcZoom100, pcZoomPageWidth, pcZoomWholePage}) enabled[c] = hasPages;
  enabled[pcZoomTwoPages] = pages > 1;
  enabled[pcZoomFourPages] = pages > 3;
  enabled[pcZoomWiden] = hasPages && !printing;
  enabled[pcZoomSetup] = hasPages && bool(dialogs.ZoomSetup);
  enabled[pcMultiplePages] = hasPages && bool(dialogs.ChoosePages);
  enabled[pcFirstPage] = enabled[pcPrevPage] = hasPages && selected > 0;
  enabled[pcNextPage] = enabled[pcLastPage] = hasPages && selected >= 0 && selected < pages - 1;
  const bool bandsAllowed = hasPages && !building && !printing;
  enabled[pcShowEmptyPages] = enabled[pcPageHeaders] = enabled[pcPageFooters] = bandsAllowed;
  visible[pcShowEmptyPages] = link && link->SupportsEmptyPages();
  visible[pcAutoText] = link && link->StyleManager() && dialogs.AutoText;
  enabled[pcAutoText] = idle;
  enabled[pcTitle] = idle && bool(dialogs.Title);
  enabled[pcDateTime] = idle && bool(dialogs.DateTimeFormats);
  enabled[pcPageNumbering] = idle && bool(dialogs.PageNumberFormats);

  for (int c = 0; c < pcCommandCount; ++c) {
    const bool on = enabled[c] && visible[c];
    actions_[c]->setVisible(visible[c]);
    actions_[c]->setEnabled(on);
    if (toolActions_[c]) {
      toolActions_[c]->setVisible(visible[c]);
      toolActions_[c]->setEnabled(on);
    }
  }
  UpdatePrintStylesOffer();
  ui_.ZoomMenu->menuAction()->setEnabled(hasPages);
  ui_.GoMenu->menuAction()->setEnabled(hasPages);
  // A menu whose items are all hidden is not offered at all.
  for (QAction* title : ui_.MainMenu->actions())
    if (QMenu* menu = title->menu()) {
      const QList<QAction*> entries = menu->actions();
      title->setVisible(
          std::any_of(entries.begin(), entries.end(), [](QAction* a) { return !a->isSeparator() && a->isVisible(); }));
    }

  auto check = [this](TdxPreviewCommand c, bool on) {
    actions_[c]->setChecked(on);
    if (toolActions_[c]) toolActions_[c]->setChecked(on);
  };
  check(pcMargins, ShowMargins());
  check(pcMarginBar, ShowMarginBar());
  check(pcStatusBar, ShowStatusBar());
  check(pcExplorer, ShowExplorer());
  check(pcThumbnails, ThumbnailsVisible());
  check(pcSmallThumbnails, !ThumbnailsLarge());
  check(pcLargeThumbnails, ThumbnailsLarge());
  check(pcFitToPage, link && link->ShrinkToPageWidth());
  check(pcPageHeaders, link && link->ShowPageHeader());
  check(pcPageFooters, link && link->ShowPageFooter());
  check(pcShowEmptyPages, link && link->ShowEmptyPages());
  check(pcFlatButtons, flatButtons_);
  check(pcLargeButtons, largeButtons_);

  // Tool bar separators show only between visible buttons.
  const QList<QAction*> items = ui_.ToolBar->actions();
  for (int i = 0; i < items.size(); ++i) {
    if (!items[i]->isSeparator()) continue;
    bool before = false, after = false;
    for (int j = i - 1; j >= 0 && !items[j]->isSeparator(); --j) before = before || items[j]->isVisible();
    for (int j = i + 1; j < items.size() && !items[j]->isSeparator(); ++j) after = after || items[j]->isVisible();
    items[i]->setVisible(before && after);
  }

  // Zoom box: the list entries that need more pages are disabled.
  ui_.ZoomBox->setEnabled(hasPages);
  if (auto* model = qobject_cast<QStandardItemModel*>(ui_.ZoomBox->model())) {
    model->item(kZoomTwoPagesEntry)->setEnabled(pages > 1);
    model->item(kZoomFourPagesEntry)->setEnabled(pages > 3);
  }
  UpdateZoomBox();
  UpdatePageBox();
  for (int c = 0; c < pcCommandCount; ++c)
    if (running_[c] && ShowsPressedWhileRunning(TdxPreviewCommand(c))) SetButtonDown(TdxPreviewCommand(c), true);
}

void TdxfmStdPreview::UpdateZoomBox() {
  if (applyingZoom_ || !ui_.ZoomBox) return;
  // The text being typed stays until it is applied.
  if (ui_.ZoomBox->lineEdit()->hasFocus() && ui_.ZoomBox->lineEdit()->isModified()) return;
  ui_.ZoomBox->setEditText(QString::number(PreviewControl()->ZoomFactor()) + "%");
  ui_.ZoomBox->lineEdit()->setModified(false);
}

void TdxfmStdPreview::UpdatePageBox() {
  const int reportPages = ReportPageCount();
  const bool on = PageCount() > 1;
  ui_.PageBox->setEnabled(on);
  if (!on) {
    ui_.PageBox->setText(QString());
    return;
  }
  ui_.PageBox->SetMaxValue(std::max(reportPages, 1));
  const int selected = SelectedPageIndex();
  if (selected >= 0 && !ui_.PageBox->hasFocus()) ui_.PageBox->SetInteger(ReportPageNumber(selected));
}

void TdxfmStdPreview::UpdatePrintHint() {
  std::string hint = hints_[pcPrint];
  if (PrinterExists())
    if (auto name = GetPrintDevice().DeviceName(); name && !name->empty()) hint += " (" + *name + ")";
  toolActions_[pcPrint]->setToolTip(ToQ(hint));
}

// ---- Input ----

void TdxfmStdPreview::ApplyZoomText(const std::string& input) {
  applyingZoom_ = true;
  const QString text = ToQ(input).trimmed();
  const int pages = PageCount();
  bool matched = false;
  for (int i = 0; i < kZoomPercentEntries && !matched; ++i)
    if (text == kZoomList[i].Text) {
      ZoomToPercent(kZoomList[i].Percent);
      matched = true;
    }
  if (!matched) {
    matched = true;
    if (text == "Page Width")
      ZoomToPageWidth();
    else if (text == "Whole Page")
      ZoomToPages(1, 1);
    else if (text == "Two Pages") {
      if (pages > 1) ZoomToPages(2, 1);
    } else if (text == "Four Pages") {
      if (pages > 3) ZoomToPages(2, 2);
    } else if (text == "Widen to Source Width")
      ZoomToSourceWidth(false);
    else
      matched = false;
  }
  if (!matched) {
    QString number = text;
    while (number.endsWith('%')) number.chop(1);
    number = number.trimmed();
    bool ok = false;
    int zoom = number.toInt(&ok);
    if (!ok) {
      const double value = QLocale().toDouble(number, &ok);
      if (ok && std::isfinite(value))
        zoom = int(std::clamp(std::lround(value), -1000000L, 1000000L));
      else
        ok = false;
    }
    if (ok) ZoomToPercent(std::clamp(zoom, 10, 500));
  }
  applyingZoom_ = false;
  ui_.ZoomBox->setEditText(QString::number(PreviewControl()->ZoomFactor()) + "%");
  ui_.ZoomBox->lineEdit()->setModified(false);
}

void TdxfmStdPreview::ApplyPageBox() {
  if (!ui_.PageBox->isEnabled() || ui_.PageBox->text().trimmed().isEmpty()) return;
  const int page = PreviewPageOfReportPage(ui_.PageBox->AsInteger());
  if (page >= 0 && page < PageCount()) SelectPage(page);
  UpdatePageBox();
}

bool TdxfmStdPreview::eventFilter(QObject* watched, QEvent* event) {
  if (ui_.ZoomBox && watched == ui_.ZoomBox) {
    if (event->type() == QEvent::KeyPress) {
      auto* key = static_cast<QKeyEvent*>(event);
      if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
        ApplyZoomText(FromQ(ui_.ZoomBox->currentText()));
        PreviewControl()->setFocus(Qt::OtherFocusReason);
        return true;
      }
      if (key->key() == Qt::Key_Escape) {
        ui_.ZoomBox->lineEdit()->setModified(false);
        UpdateZoomBox();
        PreviewControl()->setFocus(Qt::OtherFocusReason);
        return true;
      }
    } else if (event->type() == QEvent::FocusOut) {
      if (ui_.ZoomBox->lineEdit()->isModified()) ApplyZoomText(FromQ(ui_.ZoomBox->currentText()));
    }
  }
  return TCustomdxPSPreviewWindow::eventFilter(watched, event);
}

void TdxfmStdPreview::keyPressEvent(QKeyEvent* e) {
  auto run = [&](TdxPreviewCommand c) {
    if (actions_[c]->isEnabled()) RunCommand(c);
    e->accept();
  };
  switch (e->key()) {
    case Qt::Key_Help: return run(pcHelp);
    case Qt::Key_Open: return run(pcLoad);
    case Qt::Key_Close: return run(pcClose);
    case Qt::Key_Save: return run(pcSave);
    case Qt::Key_Print: return run(pcPrintDialog);
    default: break;
  }
  TCustomdxPSPreviewWindow::keyPressEvent(e);
}

void TdxfmStdPreview::ShowPopupMenu(QWidget* control, QPoint globalPos) {
  QMenu* menu = control == ThumbnailsPreview() ? ui_.ThumbnailsPopupMenu : ui_.PreviewPopupMenu;
  UpdateControls();
  menu->popup(globalPos);
}

void TdxfmStdPreview::showEvent(QShowEvent* e) {
  TCustomdxPSPreviewWindow::showEvent(e);
  ApplyToolBarLook();
}

void TdxfmStdPreview::changeEvent(QEvent* e) {
  TCustomdxPSPreviewWindow::changeEvent(e);
  if (e->type() == QEvent::ActivationChange && isActiveWindow() && !printHintRenewed_) {
    printHintRenewed_ = true;
    UpdatePrintHint();
  }
}

// ---- Commands ----

void TdxfmStdPreview::SetButtonDown(TdxPreviewCommand command, bool down) {
  if (QToolButton* button = ToolButton(command)) button->setDown(down);
}

void TdxfmStdPreview::RunCommand(TdxPreviewCommand command) {
  // Print, page setup, load, save and title ignore a second start while
  // they run; the tool buttons of the long commands show pressed meanwhile.
  switch (command) {
    case pcPrint:
    case pcPrintDialog:
    case pcPageSetup:
    case pcLoad:
    case pcSave:
    case pcTitle:
      if (running_[pcPrint] || running_[pcPrintDialog] || running_[command]) return;
      break;
    default: break;
  }
  QPointer<QWidget> guard(this);
  const bool pressed = ShowsPressedWhileRunning(command);
  running_[command] = true;
  if (pressed) SetButtonDown(command, true);
  auto finish = [&] {
    if (!guard) return;
    running_[command] = false;
    if (pressed) SetButtonDown(command, false);
  };

  TBasedxReportLink* link = ReportLink();
  Guarded([&] {
    switch (command) {
      case pcDesign: DoDesign(); break;
      case pcLoad: LoadReport(); break;
      case pcUnload: UnloadReport(); break;
      case pcSave: SaveReport(); break;
      case pcPrint: DoPrint(false); break;
      case pcPrintDialog:
        DoPrint(true);
        if (guard) UpdatePrintHint();
        break;
      case pcPageSetup: DoPageSetup(0); break;
      case pcOptions: RunPreferences(); break;
      case pcClose: close(); break;
      case pcMargins: SetShowMargins(!ShowMargins()); break;
      case pcFlatButtons: SetFlatButtons(!flatButtons_); break;
      case pcLargeButtons: SetLargeButtons(!largeButtons_); break;
      case pcMarginBar: SetShowMarginBar(!ShowMarginBar()); break;
      case pcStatusBar: SetShowStatusBar(!ShowStatusBar()); break;
      case pcExplorer: SetShowExplorer(!ShowExplorer()); break;
      case pcThumbnails: SetThumbnailsVisible(!ThumbnailsVisible()); break;
      case pcSmallThumbnails: SetThumbnailsLarge(false); break;
      case pcLargeThumbnails: SetThumbnailsLarge(true); break;
      case pcZoom100: ZoomToPercent(100); break;
      case pcZoomPageWidth: ZoomToPageWidth(); break;
      case pcZoomWholePage: ZoomToPages(1, 1); break;
      case pcZoomTwoPages:
        if (PageCount() > 1) ZoomToPages(2, 1);
        break;
      case pcZoomFourPages:
        if (PageCount() > 3) ZoomToPages(2, 2);
        break;
      case pcZoomWiden: ZoomToSourceWidth(true); break;
      case pcZoomSetup:
        if (dxPSPreviewWindowDialogs().ZoomSetup) dxPSPreviewWindowDialogs().ZoomSetup(*PreviewControl());
        break;
      case pcMultiplePages: ChooseMultiplePages(); break;
      case pcPageHeaders:
        if (link) DoShowPageHeaders(!link->ShowPageHeader());
        break;
      case pcPageFooters:
        if (link) DoShowPageFooters(!link->ShowPageFooter());
        break;
      case pcAutoText: RunLinkDialog(dxPSPreviewWindowDialogs().AutoText, true); break;
      case pcTitle: RunLinkDialog(dxPSPreviewWindowDialogs().Title, false); break;
      case pcDateTime: RunLinkDialog(dxPSPreviewWindowDialogs().DateTimeFormats, true); break;
      case pcPageNumbering: RunLinkDialog(dxPSPreviewWindowDialogs().PageNumberFormats, true); break;
      case pcShowEmptyPages:
        if (link) DoShowEmptyPages(!link->ShowEmptyPages());
        break;
      case pcFitToPage:
        if (link) DoShrinkToPage(!link->ShrinkToPageWidth());
        break;
      case pcBackground: ChooseBackground(true); break;
      case pcFirstPage: GoToFirstPage(); break;
      case pcPrevPage: GoToPrevPage(); break;
      case pcNextPage: GoToNextPage(); break;
      case pcLastPage: GoToLastPage(); break;
      case pcHelp: break;  // no help system: a help context of 0 does nothing
      case pcCommandCount: break;
    }
  });
  finish();
  if (!guard) return;
  UpdateControls();
  // A close asked for while a build or a job ran below this command.
  if (CloseRequested() && isVisible() && !IsBuilding() && !IsPrinting()) close();
}

void TdxfmStdPreview::LoadReport() {
  TBasedxReportLink* link = ReportLink();
  if (!link) return;
  if (const auto& choose = dxPSPreviewWindowDialogs().LoadReport) {
    if (const std::optional<std::string> name = choose(this, link->StorageName())) link->LoadFromFile(*name);
    return;
  }
  TFileDialog dialog(TFileDialogKind::OpenFile);
  dialog.Title = "Load Report";
  dialog.Filter = "Report Files (*.rps)|*.rps";
  dialog.DefaultExt = "rps";
  if (!dialog.Execute(this)) return;
  link->LoadFromFile(dialog.FileName);
}

void TdxfmStdPreview::SaveReport() {
  TBasedxReportLink* link = ReportLink();
  if (!link) return;
  std::string proposed = link->StorageName().empty() ? link->DefaultReportFileName() : link->StorageName();
  for (;;) {
    std::string chosen;
    if (const auto& choose = dxPSPreviewWindowDialogs().SaveReport) {
      const std::optional<std::string> name = choose(this, proposed);
      if (!name) return;
      chosen = *name;
    } else {
      TFileDialog dialog(TFileDialogKind::SaveFile);
      dialog.Title = "Save Report As";
      dialog.Filter = "Report Files (*.rps)|*.rps";
      dialog.DefaultExt = "rps";
      dialog.FileName = proposed;
      dialog.OverwritePrompt = false;
      if (!dialog.Execute(this)) return;
      chosen = dialog.FileName;
    }
    // The chosen name gets the extension ".rps": the question is about that
    // file, the one that is written (March.2024 writes March.rps). No goes
    // back to the dialog.
    QFileInfo info(ToQ(chosen));
    const QString name = info.dir().filePath(info.completeBaseName()) + ".rps";
    if (QFileInfo::exists(name) &&
        !MessageQuestion(Format(dxPSPreviewWindowTexts::ReplaceReportFile, FromQ(name).c_str()))) {
      proposed = FromQ(name);
      continue;
    }
    link->SaveToFile(FromQ(name));
    return;
  }
}

void TdxfmStdPreview::UnloadReport() {
  if (TBasedxReportLink* link = ReportLink(); link && link->IsExternalStorage()) link->SetDataSource(dsComponent);
}

void TdxfmStdPreview::ChooseMultiplePages() {
  const auto& choose = dxPSPreviewWindowDialogs().ChoosePages;
  if (!choose) return;
  TdxPreview* preview = PreviewControl();
  const TPoint size = preview->PageSizeInPixels();
  const int indent = preview->Indent();
  const int pageWidth = MulDiv(size.X, preview->MinZoomFactor(), 100);
  const int pageHeight = MulDiv(size.Y, preview->MinZoomFactor(), 100);
  int maxColumns = pageWidth + indent > 0 ? (preview->ClientWidth() - 2 * indent) / (pageWidth + indent) : 1;
  int maxRows = pageHeight + indent > 0 ? (preview->ClientHeight() - 2 * indent) / (pageHeight + indent) : 1;
  maxColumns = std::max(maxColumns, 1);
  maxRows = std::max(maxRows, 1);
  int columns = std::min(maxColumns, 3), rows = std::min(maxRows, 2);
  QToolButton* button = ToolButton(pcMultiplePages);
  const QPoint at = button ? button->mapToGlobal(QPoint(0, button->height())) : preview->mapToGlobal(QPoint(0, 0));
  if (choose(at, button ? button->height() : 0, maxColumns, maxRows, columns, rows)) ZoomToPages(columns, rows);
}

void TdxfmStdPreview::ChooseBackground(bool fromMenu) {
  const auto& choose = dxPSPreviewWindowDialogs().ChooseBackground;
  TBasedxReportLink* link = ReportLink();
  if (!choose || !link) return;
  const TdxPreviewCommand command = pcBackground;
  if (!fromMenu) {
    running_[command] = true;
    SetButtonDown(command, true);
  }
  QPointer<QWidget> guard(this);
  QToolButton* button = ToolButton(command);
  const QPoint at = !fromMenu && button ? button->mapToGlobal(QPoint(0, button->height()))
                                        : PreviewControl()->mapToGlobal(QPoint(0, 0));
  bool changed = false;
  Guarded([&] { changed = choose(PreviewControl()->PageBackground(), at, this); });
  if (!guard) return;
  if (changed) link->RealPrinterPage().SetBackground(PreviewControl()->PageBackground());
  if (!fromMenu) {
    running_[command] = false;
    SetButtonDown(command, false);
  }
  UpdateControls();
}

void TdxfmStdPreview::RunPreferences() {
  const auto& dialog = dxPSPreviewWindowDialogs().Preferences;
  if (!dialog) return;
  TdxPreviewWindowPreferences preferences = Preferences();
  if (dialog(preferences)) ApplyPreferences(preferences);
}

void TdxfmStdPreview::RunLinkDialog(const std::function<bool(TBasedxReportLink&)>& dialog, bool repaintBands) {
  TBasedxReportLink* link = ReportLink();
  if (!dialog || !link) return;
  QPointer<QWidget> guard(this);
  const bool done = dialog(*link);
  if (!guard || !done) return;
  if (repaintBands) {
    InvalidatePagesHeaderContent();
    InvalidatePagesFooterContent();
  } else {
    InvalidateContent();
  }
}

// ---- Registry ----

void TdxfmStdPreview::LoadFromRegistry(const std::string& key) {
  TCustomdxPSPreviewWindow::LoadFromRegistry(key);
  try {
    TRegistry r;
    if (!r.OpenKeyReadOnly("\\" + key)) return;
    if (r.ValueExists("FlatCtrls")) flatButtons_ = r.ReadBool("FlatCtrls");
    if (r.ValueExists("LargeBtns")) largeButtons_ = r.ReadBool("LargeBtns");
  } catch (const ERegistryException&) {
  }
  ApplyToolBarLook();
}

void TdxfmStdPreview::SaveToRegistry(const std::string& key) {
  TCustomdxPSPreviewWindow::SaveToRegistry(key);
  try {
    TRegistry r;
    if (!r.OpenKey("\\" + key, true)) return;
    r.WriteBool("FlatCtrls", flatButtons_);
    r.WriteBool("LargeBtns", largeButtons_);
  } catch (const ERegistryException&) {
  }
}

// ---- Registration ----

void dxPSRegisterStdPreviewWindow() {
  static bool registered = false;
  if (registered) return;
  registered = true;
  dxPSRegisterPreviewWindow("TdxfmStdPreview", [] {
    auto* window = new TdxfmStdPreview;
    window->AfterConstruction();
    return static_cast<TBasedxPreviewWindow*>(window);
  });
}
