#include "engine/ContainerDesignWindow.h"

#include <QApplication>
#include <QCheckBox>
#include <QFrame>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QTreeWidgetItemIterator>
#include <algorithm>

#include "engine/ComponentPrinter.h"
#include "engine/ContainerReportLink.h"
#include "engine/ControlProducers.h"
#include "platform/Application.h"
#include "platform/Canvas.h"
#include "platform/DialogWidgets.h"
#include "platform/Exceptions.h"
#include "platform/QtStrings.h"
#include "report/EngineSettings.h"
#include "platform/ScopeExit.h"

namespace txt = dxPSDesignWindowTexts;

namespace {

constexpr int kButtonWidth = 75;
constexpr int kWideButtonWidth = 115;
constexpr int kButtonHeight = 23;
constexpr int kButtonsBottomGap = 6;
constexpr int kButtonsGap = 4;
constexpr int kStateImageSize = 13;
constexpr int kStateImageIndent = 2;
constexpr int kMaxCaptionLength = 255;

// The window's icon: a sheet of paper with a pen across it.
QIcon DesignWindowIcon() {
  QPixmap pixmap(16, 16);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setPen(QColor(64, 64, 64));
  p.setBrush(Qt::white);
  p.drawRect(2, 1, 10, 13);
  p.setPen(QColor(0, 0, 160));
  for (int y = 4; y <= 10; y += 3) p.drawLine(4, y, 9, y);
  p.setPen(QPen(QColor(160, 96, 0), 2));
  p.drawLine(8, 14, 14, 6);
  return QIcon(pixmap);
}

// The picture at the head of an option group.
QPixmap GroupPicture(int kind) {
  QPixmap pixmap(16, 16);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  switch (kind) {
    case 0:  // transparency: a framed square over a checkerboard
      for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
          p.fillRect(x * 4, y * 4, 4, 4, (x + y) % 2 ? QColor(192, 192, 192) : QColor(255, 255, 255));
      p.setPen(QColor(0, 0, 128));
      p.drawRect(3, 3, 9, 9);
      break;
    case 1:  // pagination: two sheets
      p.setPen(QColor(64, 64, 64));
      p.setBrush(Qt::white);
      p.drawRect(1, 1, 8, 11);
      p.drawRect(6, 4, 8, 11);
      break;
    default:  // size: a double arrow
      p.setPen(QPen(QColor(0, 0, 128), 2));
      p.drawLine(2, 8, 14, 8);
      p.drawLine(2, 8, 5, 5);
      p.drawLine(2, 8, 5, 11);
      p.drawLine(14, 8, 11, 5);
      p.drawLine(14, 8, 11, 11);
      break;
  }
  return pixmap;
}

bool IsStandardControl(const QObject* object) {
  static const char* const names[] = {"TScrollBar", "TSplitter", "TControlBar",
                                      "TToolBar",   "TCoolBar",  "TPageScroller"};
  TdxClass cls = dxComponentClassOf(object);
  for (const char* name : names)
    if (TdxClass standard = dxControlClassByName(name); standard && InheritsFrom(cls, standard)) return true;
  return false;
}

// The component classes the container link is registered for, in the
// order of registration.
const TdxClass* ContainerComponentClasses() {
  static const TdxClass classes[] = {&TPanelClass,       &TScrollBoxClass,  &TTabControlClass,     &TTabSheetClass,
                                     &TPageControlClass, &TTabPageClass,    &TTabbedNotebookClass, &TPageClass,
                                     &TNotebookClass,    &TCustomFormClass, &TCustomFrameClass,    nullptr};
  return classes;
}

}  // namespace

// ---- TAbstractdxReportLinkDesignWindow ---------------------------------------------

TAbstractdxReportLinkDesignWindow::TAbstractdxReportLinkDesignWindow()
    : TCustomdxPSForm(nullptr, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint) {
  setWindowTitle(ToQ(txt::Caption));
  setWindowIcon(DesignWindowIcon());
}

TAbstractdxReportLinkDesignWindow::~TAbstractdxReportLinkDesignWindow() = default;

void TAbstractdxReportLinkDesignWindow::Initialize() {
  initializing_ = true;
  BeforeInitialize();
  {
    ScopeExit done([this] {
      AfterInitialize();
      initializing_ = false;
    });
    LoadStrings();
    LoadValues();
  }
  initialized_ = true;
  UpdateControlsState();
}

void TAbstractdxReportLinkDesignWindow::LoadStrings() {
  if (!link_) return;
  std::string caption = link_->DesignerCaption;
  if (dxPSIsDesignTime && link_->Component()) caption += " : " + FromQ(link_->Component()->objectName());
  setWindowTitle(ToQ(caption));
  if (link_->DesignerHelpContext != 0) helpContext_ = link_->DesignerHelpContext;
}

void TAbstractdxReportLinkDesignWindow::SetModified(bool value) {
  modified_ = value;
  if (value) applied_ = false;
  UpdateControlsState();
}

void TAbstractdxReportLinkDesignWindow::SetApplied(bool value) {
  applied_ = value;
  UpdateControlsState();
}

void TAbstractdxReportLinkDesignWindow::MarkApplied() {
  modified_ = false;
  applied_ = true;
  if (savedValues_ && link_) savedValues_->Assign(*link_);
  UpdateControlsState();
}

void TAbstractdxReportLinkDesignWindow::FailWith(std::exception_ptr error, bool reported) {
  error_ = std::move(error);
  errorReported_ = reported;
  SetModalResult(mrCancel);
}

void TAbstractdxReportLinkDesignWindow::SetModalResult(int result) {
  modalResult_ = result;
  if (result != mrNone) EndRun();
}

bool TAbstractdxReportLinkDesignWindow::Execute() {
  if (!initialized_) Initialize();
  UpdateControlsState();
  modalResult_ = mrNone;
  error_ = nullptr;
  errorReported_ = false;
  if (!RunModal()) return false;
  if (modalResult_ == mrNone) modalResult_ = mrCancel;
  hide();
  setWindowModality(Qt::NonModal);
  if (error_) std::rethrow_exception(error_);
  return modalResult_ == mrOk;
}

void TAbstractdxReportLinkDesignWindow::keyPressEvent(QKeyEvent* event) {
  const bool plain = (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
  if (plain && event->key() == Qt::Key_Escape) {
    SetModalResult(mrCancel);
    event->accept();
    return;
  }
  if (plain && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
    // The focused push button takes Enter; elsewhere the default button.
    auto usable = [this](QPushButton* b) { return b && b->window() == this && b->isVisible() && b->isEnabled(); };
    QPushButton* target = qobject_cast<QPushButton*>(QApplication::focusWidget());
    if (!usable(target)) {
      target = nullptr;
      for (QPushButton* b : findChildren<QPushButton*>())
        if (b->isDefault()) target = b;
    }
    if (usable(target)) {
      target->click();
      event->accept();
      return;
    }
  }
  TCustomdxPSForm::keyPressEvent(event);
}

void TAbstractdxReportLinkDesignWindow::closeEvent(QCloseEvent* event) {
  if (modalResult_ == mrNone) SetModalResult(mrCancel);
  TCustomdxPSForm::closeEvent(event);
}

// ---- TStandarddxReportLinkDesignWindow ----------------------------------------------

TStandarddxReportLinkDesignWindow::TStandarddxReportLinkDesignWindow() {
  // Captioned by LoadStrings.
  auto make = [this](const char* name) { return DialogWidgets::MakeButton("", this, name); };
  ui_.btnTitleProperties = make("btnTitleProperties");
  ui_.btnRestoreOriginal = make("btnRestoreOriginal");
  ui_.btnRestoreDefaults = make("btnRestoreDefaults");
  ui_.btnOK = make("btnOK");
  ui_.btnCancel = make("btnCancel");
  ui_.btnApply = make("btnApply");
  ui_.btnHelp = make("btnHelp");
  ui_.btnOK->setDefault(true);
  setTabOrder(ui_.btnTitleProperties, ui_.btnRestoreOriginal);
  setTabOrder(ui_.btnRestoreOriginal, ui_.btnRestoreDefaults);
  setTabOrder(ui_.btnRestoreDefaults, ui_.btnOK);
  setTabOrder(ui_.btnOK, ui_.btnCancel);
  setTabOrder(ui_.btnCancel, ui_.btnApply);
  setTabOrder(ui_.btnApply, ui_.btnHelp);
  ui_.btnRestoreOriginal->hide();
  ui_.btnRestoreDefaults->hide();

  connect(ui_.btnOK, &QPushButton::clicked, this, [this] { SetModalResult(mrOk); });
  connect(ui_.btnCancel, &QPushButton::clicked, this, [this] { SetModalResult(mrCancel); });
  connect(ui_.btnApply, &QPushButton::clicked, this, [this] { Apply(); });
  connect(ui_.btnTitleProperties, &QPushButton::clicked, this, [this] { DoTitleProperties(); });
  connect(ui_.btnRestoreOriginal, &QPushButton::clicked, this, [this] { DoRestoreOriginal(); });
  connect(ui_.btnRestoreDefaults, &QPushButton::clicked, this, [this] { DoRestoreDefaults(); });
}

void TStandarddxReportLinkDesignWindow::EndUpdateControls() {
  if (updateCount_ > 0) --updateCount_;
}

void TStandarddxReportLinkDesignWindow::LoadStrings() {
  TAbstractdxReportLinkDesignWindow::LoadStrings();
  ui_.btnTitleProperties->setText(ToQ(txt::TitleProperties));
  ui_.btnRestoreOriginal->setText(ToQ(txt::RestoreOriginal));
  ui_.btnRestoreDefaults->setText(ToQ(txt::RestoreDefaults));
  ui_.btnOK->setText(ToQ(txt::OK));
  ui_.btnCancel->setText(ToQ(txt::Cancel));
  ui_.btnApply->setText(ToQ(txt::Apply));
  ui_.btnHelp->setText(ToQ(txt::Help));
  ui_.btnHelp->setVisible(HelpContext() != 0);
  const bool designTime = dxPSIsDesignTime;
  ui_.btnTitleProperties->setVisible(!designTime && ReportLink() && ReportLink()->CanChangeTitle());
  ui_.btnRestoreOriginal->setVisible(designTime);
  ui_.btnRestoreDefaults->setVisible(designTime);
  LayoutButtons();
}

void TStandarddxReportLinkDesignWindow::LayoutButtons() {
  const int margin = MulDiv(ButtonsRightMargin(), logicalDpiX(), 96);
  const int top = height() - kButtonsBottomGap - kButtonHeight;
  // From right to left; without a help context OK, Cancel and Apply take
  // the places one further right.
  int right = width() - margin;
  QPushButton* order[] = {ui_.btnHelp, ui_.btnApply, ui_.btnCancel, ui_.btnOK};
  for (QPushButton* button : order) {
    if (button == ui_.btnHelp && HelpContext() == 0) continue;
    button->setGeometry(right - kButtonWidth, top, kButtonWidth, kButtonHeight);
    right -= kButtonWidth + kButtonsGap;
  }
  if (HelpContext() == 0) ui_.btnHelp->setGeometry(width() - margin - kButtonWidth, top, kButtonWidth, kButtonHeight);
  ui_.btnTitleProperties->setGeometry(margin, top, kWideButtonWidth, kButtonHeight);
  ui_.btnRestoreOriginal->setGeometry(margin, top, kWideButtonWidth, kButtonHeight);
  ui_.btnRestoreDefaults->setGeometry(margin + kWideButtonWidth + kButtonsGap, top, kWideButtonWidth, kButtonHeight);
}

QRect TStandarddxReportLinkDesignWindow::ClientAreaAboveButtons() const {
  const int margin = MulDiv(ButtonsRightMargin(), logicalDpiX(), 96);
  const int bottom = height() - kButtonsBottomGap - kButtonHeight - margin;
  return QRect(margin, margin, width() - 2 * margin, bottom - margin);
}

void TStandarddxReportLinkDesignWindow::resizeEvent(QResizeEvent* event) {
  TAbstractdxReportLinkDesignWindow::resizeEvent(event);
  LayoutButtons();
}

bool TStandarddxReportLinkDesignWindow::IsLinkEmbedded() const {
  return ReportLink() && dxPSAggregatingReportLink(ReportLink()) != nullptr;
}

bool TStandarddxReportLinkDesignWindow::CanApply() const {
  TBasedxReportLink* link = ReportLink();
  if (!link || !Modified() || Applied() || IsLinkEmbedded() || !link->DataProviderPresent()) return false;
  TCustomdxComponentPrinter* printer = link->ComponentPrinter();
  return printer && printer->CurrentLink() == link && printer->Previewing();
}

void TStandarddxReportLinkDesignWindow::UpdateControlsState() {
  ui_.btnApply->setEnabled(CanApply());
  ui_.btnTitleProperties->setEnabled(!IsLinkEmbedded());
}

void TStandarddxReportLinkDesignWindow::Apply() {
  TBasedxReportLink* link = ReportLink();
  if (!link || Initializing()) return;
  try {
    link->DesignerApplied();
  } catch (const std::exception& e) {
    Application::ShowException(e);
    FailWith(std::current_exception(), true);
    return;
  } catch (...) {
    FailWith(std::current_exception(), false);
    return;
  }
  MarkApplied();
}

void TStandarddxReportLinkDesignWindow::DoTitleProperties() {
  TBasedxReportLink* link = ReportLink();
  if (!link || Initializing() || IsLinkEmbedded()) return;
  if (link->ShowTitlePropertiesDialog()) MarkApplied();
}

void TStandarddxReportLinkDesignWindow::DoRestoreOriginal() {
  TBasedxReportLink* link = ReportLink();
  if (!link || Initializing() || !link->RestoreFromOriginalCommand()) return;
  Initialize();
  SetModified(true);
}

void TStandarddxReportLinkDesignWindow::DoRestoreDefaults() {
  TBasedxReportLink* link = ReportLink();
  if (!link || Initializing() || !link->RestoreDefaultsCommand()) return;
  Initialize();
  SetModified(true);
}

// ---- Control trees ------------------------------------------------------------------

namespace {

class TdxNodeItem : public QTreeWidgetItem {
 public:
  TdxNodeObject Node;
};

QRect StateRectIn(const QRect& itemRect) {
  return QRect(itemRect.left() + kStateImageIndent, itemRect.top() + (itemRect.height() - kStateImageSize) / 2,
               kStateImageSize, kStateImageSize);
}

// Draws the state image in front of each caption and the root in bold.
class TdxPSControlsTreeDelegate : public QStyledItemDelegate {
 public:
  explicit TdxPSControlsTreeDelegate(TdxPSControlsTree* tree) : QStyledItemDelegate(tree), tree_(tree) {}

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QStyleOptionViewItem opt(option);
    initStyleOption(&opt, index);
    const TdxNodeObject* node = Node(index);
    const QRect stateRect = StateRectIn(option.rect);
    const QRect textRect = option.rect.adjusted(kStateImageIndent + kStateImageSize + 3, 0, 0, 0);
    QStyle* style = tree_->style();

    QStyleOptionViewItem check;
    check.rect = stateRect;
    check.state = QStyle::State_Enabled;
    const int state = node ? node->State : TdxNodeObject::Checked;
    check.state |= state == TdxNodeObject::Checked         ? QStyle::State_On
                   : state == TdxNodeObject::PartlyChecked ? QStyle::State_NoChange
                                                           : QStyle::State_Off;
    style->drawPrimitive(QStyle::PE_IndicatorItemViewItemCheck, &check, painter, tree_);

    if (!index.parent().isValid()) {
      // The root: bold text (it cannot be toggled, but it is no disabled
      // item); highlighted while selected, in the text colour of its
      // background.
      QFont font = opt.font;
      font.setBold(true);
      const QFontMetrics metrics(font);
      QRect back = textRect;
      back.setWidth(std::min(textRect.width(), metrics.horizontalAdvance(opt.text) + 4));
      const bool highlighted = (opt.state & QStyle::State_Selected) && tree_->hasFocus();
      if (opt.state & QStyle::State_Selected)
        painter->fillRect(back, highlighted ? opt.palette.color(QPalette::Highlight) : ColorToQColor(clBtnFace));
      painter->save();
      painter->setFont(font);
      painter->setPen(highlighted ? opt.palette.color(QPalette::HighlightedText)
                                  : ColorToQColor((opt.state & QStyle::State_Selected) ? clBtnText : clWindowText));
      painter->drawText(back.adjusted(2, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine, opt.text);
      painter->restore();
      return;
    }
    opt.rect = textRect;
    QStyledItemDelegate::paint(painter, opt, index);
  }

  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QStyleOptionViewItem opt(option);
    if (!index.parent().isValid()) opt.font.setBold(true);
    QSize size = QStyledItemDelegate::sizeHint(opt, index);
    size.rwidth() += kStateImageIndent + kStateImageSize + 3;
    size.setHeight(std::max(size.height(), kStateImageSize + 4));
    return size;
  }

 private:
  const TdxNodeObject* Node(const QModelIndex& index) const {
    return TdxPSControlsTree::NodeObject(tree_->ItemOf(index));
  }
  TdxPSControlsTree* tree_;
};

}  // namespace

TdxPSControlsTree::TdxPSControlsTree(QWidget* parent) : QTreeWidget(parent) {
  setHeaderHidden(true);
  setColumnCount(1);
  setRootIsDecorated(true);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setContextMenuPolicy(Qt::NoContextMenu);
  setExpandsOnDoubleClick(true);
  setItemDelegate(new TdxPSControlsTreeDelegate(this));
}

TdxNodeObject* TdxPSControlsTree::NodeObject(const QTreeWidgetItem* item) {
  auto* node = dynamic_cast<const TdxNodeItem*>(item);
  return node ? const_cast<TdxNodeObject*>(&node->Node) : nullptr;
}

QTreeWidgetItem* TdxPSControlsTree::AddNode(QTreeWidgetItem* parent, QObject* component, const std::string& caption,
                                            int state) {
  auto* item = new TdxNodeItem;
  item->Node.Component = component;
  item->Node.Caption = caption;
  item->Node.State = state;
  item->setText(0, ToQ(caption));
  item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
  if (parent)
    parent->addChild(item);
  else
    addTopLevelItem(item);
  return item;
}

QTreeWidgetItem* TdxPSControlsTree::FindNode(const QObject* component) const {
  for (QTreeWidgetItemIterator it(const_cast<TdxPSControlsTree*>(this)); *it; ++it)
    if (const TdxNodeObject* node = NodeObject(*it); node && node->Component == component) return *it;
  return nullptr;
}

void TdxPSControlsTree::RefreshNode(QTreeWidgetItem* item) {
  if (item) viewport()->update(visualItemRect(item));
}

QRect TdxPSControlsTree::StateImageRect(const QTreeWidgetItem* item) const {
  return item ? StateRectIn(visualItemRect(item)) : QRect();
}

bool TdxPSControlsTree::ToggleAt(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return false;
  QTreeWidgetItem* item = itemAt(event->position().toPoint());
  if (!item || !StateImageRect(item).contains(event->position().toPoint())) return false;
  if (OnToggle) OnToggle(item);
  event->accept();
  return true;
}

void TdxPSControlsTree::mousePressEvent(QMouseEvent* event) {
  if (!ToggleAt(event)) QTreeWidget::mousePressEvent(event);
}

void TdxPSControlsTree::mouseDoubleClickEvent(QMouseEvent* event) {
  // A quick second click on a state image toggles again.
  if (!ToggleAt(event)) QTreeWidget::mouseDoubleClickEvent(event);
}

void TdxPSControlsTree::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::RightButton) {
    if (QTreeWidgetItem* item = itemAt(event->position().toPoint())) setCurrentItem(item);
    setFocus(Qt::MouseFocusReason);
    if (OnContextMenu) OnContextMenu(currentItem(), viewport()->mapToGlobal(event->position().toPoint()));
    event->accept();
    return;
  }
  QTreeWidget::mouseReleaseEvent(event);
}

void TdxPSControlsTree::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Space && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
    if (currentItem() && OnToggle) OnToggle(currentItem());
    event->accept();  // not typed into the incremental search either
    return;
  }
  QTreeWidget::keyPressEvent(event);
}

// ---- TdxfmCustomContainerDesignWindow ----------------------------------------------

namespace {
int& RememberedActivePage() {
  static int page = 0;
  return page;
}
constexpr int kFormWidth = 590;
constexpr int kFormHeight = 342;
}  // namespace

TdxfmCustomContainerDesignWindow::TdxfmCustomContainerDesignWindow() {
  // The button row is the base window's; Ui() names it with the rest.
  static_cast<TStandarddxReportLinkDesignWindow::Controls&>(ui_) = TStandarddxReportLinkDesignWindow::Ui();
  setObjectName("TDXFMCUSTOMCONTAINERDESIGNWINDOW");
  QFont formFont("Tahoma");
  formFont.setPixelSize(11);
  setFont(formFont);
  setMinimumSize(kFormWidth, kFormHeight);
  resize(kFormWidth, kFormHeight);

  ui_.PageControl1 = new QTabWidget(this);
  ui_.PageControl1->setObjectName("PageControl1");
  ui_.PageControl1->setGeometry(ClientAreaAboveButtons());
  auto sheet = [this](const char* name) {
    auto* page = new QWidget;
    page->setObjectName(name);
    ui_.PageControl1->addTab(page, QString());
    return page;
  };
  ui_.tshOptions = sheet("tshOptions");
  ui_.tshReportLinks = sheet("tshReportLinks");
  ui_.tshControls = sheet("tshControls");
  ui_.tshHiddenControls = sheet("tshHiddenControls");
  const int pageWidth = ui_.PageControl1->width() - 8;
  const int pageHeight = ui_.PageControl1->height() - 32;

  // Options: three groups, each headed by its label, a picture and a line.
  MakeGroupHeader(ui_.tshOptions, txt::Transparents, 0, 8, pageWidth - 16);
  ui_.chbxTransparentRoot = MakeCheckBox(ui_.tshOptions, txt::TransparentRoot, 32, 30, tagTransparentRoot, true);
  ui_.chbxTransparentControls =
      MakeCheckBox(ui_.tshOptions, txt::TransparentControls, 32, 50, tagTransparentControls, true);
  ui_.chbxTransparentContainers =
      MakeCheckBox(ui_.tshOptions, txt::TransparentContainers, 32, 70, tagTransparentContainers, true);
  ui_.chbxTransparentGraphics =
      MakeCheckBox(ui_.tshOptions, txt::TransparentGraphics, 32, 90, tagTransparentGraphics, true);
  ui_.chbxTransparentGroups = MakeCheckBox(ui_.tshOptions, txt::TransparentGroups, 200, 30, -1, true);
  ui_.chbxTransparentItems = MakeCheckBox(ui_.tshOptions, txt::TransparentItems, 200, 50, -1, true);
  ui_.chbxTransparentGroups->hide();
  ui_.chbxTransparentItems->hide();

  MakeGroupHeader(ui_.tshOptions, txt::Pagination, 1, 118, pageWidth - 16);
  ui_.chbxPaginateByControlDetails =
      MakeCheckBox(ui_.tshOptions, txt::PaginateByControlDetails, 32, 140, tagPaginateByControlDetails, false);
  ui_.chbxPaginateByControls =
      MakeCheckBox(ui_.tshOptions, txt::PaginateByControls, 32, 160, tagPaginateByControls, false);
  ui_.chbxPaginateByGroups = MakeCheckBox(ui_.tshOptions, txt::PaginateByGroups, 200, 140, -1, false);
  ui_.chbxPaginateByItems = MakeCheckBox(ui_.tshOptions, txt::PaginateByItems, 200, 160, -1, false);
  ui_.chbxPaginateByGroups->hide();
  ui_.chbxPaginateByItems->hide();

  ui_.SizeGroup = new QWidget(ui_.tshOptions);
  ui_.SizeGroup->setObjectName("SizeGroup");
  ui_.SizeGroup->setGeometry(0, 188, pageWidth, 50);
  MakeGroupHeader(ui_.SizeGroup, txt::Size, 2, 0, pageWidth - 16);
  ui_.chbxAutoWidth = MakeCheckBox(ui_.SizeGroup, txt::AutoWidth, 32, 22, -1, false);
  ui_.SizeGroup->hide();

  // Aggregated links.
  const int sideLeft = pageWidth - 8 - 95;
  ui_.lbxLinks = new QListWidget(ui_.tshReportLinks);
  ui_.lbxLinks->setObjectName("lbxLinks");
  ui_.lbxLinks->setGeometry(8, 8, sideLeft - 16, pageHeight - 16);
  ui_.btnDesign = DialogWidgets::MakeButton("", ui_.tshReportLinks, "btnDesign");
  ui_.btnDesign->setGeometry(sideLeft, 8, 95, kButtonHeight);
  connect(ui_.lbxLinks, &QListWidget::currentRowChanged, this, [this] { UpdateControlsState(); });
  connect(ui_.lbxLinks, &QListWidget::itemDoubleClicked, this, [this] { DesignSelectedLink(); });
  connect(ui_.btnDesign, &QPushButton::clicked, this, [this] { DesignSelectedLink(); });

  // The two control trees.
  auto makeTree = [&](QWidget* page, const char* name, const char* checkAllName, const char* expandAllName,
                      QPushButton*& checkAll, QPushButton*& expandAll) {
    auto* tree = new TdxPSControlsTree(page);
    tree->setObjectName(name);
    tree->setGeometry(8, 8, sideLeft - 16, pageHeight - 16);
    checkAll = DialogWidgets::MakeButton("", page, checkAllName);
    checkAll->setGeometry(sideLeft, 8, 95, kButtonHeight);
    expandAll = DialogWidgets::MakeButton("", page, expandAllName);
    expandAll->setGeometry(sideLeft, 8 + kButtonHeight + 6, 95, kButtonHeight);
    tree->OnToggle = [this, tree](QTreeWidgetItem* item) { ToggleNode(tree, item); };
    tree->OnContextMenu = [this, tree](QTreeWidgetItem*, QPoint at) { ShowControlsMenu(tree, at); };
    connect(checkAll, &QPushButton::clicked, this, [this, tree] { CheckAll(tree); });
    connect(expandAll, &QPushButton::clicked, this, [this, tree] { ExpandAll(tree); });
    return tree;
  };
  ui_.tvControls = makeTree(ui_.tshControls, "tvControls", "btnControlsCheckAll", "btnControlsExpandAll",
                            ui_.btnControlsCheckAll, ui_.btnControlsExpandAll);
  ui_.tvHiddenControls = makeTree(ui_.tshHiddenControls, "tvHiddenControls", "btnHiddenControlsCheckAll",
                                  "btnHiddenControlsExpandAll", ui_.btnHiddenControlsCheckAll,
                                  ui_.btnHiddenControlsExpandAll);

  // The pop-up menu of the trees.
  ui_.pmControls = new QMenu(this);
  ui_.pmControls->setObjectName("pmControls");
  ui_.miControlsCheckAll = ui_.pmControls->addAction(QString());
  ui_.pmControls->addSeparator();
  ui_.miControlsCheckStandardControls = ui_.pmControls->addAction(QString());
  ui_.miControlsUncheckStandardControls = ui_.pmControls->addAction(QString());
  ui_.miControlsStandardSeparator = ui_.pmControls->addSeparator();
  ui_.miControlsCheckAllChildren = ui_.pmControls->addAction(QString());
  ui_.miControlsUncheckAllChildren = ui_.pmControls->addAction(QString());
  ui_.pmControls->addSeparator();
  ui_.miControlsExpandAll = ui_.pmControls->addAction(QString());
  ui_.miControlsCheckStandardControls->setVisible(false);
  ui_.miControlsUncheckStandardControls->setVisible(false);
  ui_.miControlsStandardSeparator->setVisible(false);
  connect(ui_.miControlsCheckAll, &QAction::triggered, this, [this] { CheckAll(menuTree_); });
  connect(ui_.miControlsCheckStandardControls, &QAction::triggered, this, [this] { SetStandardControlsChecked(true); });
  connect(ui_.miControlsUncheckStandardControls, &QAction::triggered, this,
          [this] { SetStandardControlsChecked(false); });
  connect(ui_.miControlsCheckAllChildren, &QAction::triggered, this, [this] {
    if (menuTree_) SetNodeStateRecursive(menuTree_, menuTree_->currentItem(), TdxNodeObject::Checked);
  });
  connect(ui_.miControlsUncheckAllChildren, &QAction::triggered, this, [this] {
    if (menuTree_) SetNodeStateRecursive(menuTree_, menuTree_->currentItem(), TdxNodeObject::Unchecked);
  });
  connect(ui_.miControlsExpandAll, &QAction::triggered, this, [this] { ExpandAll(menuTree_); });
  connect(ui_.pmControls, &QMenu::aboutToShow, this, [this] { UpdateControlsMenu(menuTree_); });

  connect(ui_.PageControl1, &QTabWidget::currentChanged, this, [this](int index) { PageChanged(index); });
}

TdxfmCustomContainerDesignWindow::~TdxfmCustomContainerDesignWindow() = default;

TdxCustomContainerReportLink* TdxfmCustomContainerDesignWindow::ContainerLink() const {
  return dynamic_cast<TdxCustomContainerReportLink*>(ReportLink());
}

QWidget* TdxfmCustomContainerDesignWindow::MakeGroupHeader(QWidget* parent, const char* caption, int kind, int top,
                                                           int width) {
  auto* header = new QWidget(parent);
  header->setGeometry(8, top, width, 18);
  auto* label = DialogWidgets::MakeLabel(caption, header);
  label->setObjectName(QStringLiteral("lbl") + ToQ(caption));
  QFont bold = label->font();
  bold.setBold(true);
  label->setFont(bold);
  label->adjustSize();
  label->move(0, (18 - label->height()) / 2);
  auto* picture = new QLabel(header);
  picture->setPixmap(GroupPicture(kind));
  picture->setGeometry(label->width() + 6, 1, 16, 16);
  auto* line = new QFrame(header);
  line->setFrameShape(QFrame::HLine);
  line->setFrameShadow(QFrame::Sunken);
  const int lineLeft = label->width() + 6 + 16 + 6;
  line->setGeometry(lineLeft, 8, std::max(width - lineLeft, 0), 2);
  return header;
}

QCheckBox* TdxfmCustomContainerDesignWindow::MakeCheckBox(QWidget* parent, const char* caption, int left, int top,
                                                          int tag, bool transparent) {
  auto* box = new QCheckBox(ToQ(caption), parent);
  box->setGeometry(left, top, 160, 18);
  box->setProperty("tag", tag);
  if (tag >= 0)
    connect(box, &QCheckBox::clicked, this, [this, tag, transparent](bool checked) {
      if (transparent)
        TransparentClicked(tag, checked);
      else
        PaginationClicked(tag, checked);
    });
  return box;
}

bool TdxfmCustomContainerDesignWindow::IsTabVisible(QWidget* sheet) const {
  const int index = ui_.PageControl1->indexOf(sheet);
  return index >= 0 && ui_.PageControl1->isTabVisible(index);
}

void TdxfmCustomContainerDesignWindow::ActivateTab(QWidget* sheet) {
  if (IsTabVisible(sheet)) ui_.PageControl1->setCurrentWidget(sheet);
}

// ---- Texts and values ----

void TdxfmCustomContainerDesignWindow::LoadStrings() {
  TStandarddxReportLinkDesignWindow::LoadStrings();
  ui_.PageControl1->setGeometry(ClientAreaAboveButtons());
  ui_.PageControl1->setTabText(ui_.PageControl1->indexOf(ui_.tshOptions), ToQ(txt::TabOptions));
  ui_.PageControl1->setTabText(ui_.PageControl1->indexOf(ui_.tshReportLinks), ToQ(txt::TabReportLinks));
  ui_.PageControl1->setTabText(ui_.PageControl1->indexOf(ui_.tshControls), ToQ(txt::TabControls));
  ui_.PageControl1->setTabText(ui_.PageControl1->indexOf(ui_.tshHiddenControls), ToQ(txt::TabHiddenControls));
  ui_.btnDesign->setText(ToQ(txt::Design));
  for (QPushButton* b : {ui_.btnControlsCheckAll, ui_.btnHiddenControlsCheckAll}) b->setText(ToQ(txt::CheckAll));
  for (QPushButton* b : {ui_.btnControlsExpandAll, ui_.btnHiddenControlsExpandAll}) b->setText(ToQ(txt::ExpandAll));
  ui_.miControlsCheckAll->setText(ToQ(txt::CheckAll));
  ui_.miControlsCheckStandardControls->setText(ToQ(txt::CheckStandardControls));
  ui_.miControlsUncheckStandardControls->setText(ToQ(txt::UncheckStandardControls));
  ui_.miControlsCheckAllChildren->setText(ToQ(txt::CheckAllChildren));
  ui_.miControlsUncheckAllChildren->setText(ToQ(txt::UncheckAllChildren));
  ui_.miControlsExpandAll->setText(ToQ(txt::ExpandAll));
}

void TdxfmCustomContainerDesignWindow::LoadValues() {
  RefreshControlsTree();
  RefreshHiddenControlsTree();
  hiddenControlsChanged_ = false;
  LoadAggregatedLinks();
  if (TdxCustomContainerReportLink* link = ContainerLink()) {
    ui_.chbxPaginateByControlDetails->setChecked(link->OptionsPagination().ControlDetails());
    ui_.chbxPaginateByControls->setChecked(link->OptionsPagination().Controls());
    ui_.chbxTransparentContainers->setChecked(link->OptionsTransparent().Containers());
    ui_.chbxTransparentControls->setChecked(link->OptionsTransparent().Controls());
    ui_.chbxTransparentRoot->setChecked(link->OptionsTransparent().Root());
    ui_.chbxTransparentGraphics->setChecked(link->OptionsTransparent().Graphics());
  }
  UpdateTabsVisibility();
}

void TdxfmCustomContainerDesignWindow::AfterInitialize() {
  // The tab that was active when a window of this kind was last used.
  QWidget* remembered = ui_.PageControl1->widget(RememberedActivePage());
  if (remembered && IsTabVisible(remembered))
    ui_.PageControl1->setCurrentWidget(remembered);
  else if (!IsTabVisible(ui_.PageControl1->currentWidget()))
    ui_.PageControl1->setCurrentWidget(ui_.tshOptions);
  TStandarddxReportLinkDesignWindow::AfterInitialize();
}

void TdxfmCustomContainerDesignWindow::UpdateTabsVisibility() {
  TdxCustomContainerReportLink* link = ContainerLink();
  bool links = false, controls = false;
  if (link) {
    const auto& tabs = link->OptionsDesignerTabs();
    links = tabs.ReportLinks() && (ui_.lbxLinks->count() > 0 || !tabs.AutoHideReportLinksIfEmpty());
    controls = tabs.Controls();
  }
  ui_.PageControl1->setTabVisible(ui_.PageControl1->indexOf(ui_.tshReportLinks), links);
  ui_.PageControl1->setTabVisible(ui_.PageControl1->indexOf(ui_.tshControls), controls);
  ui_.PageControl1->setTabVisible(ui_.PageControl1->indexOf(ui_.tshHiddenControls), dxPSIsDesignTime);
}

void TdxfmCustomContainerDesignWindow::LoadAggregatedLinks() {
  ui_.lbxLinks->clear();
  designableLinks_.clear();
  TdxCustomContainerReportLink* link = ContainerLink();
  if (!link) return;
  for (int i = 0; i < link->AggregatedReportLinkCount(); ++i) {
    TBasedxReportLink* aggregated = link->AggregatedReportLinks(i);
    if (!aggregated || !aggregated->CanDesign()) continue;
    QString text = ToQ(aggregated->Caption());
    auto* item = new QListWidgetItem(ui_.lbxLinks);
    if (dxPSIsDesignTime && aggregated->Component()) {
      text += QStringLiteral(" {") + aggregated->Component()->objectName() + QStringLiteral("}");
      item->setForeground(Qt::blue);
    }
    item->setText(text);
    designableLinks_.push_back(aggregated);
  }
}

void TdxfmCustomContainerDesignWindow::UpdateControlsState() {
  TStandarddxReportLinkDesignWindow::UpdateControlsState();
  for (TdxPSControlsTree* tree : {ui_.tvControls, ui_.tvHiddenControls}) {
    QTreeWidgetItem* root = tree->Root();
    tree->setEnabled(root != nullptr);
    const bool unchecked = HasUncheckedNode(tree);
    const bool children = root && root->childCount() > 0;
    (tree == ui_.tvControls ? ui_.btnControlsCheckAll : ui_.btnHiddenControlsCheckAll)->setEnabled(unchecked);
    (tree == ui_.tvControls ? ui_.btnControlsExpandAll : ui_.btnHiddenControlsExpandAll)->setEnabled(children);
  }
  ui_.btnDesign->setEnabled(ui_.lbxLinks->currentRow() >= 0);
}

// ---- Option check boxes ----

void TdxfmCustomContainerDesignWindow::TransparentClicked(int tag, bool checked) {
  TdxCustomContainerReportLink* link = ContainerLink();
  if (!link || Initializing() || IsControlsUpdateLocked()) return;
  auto& options = link->OptionsTransparent();
  switch (tag) {
    case tagTransparentRoot: options.SetRoot(checked); break;
    case tagTransparentControls: options.SetControls(checked); break;
    case tagTransparentContainers: options.SetContainers(checked); break;
    case tagTransparentGraphics: options.SetGraphics(checked); break;
    default: return;
  }
  SetModified(true);
}

void TdxfmCustomContainerDesignWindow::PaginationClicked(int tag, bool checked) {
  TdxCustomContainerReportLink* link = ContainerLink();
  if (!link || Initializing() || IsControlsUpdateLocked()) return;
  auto& options = link->OptionsPagination();
  switch (tag) {
    case tagPaginateByControlDetails: options.SetControlDetails(checked); break;
    case tagPaginateByControls: options.SetControls(checked); break;
    default: return;
  }
  SetModified(true);
}

// ---- Trees ----

std::string TdxfmCustomContainerDesignWindow::NodeCaption(const std::string& text) {
  QString caption = ToQ(text);
  if (caption.size() > kMaxCaptionLength) {
    caption.truncate(kMaxCaptionLength);
    caption.replace(kMaxCaptionLength - 3, 3, QStringLiteral("..."));
  }
  QString result;
  result.reserve(caption.size());
  for (qsizetype i = 0; i < caption.size(); ++i) {
    if (caption[i] != u'&') {
      result += caption[i];
    } else if (i + 1 < caption.size() && caption[i + 1] == u'&') {
      result += u'&';
      ++i;
    }
  }
  return FromQ(result);
}

TdxfmCustomContainerDesignWindow::TreeKind TdxfmCustomContainerDesignWindow::KindOf(
    const TdxPSControlsTree* tree) const {
  return tree == ui_.tvHiddenControls ? tkHiddenControls : tkControls;
}

void TdxfmCustomContainerDesignWindow::RefreshControlsTree() { BuildTree(ui_.tvControls, tkControls); }

void TdxfmCustomContainerDesignWindow::RefreshHiddenControlsTree() {
  BuildTree(ui_.tvHiddenControls, tkHiddenControls);
}

void TdxfmCustomContainerDesignWindow::BuildTree(TdxPSControlsTree* tree, TreeKind kind) {
  tree->setUpdatesEnabled(false);
  ScopeExit unlock([tree] { tree->setUpdatesEnabled(true); });
  tree->clear();
  TdxCustomContainerReportLink* link = ContainerLink();
  auto* root = link ? qobject_cast<QWidget*>(link->Component()) : nullptr;
  if (!root) return;
  QTreeWidgetItem* rootItem =
      tree->AddNode(nullptr, root, NodeCaption(link->ComponentCaption(root)), TdxNodeObject::Checked);
  AddChildNodes(tree, kind, rootItem, root);
  EvaluateStatesFromLeaves(rootItem);
  rootItem->setExpanded(true);
  tree->setCurrentItem(rootItem);
}

void TdxfmCustomContainerDesignWindow::AddChildNodes(TdxPSControlsTree* tree, TreeKind kind,
                                                     QTreeWidgetItem* parentItem, QWidget* control) {
  TdxCustomContainerReportLink* link = ContainerLink();
  if (!link || !dxIsWinControl(control)) return;
  // The accepted children are collected first: the producer object is
  // shared and works on the nested controls once we descend.
  std::vector<QWidget*> children;
  try {
    TdxPSCustomProducer* producer = link->ProducerFor(control);
    for (QWidget* child : dxControlChildren(control))
      if (producer->IsChildAccepted(child) && (kind == tkHiddenControls || !link->IsHiddenComponent(child)))
        children.push_back(child);
  } catch (const EdxPrintEngine&) {
    return;  // a control without a producer shows no children
  }
  for (QWidget* child : children) {
    const bool listed = kind == tkControls ? link->IsExcludedComponent(child) : link->IsHiddenComponent(child);
    QTreeWidgetItem* item = tree->AddNode(parentItem, child, NodeCaption(link->ComponentCaption(child)),
                                          listed ? TdxNodeObject::Unchecked : TdxNodeObject::Checked);
    AddChildNodes(tree, kind, item, child);
  }
}

void TdxfmCustomContainerDesignWindow::EvaluateStatesFromLeaves(QTreeWidgetItem* item) {
  TdxNodeObject* node = TdxPSControlsTree::NodeObject(item);
  if (!node) return;
  bool allChecked = true;
  for (int i = 0; i < item->childCount(); ++i) {
    EvaluateStatesFromLeaves(item->child(i));
    if (TdxPSControlsTree::NodeObject(item->child(i))->State != TdxNodeObject::Checked) allChecked = false;
  }
  if (node->State == TdxNodeObject::Checked && !allChecked) node->State = TdxNodeObject::PartlyChecked;
}

void TdxfmCustomContainerDesignWindow::ApplyNodeState(TdxPSControlsTree* tree, QTreeWidgetItem* item, int state) {
  TdxNodeObject* node = TdxPSControlsTree::NodeObject(item);
  if (!node) return;
  node->State = state;
  tree->RefreshNode(item);
  TdxCustomContainerReportLink* link = ContainerLink();
  if (!link || item == tree->Root() || !node->Component) return;
  // A node that is not unchecked is printed (its own part at least): its
  // component leaves the list; an unchecked one is entered.
  if (KindOf(tree) == tkControls) {
    if (state == TdxNodeObject::Unchecked)
      link->AddExcludedComponent(node->Component);
    else
      link->RemoveExcludedComponent(node->Component);
  } else {
    if (state == TdxNodeObject::Unchecked)
      link->AddHiddenComponent(node->Component);
    else
      link->RemoveHiddenComponent(node->Component);
  }
}

void TdxfmCustomContainerDesignWindow::SetSubtreeState(TdxPSControlsTree* tree, QTreeWidgetItem* item, int state) {
  ApplyNodeState(tree, item, state);
  for (int i = 0; i < item->childCount(); ++i) SetSubtreeState(tree, item->child(i), state);
}

namespace {
bool AllDescendantsChecked(const QTreeWidgetItem* item) {
  for (int i = 0; i < item->childCount(); ++i) {
    const TdxNodeObject* node = TdxPSControlsTree::NodeObject(item->child(i));
    if (!node || node->State != TdxNodeObject::Checked || !AllDescendantsChecked(item->child(i))) return false;
  }
  return true;
}
}  // namespace

void TdxfmCustomContainerDesignWindow::ReevaluateAncestors(TdxPSControlsTree* tree, QTreeWidgetItem* item) {
  // A control that is printed needs its containers printed as well, so an
  // ancestor never stays unchecked (excluded) over a node that is not.
  for (QTreeWidgetItem* parent = item->parent(); parent; parent = parent->parent())
    ApplyNodeState(tree, parent, AllDescendantsChecked(parent) ? TdxNodeObject::Checked : TdxNodeObject::PartlyChecked);
}

void TdxfmCustomContainerDesignWindow::ToggleNode(TdxPSControlsTree* tree, QTreeWidgetItem* item) {
  if (!tree || !item || Initializing() || item == tree->Root()) return;
  TdxNodeObject* node = TdxPSControlsTree::NodeObject(item);
  if (!node) return;
  const int state = node->State == TdxNodeObject::Checked ? TdxNodeObject::Unchecked : TdxNodeObject::Checked;
  SetSubtreeState(tree, item, state);
  ReevaluateAncestors(tree, item);
  TreeChanged(tree);
}

void TdxfmCustomContainerDesignWindow::SetNodeStateRecursive(TdxPSControlsTree* tree, QTreeWidgetItem* item,
                                                             int state) {
  if (!tree || !item || Initializing()) return;
  dxPSStartWait();
  ScopeExit stopWait([] { dxPSStopWait(); });
  tree->setUpdatesEnabled(false);
  ScopeExit unlock([tree] { tree->setUpdatesEnabled(true); });
  if (item == tree->Root()) {
    for (int i = 0; i < item->childCount(); ++i) SetSubtreeState(tree, item->child(i), state);
    ApplyNodeState(tree, item, AllDescendantsChecked(item) ? TdxNodeObject::Checked : TdxNodeObject::PartlyChecked);
  } else {
    SetSubtreeState(tree, item, state);
    ReevaluateAncestors(tree, item);
  }
  TreeChanged(tree);
}

void TdxfmCustomContainerDesignWindow::CheckAll(TdxPSControlsTree* tree) {
  if (tree) SetNodeStateRecursive(tree, tree->Root(), TdxNodeObject::Checked);
}

void TdxfmCustomContainerDesignWindow::ExpandAll(TdxPSControlsTree* tree) {
  if (!tree || !tree->Root()) return;
  dxPSStartWait();
  ScopeExit stopWait([] { dxPSStopWait(); });
  tree->setUpdatesEnabled(false);
  ScopeExit unlock([tree] { tree->setUpdatesEnabled(true); });
  tree->expandAll();
}

void TdxfmCustomContainerDesignWindow::SetStandardControlsChecked(bool checked) {
  if (!menuTree_ || Initializing()) return;
  const int state = checked ? TdxNodeObject::Checked : TdxNodeObject::Unchecked;
  bool changed = false;
  for (QTreeWidgetItemIterator it(menuTree_); *it; ++it) {
    TdxNodeObject* node = TdxPSControlsTree::NodeObject(*it);
    if (!node || *it == menuTree_->Root() || !IsStandardControl(node->Component)) continue;
    SetSubtreeState(menuTree_, *it, state);
    ReevaluateAncestors(menuTree_, *it);
    changed = true;
  }
  if (changed) TreeChanged(menuTree_);
}

bool TdxfmCustomContainerDesignWindow::HasUncheckedNode(const TdxPSControlsTree* tree) const {
  for (QTreeWidgetItemIterator it(const_cast<TdxPSControlsTree*>(tree)); *it; ++it)
    if (const TdxNodeObject* node = TdxPSControlsTree::NodeObject(*it); node && node->State != TdxNodeObject::Checked)
      return true;
  return false;
}

void TdxfmCustomContainerDesignWindow::TreeChanged(TdxPSControlsTree* tree) {
  if (KindOf(tree) == tkHiddenControls) hiddenControlsChanged_ = true;
  tree->viewport()->update();
  SetModified(true);
}

void TdxfmCustomContainerDesignWindow::PageChanged(int index) {
  if (Initializing()) return;
  RememberedActivePage() = index;
  if (ui_.PageControl1->widget(index) == ui_.tshControls && hiddenControlsChanged_) {
    hiddenControlsChanged_ = false;
    RefreshControlsTree();
    UpdateControlsState();
  }
}

void TdxfmCustomContainerDesignWindow::UpdateControlsMenu(TdxPSControlsTree* tree) {
  QTreeWidgetItem* root = tree ? tree->Root() : nullptr;
  QTreeWidgetItem* selected = tree ? tree->currentItem() : nullptr;
  bool uncheckedChild = false, checkedChild = false;
  if (selected)
    for (int i = 0; i < selected->childCount(); ++i) {
      const TdxNodeObject* node = TdxPSControlsTree::NodeObject(selected->child(i));
      if (!node) continue;
      if (node->State != TdxNodeObject::Checked) uncheckedChild = true;
      if (node->State != TdxNodeObject::Unchecked) checkedChild = true;
    }
  ui_.miControlsCheckAll->setEnabled(tree && HasUncheckedNode(tree));
  ui_.miControlsExpandAll->setEnabled(root && root->childCount() > 0);
  ui_.miControlsCheckAllChildren->setEnabled(uncheckedChild);
  ui_.miControlsUncheckAllChildren->setEnabled(checkedChild);
}

void TdxfmCustomContainerDesignWindow::ShowControlsMenu(TdxPSControlsTree* tree, QPoint globalPos) {
  if (!tree) return;
  menuTree_ = tree;
  ui_.pmControls->popup(globalPos);
}

void TdxfmCustomContainerDesignWindow::DesignSelectedLink() {
  const int row = ui_.lbxLinks->currentRow();
  if (row < 0 || row >= int(designableLinks_.size()) || Initializing()) return;
  if (dxPSDesignReportLink(*designableLinks_[std::size_t(row)])) SetModified(true);
}

// ---- Design operation ----------------------------------------------------------------

bool dxPSDesignReportLink(TBasedxReportLink& link) {
  TdxClass windowClass = link.DesignWindowClass();
  if (!windowClass || !windowClass->CanCreate()) return false;
  std::unique_ptr<TAbstractdxReportLinkDesignWindow> window =
      dxCreateObject<TAbstractdxReportLinkDesignWindow>(windowClass);

  // The values a cancel goes back to.
  std::unique_ptr<TBasedxReportLink> saved;
  if (link.ClassType()->CanCreate()) {
    saved = dxCreateObject<TBasedxReportLink>(link.ClassType());
    saved->Assign(link);
  }
  window->SetReportLink(&link);
  window->SetSavedValues(saved.get());

  TCustomdxComponentPrinter* printer = link.ComponentPrinter();
  if (printer) printer->DoBeforeDesignReport(&link, window.get());
  bool result = false;
  try {
    result = window->Execute();
  } catch (...) {  // not a guard: an error already shown leaves as EAbort
    // The window ended on an error (a failing apply): the link goes back to
    // the values of its last good report, which is built again.
    const bool restore = !window->Applied();
    const bool reported = window->ErrorReported();
    window.reset();
    if (restore && saved) {
      link.Assign(*saved);
      if (printer && link.DataProviderPresent()) {
        try {
          printer->RebuildLink(&link);
        } catch (...) {
        }
      }
    }
    // An error the window has shown already is not shown a second time.
    if (reported) throw EAbort();
    throw;
  }
  const bool applied = window->Applied();
  window.reset();

  bool done = result;
  if (printer) printer->DoDesignReport(&link, done);
  if (done && printer && link.DataProviderPresent()) printer->RebuildLink(&link);
  if (!result && !applied && saved) link.Assign(*saved);
  return result;
}

void dxPSRegisterContainerDesignWindow() {
  if (dxPSContainerDesignWindowClass() == TdxfmCustomContainerDesignWindow::StaticClass()) return;
  dxPSRegisterContainerLinkClasses();
  TdxClass link = TdxCustomContainerReportLink::StaticClass();
  TdxClass window = TdxfmCustomContainerDesignWindow::StaticClass();
  for (const TdxClass* cls = ContainerComponentClasses(); *cls; ++cls) dxPSUnregisterReportLink(link, *cls, nullptr);
  for (const TdxClass* cls = ContainerComponentClasses(); *cls; ++cls) dxPSRegisterReportLink(link, *cls, window);
  dxPSSetContainerDesignWindowClass(window);
}

void dxPSUnregisterContainerDesignWindow() {
  if (dxPSContainerDesignWindowClass() != TdxfmCustomContainerDesignWindow::StaticClass()) return;
  TdxClass link = TdxCustomContainerReportLink::StaticClass();
  TdxClass window = TdxfmCustomContainerDesignWindow::StaticClass();
  for (const TdxClass* cls = ContainerComponentClasses(); *cls; ++cls) dxPSUnregisterReportLink(link, *cls, window);
  for (const TdxClass* cls = ContainerComponentClasses(); *cls; ++cls) dxPSRegisterReportLink(link, *cls, nullptr);
  dxPSSetContainerDesignWindowClass(nullptr);
}
