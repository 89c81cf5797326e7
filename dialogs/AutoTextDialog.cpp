#include "dialogs/AutoTextDialog.h"

#include <QApplication>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QToolBar>
#include <QToolButton>
#include <algorithm>

#include "dialogs/FunctionToolBar.h"
#include "dialogs/PrintStyles.h"
#include "layout/HeaderFooterFunctions.h"
#include "platform/DialogWidgets.h"
#include "platform/QtStrings.h"
#include "preview/PreviewWindow.h"

namespace {
constexpr int kClientWidth = 394;
constexpr int kClientHeight = 358;
}  // namespace

// ---- Preview box ------------------------------------------------------------------------

TdxPSAutoTextPreview::TdxPSAutoTextPreview(TdxfmAutoText& dialog, QWidget* parent) : QWidget(parent), dialog_(dialog) {}

void TdxPSAutoTextPreview::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const QRect all = rect();
  painter.fillRect(all, palette().color(QPalette::WindowText));
  const QRect inside = all.adjusted(1, 1, -1, -1);
  painter.fillRect(inside, palette().color(QPalette::Base));
  painter.setPen(palette().color(QPalette::Text));
  painter.setFont(font());
  for (const TdxfmAutoText::TPreviewPart& part : dialog_.PreviewParts())
    painter.drawText(part.Bounds, part.Alignment | Qt::TextSingleLine, ToQ(part.Text));
}

// ---- The dialog --------------------------------------------------------------------------

TdxfmAutoText::TdxfmAutoText(const std::vector<std::string>& entries, int helpContext, QWidget* parent)
    : TCustomdxPSFmtDialog(kClientWidth, kClientHeight, helpContext, parent) {
  setWindowTitle(ToQ(dxPSAutoTextTexts::Caption));

  ui_.group = DialogWidgets::MakeGroup(dxPSAutoTextTexts::EntriesGroup, this);
  ui_.group->setGeometry(8, 6, 378, 308);
  // The edit over its always-open list: the list box of the entries.
  ui_.edit = new QLineEdit(ui_.group);
  ui_.edit->setObjectName("EntryEdit");
  ui_.edit->setGeometry(12, 22, 262, 21);
  ui_.list = new QListWidget(ui_.group);
  ui_.list->setObjectName("EntryList");
  ui_.list->setGeometry(12, 43, 262, 148);
  ui_.list->setSortingEnabled(true);
  ui_.list->setSelectionMode(QAbstractItemView::SingleSelection);
  for (const std::string& entry : entries)
    if (IndexOfEntry(ToQ(entry)) < 0) ui_.list->addItem(ToQ(entry));

  ui_.add = DialogWidgets::MakeButton(dxPSAutoTextTexts::Add, ui_.group);
  ui_.add->setGeometry(286, 21, 80, 23);
  ui_.deleteButton = DialogWidgets::MakeButton(dxPSAutoTextTexts::Delete, ui_.group);
  ui_.deleteButton->setGeometry(286, 50, 80, 23);

  ui_.functionBar = new QToolBar(ui_.group);
  ui_.functionBar->setObjectName("FunctionToolBar");
  ui_.functionBar->move(0, 198);
  TdxHFToolBarParams params;
  params.Centered = true;
  params.OnFunctionClick = [this](int index) { InsertFunction(index); };
  BuildHFToolBar(*ui_.functionBar, *GetHFFunctionLibrary(), params);

  ui_.previewLabel = DialogWidgets::MakeLabel(dxPSAutoTextTexts::Preview, ui_.group);
  ui_.previewLabel->setGeometry(12, 230, 100, 14);
  ui_.preview = new TdxPSAutoTextPreview(*this, ui_.group);
  ui_.preview->setObjectName("PreviewBox");
  ui_.preview->setGeometry(12, 246, 354, 50);

  PlaceButtons(325, 386);
  OkButton()->setAutoDefault(false);
  CancelButton()->setAutoDefault(false);

  ui_.edit->installEventFilter(this);
  ui_.list->installEventFilter(this);
  connect(ui_.edit, &QLineEdit::textChanged, this, [this](const QString& text) { TextEdited(text); });
  connect(ui_.list, &QListWidget::currentRowChanged, this, [this] { SelectionChanged(); });
  connect(ui_.add, &QPushButton::clicked, this, [this] { AddEntry(); });
  connect(ui_.deleteButton, &QPushButton::clicked, this, [this] { DeleteEntry(); });
  connect(qApp, &QApplication::focusChanged, this, [this] { UpdateButtons(); });

  if (ui_.list->count() > 0) ui_.list->setCurrentRow(0);
  ui_.edit->setFocus(Qt::OtherFocusReason);
  UpdateButtons();
}

std::vector<std::string> TdxfmAutoText::Entries() const {
  std::vector<std::string> entries;
  for (int i = 0; i < ui_.list->count(); ++i) entries.push_back(FromQ(ui_.list->item(i)->text()));
  return entries;
}

int TdxfmAutoText::IndexOfEntry(const QString& text) const {
  for (int i = 0; i < ui_.list->count(); ++i)
    if (ui_.list->item(i)->text().compare(text, Qt::CaseInsensitive) == 0) return i;
  return -1;
}

bool TdxfmAutoText::ListBoxFocused() const {
  const QWidget* focus = QApplication::focusWidget();
  return focus && (focus == ui_.edit || focus == ui_.list);
}

void TdxfmAutoText::TextEdited(const QString& text) {
  const int index = IndexOfEntry(text);
  if (index >= 0 && index != ui_.list->currentRow()) {
    const QSignalBlocker block(ui_.list);
    ui_.list->setCurrentRow(index);
    ui_.preview->update();
  }
  UpdateButtons();
}

void TdxfmAutoText::SelectionChanged() {
  if (QListWidgetItem* item = ui_.list->currentItem()) {
    const QSignalBlocker block(ui_.edit);
    ui_.edit->setText(item->text());
  }
  ui_.preview->update();
  UpdateButtons();
}

void TdxfmAutoText::UpdateButtons() {
  const QString text = ui_.edit->text();
  const int index = IndexOfEntry(text);
  ui_.add->setEnabled(!text.isEmpty() && index < 0);
  ui_.deleteButton->setEnabled(index >= 0);
  const bool functions = ListBoxFocused();
  for (QToolButton* button : dxHFToolBarFunctionButtons(*ui_.functionBar)) button->setEnabled(functions);
}

void TdxfmAutoText::AddEntry() {
  if (!ui_.add->isEnabled()) return;
  const QString text = ui_.edit->text();
  ui_.list->addItem(text);
  ui_.list->setCurrentRow(IndexOfEntry(text));
  ui_.edit->clear();
  ui_.edit->setFocus(Qt::OtherFocusReason);
  UpdateButtons();
}

void TdxfmAutoText::DeleteEntry() {
  if (!ui_.deleteButton->isEnabled()) return;
  const int row = ui_.list->currentRow() >= 0 ? ui_.list->currentRow() : IndexOfEntry(ui_.edit->text());
  if (row < 0) return;
  delete ui_.list->takeItem(row);
  if (ui_.list->count() == 0) {
    ui_.edit->clear();
    ui_.preview->update();
  } else {
    const int next = std::min(row, ui_.list->count() - 1);
    // Selecting the same row again (after the last one went) still shows it.
    const QSignalBlocker block(ui_.list);
    ui_.list->setCurrentRow(next);
    SelectionChanged();
  }
  UpdateButtons();
}

void TdxfmAutoText::InsertFunction(int functionIndex) {
  if (!ListBoxFocused()) return;
  TdxHFFunction* function = GetHFFunctionLibrary()->Functions(functionIndex);
  if (!function) return;
  ui_.edit->insert(ToQ(function->Token()));
  ui_.edit->setFocus(Qt::OtherFocusReason);
}

std::vector<TdxfmAutoText::TPreviewPart> TdxfmAutoText::PreviewParts() const {
  std::vector<TPreviewPart> parts;
  const QListWidgetItem* item = ui_.list->currentItem();
  if (!item) return parts;
  std::string left, center, right;
  SplitAutoTextEntry(FromQ(item->text()), left, center, right);
  // Inside the frame, 2 pixels in from the filled area.
  const QRect area = ui_.preview->rect().adjusted(1 + 2, 1 + 2, -1 - 2, -1 - 2);
  const int third = area.width() / 3;
  parts.push_back({ExpandHFText(left), area, int(Qt::AlignLeft | Qt::AlignTop)});
  parts.push_back({ExpandHFText(center), QRect(area.left() + third, area.top(), third, area.height()),
                   int(Qt::AlignHCenter | Qt::AlignTop)});
  parts.push_back({ExpandHFText(right),
                   QRect(area.left() + 2 * third, area.top(), area.width() - 2 * third, area.height()),
                   int(Qt::AlignRight | Qt::AlignTop)});
  return parts;
}

bool TdxfmAutoText::eventFilter(QObject* watched, QEvent* event) {
  if ((watched == ui_.edit || watched == ui_.list) && event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    const bool plain = (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    if (plain && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)) {
      AddEntry();
      return true;
    }
  }
  return TCustomdxPSFmtDialog::eventFilter(watched, event);
}

// ---- Entry points -----------------------------------------------------------------------

bool EditAutoTextEntries(std::vector<std::string>* entries, int helpContext) {
  if (!entries) return false;
  TdxfmAutoText dialog(*entries, helpContext);
  if (dialog.ShowModal() != mrOk) return false;
  *entries = dialog.Entries();
  return true;
}

void dxPSRegisterAutoTextDialog() {
  dxPSPreviewWindowDialogs().AutoText = [](TBasedxReportLink& link) {
    TdxPrintStyleManager* manager = link.StyleManager();
    if (!manager) return false;
    std::vector<std::string> entries = manager->AutoHFTextEntries();
    if (!EditAutoTextEntries(&entries)) return false;
    manager->SetAutoHFTextEntries(entries);
    return true;
  };
}
