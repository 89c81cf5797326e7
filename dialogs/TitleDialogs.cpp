// The report title dialog, its font dialog and the properties sheet of a
// stored report.
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "dialogs/FontDialog.h"
#include "dialogs/FormatDialogs.h"
#include "editors/PicturePreview.h"
#include "engine/ReportLink.h"
#include "layout/UserLocale.h"
#include "platform/DialogWidgets.h"
#include "platform/EnumBits.h"
#include "platform/MessageDialogs.h"
#include "platform/QtStrings.h"
#include "platform/ModalRun.h"
#include "platform/Registry.h"
#include "report/EngineSettings.h"
#include "report/EngineUtilities.h"

namespace {

const char* const kModeNames[] = {"None", "On First Page", "On Every Top Page"};
const char* const kHorzNames[] = {"Left", "Center", "Right"};
const char* const kVertNames[] = {"Top", "Center", "Bottom"};

// List positions of the accepted alignments.
int HorzIndex(TdxTextAlignX a) { return a == taLeft ? 0 : a == taRight ? 2 : 1; }
int VertIndex(TdxTextAlignY a) { return a == taTop ? 0 : a == taBottom ? 2 : 1; }
TdxTextAlignX HorzAlign(int index) { return index == 0 ? taLeft : index == 2 ? taRight : taCenterX; }
TdxTextAlignY VertAlign(int index) { return index == 0 ? taTop : index == 2 ? taBottom : taCenterY; }

// The locale's time format as a time picture: the day-period marker becomes
// "tt", a zone name is dropped, and without a marker hours count to 24.
std::string LocaleTimePicture() {
  const QString qt = QLocale().timeFormat(QLocale::LongFormat);
  QString out;
  bool marker = false;
  for (int i = 0; i < qt.size();) {
    const QChar c = qt[i];
    if (c == u'\'') {
      const int end = qt.indexOf(u'\'', i + 1);
      const int stop = end < 0 ? qt.size() : end + 1;
      out += qt.mid(i, stop - i);
      i = stop;
    } else if (c == u'A' || c == u'a') {
      int n = 1;
      while (i + n < qt.size() && (qt[i + n] == u'P' || qt[i + n] == u'p')) ++n;
      out += QStringLiteral("tt");
      marker = true;
      i += n;
    } else if (c == u't') {
      while (i < qt.size() && qt[i] == u't') ++i;
    } else {
      out += c;
      ++i;
    }
  }
  if (!marker) out.replace(u'h', u'H');
  return FromQ(out.simplified());
}

}  // namespace

// ---- Font dialog ---------------------------------------------------------------------

bool dxPSExecuteFontDialog(TFont& font, QWidget* parent) {
  TdxPSFontDialog dialog(font, parent);
  if (RunModal(dialog) != QDialog::Accepted) return false;
  font = dialog.SelectedFont();
  return true;
}

// ---- Report title --------------------------------------------------------------------

QImage TdxfmReportTitleProperties::AlignmentGlyph(int index) {
  QImage image(16, 16, QImage::Format_ARGB32);
  image.fill(Qt::transparent);
  QPainter p(&image);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0, 0, 0));
  const int list = index / 3, entry = index % 3;
  if (list == 0) {
    // Lines of text of two lengths, pushed to the left, middle or right.
    const int widths[] = {12, 8, 12, 6, 12};
    for (int row = 0; row < 5; ++row) {
      const int w = widths[row];
      const int x = entry == 0 ? 2 : entry == 1 ? (16 - w) / 2 : 14 - w;
      p.drawRect(x, 2 + row * 3, w, 1);
    }
  } else {
    // A frame with a block of lines at its top, middle or bottom.
    p.setBrush(QColor(128, 128, 128));
    p.drawRect(1, 1, 14, 1);
    p.drawRect(1, 14, 14, 1);
    p.setBrush(QColor(0, 0, 0));
    const int top = entry == 0 ? 3 : entry == 1 ? 6 : 9;
    for (int row = 0; row < 2; ++row) p.drawRect(3, top + row * 3, 10, 2);
  }
  return image;
}

TdxfmReportTitleProperties::TdxfmReportTitleProperties(const TdxReportTitle& title, int helpContext, QWidget* parent)
    : TCustomdxPSFmtDialog(364, 393, helpContext, parent) {
  title_.Assign(&title);
  setWindowTitle(QStringLiteral("Report Title"));
  OkButton()->setText(QStringLiteral("&OK"));

  ui_.modeLabel = new TdxPSFocusLabel(QStringLiteral("&Mode:"), this);
  ui_.modeLabel->setGeometry(8, 12, 44, 14);
  ui_.mode = new QComboBox(this);
  ui_.mode->setGeometry(56, 8, 160, 22);
  ui_.modeLabel->setBuddy(ui_.mode);
  for (const char* name : kModeNames) ui_.mode->addItem(QString::fromLatin1(name));

  ui_.tabs = new QTabWidget(this);
  ui_.tabs->setGeometry(8, 40, 348, 310);
  ui_.textPage = new QWidget;
  ui_.text = new QPlainTextEdit(ui_.textPage);
  auto* textLayout = new QVBoxLayout(ui_.textPage);
  textLayout->setContentsMargins(8, 8, 8, 8);
  textLayout->addWidget(ui_.text);
  ui_.tabs->addTab(ui_.textPage, QStringLiteral("&Text"));
  ui_.text->installEventFilter(this);

  ui_.propsPage = new QWidget;
  ui_.tabs->addTab(ui_.propsPage, QStringLiteral("&Properties"));
  ui_.alignment = DialogWidgets::MakeGroup("Alignment", ui_.propsPage);
  ui_.horzLabel = DialogWidgets::MakeLabel("Hori&zontally:", ui_.alignment);
  ui_.vertLabel = DialogWidgets::MakeLabel("&Vertically:", ui_.alignment);
  ui_.horz = new QComboBox(ui_.alignment);
  ui_.vert = new QComboBox(ui_.alignment);
  ui_.horzLabel->setBuddy(ui_.horz);
  ui_.vertLabel->setBuddy(ui_.vert);
  ui_.horz->setIconSize(QSize(16, 16));
  ui_.vert->setIconSize(QSize(16, 16));
  for (int i = 0; i < 3; ++i) {
    ui_.horz->addItem(QIcon(QPixmap::fromImage(AlignmentGlyph(i))), QString::fromLatin1(kHorzNames[i]));
    ui_.vert->addItem(QIcon(QPixmap::fromImage(AlignmentGlyph(3 + i))), QString::fromLatin1(kVertNames[i]));
  }
  ui_.transparent = new QCheckBox(QStringLiteral("&Transparent"), ui_.propsPage);
  ui_.colorLabel = DialogWidgets::MakeLabel("Co&lor:", ui_.propsPage);
  ui_.color = new TdxPSColorCombo(ui_.propsPage);
  ui_.color->SetColorTypes(dxBit(ctPure));
  ui_.color->SetShowAutoColor(true);
  ui_.color->SetAutoColor(clWhite);
  ui_.color->SetShowCustomColor(true);
  ui_.colorLabel->setBuddy(ui_.color);
  ui_.fontInfo = new QLineEdit(ui_.propsPage);
  ui_.fontInfo->setReadOnly(true);
  ui_.fontButton = DialogWidgets::MakeButton("Fo&nt...", ui_.propsPage);
  ui_.adjust = new QCheckBox(QStringLiteral("&Adjust on Scale"), ui_.propsPage);
  ui_.restore = DialogWidgets::MakeButton("&Restore Defaults", ui_.propsPage);
  ui_.propsPage->installEventFilter(this);
  LayoutProperties();

  PlaceButtons(360, 356);
  Fill();
  LoadActivePage();

  connect(ui_.mode, &QComboBox::currentIndexChanged, this, [this] { Changed(); });
  connect(ui_.text, &QPlainTextEdit::textChanged, this, [this] { Changed(); });
  connect(ui_.horz, &QComboBox::currentIndexChanged, this, [this] { Changed(); });
  connect(ui_.vert, &QComboBox::currentIndexChanged, this, [this] { Changed(); });
  connect(ui_.transparent, &QCheckBox::toggled, this, [this] { Changed(); });
  connect(ui_.adjust, &QCheckBox::toggled, this, [this] { Changed(); });
  ui_.color->OnChange = [this](TdxPSColorCombo&) { Changed(); };
  connect(ui_.fontButton, &QPushButton::clicked, this, [this] { ChooseFont(); });
  connect(ui_.restore, &QPushButton::clicked, this, [this] { RestoreDefaults(); });
}

TdxfmReportTitleProperties::~TdxfmReportTitleProperties() { SaveActivePage(); }

void TdxfmReportTitleProperties::Fill() {
  filling_ = true;
  ui_.adjust->setChecked(title_.AdjustOnReportScale());
  ui_.color->SetColorValue(title_.Color());
  ui_.fontInfo->setText(ToQ(FormatFontInfo(title_.Font())));
  ui_.mode->setCurrentIndex(int(title_.Mode()));
  ui_.text->setPlainText(ToQ(title_.Text()));
  ui_.horz->setCurrentIndex(HorzIndex(title_.TextAlignX()));
  ui_.vert->setCurrentIndex(VertIndex(title_.TextAlignY()));
  ui_.transparent->setChecked(title_.Transparent());
  filling_ = false;
  const bool colorEnabled = !ui_.transparent->isChecked();
  ui_.color->setEnabled(colorEnabled);
  ui_.colorLabel->setEnabled(colorEnabled);
}

void TdxfmReportTitleProperties::Changed() {
  if (filling_) return;
  SetModified();
  const bool colorEnabled = !ui_.transparent->isChecked();
  ui_.color->setEnabled(colorEnabled);
  ui_.colorLabel->setEnabled(colorEnabled);
}

void TdxfmReportTitleProperties::ChooseFont() {
  TFont font = title_.Font();
  if (!dxPSExecuteFontDialog(font, this)) return;
  title_.SetFont(font);
  ui_.fontInfo->setText(ToQ(FormatFontInfo(title_.Font())));
  SetModified();
}

void TdxfmReportTitleProperties::RestoreDefaults() {
  title_.RestoreDefaults();
  Fill();
  SetModified();
}

void TdxfmReportTitleProperties::StoreControls() {
  title_.BeginUpdate();
  title_.SetAdjustOnReportScale(ui_.adjust->isChecked());
  // Written even while "Transparent" keeps the colour list disabled.
  title_.SetColor(ui_.color->ColorValue());
  title_.SetMode(TdxReportTitleMode(std::clamp(ui_.mode->currentIndex(), 0, 2)));
  title_.SetText(FromQ(ui_.text->toPlainText()));
  title_.SetTextAlignX(HorzAlign(ui_.horz->currentIndex()));
  title_.SetTextAlignY(VertAlign(ui_.vert->currentIndex()));
  title_.SetTransparent(ui_.transparent->isChecked());
  title_.EndUpdate();
}

bool TdxfmReportTitleProperties::CanCloseOk() {
  StoreControls();
  return true;
}

bool TdxfmReportTitleProperties::eventFilter(QObject* watched, QEvent* event) {
  if (watched == ui_.text && event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Escape && (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
      SetModalResult(mrCancel);
      return true;
    }
  }
  if (watched == ui_.propsPage && event->type() == QEvent::Resize) LayoutProperties();
  return TCustomdxPSFmtDialog::eventFilter(watched, event);
}

// The two alignment lists share the width of the Properties page.
void TdxfmReportTitleProperties::LayoutProperties() {
  const int w = std::max(ui_.propsPage->width(), 200);
  const int h = std::max(ui_.propsPage->height(), 240);
  ui_.alignment->setGeometry(8, 8, w - 16, 68);
  const int inner = w - 16 - 3 * 8;
  const int half = inner / 2;
  ui_.horzLabel->setGeometry(8, 18, half, 14);
  ui_.horz->setGeometry(8, 34, half, 24);
  ui_.vertLabel->setGeometry(16 + half, 18, inner - half, 14);
  ui_.vert->setGeometry(16 + half, 34, inner - half, 24);
  ui_.transparent->setGeometry(8, 86, 150, 17);
  ui_.colorLabel->setGeometry(8, 114, 48, 14);
  ui_.color->setGeometry(60, 110, 160, 22);
  ui_.fontInfo->setGeometry(8, 144, w - 16 - 83, 22);
  ui_.fontButton->setGeometry(w - 8 - 75, 143, 75, 23);
  ui_.adjust->setGeometry(8, 178, 150, 17);
  ui_.restore->setGeometry(8, h - 8 - 23, 120, 23);
}

std::string TdxfmReportTitleProperties::RegistryKey() const {
  const std::string& path = dxPSEngine()->RealRegistryPath();
  if (path.empty()) return std::string();
  return path + "\\" + DropT(FormClassName());
}

void TdxfmReportTitleProperties::LoadActivePage() {
  const std::string key = RegistryKey();
  if (key.empty()) return;
  try {
    TRegistry registry;
    if (!registry.OpenKeyReadOnly("\\" + key) || !registry.ValueExists("ActivePage")) return;
    const int page = registry.ReadInteger("ActivePage");
    if (page >= 0 && page < ui_.tabs->count()) ui_.tabs->setCurrentIndex(page);
  } catch (const std::exception&) {
  }
}

void TdxfmReportTitleProperties::SaveActivePage() {
  const std::string key = RegistryKey();
  if (key.empty()) return;
  try {
    TRegistry registry;
    if (registry.OpenKey("\\" + key, true)) registry.WriteInteger("ActivePage", ui_.tabs->currentIndex());
  } catch (const std::exception&) {
  }
}

bool ReportTitleDialog(int helpContext, TdxReportTitle& title) {
  TdxfmReportTitleProperties dialog(title, helpContext);
  const bool result = dialog.ShowModal() == mrOk && dialog.Modified();
  if (result) title.Assign(&dialog.Title());
  return result;
}

// ---- Report properties ---------------------------------------------------------------

std::string TdxfmPSReportProperties::CaptionFor(const std::string& name) {
  if (name.empty()) return "Properties";
  return "\"" + name + "\"  Properties";
}

std::string TdxfmPSReportProperties::CreationText(double dateTime) {
  std::string longDate = dxLocaleLongDateFormat();
  if (longDate.empty()) longDate = "MMMM d, yyyy";
  return dxFormatDate(dateTime, longDate) + ",   " + dxFormatTime(dateTime, LocaleTimePicture());
}

TdxfmPSReportProperties::TdxfmPSReportProperties(TdxPSReportPropertiesItem& item, int helpContext, QWidget* parent)
    : TCustomdxPSFmtDialog(359, 475, helpContext, parent), item_(item) {
  TdxPSReportDocument& document = item.ReportDocument();
  const bool readOnly = item.IsReadOnly();
  setWindowTitle(ToQ(CaptionFor(document.Caption())));

  ui_.tabs = new QTabWidget(this);
  ui_.tabs->setGeometry(8, 8, 343, 428);
  auto* summary = new QWidget;
  ui_.tabs->addTab(summary, QStringLiteral("Summary"));
  const int w = 343 - 8, h = 428 - 30;

  ui_.name = new QLineEdit(summary);
  ui_.name->setGeometry(8, 12, w - 16, 22);
  ui_.name->setReadOnly(readOnly);
  // An editable name sits on the window colour, a read-only one on the
  // dialog's.
  QPalette namePalette = ui_.name->palette();
  namePalette.setColor(QPalette::Base, ColorToQColor(readOnly ? clBtnFace : clWindow));
  ui_.name->setPalette(namePalette);

  auto* creatorLabel = DialogWidgets::MakeLabel("Creato&r:", summary);
  creatorLabel->setGeometry(8, 50, 64, 14);
  ui_.creator = new QLineEdit(summary);
  ui_.creator->setGeometry(80, 46, w - 88, 22);
  ui_.creator->setReadOnly(true);
  creatorLabel->setBuddy(ui_.creator);
  auto* createdLabel = DialogWidgets::MakeLabel("Create&d:", summary);
  createdLabel->setGeometry(8, 80, 64, 14);
  ui_.created = new QLineEdit(summary);
  ui_.created->setGeometry(80, 76, w - 88, 22);
  ui_.created->setReadOnly(true);
  createdLabel->setBuddy(ui_.created);

  ui_.inner = new QTabWidget(summary);
  ui_.inner->setGeometry(8, 110, w - 16, h - 118);
  auto* descriptionPage = new QWidget;
  ui_.description = new QPlainTextEdit(descriptionPage);
  ui_.description->setReadOnly(readOnly);
  auto* descriptionLayout = new QVBoxLayout(descriptionPage);
  descriptionLayout->setContentsMargins(6, 6, 6, 6);
  descriptionLayout->addWidget(ui_.description);
  ui_.inner->addTab(descriptionPage, QStringLiteral("Description"));
  auto* previewPage = new QWidget;
  ui_.preview = new TdxPSImageScrollBox(previewPage);
  ui_.previewButton = DialogWidgets::MakeButton("Preview...", previewPage);
  auto* previewLayout = new QVBoxLayout(previewPage);
  previewLayout->setContentsMargins(6, 6, 6, 6);
  previewLayout->addWidget(ui_.preview, 1);
  previewLayout->addWidget(ui_.previewButton, 0, Qt::AlignRight);
  ui_.inner->addTab(previewPage, QStringLiteral("Preview"));

  PlaceButtons(444, 351);

  filling_ = true;
  ui_.name->setText(ToQ(document.Caption()));
  ui_.creator->setText(ToQ(document.Creator()));
  ui_.created->setText(ToQ(CreationText(document.CreationDate())));
  ui_.description->setPlainText(ToQ(document.Description()));
  ui_.preview->SetGraphic(&document.Preview());
  const bool hasPicture = ui_.preview->HasPicture();
  ui_.preview->setEnabled(hasPicture);
  ui_.previewButton->setEnabled(hasPicture);
  filling_ = false;

  connect(ui_.name, &QLineEdit::textChanged, this, [this] {
    if (!filling_) SetModified();
  });
  connect(ui_.description, &QPlainTextEdit::textChanged, this, [this] {
    if (!filling_) SetModified();
  });
  connect(ui_.previewButton, &QPushButton::clicked, this,
          [this] { dxShowPicturePreview(ui_.preview->Picture().Graphic(), this); });
}

bool TdxfmPSReportProperties::CanCloseOk() {
  const std::string name = FromQ(ui_.name->text());
  if (item_.IsReadOnly() || name == item_.ReportDocument().Caption() || item_.CanRename(name)) return true;
  MessageError(item_.RenameErrorText(name));
  ui_.name->setFocus(Qt::OtherFocusReason);
  ui_.name->selectAll();
  return false;
}

void TdxfmPSReportProperties::Apply() {
  TdxPSReportDocument& document = item_.ReportDocument();
  document.BeginUpdate();
  document.SetCaption(FromQ(ui_.name->text()));
  document.SetDescription(FromQ(ui_.description->toPlainText()));
  document.EndUpdate();
  document.DocChanged();
}

bool ReportPropertiesSheet(TdxPSReportPropertiesItem& item, int helpContext) {
  TdxfmPSReportProperties sheet(item, helpContext);
  const bool result = sheet.ShowModal() == mrOk && sheet.Modified();
  if (result) sheet.Apply();
  return result;
}
